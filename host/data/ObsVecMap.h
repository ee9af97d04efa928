#pragma once
// A hash map from a fixed-size key of 8-byte cells to a few payload cells (doubles).
// Key cells per variable: 1 for numeric variables and strings of up to 8 bytes, else (w + 7) / 8.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "host/data/ProcedureDataSource.h"

class alignas(64) ObsVecMap {
 public:
  using KeySpec = std::vector<int>;  // one width per key variable (0 numeric)

  static KeySpec MakeKeySpec(ProcedureDataSource& dataSource, const std::vector<int>& variables);
  static int KeyCells(int width) { return width <= 8 ? 1 : (width + 7) / 8; }

  // expectedKeys: how many keys the map will likely hold (0: unknown); it only saves growing.
  ObsVecMap(const KeySpec& keySpec, int payloadCells, int64_t expectedKeys = 0);
  ~ObsVecMap();

  const KeySpec& GetKeySpec() const { return fKeySpec; }
  int CellSize() const { return fKeyCells + fPayloadCells; }  // key plus payload cells
  // The entry's payload cells, or null when the key is absent. Keys compare byte for byte; the
  // caller zeroes the unused tail of a string's last cell. Payload pointers stay valid until the
  // next Insert.
  double* Contains(const double* key);
  // Adds the key; returns its payload cells, zeroed. The key must be absent.
  double* Insert(const double* key);
  int64_t Size() const { return fSize; }

 private:
  uint64_t Hash(const double* key) const;
  bool SameKey(const double* cells, const double* key) const;
  static void Place(std::vector<uint64_t>& slots, std::vector<uint64_t>& used, uint64_t hash, int64_t entry);
  static bool IsUsed(const std::vector<uint64_t>& used, std::size_t slot) {
    return (used[slot / 64] >> (slot % 64)) & 1;
  }
  static void MarkUsed(std::vector<uint64_t>& used, std::size_t slot) { used[slot / 64] |= uint64_t{1} << (slot % 64); }
  void Grow();

  KeySpec fKeySpec;
  int fKeyCells;
  int fPayloadCells;
  std::vector<double> fEntries;  // entry i at i * CellSize()
  // Open addressing. A used slot holds the key's hash in its high 32 bits and 1 + the entry index
  // in its low 32 bits, so that probing rarely has to touch an entry that does not match.
  std::vector<uint64_t> fSlots;
  std::vector<uint64_t> fUsed;  // one bit per slot: whether it holds an entry
  uint64_t fMissHash = 0;       // the last key Contains did not find, and its empty slot
  std::size_t fMissSlot = SIZE_MAX;
  int64_t fSize = 0;
  int64_t fNextGuess = 0;  // the entry Contains tries before hashing (see there)
  int fGuessMisses = 0;
};
