#pragma once
// A hash map from a fixed-size key of 8-byte cells to a few payload cells (doubles).
// Key cells per variable: 1 for numeric variables and strings of up to 8 bytes, else (w + 7) / 8.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "host/data/BackgroundPrefault.h"
#include "host/data/BufferAllocator.h"
#include "host/data/ProcedureDataSource.h"

class alignas(64) ObsVecMap {
 public:
  using KeySpec = std::vector<int>;  // one width per key variable (0 numeric)

  static KeySpec MakeKeySpec(ProcedureDataSource& dataSource, const std::vector<int>& variables);
  static int KeyCells(int width) { return width <= 8 ? 1 : (width + 7) / 8; }

  // expectedKeys: how many keys the map will likely hold (0: unknown); it only saves growing.
  ObsVecMap(const KeySpec& keySpec, int payloadCells, int64_t expectedKeys = 0);
  ~ObsVecMap();
  ObsVecMap(const ObsVecMap&) = delete;
  ObsVecMap& operator=(const ObsVecMap&) = delete;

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
  double* Entry(int64_t index) const { return fpEntries.get() + static_cast<std::size_t>(index) * fEntryCells; }
  void MakeSlots(std::size_t slots);
  bool IsUsed(std::size_t slot) const { return (fpUsed[slot / 64] >> (slot % 64)) & 1; }
  void Use(std::size_t slot, uint64_t hash, int64_t entry);
  void Place(uint64_t hash, int64_t entry);
  void GrowSlots();
  void GrowEntries();

  KeySpec fKeySpec;
  int fKeyCells;
  int fPayloadCells;
  std::size_t fEntryCells;  // CellSize(), at least 1
  // Entry i at Entry(i), in the order inserted; room for fEntryCapacity of them.
  host::BufferArray<double> fpEntries;
  int64_t fEntryCapacity = 0;
  // Open addressing. Per slot a bit, set when the slot is used; a control byte, eight bits of the
  // key's hash; and the entry index. Probing for a new key mostly reads bits only, a
  // table small enough to stay in the cache while a pass reads its columns; a used slot is
  // passed over on its control byte, and the index and the entry are read when that matches.
  host::BufferArray<uint64_t> fpUsed;
  host::BufferArray<uint8_t> fpControl;
  host::BufferArray<uint32_t> fpSlots;
  std::size_t fSlotCount = 0;
  uint64_t fMissHash = 0;  // the last key Contains did not find, and its empty slot
  std::size_t fMissSlot = SIZE_MAX;
  int64_t fSize = 0;
  int64_t fNextGuess = 0;  // the entry Contains tries before hashing (see there)
  int fGuessMisses = 0;
  host::BackgroundPrefault fPrefault;  // faults in the memory of a map sized ahead
};
