#pragma once
// Reads one column of the case the iterator stands on. Inline: it runs once per cell.
#include <algorithm>
#include <cstring>
#include <string_view>

#include "host/data/MCMissing.h"
#include "host/data/VORN_InputCaseIterator.h"

class UACaseValueReader {
 public:
  UACaseValueReader(VORN_InputCaseIterator* iterator, int column, bool /*unused*/)
      : fpIter(iterator), fColumn(column) {
    const host::Column& col = iterator->GetDataset()->At(column);
    fWidth = col.fInfo.fWidth;
    fpNumbers = col.fNumbers.data();
    fpChars = col.fChars.data();
    fpInfo = &col.fInfo;
  }

  int GetColumn() const { return fColumn; }
  int GetWidth() const { return fWidth; }  // 0: numeric
  double GetNumber() const { return fpNumbers[fpIter->Row()]; }
  const char* GetChars() const { return fpChars + static_cast<std::size_t>(fpIter->Row()) * fWidth; }
  std::string_view GetString() const { return {GetChars(), static_cast<std::size_t>(fWidth)}; }

  // False when the value is system-missing or one of the variable's user-missing codes.
  bool IsValid() const {
    if (fWidth == 0) {
      double v = GetNumber();
      if (v == MCMV::gMissingValue) return false;
      const auto& codes = fpInfo->fNumMissing;
      return codes.empty() || std::find(codes.begin(), codes.end(), v) == codes.end();
    }
    return IsValidString();
  }

 private:
  bool IsValidString() const;

  VORN_InputCaseIterator* fpIter;
  int fColumn;
  int fWidth = 0;
  const double* fpNumbers = nullptr;
  const char* fpChars = nullptr;
  const host::VariableInfo* fpInfo = nullptr;
};
