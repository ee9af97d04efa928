#pragma once
// The entries of a sorted map, kept in the order they were first added and found through a hash
// index; put in ascending order of key only when an ordered view is asked for.
//
// A variable with a category per case (an identifier-like code) would make a sorted insert per
// new category cost O(n), O(n^2) for the pass: 42 s to screen, minutes to rank one predictor of
// a million cases.
#include <algorithm>
#include <cstdint>

#include "featureselection/FSCacheLine.h"

namespace fs_internal {

// Key encodings whose unsigned order is the order of the keys.
inline uint64_t OrderedKey(int32_t category) { return static_cast<uint32_t>(category) ^ 0x80000000U; }
inline uint64_t OrderedKey(int32_t first, int32_t second) { return OrderedKey(first) << 32 | OrderedKey(second); }

// KeyOf()(entry) gives an entry's key as OrderedKey does.
template <class Entry, class KeyOf>
class HashedEntries {
 public:
  using Vector = LineVector<Entry>;

  static uint64_t Key(const Entry& entry) { return KeyOf()(entry); }

  // The entry of the key, or null.
  const Entry* Find(uint64_t key) const {
    if (fEntries.empty()) return nullptr;
    if (fSlots.empty()) Reindex();
    const std::size_t slot = FindSlot(key);
    return fTags[slot] != 0 ? &fEntries[fSlots[slot] - 1] : nullptr;
  }

  // The entry of the key; a new one, made, when the key is absent.
  template <class Make>
  Entry& FindOrAdd(uint64_t key, Make&& make) {
    if (fSlots.empty() || (fEntries.size() + 1) * 2 > fSlots.size()) Reindex();
    const std::size_t slot = FindSlot(key);
    if (fTags[slot] != 0) return fEntries[fSlots[slot] - 1];
    if (!fEntries.empty() && KeyOf()(fEntries.back()) > key) fSorted = false;
    fEntries.push_back(make());
    fSlots[slot] = static_cast<uint32_t>(fEntries.size());  // only written: the store does not stall
    fTags[slot] = TagOf(Hash(key));
    return fEntries.back();
  }

  std::size_t Size() const { return fEntries.size(); }
  // In ascending order of key.
  const Vector& Sorted() const {
    EnsureSorted();
    return fEntries;
  }
  // In no particular order: for work that does not depend on it.
  Vector& Unordered() { return fEntries; }
  const Vector& Unordered() const { return fEntries; }
  // For saving and restoring: in ascending order; after a restore replaced the entries, Reset
  // drops the index built for the old ones.
  Vector& Storage() const {
    EnsureSorted();
    return fEntries;
  }
  void Reset() const {
    fSorted = true;
    fSlots.clear();
    fTags.clear();
  }
  void Clear() {
    fEntries.clear();
    Reset();
  }

 private:
  static uint64_t Hash(uint64_t key) {
    // Final mix of MurmurHash3 (fmix64).
    key ^= key >> 33;
    key *= 0xff51afd7ed558ccdULL;
    key ^= key >> 33;
    key *= 0xc4ceb9fe1a85ec53ULL;
    key ^= key >> 33;
    return key;
  }
  // Seven bits of the hash that the slot number does not use, and the high bit, so never 0.
  static uint8_t TagOf(uint64_t hash) { return static_cast<uint8_t>(0x80 | (hash >> 57)); }

  // The slot holding the key, or the empty slot where it belongs. A new key in most cases would
  // miss the cache on every slot it reads: the tags, an eighth of the slots' size, pass over the
  // empty slots and nearly all others.
  std::size_t FindSlot(uint64_t key) const {
    const std::size_t mask = fTags.size() - 1;
    const uint64_t hash = Hash(key);
    const uint8_t tag = TagOf(hash);
    std::size_t slot = hash & mask;
    while (fTags[slot] != 0 && (fTags[slot] != tag || KeyOf()(fEntries[fSlots[slot] - 1]) != key)) {
      slot = (slot + 1) & mask;
    }
    return slot;
  }

  void Reindex() const {
    std::size_t slots = 16;
    while (slots < fEntries.size() * 2 + 2) slots *= 2;
    fSlots.assign(slots, 0);
    fTags.assign(slots, 0);
    for (std::size_t position = 0; position < fEntries.size(); ++position) {
      const uint64_t key = KeyOf()(fEntries[position]);
      const std::size_t slot = FindSlot(key);
      fSlots[slot] = static_cast<uint32_t>(position + 1);
      fTags[slot] = TagOf(Hash(key));
    }
  }

  void EnsureSorted() const {
    if (fSorted) return;
    std::sort(fEntries.begin(), fEntries.end(), [](const Entry& a, const Entry& b) { return KeyOf()(a) < KeyOf()(b); });
    Reset();  // positions changed
  }

  mutable Vector fEntries;  // ascending when fSorted
  // Open addressing, at most half full: 1 + the position of the slot's entry, and one tag byte
  // per slot (0: empty). Empty vectors: not built yet.
  mutable LineVector<uint32_t> fSlots;
  mutable LineVector<uint8_t> fTags;
  mutable bool fSorted = true;
};

// What the FSMap classes share: their entries, read in ascending order of key.
template <class EntryType, class KeyOf>
class SortedMap {
 public:
  using Entry = EntryType;

  int32_t Size() const { return static_cast<int32_t>(fEntries.Size()); }
  const Entry& At(int32_t position) const { return fEntries.Sorted()[static_cast<std::size_t>(position)]; }
  const LineVector<Entry>& Entries() const { return fEntries.Sorted(); }
  void Clear() { fEntries.Clear(); }

 protected:
  HashedEntries<Entry, KeyOf> fEntries;
};

// The key of an entry with one category.
struct CategoryKeyOf {
  template <class Entry>
  uint64_t operator()(const Entry& entry) const {
    return OrderedKey(entry.fCategory);
  }
};

}  // namespace fs_internal
