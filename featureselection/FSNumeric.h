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
  double total = valid + w;
  double delta = (((x - mean) - low) / total) * w;
  AddToMean(mean, low, delta);
  secondMoment += ((delta / w) * delta * total) * valid;
}

// A weight that counts: greater than 0 (so not a NaN either).
inline bool Counts(double weight) { return weight > 0.0; }

}  // namespace fs_internal
