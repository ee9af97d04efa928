#pragma once
// Reads one column of the case the iterator stands on. Inline: it runs once per cell.
#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

#include "host/data/MCMissing.h"
#include "host/data/VORN_InputCaseIterator.h"

class UACaseValueReader {
 public:
  UACaseValueReader(VORN_InputCaseIterator* iterator, int column, bool /*unused*/) : fpIter(iterator), fColumn(column) {
    const host::Column& col = iterator->GetDataset()->At(column);
    fWidth = col.fInfo.fWidth;
    fpColumn = &col;
    fpInfo = &col.fInfo;
  }

  int GetColumn() const { return fColumn; }
  int GetWidth() const { return fWidth; }  // 0: numeric
  double GetNumber() const { return fpColumn->fNumbers[static_cast<std::size_t>(fpIter->Cell())]; }
  // The cell blank-padded to the variable's width; valid until the next call.
  const char* GetChars() const;
  // The cell without trailing blanks.
  std::string_view GetString() const { return fpColumn->Text(fpIter->Cell()); }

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
  const host::Column* fpColumn = nullptr;
  const host::VariableInfo* fpInfo = nullptr;
  // GetChars' padded copy; only the bytes of the last text need blanking again.
  mutable std::string fPadded;
  mutable std::size_t fPaddedText = 0;
};
