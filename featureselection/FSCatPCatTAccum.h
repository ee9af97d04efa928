#pragma once
// A categorical predictor with a categorical target: the predictor's and the target's category
// counts and the counts of (predictor, target) pairs. Criteria 0-3.
#include "featureselection/FSCatAccum.h"
#include "featureselection/FSMapPiCnt.h"

class FSCatPCatTAccum : public FSCatAccum {
 public:
  void AddPair(double predictor, double target, double weight, bool countStatistics) override;
  void ComputeCriteria(int criterion, FSCriterionValues& values) const override;
  bool GetCriterion(int criterion, FSCriterionValues& values) const override;
  void Display(std::ostream& out) const override;
  int32_t GetKindCode() const override { return kCatPCatTAccum; }
  int64_t SaveBinary(FSBinaryWriter& out) const override;
  void RestoreBinary(FSBinaryReader& in) override;
  int64_t SaveDocument(FSDocumentWriter& out) const override;
  void RestoreDocument(FSDocumentReader& in) override;

  // Folds in the accumulator of another part of the same data, read in order after this one, as
  // though one accumulator had read both parts. Call before Finalize.
  void Merge(const FSCatPCatTAccum& other);

  const FSMapICnt& GetTargetCounts() const { return fTargetCounts; }
  const FSMapPiCnt& GetPairCounts() const { return fPairCounts; }

 private:
  template <class Self, class Archive>
  static void Transfer(Self& self, Archive& archive);
  FSMapICnt fTargetCounts;
  FSMapPiCnt fPairCounts;
};
