#pragma once
// Pair of categories -> weighted count, kept in ascending order of (first, second).
#include <cstdint>
#include <vector>

#include "featureselection/FSCacheLine.h"

class FSMapPiCnt {
 public:
  struct Entry {
    int32_t fFirst;
    int32_t fSecond;
    double fCount;
  };

  void Add(int32_t first, int32_t second, double weight);
  int32_t Size() const { return static_cast<int32_t>(fEntries.size()); }
  const Entry& At(int32_t position) const { return fEntries[static_cast<std::size_t>(position)]; }
  const fs_internal::LineVector<Entry>& Entries() const { return fEntries; }
  void Clear() { fEntries.clear(); }

  template <class Self, class Archive>
  static void Transfer(Self& self, Archive& archive);

 private:
  fs_internal::LineVector<Entry> fEntries;
};
