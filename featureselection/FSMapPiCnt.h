#pragma once
// Pair of categories -> weighted count, handed out in ascending order of (first, second).
#include <cstdint>

#include "featureselection/FSHashedEntries.h"

namespace fs_internal {
struct CategoryPairCount {
  int32_t fFirst;
  int32_t fSecond;
  double fCount;
};
struct CategoryPairKeyOf {
  uint64_t operator()(const CategoryPairCount& entry) const { return OrderedKey(entry.fFirst, entry.fSecond); }
};
}  // namespace fs_internal

class FSMapPiCnt : public fs_internal::SortedMap<fs_internal::CategoryPairCount, fs_internal::CategoryPairKeyOf> {
 public:
  void Add(int32_t first, int32_t second, double weight);
  // Adds every count of the other map: the counts of both parts of the data, as if read together.
  void Merge(const FSMapPiCnt& other);

  template <class Self, class Archive>
  static void Transfer(Self& self, Archive& archive);
};
