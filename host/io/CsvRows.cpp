#include "host/io/CsvRows.h"

#include <fmt/format.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string_view>
#include <system_error>

#include "host/Printable.h"
#include "host/data/Progress.h"
#include "host/io/NameRepair.h"
#include "host/io/TextEncoding.h"

namespace host::io {

namespace {

Status CheckHeaderNames(const CsvReader& reader, const TableSpec& spec, std::vector<ColumnSpec>& columns,
                        LoadReport* report) {
  // 1. The header's texts, which must be UTF-8 like every value.
  std::vector<std::string> header;
  if (spec.fHeaderOneShort) header.emplace_back();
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
  for (std::size_t i = 0; i < names.size(); ++i) {
    const std::string& name = names[i];
    ColumnSpec column;
    column.fInfo.fName = name;
    if (name != header[i]) column.fInfo.fLabel = header[i];
    column.fKind = CellKind::kInferred;
    column.fInferDecimals = true;
    column.fMissingTexts = spec.fInferredMissing;
    column.fMissingCodes = spec.fInferredCodes;
    column.fBlankTokens = true;
    column.fFindStyle = spec.fFindNumberStyles;
    // Under a decimal comma, points group the digits in threes, as spreadsheets write them.
    column.fNumberStyle.fDecimalComma = spec.fInferredDecimalComma;
    column.fNumberStyle.fGroupChar = spec.fInferredGroupChar != '\0' ? spec.fInferredGroupChar
                                     : spec.fInferredDecimalComma    ? '.'
                                                                     : '\0';
    columns.push_back(std::move(column));
  }
  if (report != nullptr) report->fRenamings = std::move(renamings);
  return Status::Ok();
}

// Whether header cell `i` names `column`: by the field's own name, or by none at all.
bool Names(const CsvReader& reader, int i, const ColumnSpec& column) {
  const std::string& name = column.fHeaderName.empty() ? column.fInfo.fName : column.fHeaderName;
  return reader.Field(i).empty() || reader.Field(i) == name;
}

// The header must name the fields in order. A column the header leaves without a name (an
// empty name, or none at all in the first column of a header one name short, as R writes row
// names) takes the field's name.
Status MatchHeader(const CsvReader& reader, const TableSpec& spec) {
  const int fields = static_cast<int>(spec.fColumns.size());
  int unnamed_first = 0;
  if (reader.FieldCount() + 1 == fields) {
    unnamed_first = 1;
    for (int i = 0; i < reader.FieldCount() && unnamed_first == 1; ++i) {
      if (!Names(reader, i, spec.fColumns[static_cast<std::size_t>(i + 1)])) unnamed_first = 0;
    }
  }
  if (reader.FieldCount() + unnamed_first != fields) {
    return Status::Invalid(fmt::format("{}: the header has {} columns, but {} describes {} fields",
                                       reader.Where(reader.FieldPosition(0)), reader.FieldCount(), spec.fSchema,
                                       fields));
  }
  if (unnamed_first == 1) return Status::Ok();  // every name matched already
  for (int i = 0; i < fields; ++i) {
    const ColumnSpec& column = spec.fColumns[static_cast<std::size_t>(i)];
    if (!Names(reader, i, column)) {
      return Status::Invalid(
          fmt::format("{}: column {} of the header is '{}', but field {} of {} is '{}'",
                      reader.Where(reader.FieldPosition(i)), i + 1, Printable(reader.Field(i)), i + 1, spec.fSchema,
                      Printable(column.fHeaderName.empty() ? column.fInfo.fName : column.fHeaderName)));
    }
  }
  return Status::Ok();
}

}  // namespace

Status ReadHeader(CsvReader& reader, const TableSpec& spec, std::vector<ColumnSpec>& columns, LoadReport* report) {
  if (!spec.fHeader) return Status::Ok();
  if (!reader.Next()) {
    if (!reader.status().ok()) return reader.status();
    return Status::Invalid(fmt::format("{}: the file is empty: it has no header row", ShownName(spec)));
  }
  if (columns.empty()) return CheckHeaderNames(reader, spec, columns, report);
  return MatchHeader(reader, spec);
}

namespace {

// The message of cell `c` of the reader's record, which its builder refused for `error`.
Status FieldError(const CsvReader& reader, const std::vector<ColumnSpec>& columns, const ColumnBuilder& builder, int c,
                  const std::string& error) {
  const std::string offset = builder.BadByte() == std::string_view::npos
                                 ? std::string()
                                 : fmt::format(" at byte offset {}", reader.FieldByteOffset(c, builder.BadByte()));
  return Status::Invalid(fmt::format("{}: field '{}'{}: {}", reader.Where(reader.FieldPosition(c)),
                                     Printable(columns[static_cast<std::size_t>(c)].fInfo.fName), offset, error));
}

// Whether a cell the builder refused is a problem of the row rather than of the file: a cell of
// a declared field that does not read as its type. A text column (declared, or inferred, which
// turns into one rather than refuse a cell) refuses only bytes that are not UTF-8 or a text
// longer than a variable holds: the file's encoding or a limit, not a row.
bool IsCellProblem(const ColumnSpec& column) {
  return column.fKind != CellKind::kString && column.fKind != CellKind::kInferred;
}

// An absent or refused cell, read as an empty one: missing, or a blank text. Every kind reads an
// empty cell.
void AddEmpty(ColumnBuilder& builder) {
  std::string unused;
  builder.Add(std::string_view(), /*quoted=*/false, unused);
}

// The record's count of fields as a problem: where the first extra field starts, or where a
// short record ends.
void AddFieldCountProblem(const CsvReader& reader, const std::vector<ColumnSpec>& columns, RowProblems& problems) {
  const int expected = static_cast<int>(columns.size());
  const int fields = reader.FieldCount();
  const std::string problem = fmt::format("row has {} fields, expected {}", fields, expected);
  if (fields > expected) {
    problems.Add(reader.FieldOffset(expected), fmt::format("field {}", expected + 1), reader.RestOfRecord(expected),
                 problem);
  } else {
    problems.Add(reader.EndOffset(), columns[static_cast<std::size_t>(fields)].fInfo.fName, std::string_view(),
                 problem);
  }
}

}  // namespace

Status ReadRows(CsvReader& reader, const std::vector<ColumnSpec>& columns, std::vector<ColumnBuilder>& builders,
                int64_t& rows, int64_t max_rows, bool* at_end, bool progress, const std::vector<int>* only,
                SplitScan* split, RowProblems* problems) {
  const int field_count = static_cast<int>(columns.size());
  const int* chosen = only != nullptr ? only->data() : nullptr;
  const int cells = only != nullptr ? static_cast<int>(only->size()) : field_count;
  reader.ExpectFields(field_count, /*refuse_more=*/problems == nullptr);
  for (ColumnBuilder& builder : builders) builder.SetSource(&reader);
  std::string error;
  if (at_end != nullptr) *at_end = false;
  for (int64_t read = 0; read < max_rows; ++read) {
    if (!reader.Next()) {
      if (at_end != nullptr) *at_end = true;
      break;
    }
    const int fields = reader.FieldCount();
    if (fields != field_count && problems == nullptr) {
      const CsvPosition where = fields < field_count ? reader.EndPosition() : reader.FieldPosition(field_count);
      return Status::Invalid(
          fmt::format("{}: row has {} fields, expected {}", reader.Where(where), fields, field_count));
    }
    if (rows == kMaxCases) {
      return Status::Invalid(fmt::format("{}: too many cases: at most {} can be loaded",
                                         reader.Where(reader.FieldPosition(0)), kMaxCases));
    }
    bool refused = false;
    for (int k = 0; k < cells; ++k) {
      const int c = chosen != nullptr ? chosen[k] : k;
      ColumnBuilder& builder = builders[static_cast<std::size_t>(c)];
      if (c >= fields) [[unlikely]] {
        AddEmpty(builder);
        continue;
      }
      if (!builder.Add(reader.Field(c), reader.FieldQuoted(c), error)) [[unlikely]] {
        const ColumnSpec& column = columns[static_cast<std::size_t>(c)];
        if (problems == nullptr || !IsCellProblem(column)) return FieldError(reader, columns, builder, c, error);
        problems->Add(reader.FieldOffset(c), column.fInfo.fName, reader.Field(c), error);
        AddEmpty(builder);
        refused = true;
      }
    }
    if (fields != field_count || refused) [[unlikely]] {
      if (fields != field_count) AddFieldCountProblem(reader, columns, *problems);
      problems->AddCase();
    }
    if (split != nullptr) split->AddCase(reader, builders, static_cast<int32_t>(rows));
    ++rows;
    if (progress && rows % host::kProgressStep == 0) {
      host::ReportProgress({host::ProgressEvent::Kind::kLoading, /*cases=*/host::kProgressStep});
    }
  }
  return reader.status();
}

void MakePartBuilders(const host::Dataset& dataset, const std::vector<ColumnSpec>& specs, int64_t expected_rows,
                      std::deque<host::Column>& columns, std::vector<ColumnBuilder>& builders) {
  builders.reserve(specs.size());
  for (std::size_t c = 0; c < specs.size(); ++c) {
    columns.emplace_back().fInfo = dataset.At(static_cast<int>(c)).fInfo;
    builders.emplace_back(specs[c], columns.back(), expected_rows);
  }
}

void NoteColumnFindings(const std::vector<ColumnBuilder>& builders, LoadReport* report) {
  if (report == nullptr) return;
  report->fMissingFound.clear();
  report->fGroupChars.clear();
  report->fDecimalCommas.clear();
  report->fBareTokens.clear();
  for (const ColumnBuilder& builder : builders) {
    report->fMissingFound.push_back(builder.MissingFound());
    report->fGroupChars.push_back(builder.GroupChar());
    report->fDecimalCommas.push_back(builder.DecimalComma());
    const ColumnFormat& format = builder.Format();
    if (format.fString && format.fBlankedTokens > 0 && !format.fQuoted && builder.BlanksTokens()) {
      report->fBareTokens.push_back({builder.Name(), format.fBlankedTokens, builder.MissingFound()});
    }
  }
}

std::unique_ptr<host::Dataset> NewDataset(const TableSpec& spec, const std::vector<ColumnSpec>& columns,
                                          std::vector<ColumnBuilder>& builders) {
  auto dataset = std::make_unique<host::Dataset>();
  dataset->fName = std::filesystem::path(ShownName(spec)).filename().string();
  builders.reserve(columns.size());
  for (const ColumnSpec& column : columns) {
    host::VariableInfo info = column.fInfo;
    info.fWidth = 0;  // the width of a string column is known at the end
    const int index = dataset->AddVariable(std::move(info));
    builders.emplace_back(column, dataset->At(index), 0);
  }
  return dataset;
}

int64_t EstimateRows(const CsvReader& reader, const TableSpec& spec, std::size_t columns) {
  int64_t rows = std::min(reader.EstimateRecords(), kMaxCases);
  std::error_code ec;
  const auto file_size = static_cast<int64_t>(std::filesystem::file_size(spec.fPath, ec));
  if (!ec) rows = std::min(rows, file_size / std::max<int64_t>(1, static_cast<int64_t>(columns)) + 1);
  return rows;
}

}  // namespace host::io
