/*
 * Reads a CSV file, or one byte range of it, a record at a time through a buffer that grows as
 * records need it. Open must come first; MoveTo later points the same reader at another range.
 * Next drives ParseRecord, which finds each record's field ranges in place and asks for Refill
 * whenever a record runs past the buffered bytes, then restarts that record from fBegin.
 * MakeFields copies only fields with doubled quotes into fScratch. Positions for messages are
 * worked out again from the current record's start, so they hold only for the record last parsed.
 */
#include "host/io/CsvReader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include <fmt/format.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>

#include "host/Printable.h"
#include "host/io/CsvDialect.h"

namespace host::io {

namespace {

std::string ErrnoText() { return std::strerror(errno); }

// Reads up to `size` bytes, retrying after interruptions; -1 on error.
ssize_t ReadSome(int fd, char* data, std::size_t size) {
  for (;;) {
    const ssize_t n = ::read(fd, data, size);
    // Zero means the end of the file (or of the range asked for) and is passed on as is.
    if (n >= 0 || errno != EINTR) return n;
  }
}

// False only for continuation bytes 10xxxxxx, so counting true bytes counts characters: 'é' is C3
// A9, and only C3 counts.
bool IsUtf8Lead(char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }

// Non-zero where a byte of `word` equals the byte repeated in `pattern` (the classic SWAR test
// for a zero byte; only the lowest flagged byte is exact, which is the one used).
inline uint64_t MatchBytes(uint64_t word, uint64_t pattern) {
  const uint64_t x = word ^ pattern;
  // An equal byte makes x's byte zero, and subtracting one borrows it to 0xFF with its high bit
  // set. The borrow can also flag a byte above a true match, which is why only the lowest flag is
  // exact.
  return (x - 0x0101010101010101ULL) & ~x & 0x8080808080808080ULL;
}

// First byte at or after p that ends an unquoted field (delimiter, CR or LF), or `end`. Looks at
// eight bytes at a time: fields are short, but a byte loop pays a branch per byte.
inline std::size_t ScanUnquoted(const char* buf, std::size_t p, std::size_t end, char delimiter, const bool* special) {
  // Little-endian puts the byte at the lowest address in the lowest bits, so countr_zero finds the
  // first hit in file order.
  static_assert(std::endian::native == std::endian::little, "the scan reads words little-endian");
  constexpr uint64_t kOnes = 0x0101010101010101ULL;
#ifdef __SSE2__
  const __m128i delimiters16 = _mm_set1_epi8(delimiter);
  const __m128i lf16 = _mm_set1_epi8('\n');
  const __m128i cr16 = _mm_set1_epi8('\r');
  while (p + 16 <= end) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(buf + p));
    const __m128i hits = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, delimiters16), _mm_cmpeq_epi8(bytes, lf16)),
                                      _mm_cmpeq_epi8(bytes, cr16));
    // Bit i of the mask is byte i: a mask of 0b100 returns p + 2.
    const auto mask = static_cast<unsigned>(_mm_movemask_epi8(hits));
    if (mask != 0) return p + static_cast<std::size_t>(std::countr_zero(mask));
    p += 16;
  }
#endif
  const uint64_t delimiters = kOnes * static_cast<unsigned char>(delimiter);
  while (p + 8 <= end) {
    uint64_t word;
    std::memcpy(&word, buf + p, sizeof word);
    const uint64_t hits =
        MatchBytes(word, delimiters) | MatchBytes(word, kOnes * '\n') | MatchBytes(word, kOnes * '\r');
    // Each flag is bit 7 of its byte: a hit in byte 3 sets bit 31, and 31 / 8 = 3.
    if (hits != 0) return p + static_cast<std::size_t>(std::countr_zero(hits) / 8);
    p += 8;
  }
  while (p < end && !special[static_cast<unsigned char>(buf[p])]) ++p;
  return p;
}

}  // namespace

CsvReader::CsvReader(std::string path, CsvOptions options)
    : fPath(std::move(path)), fOptions(options), fMostFields(options.fMaxFields) {
  // The table ScanUnquoted uses for its last bytes; it must mark exactly the bytes the word scans
  // match.
  fSpecial[static_cast<unsigned char>(fOptions.fDelimiter)] = true;
  fSpecial[static_cast<unsigned char>('\n')] = true;
  fSpecial[static_cast<unsigned char>('\r')] = true;
}

CsvReader::~CsvReader() {
  if (fFd >= 0) ::close(fFd);
}

Status CsvReader::Open() {
  fFd = ::open(OpenPath().c_str(), O_RDONLY | O_CLOEXEC);
  if (fFd < 0) return fStatus = Status::IoError(fmt::format("{}: cannot open: {}", ShownName(), ErrnoText()));
  // At least 16 bytes, so that doubling in Refill grows the buffer (zero would stay zero) and the
  // ten bytes looked for below fit.
  fBuffer.resize(fOptions.fBufferSize < 16 ? 16 : fOptions.fBufferSize);
  // Reads then stop at fEndOffset, and Refill sees the range's end as the file's end.
  if (fOptions.fEndOffset >= 0) fUnread = fOptions.fEndOffset - fOptions.fStartOffset;
  // fBase keeps offsets file-absolute even when reading starts mid-file.
  fBase = fOptions.fStartOffset;
  fLine = fOptions.fFirstLine;
  if (fOptions.fStartOffset > 0) {
    if (::lseek(fFd, static_cast<off_t>(fOptions.fStartOffset), SEEK_SET) < 0) {
      return fStatus = Status::IoError(fmt::format("{}: cannot seek: {}", ShownName(), ErrnoText()));
    }
    return fStatus;  // a part of the file: no byte-order mark here
  }
  // Fill until the buffer holds enough to see a byte-order mark and a spreadsheet's delimiter
  // line after it, or the file ends. Both come before the header and are no part of the table.
  constexpr std::size_t kLongestStart = 3 + 7;
  while (!fEof && fEnd < kLongestStart) {
    if (!Refill()) return fStatus;
  }
  // The mark is skipped by moving fBegin; fBase stays 0, so byte offsets still count it.
  if (fEnd >= 3 && std::memcmp(fBuffer.data(), "\xEF\xBB\xBF", 3) == 0) fBegin = 3;
  if (const std::size_t sep = SepLineLength({fBuffer.data() + fBegin, fEnd - fBegin}, fEof); sep > 0) {
    fBegin += sep;
    fLine = 2;
  }
  return fStatus;
}

// Only resets the buffer's window and counters; the buffer keeps its size, and an earlier error
// stays in fStatus and is returned again. No byte-order mark is looked for here.
Status CsvReader::MoveTo(int64_t offset, int64_t end, int64_t first_line) {
  if (fFd < 0) return fStatus;
  if (::lseek(fFd, static_cast<off_t>(offset), SEEK_SET) < 0) {
    return fStatus = Status::IoError(fmt::format("{}: cannot seek: {}", ShownName(), ErrnoText()));
  }
  fBase = offset;
  fBegin = 0;
  fEnd = 0;
  fEof = false;
  fUnread = end < 0 ? -1 : end - offset;
  fLine = first_line;
  fFieldCount = 0;
  // So the first record after the move is recorded afresh.
  fFirstRecord = -1;
  return fStatus;
}

bool CsvReader::Refill() {
  if (fBegin > 0) {
    fBase += static_cast<int64_t>(fBegin);
    // Keeps the unparsed tail: with fBegin 100 and fEnd 150, 50 bytes move to the front and fBase
    // grows by 100.
    std::memmove(fBuffer.data(), fBuffer.data() + fBegin, fEnd - fBegin);
    fEnd -= fBegin;
    fBegin = 0;
  }
  // Only possible when fBegin is 0, i.e. one unfinished record spans the whole buffer; it doubles
  // up to fMaxRecordBytes, and failing at that size ends the read.
  if (fEnd == fBuffer.size()) {  // one record fills the buffer
    if (fBuffer.size() >= fOptions.fMaxRecordBytes) {
      fStatus = Status::Invalid(fmt::format("{}:{}: a record longer than {} bytes (the longest this program reads)",
                                            ShownName(), fLine, fOptions.fMaxRecordBytes));
      return false;
    }
    fBuffer.resize(std::min(fBuffer.size() * 2, fOptions.fMaxRecordBytes));
  }
  std::size_t room = fBuffer.size() - fEnd;
  if (fUnread >= 0) room = std::min(room, static_cast<std::size_t>(fUnread));
  const ssize_t n = room == 0 ? 0 : ReadSome(fFd, fBuffer.data() + fEnd, room);
  if (n < 0) {
    fStatus = Status::IoError(fmt::format("{}: cannot read: {}", ShownName(), ErrnoText()));
    return false;
  }
  // Also reached when fUnread is 0: the range's end counts as the end of data.
  if (n == 0) fEof = true;
  if (fUnread >= 0) fUnread -= n;
  fEnd += static_cast<std::size_t>(n);
  return true;
}

bool CsvReader::Next() {
  if (!fStatus.ok() || fFd < 0) return false;
  for (;;) {
    switch (ParseRecord()) {
      case Step::kRecord:
        MakeFields();
        ++fRecordNumber;
        return true;
      case Step::kNeedMore:
        // ParseRecord then starts the same record again from fBegin with more bytes.
        if (!Refill()) return false;
        break;
      case Step::kEnd:
      case Step::kError: fFieldCount = 0; return false;
    }
  }
}

CsvReader::Step CsvReader::ParseRecord() {
  const char* buf = fBuffer.data();
  const char delimiter = fOptions.fDelimiter;
  const char quote = fOptions.fQuote;
  const bool skip_space = fOptions.fSkipInitialSpace;
  std::size_t p = fBegin;
  // Blank lines and comment lines are no records; they only count as lines.
  for (;;) {
    while (p < fEnd && (buf[p] == '\n' || buf[p] == '\r')) {
      if (buf[p] == '\r') {
        // A CR last in the buffer waits, so a CR LF split across reads still counts as one line.
        if (p + 1 == fEnd && !fEof) {
          fBegin = p;
          return Step::kNeedMore;
        }
        if (p + 1 < fEnd && buf[p + 1] == '\n') ++p;
      }
      ++p;
      ++fLine;
    }
    // A comment is recognised only at a line's first byte.
    if (p == fEnd || fOptions.fComment == '\0' || buf[p] != fOptions.fComment) break;
    // To the comment's line end, counted above; no further, so that many comment lines cost
    // their own length.
    std::size_t line_end = p;
    while (line_end < fEnd && buf[line_end] != '\n' && buf[line_end] != '\r') ++line_end;
    if (line_end == fEnd && !fEof) {
      fBegin = p;
      return Step::kNeedMore;
    }
    p = line_end;
  }
  fBegin = p;
  if (p == fEnd) return fEof ? Step::kEnd : Step::kNeedMore;
  // A record that starts before fStopOffset is read whole even if it runs past it; one that starts
  // at or after it ends the read.
  if (fOptions.fStopOffset >= 0 && fBase + static_cast<int64_t>(p) >= fOptions.fStopOffset) return Step::kEnd;

  fRecordStart = fBegin;
  // File offset of the first record since Open or MoveTo.
  if (fFirstRecord < 0) fFirstRecord = fBase + static_cast<int64_t>(fRecordStart);
  fRecordLine = fLine;
  const std::size_t end = fEnd;
  const bool* special = fSpecial;
  int count = 0;
  fAnyEscaped = false;
  int64_t inner_lines = 0;  // line ends inside quoted fields
  for (;;) {
    // Checked before each field: fMaxFields fields pass, the next one fails.
    if (count == fOptions.fMaxFields) return TooManyFields(p);
    if (skip_space) {
      while (p < end && buf[p] == ' ') ++p;
      // Spaces that reach the buffer's end may lead to a quote, which changes how the field is
      // read.
      if (p == end && !fEof) return Step::kNeedMore;
    }
    if (p < end && buf[p] == quote) {
      std::size_t q = p + 1;
      bool escaped = false;
      for (;;) {
        const void* hit = std::memchr(buf + q, quote, end - q);
        if (hit == nullptr) {
          if (!fEof) return Step::kNeedMore;
          fStatus = Status::Invalid(
              fmt::format("{}: unterminated quoted field (the closing quote is missing)", Where(PositionAt(p))));
          return Step::kError;
        }
        q = static_cast<std::size_t>(static_cast<const char*>(hit) - buf);
        // A quote last in the buffer may be the first of a doubled pair.
        if (q + 1 == end && !fEof) return Step::kNeedMore;
        if (q + 1 < end && buf[q + 1] == quote) {
          escaped = true;
          q += 2;
          continue;
        }
        break;
      }
      SetRange(count++, p, p + 1, q, escaped);
      fAnyEscaped |= escaped;
      for (std::size_t k = p + 1; k < q; ++k) {
        // CR LF counts once, on its LF; a lone CR counts too. k + 1 never passes q, so it stays in
        // the buffer.
        if (buf[k] == '\n' || (buf[k] == '\r' && buf[k + 1] != '\n')) ++inner_lines;
      }
      p = q + 1;
      // After a closing quote only a delimiter, a line end or the end of data may follow.
      if (p < end && buf[p] != delimiter && buf[p] != '\n' && buf[p] != '\r') {
        // The whole character, when it takes several bytes (at most four, whatever the bytes
        // are, so that the message does not depend on how much of the file is read yet).
        constexpr std::size_t kLongestCharacter = 4;
        if (p + kLongestCharacter > end && !fEof) return Step::kNeedMore;
        const std::size_t limit = std::min(end, p + kLongestCharacter);
        std::size_t stop = p + 1;
        while (stop < limit && !IsUtf8Lead(buf[stop])) ++stop;
        fStatus = Status::Invalid(fmt::format("{}: unexpected '{}' after the closing quote of a field",
                                              Where(PositionAt(p)), Printable(std::string_view(buf + p, stop - p))));
        return Step::kError;
      }
    } else {
      std::size_t q = ScanUnquoted(buf, p, end, delimiter, special);
      // An unquoted field at the buffer's end may go on in the bytes not yet read.
      if (q == end && !fEof) return Step::kNeedMore;
      SetRange(count++, p, p, q, false);
      p = q;
    }
    // No line end is counted here, so fLine stays on the last line.
    if (p == end) {  // the file ends without a line end
      fRecordEnd = p;
      break;
    }
    if (buf[p] == delimiter) {
      ++p;
      continue;
    }
    fRecordEnd = p;
    if (buf[p] == '\r') {
      if (p + 1 == end && !fEof) return Step::kNeedMore;
      if (p + 1 < end && buf[p + 1] == '\n') ++p;
    }
    ++p;
    // The record's own line end; fLine only changes once the record is whole, so a restarted
    // record counts nothing twice.
    ++inner_lines;
    break;
  }
  fFieldCount = count;
  fLine += inner_lines;
  fBegin = p;
  return Step::kRecord;
}

CsvReader::Step CsvReader::TooManyFields(std::size_t field_start) {
  const std::string where = Where(PositionAt(field_start));
  // Which message depends on fRefuseMore: the expected count or the program's own limit.
  if (fRefuseMore) {
    fStatus = Status::Invalid(
        fmt::format("{}: row has more than {} fields, expected {}", where, fExpectedFields, fExpectedFields));
  } else {
    fStatus = Status::Invalid(
        fmt::format("{}: row has more than {} fields (the most this program reads)", where, fOptions.fMaxFields));
  }
  return Step::kError;
}

void CsvReader::MakeFields() {
  // Only fields with doubled quotes need a copy; the others are read in the buffer.
  if (!fAnyEscaped) return;
  const char* buf = fBuffer.data();
  fScratch.clear();
  // Only ranges up to fLastSlot are unescaped: with fLastSlot 2 and five fields, three are looked
  // at.
  const int kept = static_cast<std::size_t>(fFieldCount) <= fLastSlot ? fFieldCount : static_cast<int>(fLastSlot) + 1;
  for (int i = 0; i < kept; ++i) {
    Range& range = fRanges[static_cast<std::size_t>(i)];
    if (!range.fEscaped) continue;
    const std::size_t start = fScratch.size();
    for (std::size_t k = range.fBegin; k < range.fEnd; ++k) {
      fScratch.push_back(buf[k]);
      // Inside a quoted field a quote only appears doubled, so a""b is copied as a"b.
      if (buf[k] == fOptions.fQuote) ++k;  // the second quote of a doubled pair
    }
    range.fBegin = start;
    range.fEnd = fScratch.size();
    range.fInScratch = true;
  }
}

CsvPosition CsvReader::PositionAt(std::size_t offset) const {
  const char* buf = fBuffer.data();
  // Lines and columns are 1-based; the column counts characters, not bytes.
  CsvPosition position{fRecordLine, 1};
  std::size_t line_start = fRecordStart;
  for (std::size_t k = fRecordStart; k < offset; ++k) {
    // Line ends are counted as ParseRecord counts them, so lines match what it added to fLine.
    if (buf[k] == '\n' || (buf[k] == '\r' && (k + 1 >= fEnd || buf[k + 1] != '\n'))) {
      ++position.fLine;
      line_start = k + 1;
    }
  }
  for (std::size_t k = line_start; k < offset; ++k) {
    if (IsUtf8Lead(buf[k])) ++position.fColumn;
  }
  return position;
}

CsvPosition CsvReader::FieldPosition(int i) const { return PositionAt(fRanges[static_cast<std::size_t>(i)].fRaw); }

int64_t CsvReader::FieldByteOffset(int i, std::size_t k) const {
  const Range& range = fRanges[static_cast<std::size_t>(i)];
  // Unescaped fields are still in the buffer, so the offset is the buffer position plus fBase.
  if (!range.fInScratch) return fBase + static_cast<int64_t>(range.fBegin + k);
  // Each quote before byte k stands for two in the file.
  const std::string_view text = Field(i).substr(0, k);
  const auto quotes = static_cast<std::size_t>(std::count(text.begin(), text.end(), fOptions.fQuote));
  // The +1 is the opening quote. For "a""b" with its quote at 10 and k = 2, the text before k
  // holds one quote: 10 + 1 + 2 + 1 = 14, the 'b'.
  return fBase + static_cast<int64_t>(range.fRaw + 1 + k + quotes);
}

CsvPosition CsvReader::EndPosition() const { return PositionAt(fRecordEnd); }

// Counts LFs in the buffered bytes. If the file is all read, that count plus one is the answer;
// otherwise the rate per byte is scaled to the file's size with a tenth more and 16: 99 LFs in
// 10,000 of 1,000,000 bytes give 11,016.
int64_t CsvReader::EstimateRecords() const {
  int64_t line_ends = 0;
  for (const char* p = fBuffer.data();
       (p = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(fBuffer.data() + fEnd - p)))) !=
       nullptr;
       ++p) {
    ++line_ends;
  }
  struct stat info {};
  if (fEof || fEnd == 0 || ::fstat(fFd, &info) != 0 || info.st_size <= static_cast<off_t>(fEnd)) return line_ends + 1;
  const double per_byte = static_cast<double>(line_ends + 1) / static_cast<double>(fEnd);
  return static_cast<int64_t>(per_byte * static_cast<double>(info.st_size) * 1.1) + 16;
}

std::string CsvReader::Where(CsvPosition position) const {
  return fmt::format("{}:{}:{}", ShownName(), position.fLine, position.fColumn);
}

}  // namespace host::io
