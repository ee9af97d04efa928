#pragma once
// Writes a CSV file through a large buffer, quoting fields as RFC 4180 asks.
#include <cstdio>
#include <string>
#include <string_view>

#include "host/Status.h"

namespace host::io {

class CsvWriter {
 public:
  explicit CsvWriter(std::FILE* file, std::string path) : fpFile(file), fPath(std::move(path)) {}

  // Appends one field; `first` says whether it opens a record.
  void Field(std::string_view text, bool first);
  // Appends a field that never needs quotes (a number or a date).
  void PlainField(std::string_view text, bool first) {
    if (!first) fBuffer.push_back(',');
    fBuffer.append(text);
  }
  // Whether the record being written is still empty (nothing since the last line end).
  bool EndsWithEmptyRecord() const { return fBuffer.empty() || fBuffer.back() == '\n'; }
  Status EndRecord();
  Status Flush();

 private:
  std::FILE* fpFile;
  std::string fPath;
  std::string fBuffer;
};

}  // namespace host::io
