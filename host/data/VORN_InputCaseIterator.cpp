#include "host/data/VORN_InputCaseIterator.h"

void VORN_InputCaseIterator::SetColumnValue(int index, double value) {
  // Only variables that a procedure added may be written; the original data stays untouched.
  if (index < 0 || index >= fpData->ColumnCount()) return;
  if (fRow < 0 || fRow >= fpData->CaseCount() || fCell < 0) return;
  host::Column& column = fpData->At(index);
  if (!column.fInfo.fIsNew || column.fInfo.fWidth != 0) return;
  if (column.fNumbers.size() <= static_cast<std::size_t>(fCell)) return;
  column.fNumbers[static_cast<std::size_t>(fCell)] = value;
}
