#pragma once
// Pieces shared by the deletion tests of the categorical and the continuous accumulators.
#include <cstdint>
#include <vector>

#include "featureselection/FSSettings.h"

namespace fs_internal {

// Collects the reasons that fire: all of them in test order, or, without a list, the first.
class ReasonCollector {
 public:
  explicit ReasonCollector(std::vector<int32_t>* all) : fpAll(all) {}
  // Records a reason; true when only the first was wanted, so the tests can stop.
  bool Fire(int32_t code) {
    ++fCount;
    if (fFirst == 0) {
      fFirst = code;
    }
    if (fpAll != nullptr) {
      fpAll->push_back(code);
    }
    return fpAll == nullptr;
  }
  // The number of reasons when collecting all, else the first reason or 0.
  int32_t Result() const { return fpAll != nullptr ? fCount : fFirst; }

 private:
  std::vector<int32_t>* fpAll;
  int32_t fCount = 0;
  int32_t fFirst = 0;
};

// Test 3: the weighted share of missing values above the maximum.
inline bool TooManyMissing(const FSSettings& settings, double processed, double missing) {
  double maximum = settings.GetMaxMissingFraction();
  return settings.GetDeleteManyMissing() && maximum < 1.0 && processed > 0.0 && missing / processed > maximum;
}

}  // namespace fs_internal
