#pragma once
// Category -> weighted count, handed out in ascending order of category.
//
// A variable with a category per case (an identifier-like code) would make a sorted insert per
// new category cost O(n), O(n^2) for the pass; so counting goes through a hash index and the
// entries are put in order only when an ordered view is asked for.
#include <cstdint>
#include <vector>

#include "featureselection/FSCacheLine.h"

class FSMapICnt {
 public:
  struct Entry {
    int32_t fCategory;
    double fCount;
  };

  // Adds the weight to the category's count, or adds the category with the weight as count.
  void Add(int32_t category, double weight);
  int32_t Size() const { return static_cast<int32_t>(fEntries.size()); }
  const Entry& At(int32_t position) const {
    EnsureSorted();
    return fEntries[static_cast<std::size_t>(position)];
  }
  const fs_internal::LineVector<Entry>& Entries() const {
    EnsureSorted();
    return fEntries;
  }
  // The count of a category, 0 when absent.
  double CountOf(int32_t category) const;
  double Sum() const;
  double Max() const;
  void Clear() {
    fEntries.clear();
    fSlots.clear();
    fTags.clear();
    fSorted = true;
  }

  template <class Self, class Archive>
  static void Transfer(Self& self, Archive& archive);

 private:
  void EnsureSorted() const;
  void RebuildIndex() const;
  // Index of the slot holding the category, or of the empty slot where it belongs.
  std::size_t FindSlot(int32_t category) const;

  mutable fs_internal::LineVector<Entry> fEntries;   // ascending when fSorted
  // Open addressing: a used slot holds the category in the high 32 bits and 1 + its position in
  // fEntries in the low 32, so that a probe reads only the slot. Empty vector: not built.
  mutable fs_internal::LineVector<uint64_t> fSlots;
  // One byte per slot: 0 when empty, else seven bits of the category's hash and the high bit.
  mutable fs_internal::LineVector<uint8_t> fTags;
  mutable bool fSorted = true;
};
