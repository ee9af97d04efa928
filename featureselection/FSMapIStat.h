#pragma once
// Category -> running statistics (weighted count, mean, second moment, variance) of a variable,
// handed out in ascending order of category.
#include <cstdint>

#include "featureselection/FSHashedEntries.h"

namespace fs_internal {
struct CategoryStatistics {
  int32_t fCategory;
  double fCount;
  double fMean;
  double fSecondMoment;
  double fVariance;
  double fMeanLow;  // rounding carried by the mean; not saved
};
}  // namespace fs_internal

class FSMapIStat : public fs_internal::SortedMap<fs_internal::CategoryStatistics, fs_internal::CategoryKeyOf> {
 public:
  // Adds a weighted value to the category's statistics (weighted one-pass update).
  void Add(int32_t category, double value, double weight);
  // Folds in the statistics of another part of the same data, category by category: counts add,
  // means and second moments combine pairwise (fs_internal::MergeMoments). Call before Finalize.
  void Merge(const FSMapIStat& other);
  // Variance = second moment / (count - 1) when count - 1 > 0, else 0.
  void Finalize();

  template <class Self, class Archive>
  static void Transfer(Self& self, Archive& archive);
};
