#pragma once
// A continuous predictor with a categorical target: the predictor's statistics per target
// category and its grand mean. Criteria 0, 1 and 4 (analysis of variance of the predictor over
// the target's categories).
#include "featureselection/FSContAccum.h"
#include "featureselection/FSMapIStat.h"

class FSContPCatTAccum : public FSContAccum {
 public:
  void AddPair(double predictor, double target, double weight, bool countStatistics) override;
  // Finalizes the per-category statistics and, from them, the predictor's variance.
  void Finalize() override;
  void ComputeCriteria(int criterion, FSCriterionValues& values) const override;
  bool GetCriterion(int criterion, FSCriterionValues& values) const override;
  void Display(std::ostream& out) const override;
  int32_t GetKindCode() const override { return kContPCatTAccum; }
  int64_t SaveBinary(FSBinaryWriter& out) const override;
  void RestoreBinary(FSBinaryReader& in) override;
  int64_t SaveDocument(FSDocumentWriter& out) const override;
  void RestoreDocument(FSDocumentReader& in) override;

  // Folds in the accumulator of another part of the same data, read in order after this one, as
  // though one accumulator had read both parts. Call before Finalize.
  void Merge(const FSContPCatTAccum& other);

  const FSMapIStat& GetStatsByTarget() const { return fStatsByTarget; }

 private:
  template <class Self, class Archive>
  static void Transfer(Self& self, Archive& archive);
  FSMapIStat fStatsByTarget;
};
