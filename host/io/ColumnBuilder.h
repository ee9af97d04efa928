#pragma once
// Turns the cells of one CSV column into the values of a dataset column.
#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <new>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "host/Printable.h"
#include "host/data/Dataset.h"
#include "host/data/MCMissing.h"
#include "host/data/ResidentRowGroups.h"
#include "host/io/CsvTable.h"
#include "host/io/CsvValues.h"
#include "host/io/TextEncoding.h"

namespace host::io {

constexpr int kMaxNumberWidth = 40;
constexpr int kMaxDecimals = 16;
constexpr int kMaxStringWidth = 32767;
constexpr int64_t kMaxCases = std::numeric_limits<int32_t>::max();

// A cell text as messages quote it: in quotes, long texts shortened.
std::string Quoted(std::string_view text);

// The texts of a string column as they are read.
using StringCells = host::StringColumn;

// What one column's cells say about its variable: whether it holds texts, and what its format
// needs. Each chunk of a file finds its own, and the chunks' are merged in file order: the
// outcome does not depend on where the file was cut.
struct ColumnFormat {
  bool fString = false;
  int fLongestNumber = 0;
  int fMostDecimals = 0;
  uint64_t fMissingFound = 0;    // bit k: the column's k-th missing-value text was met
  bool fGrouped = false;         // a number was written with group chars
  std::size_t fLongestRaw = 0;   // longest cell text read as a number or a token (the slow paths)
  std::size_t fLongestText = 0;  // longest text, once the column holds texts
  int64_t fBlankedTokens = 0;    // unquoted cells that are a missing-value token (read as missing once texts)
  bool fQuoted = false;          // a cell was written in quotes

  // What the cells of a bare file's column say about how it writes its numbers, for a column
  // that turns into texts: cells read as plain numbers, and of the others (neither empty nor a
  // token) whether all read as numbers of each of the other styles (kOtherStyles), and those
  // that read in neither way, with the first of them (by offset in the file, so that the merge
  // stays symmetric).
  int64_t fNumberCells = 0;
  bool fPointNotGroup = false;  // a plain number's point cannot group digits ("1.5"): no decimal comma
  bool fStyleFits[2] = {true, true};
  int64_t fStyledCells = 0;
  int64_t fFirstStyledOffset = -1;
  std::string fFirstStyled;
  int64_t fOtherCells = 0;
  int64_t fFirstOtherOffset = -1;
  std::string fFirstOther;

  // The style in kOtherStyles all of a text column's cells read in, -1 none.
  int OtherStyle(char delimiter) const {
    if (!fString || fOtherCells > 0 || fStyledCells == 0) return -1;
    const bool comma = fStyleFits[0] && !fPointNotGroup;
    // A comma in a file not separated by commas is the decimal mark spreadsheets write there; in
    // a comma-separated file a quoted "100,000" groups digits.
    if (comma && fStyleFits[1]) return delimiter == ',' ? 1 : 0;
    return comma ? 0 : fStyleFits[1] ? 1 : -1;
  }

  // The longest text of the cells read as numbers: what they add once the column holds texts.
  std::size_t LongestNumberText() const {
    return fString ? 0 : std::max(fLongestRaw, static_cast<std::size_t>(fLongestNumber));
  }
  // Takes in the format of the cells after these (or before them: the merge is symmetric). A
  // column that holds texts anywhere holds texts everywhere, and the cells read as numbers then
  // count with their texts.
  void Merge(const ColumnFormat& other) {
    if (fString || other.fString) {
      fLongestText = std::max({fLongestText, other.fLongestText, LongestNumberText(), other.LongestNumberText()});
    }
    fString = fString || other.fString;
    fLongestNumber = std::max(fLongestNumber, other.fLongestNumber);
    fMostDecimals = std::max(fMostDecimals, other.fMostDecimals);
    fMissingFound |= other.fMissingFound;
    fGrouped = fGrouped || other.fGrouped;
    fBlankedTokens += other.fBlankedTokens;
    fQuoted = fQuoted || other.fQuoted;
    fNumberCells += other.fNumberCells;
    fPointNotGroup = fPointNotGroup || other.fPointNotGroup;
    for (int s = 0; s < 2; ++s) fStyleFits[s] = fStyleFits[s] && other.fStyleFits[s];
    fStyledCells += other.fStyledCells;
    TakeFirst(fFirstStyledOffset, fFirstStyled, other.fFirstStyledOffset, other.fFirstStyled);
    fOtherCells += other.fOtherCells;
    TakeFirst(fFirstOtherOffset, fFirstOther, other.fFirstOtherOffset, other.fFirstOther);
    fLongestRaw = std::max(fLongestRaw, other.fLongestRaw);
  }
  static void TakeFirst(int64_t& offset, std::string& text, int64_t other_offset, const std::string& other_text) {
    if (other_offset >= 0 && (offset < 0 || other_offset < offset)) {
      offset = other_offset;
      text = other_text;
    }
  }
};

// Turns the cells of one column into values, as its specification says: numbers, dates,
// booleans or texts, and for an inferred column numbers until a cell is not one. Keeps what the
// variable's format needs (longest number, most decimals, longest text) in a ColumnFormat.
//
// Reading a file, it parses the cells of a chunk (StartChunk) a row group at a time, each group's
// cells taken into a block of their own (TakeGroup), or only measured (DropRows): the
// scan of a file read a row group at a time later. Each row group read later goes into the
// column's storage afresh (StartGroup/EndGroup).
class ColumnBuilder {
 public:
  ColumnBuilder(const ColumnSpec& spec, host::Column& column, int64_t expected_rows) : fSpec(spec), fColumn(column) {
    fFormat.fString = spec.fKind == CellKind::kString;
    for (const auto& [code, k] : spec.fMissingCodes) {
      if (k < 64) fCodeTokens |= uint64_t{1} << k;
    }
    for (const std::string& token : spec.fMissingTexts) {
      if (!token.empty()) fTokenStarts[static_cast<unsigned char>(token[0])] = true;
      fLongestToken = std::max(fLongestToken, token.size());
    }
    if (fFormat.fString) {
      fCells.Reserve(expected_rows);
    } else {
      try {
        fColumn.fNumbers.reserve(static_cast<std::size_t>(expected_rows));
      } catch (const std::bad_alloc&) {
        // The estimate is only a hint: the column grows as the rows come instead.
      }
    }
  }

  // A new chunk of the file: its cells say for themselves what the column holds, whatever the
  // chunk before said, so that a chunk reads the same whichever thread reads it after which.
  void StartChunk() {
    fFormat = ColumnFormat();
    fFormat.fString = fSpec.fKind == CellKind::kString;
    fColumn.fNumbers.clear();
    fCells.Reset();
    fRows = 0;
    fBackfillRows = 0;
    fNonEmptyBlank = false;
  }
  const ColumnFormat& Format() const { return fFormat; }
  // The format of the whole file, merged from its chunks', for Finish.
  void SetFormat(const ColumnFormat& format) { fFormat = format; }

  // The scan: rows are counted and measured, not kept. DropRows gives their memory back.
  void DropRows() {
    fFormat.fLongestText = std::max(fFormat.fLongestText, fCells.Longest());
    fCells.Reset();
    fColumn.fNumbers.clear();
    fRows = 0;
    fBackfillRows = 0;
  }
  // Whether the column was read as texts (an inferred column may turn into one).
  bool IsString() const { return fFormat.fString; }
  // The numbers of the rows read since the last group, while the column is read as numbers.
  const host::NumberBuffer& Numbers() const { return fColumn.fNumbers; }
  // The texts of the rows read since the last group, while the column is read as texts.
  const host::StringColumn& Cells() const { return fCells; }

  // A row group read again: its cells replace the column's. The two string buffers swap, so that
  // once both have grown, no row group allocates.
  void StartGroup() {
    fColumn.fNumbers.clear();
    fCells.Reset();
    fRows = 0;
  }
  void EndGroup() {
    if (fFormat.fString) std::swap(fColumn.fStrings, fCells);
  }

  // The reader whose records the cells come from, for where a cell stands.
  void SetSource(const CsvReader* reader) { fpSource = reader; }

  // Adds the cell of the next row, `quoted` when it was written in quotes; false with the reason
  // when it cannot be read.
  bool Add(std::string_view text, bool quoted, std::string& error) {
    fFormat.fQuoted = fFormat.fQuoted || quoted;
    if (fFormat.fString) {
      if (!quoted && fSpec.fBlankTokens && IsBareToken(text)) [[unlikely]] {
        fCells.Append(std::string_view());
        ++fRows;
        return true;
      }
      if (!FitsWidth(text, error) || !IsUtf8(text, error)) return false;
      if (fClassify) Classify(text);
      fCells.Append(text);
      ++fRows;
      return true;
    }
    // Most cells are plain numbers or empty: read them without the general path's tests.
    if (fFastNumbers) {
      double value = MCMV::gMissingValue;
      if (text.empty() || FastNumber(text, value)) {
        if (fCodeTokens != 0) [[unlikely]]
          NoteCode(value, quoted);
        fColumn.fNumbers.push_back(value);
        ++fRows;
        return true;
      }
    }
    return AddOther(text, quoted, error);
  }

  // A cell that is no plain number: another kind, a missing-value token, a decimal comma, a
  // text. Kept out of line, so that the per-cell path above stays small.
  [[gnu::noinline]] bool AddOther(std::string_view text, bool quoted, std::string& error) {
    fFormat.fLongestRaw = std::max(fFormat.fLongestRaw, text.size());
    char plain[kMaxStyledNumber];
    const std::string_view trimmed = fSpec.fNumberStyle.Plain()
                                         ? TrimBlanks(text)
                                         : PlainNumberText(text, fSpec.fNumberStyle, plain, &fFormat.fGrouped);
    double value = MCMV::gMissingValue;
    // A cell of blanks reads as no number, but as a text it is not empty.
    if (trimmed.empty()) fNonEmptyBlank = fNonEmptyBlank || !text.empty();
    const bool token = !trimmed.empty() && IsMissingText(TrimBlanks(text), /*codes=*/false);
    if (token && !quoted) ++fFormat.fBlankedTokens;
    if (!trimmed.empty() && !token && !ReadNumber(trimmed, value, error)) {
      if (!fSpec.fNumberStyle.Plain() && (fSpec.fKind == CellKind::kNumber || fSpec.fKind == CellKind::kInteger)) {
        error = fmt::format("expected {} {}, found {}", fSpec.fKind == CellKind::kNumber ? "a number" : "an integer",
                            StyleText(fSpec.fNumberStyle), Quoted(TrimBlanks(text)));
      }
      if (fSpec.fKind != CellKind::kInferred || !FitsWidth(text, error) || !IsUtf8(text, error)) return false;
      BecomeString();
      if (fClassify) Classify(text);
      fCells.Append(text);
      ++fRows;
      return true;
    }
    if (fCodeTokens != 0) NoteCode(value, quoted);
    if (!trimmed.empty() && !token) ++fFormat.fNumberCells;
    fColumn.fNumbers.push_back(value);
    ++fRows;
    return true;
  }

  // The cells read since the last group move into `block` (numbers packed where they pack, with
  // `pack`), and the next group starts in fresh buffers of the same size. False when the block
  // lacks texts of the column: it turned into texts after a number in this group (the group's
  // texts are then left out, to be read again from the file), or it holds numbers.
  bool TakeGroup(host::CellBlock& block, bool pack) {
    if (!fFormat.fString) {
      if (pack && block.fPacked.Pack(fColumn.fNumbers)) {
        fColumn.fNumbers.clear();  // its memory serves the next group
      } else {
        const std::size_t rows = fColumn.fNumbers.size();
        block.fNumbers = std::move(fColumn.fNumbers);
        fColumn.fNumbers = host::NumberBuffer();
        try {
          fColumn.fNumbers.reserve(rows);
        } catch (const std::bad_alloc&) {
          // Only a hint: the next group grows as its rows come.
        }
      }
      fRows = 0;
      return false;
    }
    fFormat.fLongestText = std::max(fFormat.fLongestText, fCells.Longest());
    if (fBackfillRows > 0) {
      fCells.Reset();
      fBackfillRows = 0;
      fRows = 0;
      return false;
    }
    // Rows before the column turned into texts were all empty: they are blank texts.
    const int64_t blank_head = fRows - fCells.Size();
    const std::size_t bytes = fCells.Bytes();
    if (blank_head > 0) {
      block.fStrings.AppendBlanks(blank_head);
      block.fStrings.Append(fCells);
      fCells.Reset();
    } else {
      block.fStrings = std::move(fCells);
      fCells = StringCells();
      fCells.Reserve(fRows, bytes);
    }
    fRows = 0;
    return true;
  }

  // The missing-value tokens met in the column (as texts or numbers; in a text column unquoted),
  // in the order of the column's token list.
  std::vector<std::string> MissingFound() const {
    std::vector<std::string> found;
    for (std::size_t k = 0; k < fSpec.fMissingTexts.size() && k < 64; ++k) {
      if ((fFormat.fMissingFound >> k) & 1U) found.push_back(fSpec.fMissingTexts[k]);
    }
    return found;
  }
  const std::string& Name() const { return fColumn.fInfo.fName; }
  // Whether an unquoted missing-value token is missing in the column once it holds texts.
  bool BlanksTokens() const { return fSpec.fBlankTokens; }
  // The char that grouped the digits of a number read ("1.234,5"), '\0' none or a text column.
  char GroupChar() const { return fFormat.fGrouped && !fFormat.fString ? fSpec.fNumberStyle.fGroupChar : '\0'; }
  // Whether a numeric column reads its numbers with a decimal comma.
  bool DecimalComma() const { return !fFormat.fString && fSpec.fNumberStyle.fDecimalComma; }
  // Where in its text the last cell refused as not UTF-8 went wrong.
  std::size_t BadByte() const { return fBadByte; }

  // The variable's width, print and write formats and measure, from the format (of the whole
  // file, once its chunks' are merged).
  void Finish() {
    host::VariableInfo& info = fColumn.fInfo;
    // A text column has categories, not a scale: no numeric check applies to it.
    if (fFormat.fString && fSpec.fKind == CellKind::kInferred) info.fMeasure = host::kNominal;
    if (!fFormat.fString) {
      info.fWidth = 0;
      for (const auto& [code, k] : fSpec.fMissingCodes) {
        if (std::find(info.fNumMissing.begin(), info.fNumMissing.end(), code) == info.fNumMissing.end()) {
          info.fNumMissing.push_back(code);
        }
      }
      if (fSpec.fInferWidth && fFormat.fLongestNumber > 0) {
        info.fPrint.fWidth = std::min(fFormat.fLongestNumber, kMaxNumberWidth);
      }
      if (fSpec.fInferDecimals) info.fPrint.fDecimals = std::min(fFormat.fMostDecimals, kMaxDecimals);
      info.fWrite = info.fPrint;
      return;
    }
    const std::size_t width =
        std::max<std::size_t>({std::size_t{1}, fFormat.fLongestText, static_cast<std::size_t>(fSpec.fMaxLength)});
    info.fWidth = static_cast<int>(width);
    info.fPrint = {1, info.fWidth, 0};
    info.fWrite = info.fPrint;
  }

 private:
  // A number as from_chars reads it, for the kinds whose cells are decimal numbers.
  bool FastNumber(std::string_view text, double& value) {
    int decimals = 0;
    if (ParseShortDecimal(text, value, &decimals)) {
      if (fSpec.fKind == CellKind::kInteger && decimals > 0 && std::trunc(value) != value) return false;
      ++fFormat.fNumberCells;
      if (decimals > 0 && !fFormat.fPointNotGroup) [[unlikely]]
        NotePoint(text);
      fFormat.fLongestNumber = std::max(fFormat.fLongestNumber, static_cast<int>(text.size()));  // at most 17 bytes
      fFormat.fMostDecimals = std::max(fFormat.fMostDecimals, decimals);
      return true;
    }
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || ptr != end || !std::isfinite(value)) return false;
    if (fSpec.fKind == CellKind::kInteger && std::trunc(value) != value) return false;
    if (IsInexactInteger(text, value)) return false;
    NoteNumberText(text);
    fFormat.fLongestRaw = std::max(fFormat.fLongestRaw, text.size());
    ++fFormat.fNumberCells;
    if (!fFormat.fPointNotGroup) NotePoint(text);
    return true;
  }

  // A plain number with a point: under a decimal comma the point groups digits, which it can only
  // where it stands before three digits ("54.681").
  void NotePoint(std::string_view text) {
    if (text.find_first_of(".eE") == std::string_view::npos) return;
    char plain[kMaxStyledNumber];
    fFormat.fPointNotGroup = PlainNumberText(text, kCommaDecimal, plain, nullptr) == "x";
  }

  // A cell of a column that turned into texts, where a bare file's column may write numbers
  // another way than plain: whether it reads as a number, plainly or in each other style.
  [[gnu::noinline]] void Classify(std::string_view text) {
    const std::string_view trimmed = TrimBlanks(text);
    if (trimmed.empty() || !((trimmed[0] >= '0' && trimmed[0] <= '9') || trimmed[0] == '-' || trimmed[0] == '+' ||
                             trimmed[0] == '.' || trimmed[0] == ',')) {
      if (!trimmed.empty()) NoteOther(trimmed);
      return;
    }
    double value = 0;
    if (!fSpec.fNumberStyle.Plain()) {
      // Numbers of the style the first lines showed: only counted, against the texts.
      char plain[kMaxStyledNumber];
      fFormat.fStyleFits[0] = fFormat.fStyleFits[1] = false;
      if (ParseNumber(PlainNumberText(trimmed, fSpec.fNumberStyle, plain, nullptr), value)) {
        ++fFormat.fNumberCells;
      } else {
        NoteOther(trimmed);
      }
      return;
    }
    if (ParseNumber(trimmed, value)) {
      ++fFormat.fNumberCells;
      if (!fFormat.fPointNotGroup) NotePoint(trimmed);
      return;
    }
    bool any = false;
    for (int s = 0; s < 2; ++s) {
      char plain[kMaxStyledNumber];
      const std::string_view number =
          fFormat.fStyleFits[s] ? PlainNumberText(trimmed, kOtherStyles[s], plain, nullptr) : std::string_view();
      const bool fits = !number.empty() && ParseNumber(number, value) && !IsInexactInteger(number, value);
      fFormat.fStyleFits[s] = fits;
      any = any || fits;
    }
    if (!any) {
      NoteOther(trimmed);
      return;
    }
    ++fFormat.fStyledCells;
    if (fFormat.fFirstStyledOffset < 0 && fpSource != nullptr) {
      fFormat.fFirstStyledOffset = fpSource->RecordOffset();
      fFormat.fFirstStyled = std::string(trimmed.substr(0, 40));
    }
  }
  void NoteOther(std::string_view trimmed) {
    ++fFormat.fOtherCells;
    if (fFormat.fFirstOtherOffset < 0 && fpSource != nullptr) {
      fFormat.fFirstOtherOffset = fpSource->RecordOffset();
      fFormat.fFirstOther = std::string(trimmed.substr(0, 40));
    }
  }

  // Whether `text` writes an integer that the double `value` read from it does not hold
  // exactly: identifiers of 17 digits must not be rounded into one another.
  static bool IsInexactInteger(std::string_view text, double value) {
    if (std::fabs(value) < kMaxExactInteger) return false;
    std::string_view digits = text;
    if (!digits.empty() && (digits[0] == '-' || digits[0] == '+')) digits.remove_prefix(1);
    if (digits.empty() || digits.find_first_not_of("0123456789") != std::string_view::npos) return false;
    while (digits.size() > 1 && digits[0] == '0') digits.remove_prefix(1);
    return fmt::format("{:.0f}", std::fabs(value)) != digits;
  }

  // How numbers of `style` are written, for messages: "with a decimal comma, digits grouped by '.'".
  static std::string StyleText(const NumberStyle& style) {
    std::string text = style.fDecimalComma ? "with a decimal comma" : "with a decimal point";
    if (style.fGroupChar != '\0') text += fmt::format(", digits grouped in threes by '{}'", style.fGroupChar);
    if (!style.fBareNumber) text += ", text around it allowed";
    return text;
  }

  bool IsUtf8(std::string_view text, std::string& error) {
    fBadByte = FindInvalidUtf8(text);
    if (fBadByte == std::string_view::npos) return true;
    error = fmt::format("byte 0x{:02X} is not UTF-8 text (give --encoding latin1 for a Latin-1 file)",
                        static_cast<unsigned char>(text[fBadByte]));
    return false;
  }

  static bool FitsWidth(std::string_view text, std::string& error) {
    if (text.size() <= static_cast<std::size_t>(kMaxStringWidth)) return true;
    error = fmt::format("a text of {} bytes is longer than a string variable can be ({} bytes)", text.size(),
                        kMaxStringWidth);
    return false;
  }

  // Whether `text` is one of the missing-value tokens (with `codes`, also one that writes a
  // number: a numeric column matches those by value), and notes it met.
  bool IsMissingText(std::string_view text, bool codes) {
    const auto found = std::find(fSpec.fMissingTexts.begin(), fSpec.fMissingTexts.end(), text);
    if (found == fSpec.fMissingTexts.end()) return false;
    const auto k = static_cast<std::size_t>(found - fSpec.fMissingTexts.begin());
    if (k < 64 && !codes && ((fCodeTokens >> k) & 1U)) return false;
    if (k < 64) fFormat.fMissingFound |= uint64_t{1} << k;
    return true;
  }

  // An unquoted cell of a text column that is a missing-value token: it is read as missing.
  bool IsBareToken(std::string_view text) {
    if (text.empty() || text.size() > fLongestToken + 2) return false;
    const std::string_view trimmed = TrimBlanks(text);
    if (trimmed.empty() || !fTokenStarts[static_cast<unsigned char>(trimmed[0])]) return false;
    if (!IsMissingText(trimmed, /*codes=*/true)) return false;
    ++fFormat.fBlankedTokens;
    return true;
  }

  // A number that is one of the user-missing codes: kept, and noted met. Unquoted, it counts
  // with the tokens a text column reads as missing, should the column turn into one.
  void NoteCode(double value, bool quoted) {
    for (const auto& [code, k] : fSpec.fMissingCodes) {
      if (value != code) continue;
      if (k < 64) fFormat.fMissingFound |= uint64_t{1} << k;
      if (!quoted) ++fFormat.fBlankedTokens;
      return;
    }
  }

  bool ReadNumber(std::string_view text, double& value, std::string& error) {
    switch (fSpec.fKind) {
      case CellKind::kNumber:
      case CellKind::kInferred:
        if (!ParseNumber(text, value) || (fSpec.fKind == CellKind::kInferred && IsInexactInteger(text, value))) {
          error = fmt::format("expected a number, found {}", Quoted(text));
          return false;
        }
        NoteNumberText(text);
        return true;
      case CellKind::kInteger:
        if (!ParseNumber(text, value) || std::trunc(value) != value) {
          error = fmt::format("expected an integer, found {}", Quoted(text));
          return false;
        }
        if (IsInexactInteger(text, value)) {
          error = fmt::format(
              "the integer {} is too large to be held exactly (beyond 2^53); declare the field a "
              "string",
              Quoted(text));
          return false;
        }
        NoteNumberText(text);
        return true;
      case CellKind::kBoolean: return ReadBoolean(text, value, error);
      case CellKind::kDate:
        if (ParseTimed(fSpec, text, value)) return true;
        error = fmt::format("expected a date ({}), found {}", PatternText("yyyy-mm-dd"), Quoted(text));
        return false;
      case CellKind::kDateTime:
        if (ParseTimed(fSpec, text, value)) return true;
        error =
            fmt::format("expected a date and time ({}), found {}", PatternText("yyyy-mm-ddThh:mm:ss"), Quoted(text));
        return false;
      case CellKind::kTime:
        if (ParseTimed(fSpec, text, value)) return true;
        error = fmt::format("expected a time ({}), found {}", PatternText("hh:mm:ss"), Quoted(text));
        return false;
      case CellKind::kString: break;
    }
    return false;
  }

  // The form a date or time cell must take, for messages: the field's pattern, else ISO 8601's.
  std::string PatternText(const char* iso) const { return fSpec.fPattern.empty() ? iso : Printable(fSpec.fPattern); }

  bool ReadBoolean(std::string_view text, double& value, std::string& error) {
    auto listed = [text](const std::vector<std::string>& values) {
      return std::find(values.begin(), values.end(), text) != values.end();
    };
    if (listed(fSpec.fTrueValues)) {
      value = 1;
      return true;
    }
    if (listed(fSpec.fFalseValues)) {
      value = 0;
      return true;
    }
    std::string expected;
    for (const auto* values : {&fSpec.fTrueValues, &fSpec.fFalseValues}) {
      for (const std::string& v : *values) expected += (expected.empty() ? "" : ", ") + Quoted(v);
    }
    error = fmt::format("expected a boolean ({}), found {}", expected, Quoted(text));
    return false;
  }

  void NoteNumberText(std::string_view text) {
    const int size = static_cast<int>(std::min<std::size_t>(text.size(), kMaxNumberWidth));
    fFormat.fLongestNumber = std::max(fFormat.fLongestNumber, size);
    // A text no longer than the most decimals seen cannot have more.
    if (fSpec.fInferDecimals && size > fFormat.fMostDecimals + 1)
      fFormat.fMostDecimals = std::max(fFormat.fMostDecimals, CountDecimals(text));
  }

  void BecomeString() {
    // The texts of the rows read as numbers count for the width.
    fFormat.fLongestText = std::max(fFormat.fLongestText, fFormat.LongestNumberText());
    fFormat.fString = true;
    // This group's rows read so far need their texts again, unless every one of them was empty.
    const bool any_value = fFormat.fMissingFound != 0 || fNonEmptyBlank ||
                           std::any_of(fColumn.fNumbers.begin(), fColumn.fNumbers.end(),
                                       [](double v) { return v != MCMV::gMissingValue; });
    fBackfillRows = any_value ? fRows : 0;
    fCells.Reserve(static_cast<int64_t>(fColumn.fNumbers.capacity()) - fRows);
    fColumn.fNumbers = host::NumberBuffer();
  }

  const ColumnSpec& fSpec;
  host::Column& fColumn;
  ColumnFormat fFormat;
  // Decimal commas, group chars and text around numbers take the general path.
  bool fFastNumbers =
      (fSpec.fKind == CellKind::kNumber || fSpec.fKind == CellKind::kInteger || fSpec.fKind == CellKind::kInferred) &&
      fSpec.fNumberStyle.Plain();
  int64_t fRows = 0;            // rows of the group read so far
  int64_t fBackfillRows = 0;    // of them, rows read as numbers before the column turned into texts
  StringCells fCells;           // texts of the group's rows (rows before them that were all empty are blank)
  bool fNonEmptyBlank = false;  // a cell read as no number held blanks: as a text it is not empty
  uint64_t fCodeTokens = 0;     // bit k: the k-th missing-value token writes a number (a code)
  // A bare file's column: its texts are looked at (Classify), for another way of writing numbers
  // or for the few cells that make it texts, from the reader whose record they are in.
  bool fClassify = fSpec.fKind == CellKind::kInferred && fSpec.fFindStyle;
  const CsvReader* fpSource = nullptr;
  bool fTokenStarts[256] = {};  // first bytes of the missing-value tokens
  std::size_t fLongestToken = 0;
  std::size_t fBadByte = std::string_view::npos;
};

}  // namespace host::io
