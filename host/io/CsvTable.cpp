#include "host/io/CsvTable.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <deque>
#include <exception>
#include <filesystem>
#include <fstream>
#include <limits>
#include <new>
#include <system_error>
#include <thread>
#include <unordered_map>

#include "host/Printable.h"
#include "host/data/MCMissing.h"
#include "host/data/Progress.h"
#include "host/data/VornVarName.h"
#include "host/io/ColumnBuilder.h"
#include "host/io/CsvRows.h"
#include "host/io/CsvValues.h"
#include "host/io/NameRepair.h"
#include "host/io/TextEncoding.h"

namespace host::io {

namespace {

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
