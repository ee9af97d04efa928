#pragma once
// Category -> weighted count, handed out in ascending order of category.
#include <cstdint>

#include "featureselection/FSHashedEntries.h"

class FSMapICnt {
 public:
  struct Entry {
    int32_t fCategory;
    double fCount;
  };

  // Adds the weight to the category's count, or adds the category with the weight as count.
  void Add(int32_t category, double weight);
  // Adds every count of the other map: the counts of both parts of the data, as if read together.
  void Merge(const FSMapICnt& other);
  int32_t Size() const { return static_cast<int32_t>(fEntries.Size()); }
  const Entry& At(int32_t position) const { return fEntries.Sorted()[static_cast<std::size_t>(position)]; }
  const fs_internal::LineVector<Entry>& Entries() const { return fEntries.Sorted(); }
  // The count of a category, 0 when absent.
  double CountOf(int32_t category) const;
  // Summed in ascending order of category.
  double Sum() const;
  double Max() const;
  void Clear() { fEntries.Clear(); }

  template <class Self, class Archive>
  static void Transfer(Self& self, Archive& archive);

 private:
  struct KeyOf {
    uint64_t operator()(const Entry& entry) const { return fs_internal::OrderedKey(entry.fCategory); }
  };
  fs_internal::HashedEntries<Entry, KeyOf> fEntries;
};
