#pragma once
// A categorical predictor on its own: missing and valid counts, constancy and the weighted count
// of every category. Screening tests 3 (missing share), 4 (single category share) and 5 (number of
// categories per valid case).
#include <cstdint>
#include <vector>

#include "featureselection/FSMapICnt.h"
#include "featureselection/IFSPredTargetAccum.h"

class FSCatAccum : public IFSPredTargetAccum {
 public:
  void AddPair(double /*predictor*/, double /*target*/, double /*weight*/, bool /*countStatistics*/) override {}
  void AddMissing(double weight) override;
  void AddValid(double value, double weight, bool countCategories) override;
  bool IsAllMissing() const override { return fWeightedProcessed == fWeightedMissing; }
  bool IsConstant() const override { return fIsConstant; }
  int32_t FirstDeletionReason(const FSSettings& settings) const override;
  int32_t CheckForDeletion(const FSSettings& settings, std::vector<int32_t>& reasons) const override;
  FSScreeningFigures GetScreeningFigures() const override;
  void Finalize() override {}
  void ComputeCriteria(int /*criterion*/, FSCriterionValues& /*values*/) const override {}
  bool GetCriterion(int /*criterion*/, FSCriterionValues& /*values*/) const override { return false; }
  bool IsCategoricalPredictor() const override { return true; }
  void Display(std::ostream& out) const override;
  int32_t GetKindCode() const override { return kCatAccum; }
  int64_t SaveBinary(FSBinaryWriter& out) const override;
  void RestoreBinary(FSBinaryReader& in) override;
  int64_t SaveDocument(FSDocumentWriter& out) const override;
  void RestoreDocument(FSDocumentReader& in) override;

  // Folds in the accumulator of another part of the same data, read in order after this one, as
  // though one accumulator had read both parts. Call before Finalize.
  void Merge(const FSCatAccum& other);

  double GetWeightedProcessed() const { return fWeightedProcessed; }
  double GetWeightedMissing() const { return fWeightedMissing; }
  int32_t GetUnweightedValid() const { return fUnweightedValid; }
  const FSMapICnt& GetCategoryCounts() const { return fCategoryCounts; }

 protected:
  // Records the predictor's category for the constancy flag; once false it stays false.
  void NoteCategory(int32_t category);
  void DisplayCounts(std::ostream& out) const;
  // The fields every categorical kind saves first, in this order.
  template <class Self, class Archive>
  static void TransferHead(Self& self, Archive& archive) {
    archive.Double(self.fWeightedProcessed);
    archive.Double(self.fWeightedMissing);
    archive.Int(self.fFirstCategory);
    archive.Bool(self.fIsConstant);
  }
  // The weighted count of valid cases.
  double WeightedValid() const { return fWeightedProcessed - fWeightedMissing; }

  double fWeightedProcessed = 0.0;
  int32_t fUnweightedValid = 0;  // not saved: 0 after a restore
  double fWeightedMissing = 0.0;
  int32_t fFirstCategory = -1;
  bool fIsConstant = true;
  FSMapICnt fCategoryCounts;

 private:
  template <class Self, class Archive>
  static void Transfer(Self& self, Archive& archive);
  // The three tests in order; with reasons null, stops at the first that fires.
  int32_t RunTests(const FSSettings& settings, std::vector<int32_t>* reasons) const;
};
