#pragma once
// A continuous predictor with a continuous target: means and second moments of both, their
// cross-product, and at Finalize both variances and the Pearson correlation. Criteria 4 and 5
// (test of the correlation).
#include "featureselection/FSContAccum.h"
#include "host/data/MCMissing.h"

class FSContPContTAccum : public FSContAccum {
 public:
  void AddPair(double predictor, double target, double weight, bool countStatistics) override;
  void Finalize() override;
  void ComputeCriteria(int criterion, FSCriterionValues& values) const override;
  bool GetCriterion(int criterion, FSCriterionValues& values) const override;
  void Display(std::ostream& out) const override;
  int32_t GetKindCode() const override { return kContPContTAccum; }
  int64_t SaveBinary(FSBinaryWriter& out) const override;
  void RestoreBinary(FSBinaryReader& in) override;
  int64_t SaveDocument(FSDocumentWriter& out) const override;
  void RestoreDocument(FSDocumentReader& in) override;

  // Folds in the accumulator of another part of the same data, read in order after this one, as
  // though one accumulator had read both parts. Call before Finalize.
  void Merge(const FSContPContTAccum& other);

  double GetTargetMean() const { return fTargetMoments.Mean(); }
  double GetTargetSecondMoment() const { return fTargetMoments.SecondMoment(); }
  // The weighted sum of (x - mean x)(y - mean y).
  double GetCrossProduct() const { return fCrossProduct.Value(fMoments, fTargetMoments); }
  double GetCorrelation() const { return fCorrelation; }

 private:
  template <class Self, class Archive>
  static void Transfer(Self& self, Archive& archive);
  fs_internal::ShiftedMoments fTargetMoments;
  fs_internal::ShiftedCrossProduct fCrossProduct;  // beside the predictor's moments and the target's
  double fTargetVariance = 0.0;                    // not saved: rebuilt by Finalize
  double fCorrelation = MCMV::gMissingValue;
};
