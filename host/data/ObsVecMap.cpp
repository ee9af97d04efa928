#include "host/data/ObsVecMap.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <utility>

namespace {

constexpr std::size_t kInitialSlots = 64;
constexpr int64_t kMaxExpectedKeys = int64_t{1} << 31;  // the slots index entries in 32 bits
constexpr int64_t kEntriesAhead = 8;                    // how far ahead a run of lookups prefetches

uint64_t Mix(uint64_t h) {
  // Final mix of MurmurHash3 (fmix64): spreads the bits so that the low bits index well.
  h ^= h >> 33;
  h *= 0xff51afd7ed558ccdULL;
  h ^= h >> 33;
  h *= 0xc4ceb9fe1a85ec53ULL;
  h ^= h >> 33;
  return h;
}

// The control byte of a used slot: the top eight bits of the hash, which the slot's place (the
// low bits) does not already tell.
uint8_t ControlOf(uint64_t hash) { return static_cast<uint8_t>(hash >> 56); }

}  // namespace

ObsVecMap::KeySpec ObsVecMap::MakeKeySpec(ProcedureDataSource& dataSource, const std::vector<int>& variables) {
  KeySpec spec;
  spec.reserve(variables.size());
  for (int index : variables) spec.push_back(dataSource.GetVariable(index).GetType());
  return spec;
}

ObsVecMap::ObsVecMap(const KeySpec& keySpec, int payloadCells, int64_t expectedKeys)
    : fKeySpec(keySpec), fKeyCells(0), fPayloadCells(payloadCells), fPrefault(host::ActiveExecutor()) {
  assert(payloadCells >= 0 && "payload cells must not be negative");
  for (int width : fKeySpec) fKeyCells += KeyCells(width);
  fEntryCells = static_cast<std::size_t>(std::max(CellSize(), 1));
  // Sized for the expected keys from the start: growing a table of a million keys step by step
  // costs as much again as filling it, the rehashing writing all over memory.
  const int64_t expected = std::clamp<int64_t>(expectedKeys, 0, kMaxExpectedKeys);
  std::size_t slots = kInitialSlots;
  while (slots < static_cast<std::size_t>(expected) * 2) slots *= 2;
  MakeSlots(slots);
  fEntryCapacity = std::max<int64_t>(expected, static_cast<int64_t>(kInitialSlots / 2));
  fpEntries = host::MakeBufferArray<double>(static_cast<std::size_t>(fEntryCapacity) * fEntryCells);
  // The slots are met at random, the entries front to back: the slots first.
  fPrefault.Start({{fpControl.get(), fSlotCount},
                   {fpSlots.get(), fSlotCount * sizeof(uint32_t)},
                   {fpEntries.get(), static_cast<std::size_t>(fEntryCapacity) * fEntryCells * sizeof(double)}});
}

ObsVecMap::~ObsVecMap() { fPrefault.Stop(); }

void ObsVecMap::MakeSlots(std::size_t slots) {
  // Huge pages: the slots are met at random, a miss of the address cache per probe on small ones.
  fpUsed = host::MakeBufferArray<uint64_t>(slots / 64);
  std::fill_n(fpUsed.get(), slots / 64, uint64_t{0});  // every slot empty
  fpControl = host::MakeBufferArray<uint8_t>(slots);
  fpSlots = host::MakeBufferArray<uint32_t>(slots);
  fSlotCount = slots;
  fMissSlot = SIZE_MAX;
}

uint64_t ObsVecMap::Hash(const double* key) const {
  // Hashes the raw bytes, so that it agrees with the byte-wise key comparison.
  uint64_t h = 0x9e3779b97f4a7c15ULL ^ static_cast<uint64_t>(fKeyCells);
  for (int cell = 0; cell < fKeyCells; ++cell) {
    uint64_t bits;
    std::memcpy(&bits, key + cell, sizeof bits);
    h = Mix(h ^ bits) + 0x9e3779b97f4a7c15ULL;
  }
  return h;
}

bool ObsVecMap::SameKey(const double* cells, const double* key) const {
  for (int cell = 0; cell < fKeyCells; ++cell) {
    uint64_t a;
    uint64_t b;
    std::memcpy(&a, cells + cell, sizeof a);
    std::memcpy(&b, key + cell, sizeof b);
    if (a != b) return false;
  }
  return true;
}

double* ObsVecMap::Contains(const double* key) {
  // A later pass over the same cases looks keys up in the order they were inserted: trying the
  // entry after the furthest one found so far reads the entries front to back instead of
  // missing the cache twice per key at random places. The pass reads many other columns at the
  // same time, more streams than the hardware follows on its own: ask for entries ahead.
  if (fNextGuess < fSize) {
    if (fNextGuess + kEntriesAhead < fSize) __builtin_prefetch(Entry(fNextGuess + kEntriesAhead));
    double* cells = Entry(fNextGuess);
    if (SameKey(cells, key)) {
      ++fNextGuess;
      fGuessMisses = 0;
      return cells + fKeyCells;
    }
  }
  const std::size_t mask = fSlotCount - 1;
  const uint64_t hash = Hash(key);
  const uint8_t control = ControlOf(hash);
  for (std::size_t slot = hash & mask;; slot = (slot + 1) & mask) {
    if (!IsUsed(slot)) {
      // The usual next step after a miss is inserting this very key: remember where it goes.
      fMissHash = hash;
      fMissSlot = slot;
      return nullptr;
    }
    if (fpControl[slot] != control) continue;
    const int64_t found = fpSlots[slot];
    double* cells = Entry(found);
    if (SameKey(cells, key)) {
      // A key met out of order once (a duplicate) leaves the run where it is; two such keys in a
      // row, or a run at its end (a new pass), make this key the start of the run.
      if (found >= fNextGuess || fNextGuess >= fSize || ++fGuessMisses >= 2) {
        fNextGuess = found + 1;
        fGuessMisses = 0;
      }
      return cells + fKeyCells;
    }
  }
}

double* ObsVecMap::Insert(const double* key) {
  // Keep the table at most half full so that probe runs stay short.
  if (static_cast<std::size_t>(fSize + 1) * 2 > fSlotCount) GrowSlots();
  if (fSize == fEntryCapacity) GrowEntries();
  double* cells = Entry(fSize);
  std::copy_n(key, fKeyCells, cells);
  std::fill_n(cells + fKeyCells, fPayloadCells, 0.0);

  const uint64_t hash = Hash(key);
  if (fMissSlot < fSlotCount && fMissHash == hash && !IsUsed(fMissSlot)) {
    Use(fMissSlot, hash, fSize);
  } else {
    Place(hash, fSize);
  }
  fMissSlot = SIZE_MAX;
  ++fSize;
  fNextGuess = fSize;
  return cells + fKeyCells;
}

void ObsVecMap::Place(uint64_t hash, int64_t entry) {
  const std::size_t mask = fSlotCount - 1;
  std::size_t slot = hash & mask;
  while (IsUsed(slot)) slot = (slot + 1) & mask;
  Use(slot, hash, entry);
}

void ObsVecMap::Use(std::size_t slot, uint64_t hash, int64_t entry) {
  fpUsed[slot / 64] |= uint64_t{1} << (slot % 64);
  fpControl[slot] = ControlOf(hash);
  fpSlots[slot] = static_cast<uint32_t>(entry);
}

void ObsVecMap::GrowSlots() {
  fPrefault.Stop();  // it may be populating the slots about to be freed
  MakeSlots(fSlotCount * 2);
  for (int64_t entry = 0; entry < fSize; ++entry) Place(Hash(Entry(entry)), entry);
}

void ObsVecMap::GrowEntries() {
  fPrefault.Stop();
  const std::size_t cells = static_cast<std::size_t>(fSize) * fEntryCells;
  auto entries = host::MakeBufferArray<double>(cells * 2);
  std::copy_n(fpEntries.get(), cells, entries.get());
  fpEntries = std::move(entries);
  fEntryCapacity = fSize * 2;
}
