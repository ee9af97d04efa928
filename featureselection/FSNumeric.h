#pragma once
// Small numeric helpers shared by the accumulators and the data passes.
#include <cmath>
#include <cstdint>

#include "host/data/MCMissing.h"

namespace fs_internal {

inline bool IsMissing(double value) { return value == MCMV::gMissingValue || std::isnan(value); }

// Converts a value to a 64-bit integer (saturating, so that no value is out of range) and keeps
// its low 32 bits. A category whose low 32 bits are all ones (-1) stands for missing, and so does
// a value that is not a number.
inline int32_t CategoryOf(double value) {
  if (std::isnan(value)) {
    return -1;
  }
  int64_t whole = value >= 9.2233720368547758e18    ? INT64_MAX
                  : value <= -9.2233720368547758e18 ? INT64_MIN
                                                    : static_cast<int64_t>(value);
  return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(whole)));
}

// A running mean kept as mean + low, where low holds the rounding error of every update. Values
// far from zero with a small spread (1e9 +- 1) lose most of their digits in (x - mean) when the
// mean carries the rounding of a million updates; with the low part the deviations stay exact.
inline void AddToMean(double& mean, double& low, double delta) {
  double sum = mean + delta;
  double back = sum - mean;
  low += (mean - (sum - back)) + (delta - back);
  double renormalized = sum + low;
  low -= renormalized - sum;
  mean = renormalized;
}

// The weighted one-pass update of a mean and a second moment (the weighted sum of squared
// deviations from the mean): valid is the weighted count before this value. The second moment
// grows by w * valid / (valid + w) * (x - old mean)^2.
inline void AddMoments(double x, double w, double valid, double& mean, double& low, double& secondMoment) {
  // The first value is the mean. Taken through the update, (x / w) * w can miss x by a unit in
  // the last place, which the low part does not catch: for values near 1e9 an error of 1e-7 that
  // a part read alone and merged (MergeMoments) carries into the second moment.
  if (valid <= 0.0) {
    mean = x;
    low = 0.0;
    return;
  }
  double total = valid + w;
  double delta = (((x - mean) - low) / total) * w;
  AddToMean(mean, low, delta);
  secondMoment += ((delta / w) * delta * total) * valid;
}

// The difference meanB - meanA of two means kept with their low parts.
inline double MeanDifference(double meanA, double lowA, double meanB, double lowB) {
  return (meanB - meanA) + (lowB - lowA);
}

// Folds a second mean (validB, meanB + lowB) into the first: the mean moves by
// (meanB - meanA) * wB / W. For a mean kept without a second moment (a grand mean beside
// per-category statistics).
inline void MergeMean(double validA, double& meanA, double& lowA, double validB, double meanB, double lowB) {
  if (validB <= 0.0) {
    return;
  }
  if (validA <= 0.0) {
    meanA = meanB;
    lowA = lowB;
    return;
  }
  AddToMean(meanA, lowA, MeanDifference(meanA, lowA, meanB, lowB) * (validB / (validA + validB)));
}

// Folds a second set of moments (validB, meanB + lowB, secondMomentB) into the first: the
// pairwise combination of Chan, Golub and LeVeque. The mean moves by (meanB - meanA) * wB / W and
// the second moment gains both second moments plus (meanB - meanA)^2 * wA * wB / W. The result
// differs from one pass over all values only by rounding: the updates happen in another order.
inline void MergeMoments(double validA, double& meanA, double& lowA, double& secondMomentA, double validB, double meanB,
                         double lowB, double secondMomentB) {
  if (validB <= 0.0) {
    return;
  }
  if (validA <= 0.0) {
    meanA = meanB;
    lowA = lowB;
    secondMomentA = secondMomentB;
    return;
  }
  double total = validA + validB;
  double delta = MeanDifference(meanA, lowA, meanB, lowB);
  double shift = delta * (validB / total);
  AddToMean(meanA, lowA, shift);
  secondMomentA += secondMomentB + (delta * shift) * validA;
}

// A weight that counts: greater than 0 (so not a NaN either).
inline bool Counts(double weight) { return weight > 0.0; }

}  // namespace fs_internal
