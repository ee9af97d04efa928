#pragma once
// Category -> unweighted and weighted count, handed out in ascending order of category.
#include <cstdint>

#include "featureselection/FSHashedEntries.h"

class FSMapIPCnt {
 public:
  struct Entry {
    int32_t fCategory;
    int32_t fUnweighted;
    double fWeighted;
  };

  // Adds one case with its weight to the category, inserting it at its place when new.
  void Add(int32_t category, double weight);
  int32_t Size() const { return static_cast<int32_t>(fEntries.Size()); }
  const Entry& At(int32_t position) const { return fEntries.Sorted()[static_cast<std::size_t>(position)]; }
  void Clear() { fEntries.Clear(); }

  template <class Self, class Archive>
  static void Transfer(Self& self, Archive& archive);

 private:
  struct KeyOf {
    uint64_t operator()(const Entry& entry) const { return fs_internal::OrderedKey(entry.fCategory); }
  };
  fs_internal::HashedEntries<Entry, KeyOf> fEntries;
};
