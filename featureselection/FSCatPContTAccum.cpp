/*
 * Extends the categorical predictor accumulator with the continuous target's grand mean and the
 * target's statistics per predictor category, which feed an analysis of variance. AddPair updates
 * the predictor through AddValid, then updates the target's grand mean and per-category
 * statistics. Merge combines the mean and the statistics before the base counts.
 */
#include "featureselection/FSCatPContTAccum.h"

#include "featureselection/FSArchives.h"
#include "featureselection/FSCriteria.h"
#include "featureselection/FSNumeric.h"
#include "featureselection/FSSettings.h"

void FSCatPContTAccum::AddPair(double predictor, double target, double weight, bool countStatistics) {
  if (!fs_internal::Counts(weight)) {
    return;
  }
  // valid is read before AddValid raises the processed weight, so valid + weight is the new total.
  // For example, a mean of 2 over weight 3 and a target of 6 with weight 1 give delta = 4 / 4 * 1
  // = 1 and a new mean of 3. Delta also subtracts fTargetGrandMeanLow, which AddToMean keeps
  // alongside the mean.
  double valid = WeightedValid();
  AddValid(predictor, weight, countStatistics);
  if (countStatistics) {
    fTargetStats.Add(fs_internal::CategoryOf(predictor), target, weight);
    double delta = (((target - fTargetGrandMean) - fTargetGrandMeanLow) / (valid + weight)) * weight;
    fs_internal::AddToMean(fTargetGrandMean, fTargetGrandMeanLow, delta);
  }
}

void FSCatPContTAccum::Merge(const FSCatPContTAccum& other) {
  // 1. The target's grand mean, weighted by the valid weights before the counts below change them.
  fs_internal::MergeMean(WeightedValid(), fTargetGrandMean, fTargetGrandMeanLow, other.WeightedValid(),
                         other.fTargetGrandMean, other.fTargetGrandMeanLow);
  // 2. The target's statistics per predictor category.
  fTargetStats.Merge(other.fTargetStats);
  // 3. The predictor: constancy, category counts, weights.
  FSCatAccum::Merge(other);
}

void FSCatPContTAccum::ComputeCriteria(int criterion, FSCriterionValues& values) const {
  // Both criteria get the same analysis-of-variance values, because the criterion number is not
  // passed on.
  if (criterion == FSSettings::kFStatistic || criterion == FSSettings::kTStatistic) {
    fs_internal::AnovaCriterion(fTargetStats, fTargetGrandMean, WeightedValid(), values);
  }
}

bool FSCatPContTAccum::GetCriterion(int criterion, FSCriterionValues& values) const {
  values = FSCriterionValues();
  if (criterion != FSSettings::kFStatistic && criterion != FSSettings::kTStatistic) {
    return false;
  }
  ComputeCriteria(criterion, values);
  return true;
}

void FSCatPContTAccum::Display(std::ostream& out) const {
  out << "Start of FSCatPContTAccum display\n";
  DisplayCounts(out);
  out << "Grand mean of the target = " << fTargetGrandMean << '\n' << "Target statistics by predictor category:";
  for (const auto& entry : fTargetStats.Entries()) {
    out << ' ' << entry.fCategory << ":(" << entry.fCount << ',' << entry.fMean << ',' << entry.fVariance << ')';
  }
  out << "\nEnd of FSCatPContTAccum display\n";
}

template <class Self, class Archive>
void FSCatPContTAccum::Transfer(Self& self, Archive& archive) {
  archive.Begin("CAPCO", "FSCatPContTAccum");
  TransferHead(self, archive);
  archive.Double(self.fTargetGrandMean);
  FSMapICnt::Transfer(self.fCategoryCounts, archive);
  FSMapIStat::Transfer(self.fTargetStats, archive);
  // fTargetGrandMeanLow is not in the record, so reading resets it to 0.
  if constexpr (Archive::kReading) {
    self.fTargetGrandMeanLow = 0.0;
  }
  archive.End();
}

FS_DEFINE_PERSISTENCE(FSCatPContTAccum)
