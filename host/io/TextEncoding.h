#pragma once
// The text encoding of a CSV file. Values, names and labels are UTF-8 inside the program; a file
// in another encoding is converted once, before it is read, into an anonymous in-memory file.
#include <cstdint>
#include <string>
#include <string_view>

#include "host/Status.h"

namespace host::io {

enum class TextEncoding {
  kUtf8,    // UTF-8, or UTF-16 when the file starts with its byte-order mark
  kLatin1,  // ISO 8859-1: every byte is the character of that number
};

// "utf-8", "latin1" (also "iso-8859-1"); false for any other name.
bool ParseEncodingName(std::string_view name, TextEncoding& encoding);

// Where the CSV reader finds the text of a file in UTF-8: the file itself, or its converted copy.
class CsvSource {
 public:
  CsvSource() = default;
  CsvSource(CsvSource&& other) noexcept;
  CsvSource& operator=(CsvSource&& other) noexcept;
  CsvSource(const CsvSource&) = delete;
  CsvSource& operator=(const CsvSource&) = delete;
  ~CsvSource();

  // Converts a UTF-16 file (by its byte-order mark) or, with kLatin1, a Latin-1 file; leaves
  // any other file as it is. Only regular files are converted.
  static Result<CsvSource> Open(const std::string& path, TextEncoding encoding);

  // The path to open to read the UTF-8 text.
  const std::string& ReadPath() const { return fReadPath; }
  // "UTF-16LE", "UTF-16BE", "Latin-1", or "" when the file is read as it is.
  const std::string& Converted() const { return fConverted; }
  // The first bytes of the UTF-8 text (up to 64 KiB), and whether they are all of it; empty for
  // input that cannot be read twice (a pipe).
  const std::string& Head() const { return fHead; }
  bool HeadIsWhole() const { return fHeadIsWhole; }

 private:
  int fFd = -1;  // the converted copy, kept open while the source is used
  std::string fReadPath;
  std::string fConverted;
  std::string fHead;
  bool fHeadIsWhole = false;
};

// Where the first byte of `text` that is not part of valid UTF-8 sits, or npos when all is.
std::size_t FindInvalidUtf8(std::string_view text);

}  // namespace host::io
