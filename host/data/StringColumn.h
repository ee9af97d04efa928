#pragma once
// The cells of a string variable without padding: each cell's bytes one after another in one
// buffer and where each cell ends, as columnar engines keep strings. A cell is stored without
// its trailing blanks, so that a value reads the same as its blank-padded form; the variable's
// width (the longest value, for formats and saved packages) stays in VariableInfo::fWidth.
//
// Readers go through At(): nothing outside this class knows that one buffer holds every row,
// so that the rows can later be held as a sequence of row groups, each with its own buffer.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace host {

class StringColumn {
 public:
  StringColumn() = default;

  int64_t Size() const { return static_cast<int64_t>(fEnds.size()); }
  std::string_view At(int64_t row) const {
    const auto r = static_cast<std::size_t>(row);
    const std::size_t begin = r == 0 ? 0 : fEnds[r - 1];
    return {fBytes.data() + begin, fEnds[r] - begin};
  }
  // Bytes of the longest text appended, trailing blanks included.
  std::size_t Longest() const { return fLongest; }

  // Room for `rows` more cells of `bytes` more bytes; a hint only: when the memory is not there,
  // nothing is reserved.
  void Reserve(int64_t rows, std::size_t bytes = 0);
  std::size_t Bytes() const { return fBytes.size(); }
  void Append(std::string_view text) {
    fLongest = std::max(fLongest, text.size());
    const std::size_t end = text.find_last_not_of(' ');
    fBytes.append(text.data(), end == std::string_view::npos ? 0 : end + 1);
    fEnds.push_back(fBytes.size());
  }
  // `count` blank cells.
  void AppendBlanks(int64_t count) { fEnds.insert(fEnds.end(), static_cast<std::size_t>(count), fBytes.size()); }
  void Append(const StringColumn& other);
  void Clear() { *this = StringColumn(); }
  // No cells, the memory kept for the next ones.
  void Reset() {
    fBytes.clear();
    fEnds.clear();
    fLongest = 0;
  }

  // Same cells, row by row.
  friend bool operator==(const StringColumn& a, const StringColumn& b) {
    return a.fEnds == b.fEnds && a.fBytes == b.fBytes;
  }

 private:
  std::string fBytes;
  std::vector<std::size_t> fEnds;  // cell r is fBytes[fEnds[r - 1], fEnds[r]) (from 0 for r = 0)
  std::size_t fLongest = 0;
};

}  // namespace host
