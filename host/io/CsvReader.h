#pragma once
// Reads a CSV file (RFC 4180) record by record through one reusable buffer: quoted fields with
// delimiters, doubled quotes and line breaks; LF, CRLF or CR line ends; an optional UTF-8 BOM.
// Blank lines are no records. A quote inside an unquoted field is an ordinary character.
// Fields are views into the buffer, valid until the next call of Next().
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "host/Status.h"

namespace host::io {

// 1-based line and column; columns count characters (UTF-8), not bytes.
struct CsvPosition {
  int64_t fLine = 1;
  int64_t fColumn = 1;
};

struct CsvOptions {
  char fDelimiter = ',';
  // The rest of a data package's dialect: the quote character, a character that makes a line
  // that starts with it a comment, skipped ('\0': none), and whether blanks after a delimiter
  // are skipped (so that `a, "b"` holds the quoted field b).
  char fQuote = '"';
  char fComment = '\0';
  bool fSkipInitialSpace = false;
  std::size_t fBufferSize = std::size_t{1} << 20;  // bytes read at a time; grows for longer records
  // Reads only the bytes [fStartOffset, fEndOffset) of the file (fEndOffset < 0: to its end); a
  // start past 0 must be the first byte of a line (of a record, unless the reader finds out
  // whether it is: a chunk).
  int64_t fStartOffset = 0;
  int64_t fEndOffset = -1;
  // A chunk's end: a record that starts at or after it is left for the next chunk; one that
  // starts before it is read to its end, wherever that is (-1: none).
  int64_t fStopOffset = -1;
  // The line number of fStartOffset, for messages.
  int64_t fFirstLine = 1;
  // Files of at least this size are cut into chunks of about fPartBytes, as many read at once as
  // the run has threads.
  int64_t fPartMinBytes = int64_t{16} << 20;
  int64_t fPartBytes = int64_t{8} << 20;
  // The file to open when it is not the one messages name (a copy converted to UTF-8).
  std::string fOpenPath;
  // Limits that keep a hostile file from taking memory out of proportion: a record may hold at
  // most fMaxFields fields (counted as they arrive) and take at most fMaxRecordBytes bytes.
  int fMaxFields = kMaxFieldsDefault;
  std::size_t fMaxRecordBytes = std::size_t{256} << 20;

  // What messages call the file; empty: its path. A copy of input that could be read only once
  // (a pipe, standard input) is read under the name it was given.
  std::string fShownName;

  static constexpr int kMaxFieldsDefault = 1000000;
};

class CsvReader {
 public:
  explicit CsvReader(std::string path, CsvOptions options = {});
  ~CsvReader();
  CsvReader(const CsvReader&) = delete;
  CsvReader& operator=(const CsvReader&) = delete;

  Status Open();
  // Reads the bytes [offset, end) next (end < 0: to the end of the file), `offset` the first byte
  // of a record: a row group read again, through the buffer and the file already open. Line
  // numbers restart at `first_line`.
  Status MoveTo(int64_t offset, int64_t end, int64_t first_line = 1);
  // From now on every record should have exactly `count` fields. With `refuse_more`, a record
  // with more stops the reader at the first field too many; without, the record is read to its
  // end, its fields past `count` counted but only the first of them kept (Field(count)), so that
  // a ragged row costs no more memory than a good one. Records with fewer, and with more when
  // they are read, are the caller's to report.
  void ExpectFields(int count, bool refuse_more = true) {
    fOptions.fMaxFields = refuse_more ? count : fMostFields;
    fExpectedFields = count;
    fRefuseMore = refuse_more;
    fLastSlot = refuse_more ? kNoSlotLimit : static_cast<std::size_t>(count) + 1;
  }
  // From now on, records that start at or after `offset` are left for the next chunk (see
  // CsvOptions::fStopOffset): set once the header, which may run past it, is read.
  void StopAt(int64_t offset) { fOptions.fStopOffset = offset; }
  // Moves to the next record; false at the end of the file or on an error (see status()).
  bool Next();
  const Status& status() const { return fStatus; }

  int FieldCount() const { return fFieldCount; }
  std::string_view Field(int i) const {
    const Range& range = fRanges[static_cast<std::size_t>(i)];
    return {(range.fInScratch ? fScratch.data() : fBuffer.data()) + range.fBegin, range.fEnd - range.fBegin};
  }
  // Whether field i of the current record was written in quotes: a quoted "NA" is a text.
  bool FieldQuoted(int i) const {
    const Range& range = fRanges[static_cast<std::size_t>(i)];
    return range.fInScratch || range.fRaw != range.fBegin;
  }
  // Where field i of the current record starts (its opening quote, when quoted).
  CsvPosition FieldPosition(int i) const;
  // Offset in the file of byte `k` of field i's text (after unescaping doubled quotes).
  int64_t FieldByteOffset(int i, std::size_t k) const;
  // Where the current record ends (its line end, or the end of the file).
  CsvPosition EndPosition() const;
  // Offsets in the file of where field i starts (its opening quote, when quoted) and of where the
  // current record ends.
  int64_t FieldOffset(int i) const { return fBase + static_cast<int64_t>(fRanges[static_cast<std::size_t>(i)].fRaw); }
  int64_t EndOffset() const { return fBase + static_cast<int64_t>(fRecordEnd); }
  // The record's bytes from the start of field i to its end, as they are in the file.
  std::string_view RestOfRecord(int i) const {
    const std::size_t raw = fRanges[static_cast<std::size_t>(i)].fRaw;
    return {fBuffer.data() + raw, fRecordEnd - raw};
  }
  // Offset in the file of the first byte after the current record and its line end.
  int64_t NextRecordOffset() const { return fBase + static_cast<int64_t>(fBegin); }
  // Offset in the file of the first record read since the reader was opened, once one has
  // started; else of where the next would start (the end of the range or of the file).
  int64_t FirstRecordOffset() const { return fFirstRecord >= 0 ? fFirstRecord : NextRecordOffset(); }
  // Offset in the file of the current record's first byte.
  int64_t RecordOffset() const { return fBase + static_cast<int64_t>(fRecordStart); }
  // 0-based number of the current record; the header, when there is one, is record 0.
  int64_t RecordNumber() const { return fRecordNumber; }

  // Records to expect, from the line ends in what has been read so far and the file's size: a
  // little more than there are, unless the lines further on are much shorter. Sizes columns once.
  int64_t EstimateRecords() const;

  const std::string& Path() const { return fPath; }
  const std::string& OpenPath() const { return fOptions.fOpenPath.empty() ? fPath : fOptions.fOpenPath; }
  // The file as messages name it.
  const std::string& ShownName() const { return fOptions.fShownName.empty() ? fPath : fOptions.fShownName; }
  // "path:line:column", the prefix of a message about that place.
  std::string Where(CsvPosition position) const;

 private:
  enum class Step { kRecord, kNeedMore, kEnd, kError };
  struct Range {
    std::size_t fRaw;    // first byte of the field, the opening quote included
    std::size_t fBegin;  // text between the quotes, or the whole unquoted field
    std::size_t fEnd;
    bool fEscaped;    // holds doubled quotes
    bool fInScratch;  // fBegin and fEnd index fScratch, which holds the unescaped text
  };
  // Sets field n of the record being parsed; scalar stores, so that nothing waits on a copy.
  // Fields past fLastSlot share its slot.
  void SetRange(int n, std::size_t raw, std::size_t begin, std::size_t end, bool escaped) {
    const std::size_t slot = std::min(static_cast<std::size_t>(n), fLastSlot);
    if (slot == fRanges.size()) fRanges.resize(fRanges.size() * 2 + 16);
    Range& range = fRanges[slot];
    range.fRaw = raw;
    range.fBegin = begin;
    range.fEnd = end;
    range.fEscaped = escaped;
    range.fInScratch = false;
  }

  Step ParseRecord();
  Step TooManyFields(std::size_t field_start);
  bool Refill();
  void MakeFields();
  CsvPosition PositionAt(std::size_t offset) const;  // within the record being parsed

  std::string fPath;
  CsvOptions fOptions;
  int fMostFields;  // the fields a record may have at most, whatever it should have
  int fFd = -1;
  int64_t fUnread = -1;  // bytes left before fEndOffset; -1 no limit
  Status fStatus;
  std::vector<char> fBuffer;
  int64_t fBase = 0;       // file offset of fBuffer[0]
  std::size_t fBegin = 0;  // first byte not yet parsed
  std::size_t fEnd = 0;    // end of the bytes read
  bool fEof = false;
  bool fSpecial[256] = {};  // bytes that end an unquoted field
  int64_t fLine = 1;        // line of the byte at fBegin

  std::size_t fRecordStart = 0;
  std::size_t fRecordEnd = 0;
  int64_t fRecordLine = 1;
  int64_t fRecordNumber = -1;
  int64_t fFirstRecord = -1;   // see FirstRecordOffset
  std::vector<Range> fRanges;  // the first fFieldCount are the current record's
  int fFieldCount = 0;
  bool fAnyEscaped = false;  // some field of the record holds doubled quotes
  int fExpectedFields = -1;  // set by ExpectFields
  bool fRefuseMore = false;
  static constexpr std::size_t kNoSlotLimit = static_cast<std::size_t>(-1);
  std::size_t fLastSlot = kNoSlotLimit;  // the slot of fRanges that every field from it on shares
  std::string fScratch;                  // unescaped text of fields with doubled quotes
};

}  // namespace host::io
