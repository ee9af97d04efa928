#pragma once
// Category -> unweighted and weighted count, handed out in ascending order of category.
#include <cstdint>

#include "featureselection/FSHashedEntries.h"

namespace fs_internal {
struct CategoryCaseCount {
  int32_t fCategory;
  int32_t fUnweighted;
  double fWeighted;
};
}  // namespace fs_internal

class FSMapIPCnt : public fs_internal::SortedMap<fs_internal::CategoryCaseCount, fs_internal::CategoryKeyOf> {
 public:
  // Adds one case with its weight to the category, inserting it at its place when new.
  void Add(int32_t category, double weight);
  // Adds every count of the other map: the counts of both parts of the data, as if read together.
  void Merge(const FSMapIPCnt& other);

  template <class Self, class Archive>
  static void Transfer(Self& self, Archive& archive);
};
