/*
 * Reads a CSV file into a dataset by passing the whole read to the chunked pipeline, parses date
 * and time cells by a column's kind and pattern, and finds where a given cell starts by reading
 * the file again from its start.
 */
#include "host/io/CsvTable.h"

#include <fmt/format.h>

#include <utility>

#include "host/io/CsvPipeline.h"
#include "host/io/CsvValues.h"

namespace host::io {

Result<std::unique_ptr<host::Dataset>> ReadCsvTable(const TableSpec& spec, LoadReport* report, int32_t group_cases) {
  // A group size of 0 asks for whole columns; any other value asks for row groups of that many
  // cases.
  const TableSink sink = group_cases == 0 ? TableSink::kWholeColumns : TableSink::kRowGroups;
  VD_ASSIGN_OR_RETURN(ChunkedTable table, ReadInChunks(spec, sink, group_cases, report));
  return std::move(table.fDataset);
}

bool ParseTimed(const ColumnSpec& column, std::string_view text, double& seconds) {
  const bool time_of_day = column.fKind == CellKind::kTime;
  if (!column.fPattern.empty()) return ParseWithPattern(text, column.fPattern, time_of_day, seconds);
  if (time_of_day) return ParseTime(text, seconds);
  return column.fKind == CellKind::kDate ? ParseDate(text, seconds) : ParseDateTime(text, seconds);
}

Result<CsvPosition> LocateCell(const TableSpec& spec, int64_t record, int column) {
  CsvReader reader(spec.fPath, spec.fCsv);
  VD_RETURN_IF_ERROR(reader.Open());
  if (spec.fHeader) reader.Next();
  // The loop reads records 0 through `record`, so the reader stops on the wanted one: record 2
  // takes three reads after the header.
  for (int64_t row = 0; row <= record; ++row) {
    if (!reader.Next()) {
      if (!reader.status().ok()) return reader.status();
      return Status::Invalid(fmt::format("{}: has no record {}", ShownName(spec), record + 1));
    }
  }
  // A column past the record's last field gives the record's end position instead.
  return column < reader.FieldCount() ? reader.FieldPosition(column) : reader.EndPosition();
}

}  // namespace host::io
