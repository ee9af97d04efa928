/*
 * Converts a CSV file's text to UTF-8 before the reader sees it, and checks UTF-8 text.
 * CsvSource::Open looks at the first 64 KiB of a regular file: a UTF-16 byte-order mark, or
 * kLatin1 from the caller, sends the whole file chunk by chunk through the Decoder or Latin1 into
 * a memfd, whose /proc/self/fd path the reader then opens. Any other file is read in place. Both
 * ways keep up to 64 KiB of UTF-8 text as the head, with a UTF-8 byte-order mark taken off it.
 */
#include "host/io/TextEncoding.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fmt/format.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace host::io {

namespace {

// The size of the first read, and the most converted text kept as the head.
constexpr std::size_t kHeadBytes = std::size_t{64} << 10;
constexpr std::size_t kChunkBytes = std::size_t{1} << 20;

std::string ErrnoText() { return std::strerror(errno); }

// One read, retried when a signal interrupts it. It may return fewer bytes than asked for, and 0
// at the end of the file.
ssize_t ReadSome(int fd, char* data, std::size_t size) {
  for (;;) {
    const ssize_t n = ::read(fd, data, size);
    if (n >= 0 || errno != EINTR) return n;
  }
}

// Loops because write may take only part of the bytes. A write of nothing counts as a failure, so
// the loop cannot spin.
bool WriteAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

// Encodes one code point of at most 0x10FFFF in 1 to 4 bytes, chosen by its range. For example,
// 0xE9 gives 0xC3 (0xC0 | 3) and then 0xA9 (0x80 | 0x29).
void AppendUtf8(uint32_t code, std::string& out) {
  if (code < 0x80) {
    out.push_back(static_cast<char>(code));
  } else if (code < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (code >> 6)));
    out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
  } else if (code < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (code >> 12)));
    out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (code >> 18)));
    out.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
  }
}

// Converts a file chunk by chunk. UTF-16 units may straddle two chunks: the decoder keeps the
// bytes it could not use yet.
class Decoder {
 public:
  Decoder(const std::string& path, const char* kind) : fPath(path), fKind(kind) {}

  // Appends the bytes to those kept from the last call, decodes the whole units into `out`, and
  // keeps what is left: an odd byte, or a high surrogate whose partner has not come yet. With
  // `last`, any such leftover is an error.
  Status Utf16(std::string_view bytes, bool bigEndian, bool last, std::string& out) {
    fPending.append(bytes);
    std::size_t i = 0;
    auto unit = [&](std::size_t k) -> uint32_t {
      const auto a = static_cast<unsigned char>(fPending[k]);
      const auto b = static_cast<unsigned char>(fPending[k + 1]);
      return bigEndian ? (a << 8 | b) : (b << 8 | a);
    };
    for (; i + 1 < fPending.size(); i += 2) {
      const uint32_t first = unit(i);
      // A low surrogate with no high one before it.
      if (first >= 0xDC00 && first <= 0xDFFF) return Bad(i);
      if (first < 0xD800 || first > 0xDBFF) {
        AppendUtf8(first, out);
        continue;
      }
      // A pair needs four bytes starting at i.
      if (i + 3 >= fPending.size()) {
        if (last) return Bad(i);
        break;  // the second half comes with the next chunk
      }
      const uint32_t second = unit(i + 2);
      if (second < 0xDC00 || second > 0xDFFF) return Bad(i);
      // For example, 0xD83D then 0xDE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
      AppendUtf8(0x10000 + ((first - 0xD800) << 10) + (second - 0xDC00), out);
      i += 2;
    }
    // fOffset counts the bytes already consumed in earlier calls, so Bad() reports positions in
    // the file.
    fOffset += static_cast<int64_t>(i);
    fPending.erase(0, i);
    if (last && !fPending.empty()) {
      return Status::Invalid(
          fmt::format("{}: the {} text ends in the middle of a character (an odd number of bytes)", fPath, fKind));
    }
    return Status::Ok();
  }

 private:
  Status Bad(std::size_t i) const {
    return Status::Invalid(fmt::format("{}: byte offset {}: not valid {} (a lone surrogate)", fPath,
                                       fOffset + static_cast<int64_t>(i), fKind));
  }

  // A reference, so the path passed in must outlive the decoder, as must the text fKind points to.
  const std::string& fPath;
  const char* fKind;
  std::string fPending;
  int64_t fOffset = 2;  // after the byte-order mark
};

// Each byte is the code point of its value, so each byte from 0x80 to 0xFF becomes two UTF-8
// bytes.
void Latin1(std::string_view bytes, std::string& out) {
  for (const char c : bytes) AppendUtf8(static_cast<unsigned char>(c), out);
}

}  // namespace

bool ParseEncodingName(std::string_view name, TextEncoding& encoding) {
  std::string lower(name);
  // Lower-cases ASCII letters only and trims nothing, so a name with a space around it is refused.
  for (char& c : lower) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  if (lower == "utf-8" || lower == "utf8") {
    encoding = TextEncoding::kUtf8;
    return true;
  }
  if (lower == "latin1" || lower == "latin-1" || lower == "iso-8859-1" || lower == "iso8859-1") {
    encoding = TextEncoding::kLatin1;
    return true;
  }
  return false;
}

// Delegates to move assignment on a default object, whose fFd of -1 means nothing is closed.
CsvSource::CsvSource(CsvSource&& other) noexcept { *this = std::move(other); }

CsvSource& CsvSource::operator=(CsvSource&& other) noexcept {
  if (this != &other) {
    // Closes this source's own converted copy before taking the other's. The other is left with
    // -1, so its destructor closes nothing.
    if (fFd >= 0) ::close(fFd);
    fFd = other.fFd;
    other.fFd = -1;
    fReadPath = std::move(other.fReadPath);
    fConverted = std::move(other.fConverted);
    fHead = std::move(other.fHead);
    fHeadIsWhole = other.fHeadIsWhole;
  }
  return *this;
}

CsvSource::~CsvSource() {
  if (fFd >= 0) ::close(fFd);
}

Result<CsvSource> CsvSource::Open(const std::string& path, TextEncoding encoding) {
  // 1. Only a regular file can be looked at before it is read: a pipe is read as it comes.
  CsvSource source;
  source.fReadPath = path;
  struct stat info {};
  // A pipe, a missing file or anything else that is not regular comes back untouched, with no head
  // and fHeadIsWhole false.
  if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return source;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return Status::IoError(fmt::format("{}: cannot open: {}", path, ErrnoText()));
  std::vector<char> chunk(kChunkBytes);
  // Only 64 KiB of the 1 MiB buffer is asked for here. A short read only makes the head smaller,
  // and HeadIsWhole false.
  ssize_t n = ReadSome(fd, chunk.data(), kHeadBytes);
  if (n < 0) {
    ::close(fd);
    return Status::IoError(fmt::format("{}: cannot read: {}", path, ErrnoText()));
  }
  std::string_view first(chunk.data(), static_cast<std::size_t>(n));

  // 2. The encoding: a UTF-16 byte-order mark, else what the caller says.
  const bool little = first.substr(0, 2) == "\xFF\xFE";
  const bool big = first.substr(0, 2) == "\xFE\xFF";
  // UTF-8 is read in place: the file is closed and only its head is kept.
  if (!little && !big && encoding == TextEncoding::kUtf8) {
    ::close(fd);
    source.fHead.assign(first);
    // The head is whole only when it holds every byte that stat counted. This is compared before
    // the byte-order mark is taken off.
    source.fHeadIsWhole = static_cast<int64_t>(first.size()) == static_cast<int64_t>(info.st_size);
    if (source.fHead.compare(0, 3, "\xEF\xBB\xBF") == 0) source.fHead.erase(0, 3);
    return source;
  }
  // This also names the encoding in error messages and is what Converted() reports.
  source.fConverted = little ? "UTF-16LE" : big ? "UTF-16BE" : "Latin-1";

  // 3. Convert the whole file into an anonymous file in memory, which the reader opens by path.
  const int out = ::memfd_create("csv-utf8", MFD_CLOEXEC);
  if (out < 0) {
    ::close(fd);
    return Status::IoError(fmt::format("{}: cannot convert from {}: {}", path, source.fConverted, ErrnoText()));
  }
  // Set before the loop, so any error return below closes the memfd through the source's
  // destructor.
  source.fFd = out;
  source.fReadPath = fmt::format("/proc/self/fd/{}", out);
  Decoder decoder(path, source.fConverted.c_str());
  std::string text;
  if (little || big) first.remove_prefix(2);
  for (;;) {
    text.clear();
    if (little || big) {
      // `n == 0` marks the call made after the end of the file, with an empty `first`, when
      // leftover bytes become an error.
      const Status status = decoder.Utf16(first, big, n == 0, text);
      if (!status.ok()) {
        ::close(fd);
        return status;
      }
    } else {
      Latin1(first, text);
    }
    // Converted text is kept until the head reaches 64 KiB.
    if (source.fHead.size() < kHeadBytes) source.fHead.append(text, 0, kHeadBytes - source.fHead.size());
    if (!WriteAll(out, text.data(), text.size())) {
      ::close(fd);
      return Status::IoError(fmt::format("{}: cannot convert from {}: {}", path, source.fConverted, ErrnoText()));
    }
    // The empty read has already gone through the decoder, so any leftovers were checked before
    // the loop stops.
    if (n == 0) break;
    n = ReadSome(fd, chunk.data(), chunk.size());
    if (n < 0) {
      ::close(fd);
      return Status::IoError(fmt::format("{}: cannot read: {}", path, ErrnoText()));
    }
    first = std::string_view(chunk.data(), static_cast<std::size_t>(n));
  }
  ::close(fd);
  // Converted text shorter than 64 KiB means the head is all of it.
  source.fHeadIsWhole = source.fHead.size() < kHeadBytes;
  if (source.fHead.compare(0, 3, "\xEF\xBB\xBF") == 0) source.fHead.erase(0, 3);
  return source;
}

// Checks the range of each lead byte, the continuation bytes, overlong forms, surrogates and the
// 0x10FFFF limit. The result is the offset of the lead byte of the first bad sequence.
std::size_t FindInvalidUtf8(std::string_view text) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t size = text.size();
  std::size_t i = 0;
  while (i < size) {
    const unsigned char c = bytes[i];
    if (c < 0x80) {
      ++i;
      continue;
    }
    std::size_t length = 0;
    uint32_t low = 0;
    // 0xC0 and 0xC1 could only start overlong forms, and bytes from 0xF5 up lie beyond 0x10FFFF,
    // so both fall to the else branch.
    if (c >= 0xC2 && c <= 0xDF) {
      length = 2;
      low = 0x80;
    } else if (c >= 0xE0 && c <= 0xEF) {
      length = 3;
      low = 0x800;
    } else if (c >= 0xF0 && c <= 0xF4) {
      length = 4;
      low = 0x10000;
    } else {
      return i;
    }
    // A sequence cut off by the end of the text is invalid at its lead byte.
    if (i + length > size) return i;
    // Keeps the lead byte's payload bits: 0x1F, 0x0F or 0x07 for lengths 2, 3 and 4.
    uint32_t code = c & (0xFF >> (length + 1));
    for (std::size_t k = 1; k < length; ++k) {
      if ((bytes[i + k] & 0xC0) != 0x80) return i;
      code = code << 6 | (bytes[i + k] & 0x3F);
    }
    // For example, E0 80 80 decodes to 0, which is below 0x800 and so an overlong form.
    if (code < low || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return i;
    i += length;
  }
  return std::string_view::npos;
}

}  // namespace host::io
