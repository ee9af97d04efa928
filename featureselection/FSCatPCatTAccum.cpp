/*
 * Extends the categorical predictor accumulator with a contingency table against a categorical
 * target. AddPair counts the predictor through AddValid and, when statistics are counted, also
 * counts the target category and the (predictor, target) pair. Merge combines parts, and the table
 * criteria read the three count maps together with the weighted valid total.
 */
#include "featureselection/FSCatPCatTAccum.h"

#include "featureselection/FSArchives.h"
#include "featureselection/FSCriteria.h"
#include "featureselection/FSNumeric.h"
#include "featureselection/FSSettings.h"

void FSCatPCatTAccum::AddPair(double predictor, double target, double weight, bool countStatistics) {
  if (!fs_internal::Counts(weight)) {
    return;
  }
  int32_t category = fs_internal::CategoryOf(predictor);
  int32_t targetCategory = fs_internal::CategoryOf(target);
  AddValid(predictor, weight, countStatistics);
  // The target and pair maps follow the same countStatistics switch as the predictor's category
  // map, so all three maps cover the same cases.
  if (countStatistics) {
    fTargetCounts.Add(targetCategory, weight);
    fPairCounts.Add(category, targetCategory, weight);
  }
}

void FSCatPCatTAccum::Merge(const FSCatPCatTAccum& other) {
  FSCatAccum::Merge(other);
  fTargetCounts.Merge(other.fTargetCounts);
  fPairCounts.Merge(other.fPairCounts);
}

void FSCatPCatTAccum::ComputeCriteria(int criterion, FSCriterionValues& values) const {
  // Criteria from kPearson to kLambda all go to one table routine; any other criterion leaves
  // values untouched.
  if (criterion >= FSSettings::kPearson && criterion <= FSSettings::kLambda) {
    fs_internal::TableCriterion(criterion, fCategoryCounts, fTargetCounts, fPairCounts, WeightedValid(), values);
  }
}

bool FSCatPCatTAccum::GetCriterion(int criterion, FSCriterionValues& values) const {
  // values is reset first, so a rejected criterion returns false with default values.
  values = FSCriterionValues();
  if (criterion < FSSettings::kPearson || criterion > FSSettings::kLambda) {
    return false;
  }
  ComputeCriteria(criterion, values);
  return true;
}

void FSCatPCatTAccum::Display(std::ostream& out) const {
  out << "Start of FSCatPCatTAccum display\n";
  DisplayCounts(out);
  out << "Target categories and counts:";
  for (const auto& entry : fTargetCounts.Entries()) {
    out << ' ' << entry.fCategory << ':' << entry.fCount;
  }
  out << "\nPredictor and target category pairs and counts:";
  for (const auto& entry : fPairCounts.Entries()) {
    out << " (" << entry.fFirst << ',' << entry.fSecond << "):" << entry.fCount;
  }
  out << "\nEnd of FSCatPCatTAccum display\n";
}

template <class Self, class Archive>
void FSCatPCatTAccum::Transfer(Self& self, Archive& archive) {
  // Field order: head, predictor counts, target counts, pair counts.
  archive.Begin("CAPRA", "FSCatPCatTAccum");
  TransferHead(self, archive);
  FSMapICnt::Transfer(self.fCategoryCounts, archive);
  FSMapICnt::Transfer(self.fTargetCounts, archive);
  FSMapPiCnt::Transfer(self.fPairCounts, archive);
  archive.End();
}

FS_DEFINE_PERSISTENCE(FSCatPCatTAccum)
