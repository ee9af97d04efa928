/*
 * Buffers CSV records in memory and writes them to the file once the buffer reaches 1 MiB;
 * anything smaller stays buffered until Flush is called.
 */
#include "host/io/CsvWriter.h"

#include <fmt/format.h>

#include <cerrno>
#include <cstring>

namespace host::io {

namespace {
constexpr std::size_t kFlushSize = std::size_t{1} << 20;
}  // namespace

void CsvWriter::Field(std::string_view text, bool first) {
  if (!first) fBuffer.push_back(',');
  // A field with no comma, quote or line break goes out as is; any other field is quoted with each
  // quote doubled, so a"b gives "a""b".
  if (text.find_first_of(",\"\r\n") == std::string_view::npos) {
    fBuffer.append(text);
    return;
  }
  fBuffer.push_back('"');
  for (char c : text) {
    if (c == '"') fBuffer.push_back('"');
    fBuffer.push_back(c);
  }
  fBuffer.push_back('"');
}

Status CsvWriter::EndRecord() {
  fBuffer.push_back('\n');
  return fBuffer.size() >= kFlushSize ? Flush() : Status::Ok();
}

Status CsvWriter::Flush() {
  if (!fBuffer.empty() && std::fwrite(fBuffer.data(), 1, fBuffer.size(), fpFile) != fBuffer.size()) {
    return Status::IoError(fmt::format("{}: cannot write: {}", fPath, std::strerror(errno)));
  }
  fBuffer.clear();
  return Status::Ok();
}

}  // namespace host::io
