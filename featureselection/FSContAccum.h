#pragma once
// A continuous predictor on its own: missing and valid counts, constancy, and the weighted mean,
// second moment and variance. Screening tests 3 (missing share), 6 (standard deviation) and 7
// (coefficient of variation).
#include <cstdint>
#include <vector>

#include "featureselection/FSMoments.h"
#include "featureselection/IFSPredTargetAccum.h"
#include "host/data/MCMissing.h"

class FSContAccum : public IFSPredTargetAccum {
 public:
  void AddPair(double /*predictor*/, double /*target*/, double /*weight*/, bool /*countStatistics*/) override {}
  void AddMissing(double weight) override;
  void AddValid(double value, double weight, bool countMoments) override;
  bool IsAllMissing() const override { return fWeightedProcessed == fWeightedMissing; }
  bool IsConstant() const override { return fIsConstant; }
  int32_t FirstDeletionReason(const FSSettings& settings) const override;
  int32_t CheckForDeletion(const FSSettings& settings, std::vector<int32_t>& reasons) const override;
  FSScreeningFigures GetScreeningFigures() const override;
  // Variance = second moment / (W - 1) when the weighted valid count W is above 1.
  void Finalize() override;
  void ComputeCriteria(int /*criterion*/, FSCriterionValues& /*values*/) const override {}
  bool GetCriterion(int /*criterion*/, FSCriterionValues& /*values*/) const override { return false; }
  bool IsCategoricalPredictor() const override { return false; }
  void Display(std::ostream& out) const override;
  int32_t GetKindCode() const override { return kContAccum; }
  int64_t SaveBinary(FSBinaryWriter& out) const override;
  void RestoreBinary(FSBinaryReader& in) override;
  int64_t SaveDocument(FSDocumentWriter& out) const override;
  void RestoreDocument(FSDocumentReader& in) override;

  // Folds in the accumulator of another part of the same data, read in order after this one, as
  // though one accumulator had read both parts. Call before Finalize.
  void Merge(const FSContAccum& other);

  double GetWeightedProcessed() const { return fWeightedProcessed; }
  double GetWeightedMissing() const { return fWeightedMissing; }
  // The mean and the second moment (weighted sum of squared deviations from the mean) of the
  // values counted so far; the variance as Finalize (or a restore) left it.
  double GetMean() const { return fMoments.Mean(); }
  double GetSecondMoment() const { return fMoments.SecondMoment(); }
  double GetVariance() const { return fVariance; }
  // The standard deviation and the coefficient of variation the screening tests compare, with the
  // bounds on their rounding error (fs_internal::ShiftedMoments::Spread).
  fs_internal::SpreadFigures GetSpread() const;

 protected:
  // Records the predictor's value for the constancy flag; once false it stays false.
  void NoteValue(double value);
  void DisplayCounts(std::ostream& out) const;
  template <class Self, class Archive>
  static void TransferHead(Self& self, Archive& archive) {
    archive.Double(self.fWeightedProcessed);
    archive.Double(self.fWeightedMissing);
    archive.Double(self.fFirstValue);
    archive.Bool(self.fIsConstant);
  }
  double WeightedValid() const { return fWeightedProcessed - fWeightedMissing; }

  double fWeightedProcessed = 0.0;
  double fWeightedMissing = 0.0;
  double fFirstValue = MCMV::gMissingValue;
  bool fIsConstant = true;
  // The predictor's mean and second moment; a record saves them as two doubles.
  fs_internal::ShiftedMoments fMoments;
  double fVariance = 0.0;

 private:
  template <class Self, class Archive>
  static void Transfer(Self& self, Archive& archive);
  int32_t RunTests(const FSSettings& settings, std::vector<int32_t>* reasons) const;
};
