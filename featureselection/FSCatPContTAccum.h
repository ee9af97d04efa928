#pragma once
// A categorical predictor with a continuous target: the predictor's category counts, the target's
// grand mean and the target's statistics per predictor category. Criteria 4 and 5 (analysis of
// variance of the target over the predictor's categories).
#include "featureselection/FSCatAccum.h"
#include "featureselection/FSMapIStat.h"

class FSCatPContTAccum : public FSCatAccum {
 public:
  void AddPair(double predictor, double target, double weight, bool countStatistics) override;
  void Finalize() override { fTargetStats.Finalize(); }
  void ComputeCriteria(int criterion, FSCriterionValues& values) const override;
  bool GetCriterion(int criterion, FSCriterionValues& values) const override;
  void Display(std::ostream& out) const override;
  int32_t GetKindCode() const override { return kCatPContTAccum; }
  int64_t SaveBinary(FSBinaryWriter& out) const override;
  void RestoreBinary(FSBinaryReader& in) override;
  int64_t SaveDocument(FSDocumentWriter& out) const override;
  void RestoreDocument(FSDocumentReader& in) override;

  // Folds in the accumulator of another part of the same data, read in order after this one, as
  // though one accumulator had read both parts. Call before Finalize.
  void Merge(const FSCatPContTAccum& other);

  double GetTargetGrandMean() const { return fTargetGrandMean; }
  const FSMapIStat& GetTargetStats() const { return fTargetStats; }

 private:
  template <class Self, class Archive>
  static void Transfer(Self& self, Archive& archive);
  double fTargetGrandMean = 0.0;
  double fTargetGrandMeanLow = 0.0;  // not saved
  FSMapIStat fTargetStats;
};
