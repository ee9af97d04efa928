#pragma once
// The parameter record of the feature selection component: predictors and their types, the
// target, the ranking criteria, where the special fields sit in a record, how case weights become
// frequencies, and the five screening thresholds with their switches.
#include <array>
#include <cstdint>
#include <ostream>
#include <vector>

class CancelStatusCheck;
class ProgressListener;
class FSBinaryReader;
class FSBinaryWriter;
class FSDocumentReader;
class FSDocumentWriter;

class FSSettings {
 public:
  // Predictor set types.
  static constexpr int32_t kAllCategorical = 0;
  static constexpr int32_t kAllContinuous = 1;
  static constexpr int32_t kMixed = 2;
  static constexpr int32_t kNoPredictors = 3;
  // Ranking criteria.
  static constexpr int kPearson = 0;
  static constexpr int kLikelihood = 1;
  static constexpr int kCramer = 2;
  static constexpr int kLambda = 3;
  static constexpr int kFStatistic = 4;
  static constexpr int kTStatistic = 5;
  static constexpr int kNumberOfCriteria = 6;
  // Weight conversion methods.
  static constexpr int32_t kWeightAsIs = 0;
  static constexpr int32_t kWeightRounded = 1;
  static constexpr int32_t kWeightTruncated = 2;

  FSSettings();
  FSSettings(int n, bool allCategorical, bool targetIsCategorical);
  FSSettings(const std::vector<bool>& predictorTypes, bool targetIsCategorical);

  // Predictors.
  int32_t GetNumberOfPredictors() const { return fNumberOfPredictors; }
  int32_t GetNumberOfCategoricalPredictors() const { return fNumberOfCategoricalPredictors; }
  int32_t GetPredictorSetType() const { return fPredictorSetType; }
  const std::vector<bool>& GetPredictorTypes() const { return fPredictorTypes; }
  void AddPredictor(bool isCategorical);
  void AddPredictors(int k, bool isCategorical);
  void SetPredictorType(int index, bool isCategorical);
  void SetPredictorTypes(int first, int last, bool isCategorical);
  // False for an index outside the predictors.
  bool IsCategorical(int index) const;

  // Target and ranking criteria.
  bool GetTargetIsCategorical() const { return fTargetIsCategorical; }
  void SetTargetIsCategorical(bool flag);
  // True when the request is met (already or now); false when refused: a criterion that does not
  // fit the target and predictor types, or the last criterion that the predictors still need.
  bool SetRankingCriterion(int index, bool on);
  bool IsCriterionOn(int index) const;

  // Callbacks, not owned.
  ProgressListener* GetProgressListener() const { return fpProgressListener; }
  void SetProgressListener(ProgressListener* listener) { fpProgressListener = listener; }
  CancelStatusCheck* GetCancelStatusCheck() const { return fpCancelStatusCheck; }
  void SetCancelStatusCheck(CancelStatusCheck* check) { fpCancelStatusCheck = check; }

  // Records.
  bool GetInputIsTransactions() const { return fInputIsTransactions; }
  void SetInputIsTransactions(bool flag) { fInputIsTransactions = flag; }
  int32_t GetWeightConversionMethod() const { return fWeightConversionMethod; }
  void SetWeightConversionMethod(int32_t method) { fWeightConversionMethod = method; }
  int32_t GetTargetPosition() const { return fTargetPosition; }
  // A negative position means no target and is stored as -1.
  void SetTargetPosition(int32_t position) { fTargetPosition = position < 0 ? -1 : position; }
  int32_t GetCaseIdPosition() const { return fCaseIdPosition; }
  int32_t GetFrequencyWeightPosition() const { return fFrequencyWeightPosition; }
  int32_t GetRecordsToSkipForProgress() const { return fRecordsToSkipForProgress; }
  int32_t GetPredictorsToSkipForProgress() const { return fPredictorsToSkipForProgress; }
  // These four ignore negative values.
  void SetCaseIdPosition(int32_t position);
  void SetFrequencyWeightPosition(int32_t position);
  void SetRecordsToSkipForProgress(int32_t count);
  void SetPredictorsToSkipForProgress(int32_t count);

  // Screening thresholds. The three maxima are set and read as percents in [0, 100] and kept as
  // fractions; the two minima are plain non-negative values. Values out of range are ignored.
  void SetMaxMissingPercent(double percent);
  double GetMaxMissingPercent() const { return fMaxMissingFraction * 100.0; }
  double GetMaxMissingFraction() const { return fMaxMissingFraction; }
  void SetMaxSingleCategoryPercent(double percent);
  double GetMaxSingleCategoryPercent() const { return fMaxSingleCategoryFraction * 100.0; }
  double GetMaxSingleCategoryFraction() const { return fMaxSingleCategoryFraction; }
  void SetMaxCategoriesPercent(double percent);
  double GetMaxCategoriesPercent() const { return fMaxCategoriesFraction * 100.0; }
  double GetMaxCategoriesFraction() const { return fMaxCategoriesFraction; }
  void SetMinCoefficientOfVariation(double value);
  double GetMinCoefficientOfVariation() const { return fMinCoefficientOfVariation; }
  void SetMinStandardDeviation(double value);
  double GetMinStandardDeviation() const { return fMinStandardDeviation; }

  bool GetDeleteManyMissing() const { return fDeleteManyMissing; }
  void SetDeleteManyMissing(bool flag) { fDeleteManyMissing = flag; }
  bool GetDeleteManySingleCategory() const { return fDeleteManySingleCategory; }
  void SetDeleteManySingleCategory(bool flag) { fDeleteManySingleCategory = flag; }
  bool GetDeleteManyCategories() const { return fDeleteManyCategories; }
  void SetDeleteManyCategories(bool flag) { fDeleteManyCategories = flag; }
  bool GetDeleteSmallVariation() const { return fDeleteSmallVariation; }
  void SetDeleteSmallVariation(bool flag) { fDeleteSmallVariation = flag; }
  bool GetDeleteSmallStdDev() const { return fDeleteSmallStdDev; }
  void SetDeleteSmallStdDev(bool flag) { fDeleteSmallStdDev = flag; }

  // Persistence; the callbacks are not saved and read back as null. Readers throw
  // MCFeature::IOException on a record that does not read back.
  int64_t SaveBinary(FSBinaryWriter& out) const;
  void RestoreBinary(FSBinaryReader& in);
  int64_t SaveDocument(FSDocumentWriter& out) const;
  void RestoreDocument(FSDocumentReader& in);
  // Whether the restored fields agree with each other (counts and set type with the types).
  bool IsConsistent() const;

  void Display(std::ostream& out) const;

 private:
  template <class Self, class Archive>
  static void Transfer(Self& self, Archive& archive);
  void SetDefaults();
  void ApplyDefaultCriteria();
  void UpdateCriteria();
  int32_t DerivedSetType() const;
  // The criteria that can be on for the current target and set type.
  std::array<bool, kNumberOfCriteria> FittingCriteria() const;

  int32_t fNumberOfPredictors = 0;
  std::vector<bool> fPredictorTypes;
  int32_t fNumberOfCategoricalPredictors = 0;
  int32_t fPredictorSetType = kNoPredictors;
  bool fTargetIsCategorical = true;
  std::array<bool, kNumberOfCriteria> fRankingCriteria{};
  ProgressListener* fpProgressListener = nullptr;
  CancelStatusCheck* fpCancelStatusCheck = nullptr;
  int32_t fRecordsToSkipForProgress = 99;
  int32_t fPredictorsToSkipForProgress = 99;
  bool fInputIsTransactions = false;
  int32_t fTargetPosition = 0;
  int32_t fCaseIdPosition = -1;
  int32_t fFrequencyWeightPosition = -1;
  int32_t fWeightConversionMethod = kWeightRounded;
  double fMaxMissingFraction = 0.7;
  bool fDeleteManyMissing = true;
  double fMaxSingleCategoryFraction = 0.95;
  bool fDeleteManySingleCategory = true;
  double fMaxCategoriesFraction = 0.9;
  bool fDeleteManyCategories = true;
  double fMinCoefficientOfVariation = 0.001;
  bool fDeleteSmallVariation = true;
  double fMinStandardDeviation = 0.0;
  bool fDeleteSmallStdDev = true;
};
