#pragma once
#include <istream>
#include <memory>

#include "featureselection/FSCancelHolder.h"
#include "featureselection/FSPredictorSet.h"
#include "featureselection/FSSettings.h"
#include "featureselection/IFSAlgorithm.h"

class FSAlgorithm : public IFSAlgorithm {
 public:
  // The 16 bytes that open the binary form, and the object name of the document form.
  static constexpr const char* kHeader = "FSAlgorithm 1.00";

  // Keeps the settings without owning them.
  explicit FSAlgorithm(FSSettings* settings);
  // Restores a saved state (binary or document form) and owns the restored settings; the status
  // tells whether it worked (80003 stream not good, 80004 binary, 80005 document).
  FSAlgorithm(std::istream& in, bool binary);
  ~FSAlgorithm() override;
  FSAlgorithm(const FSAlgorithm&) = delete;
  FSAlgorithm& operator=(const FSAlgorithm&) = delete;

  std::string GetVersionString() const override;
  FSStatus GetStatus() const override { return fStatus; }
  FSStatus AccumulateData(MCCommon::RecordIterator& iterator, int32_t maxRecords) override;
  void GetRecordCounts(double& weightedValid, double& weightedExcluded, int32_t& unweightedValid,
                       int32_t& unweightedExcluded) const override;
  int32_t GetNumberOfTargetCategories() const override;
  void GetTargetCategoryAt(int32_t position, int32_t& category, int32_t& unweightedCount,
                           double& weightedCount) const override;
  bool GetTargetCategory(int32_t position, int32_t& category, int32_t& unweightedCount,
                         double& weightedCount) const override;
  FSStatus FinishAccumulation() override;
  FSStatus CheckPredictors() override;
  int32_t GetNumberOfDeletedPredictors() const override;
  const std::vector<int32_t>& GetDeletedPredictors() const override;
  const std::vector<int32_t>& GetDeletionReasons() const override;
  FSStatus ComputeAndRank(int32_t numberOfBest) override;
  FSStatus RunAll(MCCommon::RecordIterator& iterator, int32_t maxRecords, bool checkPredictors,
                  int32_t numberOfBest) override;
  FSStatus CheckForDeletion(MCCommon::RecordIterator& iterator, std::vector<int32_t>& deletedIndices,
                            std::vector<std::vector<int32_t>>& reasons, int32_t maxRecords) override;
  FSStatus WriteOutputOne(std::ostream& out, int criterion, int32_t numberOfBest) override;
  bool GetCriterionValues(int criterion, int32_t predictor, FSCriterionValues& values) const override;
  FSScreeningFigures GetScreeningFigures(int32_t predictor) const override;
  FSStatus WriteOutputAll(std::ostream& out) override;
  int64_t SaveBinary(std::ostream& out) const override;
  int64_t SaveDocument(std::ostream& out) const override;
  void Cancel() override { fCancel.Cancel(); }
  void SetProgressListener(ProgressListener* listener) override;
  void SetCancelStatusCheck(CancelStatusCheck* check) override;
  FSSettings* GetSettings() override { return fpSettings; }
  const FSSettings* GetSettings() const override { return fpSettings; }
  const std::vector<FSPredSort>& GetSortRecords(int criterion) const override;
  const std::vector<int32_t>& GetRanks(int criterion) const override;
  FSStatus GetBest(int criterion, int32_t numberOfBest, std::vector<int32_t>& indices,
                   std::vector<FSPredSort>& sortRecords) override;
  bool IsDataAccumulated() const override { return fDataAccumulated; }
  bool IsRanked() const override { return fPredictorsRanked; }
  void Display(std::ostream& out) const override;

  const FSPredictorSet& GetPredictorSet() const { return *fpPredictorSet; }

 private:
  // Whether a data operation may go on: not after an error; a pending cancel resets the set and
  // makes the status code 1.
  bool MayProceed();
  // Ends the operation with code 1 when a cancel is pending; true when it did.
  bool EndIfCancelled();
  // The status of a request for results: 1 when a cancel is pending, 6 before the wanted stage.
  FSStatus ResultStatus(int32_t minimumSetStatus);
  void RestoreBinary(std::istream& in);
  void RestoreDocument(std::istream& in);
  template <class Archive>
  void RestoreBody(Archive& archive);
  template <class Archive>
  void SaveBody(Archive& archive) const;

  std::unique_ptr<FSSettings> fpOwnedSettings;
  FSSettings* fpSettings;
  FSCancelHolder fCancel;
  FSStatus fStatus;
  std::unique_ptr<FSPredictorSet> fpPredictorSet;
  bool fDataAccumulated = false;
  bool fPredictorsRanked = false;
};
