#pragma once
// Category -> weighted count, handed out in ascending order of category.
#include <cstdint>

#include "featureselection/FSHashedEntries.h"

namespace fs_internal {
struct CategoryCount {
  int32_t fCategory;
  double fCount;
};
}  // namespace fs_internal

class FSMapICnt : public fs_internal::SortedMap<fs_internal::CategoryCount, fs_internal::CategoryKeyOf> {
 public:
  // Adds the weight to the category's count, or adds the category with the weight as count.
  void Add(int32_t category, double weight);
  // Adds every count of the other map: the counts of both parts of the data, as if read together.
  void Merge(const FSMapICnt& other);
  // The count of a category, 0 when absent.
  double CountOf(int32_t category) const;
  // Summed in ascending order of category.
  double Sum() const;
  double Max() const;

  template <class Self, class Archive>
  static void Transfer(Self& self, Archive& archive);
};
