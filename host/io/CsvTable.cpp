#include "host/io/CsvTable.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <deque>
#include <exception>
#include <fstream>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <cmath>
#include <filesystem>
#include <limits>
#include <new>

#include "host/Printable.h"
#include "host/io/CsvValues.h"
#include "host/io/NameRepair.h"
#include "host/io/TextEncoding.h"
#include "host/data/MCMissing.h"
#include "host/data/Progress.h"
#include "host/data/VornVarName.h"

namespace host::io {

namespace {

constexpr int kMaxNumberWidth = 40;
constexpr int kMaxDecimals = 16;
constexpr int kMaxStringWidth = 32767;
constexpr int64_t kMaxCases = std::numeric_limits<int32_t>::max();

// A cell text as messages quote it: in quotes, long texts shortened.
std::string Quoted(std::string_view text) {
  constexpr std::size_t kMaxShown = 40;
  if (text.size() <= kMaxShown) return fmt::format("'{}'", Printable(text));
  std::size_t cut = kMaxShown;
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;  // whole characters
  return fmt::format("'{}...'", Printable(text.substr(0, cut)));
}

// The texts of a string column as they are read.
using StringCells = host::StringColumn;

class ColumnBuilder {
 public:
  ColumnBuilder(const ColumnSpec& spec, host::Column& column, int64_t expected_rows)
      : fSpec(spec), fColumn(column), fString(spec.fKind == CellKind::kString) {
    if (fString) {
      fCells.Reserve(expected_rows);
    } else {
      try {
        fColumn.fNumbers.reserve(static_cast<std::size_t>(expected_rows));
      } catch (const std::bad_alloc&) {
        // The estimate is only a hint: the column grows as the rows come instead.
      }
    }
  }

  // Adds the cell of the next row; false with the reason when it cannot be read.
  bool Add(std::string_view text, std::string& error) {
    if (fString) {
      if (!FitsWidth(text, error) || !IsUtf8(text, error)) return false;
      fCells.Append(text);
      ++fRows;
      return true;
    }
    // Most cells are plain numbers or empty: read them without the general path's tests.
    if (fFastNumbers) {
      double value = MCMV::gMissingValue;
      if (text.empty() || FastNumber(text, value)) {
        fColumn.fNumbers.push_back(value);
        ++fRows;
        return true;
      }
    }
    return AddOther(text, error);
  }

  // A cell that is no plain number: another kind, a missing-value token, a decimal comma, a
  // text. Kept out of line, so that the per-cell path above stays small.
  [[gnu::noinline]] bool AddOther(std::string_view text, std::string& error) {
    char with_point[kMaxCommaNumber];
    const std::string_view number = fSpec.fDecimalComma ? WithDecimalPoint(text, with_point) : text;
    const std::string_view trimmed = TrimBlanks(number);
    double value = MCMV::gMissingValue;
    if (!trimmed.empty() && !IsMissingText(TrimBlanks(text)) && !ReadNumber(trimmed, value, error)) {
      if (fSpec.fDecimalComma && fSpec.fKind == CellKind::kNumber) {
        error = fmt::format("expected a number with a decimal comma, found {}", Quoted(TrimBlanks(text)));
      }
      if (fSpec.fKind != CellKind::kInferred || !FitsWidth(text, error) || !IsUtf8(text, error)) return false;
      BecomeString();
      fCells.Append(text);
      ++fRows;
      return true;
    }
    fColumn.fNumbers.push_back(value);
    ++fRows;
    return true;
  }

  // Whether the rows of `later` (read from the rest of the file) can follow this builder's rows:
  // both read the column the same way and neither has to go back over rows already read.
  bool CanAppend(const ColumnBuilder& later) const {
    return fString == later.fString && fBackfillRows == 0 && later.fBackfillRows == 0 &&
           (!fString || (fHead.Size() == 0 && static_cast<int64_t>(fCells.Size()) == fRows &&
                         static_cast<int64_t>(later.fCells.Size()) == later.fRows));
  }
  void Append(ColumnBuilder& later) {
    if (fString) {
      fCells.Append(later.fCells);
    } else {
      fColumn.fNumbers.insert(fColumn.fNumbers.end(), later.fColumn.fNumbers.begin(), later.fColumn.fNumbers.end());
    }
    // Give the later part's memory back at once, so that the two halves are not held twice.
    later.fColumn.fNumbers = std::vector<double>();
    later.fCells = StringCells();
    fRows += later.fRows;
    fLongestNumber = std::max(fLongestNumber, later.fLongestNumber);
    fMostDecimals = std::max(fMostDecimals, later.fMostDecimals);
    fMissingFound |= later.fMissingFound;
  }

  // Rows whose texts were read as numbers before the column turned out to hold strings.
  int64_t BackfillRows() const { return fBackfillRows; }
  // Adds the text of a row read again; false with the reason when it is not UTF-8.
  bool AddBackfill(std::string_view text, std::string& error) {
    if (!IsUtf8(text, error)) return false;
    fHead.Append(text);
    return true;
  }

  // The missing-value texts met while the column was numeric, in the order of the column's token list.
  std::vector<std::string> MissingFound() const {
    std::vector<std::string> found;
    if (fString) return found;
    for (std::size_t k = 0; k < fSpec.fMissingTexts.size() && k < 64; ++k) {
      if ((fMissingFound >> k) & 1U) found.push_back(fSpec.fMissingTexts[k]);
    }
    return found;
  }
  // Where in its text the last cell refused as not UTF-8 went wrong.
  std::size_t BadByte() const { return fBadByte; }

  void Finish() {
    host::VariableInfo& info = fColumn.fInfo;
    // A text column has categories, not a scale: no numeric check applies to it.
    if (fString && fSpec.fKind == CellKind::kInferred) info.fMeasure = host::kNominal;
    if (!fString) {
      info.fWidth = 0;
      if (fSpec.fInferWidth && fLongestNumber > 0) info.fPrint.fWidth = std::min(fLongestNumber, kMaxNumberWidth);
      if (fSpec.fInferDecimals) info.fPrint.fDecimals = std::min(fMostDecimals, kMaxDecimals);
      info.fWrite = info.fPrint;
      return;
    }
    const std::size_t width = std::max<std::size_t>(
        {std::size_t{1}, fHead.Longest(), fCells.Longest(), static_cast<std::size_t>(fSpec.fMaxLength)});
    info.fWidth = static_cast<int>(width);
    info.fPrint = {1, info.fWidth, 0};
    info.fWrite = info.fPrint;
    const int64_t blank_head = fRows - fHead.Size() - fCells.Size();
    if (blank_head == 0 && fHead.Size() == 0) {
      fColumn.fStrings = std::move(fCells);
    } else {
      fColumn.fStrings.Clear();
      fColumn.fStrings.AppendBlanks(blank_head);
      fColumn.fStrings.Append(fHead);
      fColumn.fStrings.Append(fCells);
    }
    fHead.Clear();
    fCells.Clear();
  }

 private:
  // A number as from_chars reads it, for the kinds whose cells are decimal numbers.
  bool FastNumber(std::string_view text, double& value) {
    int decimals = 0;
    if (ParseShortDecimal(text, value, &decimals)) {
      if (fSpec.fKind == CellKind::kInteger && decimals > 0 && std::trunc(value) != value) return false;
      fLongestNumber = std::max(fLongestNumber, static_cast<int>(text.size()));  // at most 17 bytes
      fMostDecimals = std::max(fMostDecimals, decimals);
      return true;
    }
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || ptr != end || !std::isfinite(value)) return false;
    if (fSpec.fKind == CellKind::kInteger && std::trunc(value) != value) return false;
    if (IsInexactInteger(text, value)) return false;
    NoteNumberText(text);
    return true;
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

  // "1,5" as "1.5" in `buffer`. A text that holds a '.' (a thousands separator, perhaps) or is
  // too long for a number gives "x", which reads as no number; messages quote the cell itself.
  static constexpr std::size_t kMaxCommaNumber = 64;
  static std::string_view WithDecimalPoint(std::string_view text, char* buffer) {
    if (text.size() > kMaxCommaNumber || text.find('.') != std::string_view::npos) return "x";
    for (std::size_t i = 0; i < text.size(); ++i) buffer[i] = text[i] == ',' ? '.' : text[i];
    return {buffer, text.size()};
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

  bool IsMissingText(std::string_view text) {
    const auto found = std::find(fSpec.fMissingTexts.begin(), fSpec.fMissingTexts.end(), text);
    if (found == fSpec.fMissingTexts.end()) return false;
    const auto k = static_cast<std::size_t>(found - fSpec.fMissingTexts.begin());
    if (k < 64) fMissingFound |= uint64_t{1} << k;
    return true;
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
          error = fmt::format("the integer {} is too large to be held exactly (beyond 2^53); declare the field a "
                              "string",
                              Quoted(text));
          return false;
        }
        NoteNumberText(text);
        return true;
      case CellKind::kBoolean:
        return ReadBoolean(text, value, error);
      case CellKind::kDate:
        if (ParseDate(text, value)) return true;
        error = fmt::format("expected a date (yyyy-mm-dd), found {}", Quoted(text));
        return false;
      case CellKind::kDateTime:
        if (ParseDateTime(text, value)) return true;
        error = fmt::format("expected a date and time (yyyy-mm-ddThh:mm:ss), found {}", Quoted(text));
        return false;
      case CellKind::kTime:
        if (ParseTime(text, value)) return true;
        error = fmt::format("expected a time (hh:mm:ss), found {}", Quoted(text));
        return false;
      case CellKind::kString:
        break;
    }
    return false;
  }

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
    fLongestNumber = std::max(fLongestNumber, size);
    // A text no longer than the most decimals seen cannot have more.
    if (fSpec.fInferDecimals && size > fMostDecimals + 1) fMostDecimals = std::max(fMostDecimals, CountDecimals(text));
  }

  void BecomeString() {
    fString = true;
    // Rows read so far need their texts again, unless every one of them was empty.
    const bool any_value = fMissingFound != 0 || std::any_of(fColumn.fNumbers.begin(), fColumn.fNumbers.end(),
                                                             [](double v) { return v != MCMV::gMissingValue; });
    fBackfillRows = any_value ? fRows : 0;
    fCells.Reserve(static_cast<int64_t>(fColumn.fNumbers.capacity()) - fRows);
    fColumn.fNumbers = std::vector<double>();
  }

  const ColumnSpec& fSpec;
  host::Column& fColumn;
  bool fString;
  // Decimal commas take the general path: "1,5" is no plain number.
  bool fFastNumbers =
      (fSpec.fKind == CellKind::kNumber || fSpec.fKind == CellKind::kInteger || fSpec.fKind == CellKind::kInferred) &&
      !fSpec.fDecimalComma;
  int64_t fRows = 0;
  int64_t fBackfillRows = 0;
  StringCells fHead;   // rows [0, fBackfillRows) of a column that became a string column
  StringCells fCells;  // the rows after them (rows before them that were all empty are blank)
  int fLongestNumber = 0;
  int fMostDecimals = 0;
  uint64_t fMissingFound = 0;  // bit k: fSpec.fMissingTexts[k] was met
  std::size_t fBadByte = std::string_view::npos;
};

Status CheckHeaderNames(const CsvReader& reader, const TableSpec& spec, std::vector<ColumnSpec>& columns,
                        LoadReport* report) {
  // 1. The header's texts, which must be UTF-8 like every value.
  std::vector<std::string> header;
  for (int i = 0; i < reader.FieldCount(); ++i) {
    const std::string_view text = reader.Field(i);
    if (const std::size_t bad = FindInvalidUtf8(text); bad != std::string_view::npos) {
      return Status::Invalid(fmt::format(
          "{}: column {} of the header: byte 0x{:02X} at byte offset {} is not UTF-8 text (give --encoding latin1 "
          "for a Latin-1 file)",
          reader.Where(reader.FieldPosition(i)), i + 1, static_cast<unsigned char>(text[bad]),
          reader.FieldByteOffset(i, bad)));
    }
    header.emplace_back(text);
  }
  // 2. Names a command can write, the header's text kept as the label of a renamed variable.
  std::vector<Renaming> renamings;
  const std::vector<std::string> names = RepairNames(header, renamings);
  std::unordered_map<std::string, std::size_t> index_by_upper_name;
  for (int i = 0; i < reader.FieldCount(); ++i) {
    const std::string& name = names[static_cast<std::size_t>(i)];
    const auto [same, added] = index_by_upper_name.emplace(UpperAscii(name), columns.size());
    if (!added) {
      const std::size_t first = same->second;
      return Status::Invalid(
          fmt::format("{}: duplicate variable name '{}': column {} is '{}' (names are compared without regard to case)",
                      reader.Where(reader.FieldPosition(i)), Printable(name), first + 1, Printable(columns[first].fInfo.fName)));
    }
    ColumnSpec column;
    column.fInfo.fName = name;
    if (name != header[static_cast<std::size_t>(i)]) column.fInfo.fLabel = header[static_cast<std::size_t>(i)];
    column.fKind = CellKind::kInferred;
    column.fInferDecimals = true;
    column.fMissingTexts = spec.fInferredMissing;
    column.fDecimalComma = spec.fInferredDecimalComma;
    columns.push_back(std::move(column));
  }
  if (report != nullptr) report->fRenamings = std::move(renamings);
  return Status::Ok();
}

Status MatchHeader(const CsvReader& reader, const TableSpec& spec) {
  const int fields = static_cast<int>(spec.fColumns.size());
  if (reader.FieldCount() != fields) {
    return Status::Invalid(fmt::format("{}: the header has {} columns, but {} describes {} fields",
                                       reader.Where(reader.FieldPosition(0)), reader.FieldCount(), spec.fSchema,
                                       fields));
  }
  for (int i = 0; i < fields; ++i) {
    const std::string& name = spec.fColumns[static_cast<std::size_t>(i)].fInfo.fName;
    if (reader.Field(i) != name) {
      return Status::Invalid(fmt::format("{}: column {} of the header is '{}', but field {} of {} is '{}'",
                                         reader.Where(reader.FieldPosition(i)), i + 1, Printable(reader.Field(i)), i + 1,
                                         spec.fSchema, Printable(name)));
    }
  }
  return Status::Ok();
}

}  // namespace

namespace {

// Reads the header and settles the column specifications.
Status ReadHeader(CsvReader& reader, const TableSpec& spec, std::vector<ColumnSpec>& columns, LoadReport* report) {
  if (!spec.fHeader) return Status::Ok();
  if (!reader.Next()) {
    if (!reader.status().ok()) return reader.status();
    return Status::Invalid(fmt::format("{}: the file is empty: it has no header row", ShownName(spec)));
  }
  if (columns.empty()) return CheckHeaderNames(reader, spec, columns, report);
  return MatchHeader(reader, spec);
}

// Reads every record of the reader's range into the builders, one builder per column.
Status ReadRows(CsvReader& reader, const std::vector<ColumnSpec>& columns, std::vector<ColumnBuilder>& builders,
                int64_t& rows) {
  const int field_count = static_cast<int>(columns.size());
  reader.ExpectFields(field_count);
  std::string error;
  while (reader.Next()) {
    if (reader.FieldCount() != field_count) {
      const CsvPosition where =
          reader.FieldCount() < field_count ? reader.EndPosition() : reader.FieldPosition(field_count);
      return Status::Invalid(
          fmt::format("{}: row has {} fields, expected {}", reader.Where(where), reader.FieldCount(), field_count));
    }
    if (rows == kMaxCases) {
      return Status::Invalid(fmt::format("{}: too many cases: at most {} can be loaded",
                                         reader.Where(reader.FieldPosition(0)), kMaxCases));
    }
    for (int c = 0; c < field_count; ++c) {
      ColumnBuilder& builder = builders[static_cast<std::size_t>(c)];
      if (!builder.Add(reader.Field(c), error)) {
        const std::string offset =
            builder.BadByte() == std::string_view::npos
                ? std::string()
                : fmt::format(" at byte offset {}", reader.FieldByteOffset(c, builder.BadByte()));
        return Status::Invalid(fmt::format("{}: field '{}'{}: {}", reader.Where(reader.FieldPosition(c)),
                                           Printable(columns[static_cast<std::size_t>(c)].fInfo.fName), offset, error));
      }
    }
    ++rows;
    if (rows % host::kProgressStep == 0) {
      host::ReportProgress({host::ProgressEvent::Kind::kLoading, /*cases=*/host::kProgressStep});
    }
  }
  return reader.status();
}

// Which missing-value tokens each column met while it was numeric.
void NoteMissingFound(const std::vector<ColumnBuilder>& builders, LoadReport* report) {
  if (report == nullptr) return;
  report->fMissingFound.clear();
  for (const ColumnBuilder& builder : builders) report->fMissingFound.push_back(builder.MissingFound());
}

// A new dataset with one variable per column, and the builder that fills each.
std::unique_ptr<host::Dataset> NewDataset(const TableSpec& spec, const std::vector<ColumnSpec>& columns,
                                          int64_t& expected_rows, std::vector<ColumnBuilder>& builders) {
  // A record takes at least a byte per column (a delimiter or its line end), so the estimate from
  // the first lines never reserves more cells than the file has bytes.
  std::error_code ec;
  const auto file_size = static_cast<int64_t>(std::filesystem::file_size(spec.fPath, ec));
  if (!ec) expected_rows = std::min(expected_rows, file_size / std::max<int64_t>(1, std::ssize(columns)) + 1);
  auto dataset = std::make_unique<host::Dataset>();
  dataset->fName = std::filesystem::path(ShownName(spec)).filename().string();
  builders.reserve(columns.size());
  for (const ColumnSpec& column : columns) {
    host::VariableInfo info = column.fInfo;
    info.fWidth = 0;  // the width of a string column is known at the end
    const int index = dataset->AddVariable(std::move(info));
    builders.emplace_back(column, dataset->At(index), expected_rows);
  }
  return dataset;
}

Result<std::unique_ptr<host::Dataset>> ReadSequentially(const TableSpec& spec, LoadReport* report) {
  CsvReader reader(spec.fPath, spec.fCsv);
  VD_RETURN_IF_ERROR(reader.Open());
  int64_t expected_rows = std::min(reader.EstimateRecords(), kMaxCases);
  std::vector<ColumnSpec> columns = spec.fColumns;
  VD_RETURN_IF_ERROR(ReadHeader(reader, spec, columns, report));

  std::vector<ColumnBuilder> builders;
  std::unique_ptr<host::Dataset> dataset = NewDataset(spec, columns, expected_rows, builders);

  int64_t rows = 0;
  VD_RETURN_IF_ERROR(ReadRows(reader, columns, builders, rows));

  const int field_count = static_cast<int>(columns.size());
  int64_t backfill_rows = 0;
  for (const ColumnBuilder& builder : builders) backfill_rows = std::max(backfill_rows, builder.BackfillRows());
  if (backfill_rows > 0) {
    CsvReader again(spec.fPath, spec.fCsv);
    VD_RETURN_IF_ERROR(again.Open());
    if (spec.fHeader) again.Next();
    for (int64_t row = 0; row < backfill_rows && again.Next(); ++row) {
      for (int c = 0; c < field_count; ++c) {
        ColumnBuilder& builder = builders[static_cast<std::size_t>(c)];
        if (row >= builder.BackfillRows()) continue;
        std::string error;
        if (!builder.AddBackfill(again.Field(c), error)) {
          const std::string offset = fmt::format(" at byte offset {}", again.FieldByteOffset(c, builder.BadByte()));
          return Status::Invalid(fmt::format("{}: field '{}'{}: {}", again.Where(again.FieldPosition(c)),
                                             columns[static_cast<std::size_t>(c)].fInfo.fName, offset, error));
        }
      }
    }
    if (!again.status().ok()) return again.status();
  }

  for (ColumnBuilder& builder : builders) builder.Finish();
  dataset->SetCaseCount(static_cast<int32_t>(rows));
  NoteMissingFound(builders, report);
  return dataset;
}

// Large files are read in two halves on two threads. The second half starts after a line end near
// the middle; if that line end lies inside a quoted field, the first half ends inside quotes and
// fails, and so does any other surprise (an error, a column that turns out to hold strings in only
// one half): the file is then read again in one piece, which also gives exact messages.
int64_t SecondPartStart(const std::string& path, const CsvOptions& options) {
  if (std::thread::hardware_concurrency() < 2) return 0;
  std::error_code ec;
  const auto size = static_cast<int64_t>(std::filesystem::file_size(path, ec));
  if (ec || size < options.fTwoPartMinBytes || size < 2) return 0;
  std::ifstream in(path, std::ios::binary);
  const int64_t middle = size / 2;
  in.seekg(middle);
  std::string chunk(1 << 16, '\0');
  in.read(chunk.data(), static_cast<std::streamsize>(chunk.size()));
  const auto got = static_cast<std::size_t>(in.gcount());
  const std::size_t line_end = std::string_view(chunk.data(), got).find('\n');
  if (line_end == std::string_view::npos) return 0;
  return middle + static_cast<int64_t>(line_end) + 1;
}

std::unique_ptr<host::Dataset> ReadInTwoParts(const TableSpec& spec, int64_t split, LoadReport* report) {
  CsvOptions first_options = spec.fCsv;
  first_options.fEndOffset = split;
  CsvReader first(spec.fPath, first_options);
  if (!first.Open().ok()) return nullptr;
  int64_t expected_rows = std::min(first.EstimateRecords(), kMaxCases);
  std::vector<ColumnSpec> columns = spec.fColumns;
  if (!ReadHeader(first, spec, columns, report).ok()) return nullptr;

  std::vector<ColumnBuilder> builders;
  std::unique_ptr<host::Dataset> dataset = NewDataset(spec, columns, expected_rows, builders);
  std::deque<host::Column> second_columns;
  std::vector<ColumnBuilder> second_builders;
  second_builders.reserve(columns.size());
  for (std::size_t c = 0; c < columns.size(); ++c) {
    second_columns.emplace_back().fInfo = dataset->At(static_cast<int>(c)).fInfo;
    second_builders.emplace_back(columns[c], second_columns.back(), expected_rows / 2);
  }

  CsvOptions second_options = spec.fCsv;
  second_options.fStartOffset = split;
  Status second_status;
  int64_t second_rows = 0;
  // What either thread throws (out of memory, say) reaches the caller once both have stopped.
  std::exception_ptr second_error;
  std::thread second_reader;
  try {
    second_reader = std::thread([&] {
      try {
        CsvReader second(spec.fPath, second_options);
        second_status = second.Open();
        if (second_status.ok()) second_status = ReadRows(second, columns, second_builders, second_rows);
      } catch (...) {
        second_error = std::current_exception();
      }
    });
  } catch (const std::system_error&) {
    return nullptr;  // no second thread: read in one piece
  }
  int64_t rows = 0;
  Status first_status;
  try {
    first_status = ReadRows(first, columns, builders, rows);
  } catch (...) {
    second_reader.join();
    throw;
  }
  second_reader.join();
  if (second_error) std::rethrow_exception(second_error);
  if (!first_status.ok() || !second_status.ok() || rows + second_rows > kMaxCases) return nullptr;
  for (std::size_t c = 0; c < builders.size(); ++c) {
    if (!builders[c].CanAppend(second_builders[c])) return nullptr;
  }
  // Joining the halves copies every cell of the second one: the columns are shared out between
  // the two threads again.
  auto join_columns = [&builders, &second_builders](std::size_t begin, std::size_t end) {
    for (std::size_t c = begin; c < end; ++c) {
      builders[c].Append(second_builders[c]);
      builders[c].Finish();
    }
  };
  const std::size_t half = builders.size() / 2;
  std::exception_ptr helper_error;
  std::thread helper;
  try {
    helper = std::thread([&] {
      try {
        join_columns(0, half);
      } catch (...) {
        helper_error = std::current_exception();  // out of memory, say: reported on this thread
      }
    });
  } catch (const std::system_error&) {
    join_columns(0, half);
  }
  try {
    join_columns(half, builders.size());
  } catch (...) {
    if (helper.joinable()) helper.join();
    throw;
  }
  if (helper.joinable()) helper.join();
  if (helper_error) std::rethrow_exception(helper_error);
  dataset->SetCaseCount(static_cast<int32_t>(rows + second_rows));
  NoteMissingFound(builders, report);
  return dataset;
}

}  // namespace

Result<std::unique_ptr<host::Dataset>> ReadCsvTable(const TableSpec& spec, LoadReport* report) {
  const std::string& open_path = spec.fCsv.fOpenPath.empty() ? spec.fPath : spec.fCsv.fOpenPath;
  if (const int64_t split = SecondPartStart(open_path, spec.fCsv); split > 0) {
    if (std::unique_ptr<host::Dataset> dataset = ReadInTwoParts(spec, split, report)) return dataset;
    host::ReportProgress({host::ProgressEvent::Kind::kLoadingRestart});
  }
  return ReadSequentially(spec, report);
}

Result<CsvPosition> LocateCell(const TableSpec& spec, int64_t record, int column) {
  CsvReader reader(spec.fPath, spec.fCsv);
  VD_RETURN_IF_ERROR(reader.Open());
  if (spec.fHeader) reader.Next();
  for (int64_t row = 0; row <= record; ++row) {
    if (!reader.Next()) {
      if (!reader.status().ok()) return reader.status();
      return Status::Invalid(fmt::format("{}: has no record {}", ShownName(spec), record + 1));
    }
  }
  return column < reader.FieldCount() ? reader.FieldPosition(column) : reader.EndPosition();
}

}  // namespace host::io
