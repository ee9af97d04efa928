#pragma once
// Pair of categories -> weighted count, handed out in ascending order of (first, second).
#include <cstdint>

#include "featureselection/FSHashedEntries.h"

class FSMapPiCnt {
 public:
  struct Entry {
    int32_t fFirst;
    int32_t fSecond;
    double fCount;
  };

  void Add(int32_t first, int32_t second, double weight);
  int32_t Size() const { return static_cast<int32_t>(fEntries.Size()); }
  const Entry& At(int32_t position) const { return fEntries.Sorted()[static_cast<std::size_t>(position)]; }
  const fs_internal::LineVector<Entry>& Entries() const { return fEntries.Sorted(); }
  void Clear() { fEntries.Clear(); }

  template <class Self, class Archive>
  static void Transfer(Self& self, Archive& archive);

 private:
  struct KeyOf {
    uint64_t operator()(const Entry& entry) const { return fs_internal::OrderedKey(entry.fFirst, entry.fSecond); }
  };
  fs_internal::HashedEntries<Entry, KeyOf> fEntries;
};
