/*
 * Orders predictor sort records for one criterion: Precedes compares the criterion value, then two
 * tie values, each in the criterion's direction, and SortPredictors passes it to the stable
 * MergeSort, so records equal on every key keep their input order.
 */
#include "featureselection/FSSorting.h"

#include "featureselection/FSNumeric.h"
#include "featureselection/FSSettings.h"

namespace fs_internal {

namespace {

enum class Direction { kAscending, kDescending, kNone };

// -1 when a comes first, 1 when b does, 0 on a tie.
int CompareKey(double a, double b, Direction direction) {
  // kNone never decides, so the comparison falls through to the next key or ends as a tie.
  if (direction == Direction::kNone || a == b) {
    return 0;
  }
  bool aFirst = direction == Direction::kAscending ? a < b : a > b;
  return aFirst ? -1 : 1;
}

}  // namespace

bool Precedes(int criterion, const FSPredSort& a, const FSPredSort& b) {
  bool aMissing = IsMissing(a.GetCriterionValue());
  bool bMissing = IsMissing(b.GetCriterionValue());
  // Missing against present is true only when a is the present one; both missing compare equal, so
  // they keep their order.
  if (aMissing || bMissing) {
    return !aMissing;
  }
  // These defaults hold for any criterion the switch does not name.
  Direction value = Direction::kAscending;
  Direction firstTie = Direction::kDescending;
  Direction secondTie = Direction::kAscending;
  switch (criterion) {
    case FSSettings::kCramer:
      value = Direction::kDescending;
      secondTie = Direction::kNone;
      break;
    case FSSettings::kLambda:
      value = Direction::kDescending;
      firstTie = Direction::kAscending;
      secondTie = Direction::kNone;
      break;
    case FSSettings::kFStatistic:
    case FSSettings::kTStatistic: secondTie = Direction::kDescending; break;
    default: break;
  }
  int order = CompareKey(a.GetCriterionValue(), b.GetCriterionValue(), value);
  if (order == 0) {
    order = CompareKey(a.GetFirstTieValue(), b.GetFirstTieValue(), firstTie);
  }
  if (order == 0) {
    order = CompareKey(a.GetSecondTieValue(), b.GetSecondTieValue(), secondTie);
  }
  return order < 0;
}

void SortPredictors(int criterion, std::vector<FSPredSort>& records) {
  MergeSort(records, [criterion](const FSPredSort& a, const FSPredSort& b) { return Precedes(criterion, a, b); });
}

}  // namespace fs_internal
