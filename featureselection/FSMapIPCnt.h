#pragma once
// Category -> unweighted and weighted count, kept in ascending order of category.
#include <cstdint>
#include <vector>

#include "featureselection/FSCacheLine.h"

class FSMapIPCnt {
 public:
  struct Entry {
    int32_t fCategory;
    int32_t fUnweighted;
    double fWeighted;
  };

  // Adds one case with its weight to the category, inserting it at its place when new.
  void Add(int32_t category, double weight);
  int32_t Size() const { return static_cast<int32_t>(fEntries.size()); }
  const Entry& At(int32_t position) const { return fEntries[static_cast<std::size_t>(position)]; }
  void Clear() { fEntries.clear(); }

  template <class Self, class Archive>
  static void Transfer(Self& self, Archive& archive);

 private:
  fs_internal::LineVector<Entry> fEntries;
};
