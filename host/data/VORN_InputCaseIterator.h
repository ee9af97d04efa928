#pragma once
// The case a pass stands on. Readers made from it follow it from case to case.
#include <cstdint>

#include "host/data/Dataset.h"

class VORN_InputCaseIterator {
 public:
  explicit VORN_InputCaseIterator(host::Dataset* dataset) : fpData(dataset) {}

  // Running case number, 1-based, the same for a case in every pass.
  int32_t GetCaseNumber() const { return fRow + 1; }
  // Writes a value of a new variable into the current case.
  void SetColumnValue(int index, double value);

  int32_t Row() const { return fRow; }
  // The case's cell in the dataset's columns, which hold a window of the cases.
  int32_t Cell() const { return fCell; }
  // Stands on case `row`; the dataset's window must hold it.
  void SetRow(int32_t row) {
    fRow = row;
    fCell = row - fpData->WindowBegin();
  }
  host::Dataset* GetDataset() const { return fpData; }

 private:
  host::Dataset* fpData;
  int32_t fRow = -1;
  int32_t fCell = -1;
};
