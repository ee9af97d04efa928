#pragma once
// A hash map from a fixed-size key of 8-byte cells to a few payload cells (doubles).
// Key cells per variable: 1 for numeric variables and strings of up to 8 bytes, else (w + 7) / 8.
#include <cstdint>
#include <vector>

#include "host/data/ProcedureDataSource.h"

class ObsVecMap {
 public:
  using KeySpec = std::vector<int>;  // one width per key variable (0 numeric)

  static KeySpec MakeKeySpec(ProcedureDataSource& dataSource, const std::vector<int>& variables);
  static int KeyCells(int width) { return width <= 8 ? 1 : (width + 7) / 8; }

  ObsVecMap(const KeySpec& keySpec, int payloadCells);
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
  void Grow();

  KeySpec fKeySpec;
  int fKeyCells;
  int fPayloadCells;
  std::vector<double> fEntries;    // entry i at i * CellSize()
  std::vector<int64_t> fSlots;     // open addressing: entry index or -1
  int64_t fSize = 0;
};
