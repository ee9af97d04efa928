#pragma once
// Where each row group of a CSV table starts: the byte offset of its first record and its first
// case. Row groups hold the same number of cases, but for the last of each part of a file first
// read in two parts.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace host::io {

class RowGroupIndex {
 public:
  void Add(int64_t offset, int32_t cases) {
    fOffsets.push_back(offset);
    fBegins.push_back(static_cast<int32_t>(fCases));
    fCases += cases;
  }
  // The row groups of the rest of the file, found apart, after these.
  void Append(const RowGroupIndex& later) {
    for (std::size_t k = 0; k < later.fOffsets.size(); ++k) {
      fOffsets.push_back(later.fOffsets[k]);
      fBegins.push_back(static_cast<int32_t>(later.fBegins[k] + fCases));
    }
    fCases += later.fCases;
  }

  int32_t Count() const { return static_cast<int32_t>(fOffsets.size()); }
  int64_t Cases() const { return fCases; }
  int64_t Offset(int32_t group) const { return fOffsets[static_cast<std::size_t>(group)]; }
  // The first case of a row group; for the one after the last, the number of cases.
  int32_t Begin(int32_t group) const {
    return group < Count() ? fBegins[static_cast<std::size_t>(group)] : static_cast<int32_t>(fCases);
  }
  // The row group that holds a case.
  int32_t GroupOf(int32_t case_index) const {
    return static_cast<int32_t>(std::upper_bound(fBegins.begin(), fBegins.end(), case_index) - fBegins.begin()) - 1;
  }

 private:
  std::vector<int64_t> fOffsets;
  std::vector<int32_t> fBegins;
  int64_t fCases = 0;
};

}  // namespace host::io
