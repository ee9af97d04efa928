#include "host/data/ObsVecMap.h"

#include <algorithm>
#include <cassert>

#include <cstring>

namespace {

constexpr std::size_t kInitialSlots = 64;
constexpr int64_t kMaxExpectedKeys = int64_t{1} << 31;  // the slots index entries in 32 bits

uint64_t Mix(uint64_t h) {
  // Final mix of MurmurHash3 (fmix64): spreads the bits so that the low bits index well.
  h ^= h >> 33;
  h *= 0xff51afd7ed558ccdULL;
  h ^= h >> 33;
  h *= 0xc4ceb9fe1a85ec53ULL;
  h ^= h >> 33;
  return h;
}

}  // namespace

ObsVecMap::KeySpec ObsVecMap::MakeKeySpec(ProcedureDataSource& dataSource, const std::vector<int>& variables) {
  KeySpec spec;
  spec.reserve(variables.size());
  for (int index : variables) spec.push_back(dataSource.GetVariable(index).GetType());
  return spec;
}

ObsVecMap::ObsVecMap(const KeySpec& keySpec, int payloadCells, int64_t expectedKeys)
    : fKeySpec(keySpec), fKeyCells(0), fPayloadCells(payloadCells) {
  assert(payloadCells >= 0 && "payload cells must not be negative");
  for (int width : fKeySpec) fKeyCells += KeyCells(width);
  // Sized for the expected keys from the start: growing a table of a million keys step by step
  // costs as much again as filling it, the rehashing writing all over memory.
  const auto expected = static_cast<std::size_t>(std::clamp<int64_t>(expectedKeys, 0, kMaxExpectedKeys));
  std::size_t slots = kInitialSlots;
  while (slots < expected * 2) slots *= 2;
  fSlots.assign(slots, 0);
  fUsed.assign(slots / 64, 0);
  fEntries.reserve(expected * static_cast<std::size_t>(CellSize()));
}

ObsVecMap::~ObsVecMap() = default;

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
  const auto cell_size = static_cast<std::size_t>(CellSize());
  // A later pass over the same cases looks keys up in the order they were inserted: trying the
  // entry after the furthest one found so far reads the entries front to back instead of
  // missing the cache twice per key at random places.
  if (fNextGuess < fSize) {
    double* cells = fEntries.data() + static_cast<std::size_t>(fNextGuess) * cell_size;
    if (SameKey(cells, key)) {
      ++fNextGuess;
      fGuessMisses = 0;
      return cells + fKeyCells;
    }
  }
  const std::size_t mask = fSlots.size() - 1;
  const uint64_t hash = Hash(key);
  const uint64_t tag = hash >> 32;
  for (std::size_t slot = hash & mask;; slot = (slot + 1) & mask) {
    // Most keys of a first pass are new: the bitmap, small enough to stay in the cache, tells so
    // without reading the slot, a cache miss at a random place in a large table.
    if (!IsUsed(fUsed, slot)) {
      // The usual next step after a miss is inserting this very key: remember where it goes.
      fMissHash = hash;
      fMissSlot = slot;
      return nullptr;
    }
    const uint64_t entry = fSlots[slot];
    if ((entry >> 32) != tag) continue;
    const auto found = static_cast<int64_t>(entry & 0xffffffffULL) - 1;
    double* cells = fEntries.data() + static_cast<std::size_t>(found) * cell_size;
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
  if (static_cast<std::size_t>(fSize + 1) * 2 > fSlots.size()) Grow();
  const auto cell_size = static_cast<std::size_t>(CellSize());
  const std::size_t offset = static_cast<std::size_t>(fSize) * cell_size;
  fEntries.resize(offset + cell_size, 0.0);
  double* cells = fEntries.data() + offset;
  std::memcpy(cells, key, static_cast<std::size_t>(fKeyCells) * sizeof(double));

  const uint64_t hash = Hash(key);
  if (fMissSlot < fSlots.size() && fMissHash == hash && !IsUsed(fUsed, fMissSlot)) {
    // Only written, never read: the store does not hold up the pass.
    fSlots[fMissSlot] = (hash & 0xffffffff00000000ULL) | static_cast<uint64_t>(fSize + 1);
    MarkUsed(fUsed, fMissSlot);
  } else {
    Place(fSlots, fUsed, hash, fSize);
  }
  fMissSlot = SIZE_MAX;
  ++fSize;
  fNextGuess = fSize;
  return cells + fKeyCells;
}

void ObsVecMap::Place(std::vector<uint64_t>& slots, std::vector<uint64_t>& used, uint64_t hash, int64_t entry) {
  const std::size_t mask = slots.size() - 1;
  std::size_t slot = hash & mask;
  while (IsUsed(used, slot)) slot = (slot + 1) & mask;
  slots[slot] = (hash & 0xffffffff00000000ULL) | static_cast<uint64_t>(entry + 1);
  MarkUsed(used, slot);
}

void ObsVecMap::Grow() {
  std::vector<uint64_t> slots(fSlots.size() * 2, 0);
  std::vector<uint64_t> used(slots.size() / 64, 0);
  const auto cell_size = static_cast<std::size_t>(CellSize());
  for (int64_t entry = 0; entry < fSize; ++entry) {
    Place(slots, used, Hash(fEntries.data() + static_cast<std::size_t>(entry) * cell_size), entry);
  }
  fSlots.swap(slots);
  fUsed.swap(used);
  fMissSlot = SIZE_MAX;
}
