#include "host/io/CsvTable.h"

#include <fmt/format.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cmath>
#include <deque>
#include <limits>
#include <new>
#include <unordered_map>

#include "host/Executor.h"
#include "host/Printable.h"
#include "host/data/MCMissing.h"
#include "host/data/Progress.h"
#include "host/data/ResidentRowGroups.h"
#include "host/data/VornVarName.h"
#include "host/io/ColumnBuilder.h"
#include "host/io/CsvRowGroups.h"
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
  NoteColumnFindings(builders, report);
  return dataset;
}

// One part of the file read into row groups of `group_cases` cases each, by one thread.
struct PartGroups {
  std::vector<host::RowGroup> fGroups;
  std::vector<bool> fString;  // per column: read as texts (in every group alike)
  int64_t fRows = 0;
  bool fUsable = true;  // false: a group's cells cannot stand alone (see ColumnBuilder::TakeGroup)
};

Status ReadPartInGroups(CsvReader& reader, const std::vector<ColumnSpec>& columns, std::vector<ColumnBuilder>& builders,
                        int32_t group_cases, PartGroups& part) {
  for (bool at_end = false; !at_end && part.fUsable;) {
    const int64_t before = part.fRows;
    VD_RETURN_IF_ERROR(ReadRows(reader, columns, builders, part.fRows, group_cases, &at_end));
    if (part.fRows == before) break;
    host::RowGroup& group = part.fGroups.emplace_back();
    group.fCases = static_cast<int32_t>(part.fRows - before);
    group.fCells.resize(builders.size());
    for (std::size_t c = 0; c < builders.size() && part.fUsable; ++c) {
      if (part.fGroups.size() == 1) part.fString.push_back(builders[c].IsString());
      part.fUsable = builders[c].IsString() == part.fString[c] && builders[c].TakeGroup(group.fCells[c]);
    }
  }
  return Status::Ok();
}

// The row groups' cells joined into whole columns, each group given back as it is copied.
void JoinGroups(host::Dataset& dataset, std::vector<host::RowGroup>& groups, int64_t rows) {
  host::NumberBuffer unpacked;
  for (int index = 0; index < dataset.ColumnCount(); ++index) {
    host::Column& column = dataset.At(index);
    const auto c = static_cast<std::size_t>(index);
    if (column.fInfo.fWidth == 0) {
      column.fNumbers.reserve(static_cast<std::size_t>(rows));
    } else {
      std::size_t bytes = 0;
      for (const host::RowGroup& group : groups) bytes += group.fCells[c].fStrings.Bytes();
      column.fStrings.Reserve(rows, bytes);
    }
    for (host::RowGroup& group : groups) {
      host::CellBlock& block = group.fCells[c];
      if (column.fInfo.fWidth == 0) {
        const host::NumberBuffer* numbers = &block.fNumbers;
        if (!block.fPacked.IsEmpty()) {
          block.fPacked.Unpack(unpacked);
          numbers = &unpacked;
        }
        column.fNumbers.insert(column.fNumbers.end(), numbers->begin(), numbers->end());
      } else {
        column.fStrings.Append(block.fStrings);
      }
      block = host::CellBlock();
    }
  }
}

// Large files are read in parts by as many lanes as the executor has threads (one lane on the
// caller), each lane taking the next part left when it is done with one, each part a row group at
// a time, each row group parsed straight into buffers of its own. The parts depend on the file's
// size only, so the row groups come out the same however many lanes read them. A part starts
// after a line end; if that line end lies inside a quoted field, the part before ends inside
// quotes and fails, and so does any other surprise (an error, a column that turns from numbers
// into texts after its first row group, or in some parts only): the file is then read again in
// one piece, which also gives exact messages. With `group_cases` 0 the groups are joined into
// whole columns.
std::unique_ptr<host::Dataset> ReadInRowGroups(const TableSpec& spec, const std::vector<int64_t>& starts,
                                               int32_t group_cases, LoadReport* report) {
  // 1. The header, the columns and a builder per column for each lane: the first lane's fill
  //    the dataset's columns, the others' columns of their own.
  CsvOptions first_options = spec.fCsv;
  first_options.fEndOffset = starts.front();
  CsvReader first(spec.fPath, first_options);
  if (!first.Open().ok()) return nullptr;
  std::vector<ColumnSpec> columns = spec.fColumns;
  if (!ReadHeader(first, spec, columns, report).ok()) return nullptr;
  const bool join = group_cases == 0;
  const int32_t cases_per_group = join ? kDefaultRowGroupCases : group_cases;
  int64_t expected_rows = cases_per_group;
  std::vector<ColumnBuilder> builders;
  std::unique_ptr<host::Dataset> dataset = NewDataset(spec, columns, expected_rows, builders);
  const std::size_t part_count = starts.size() + 1;
  host::Executor& executor = ExecutorOf(spec);
  struct Lane {
    std::deque<host::Column> fColumns;
    std::vector<ColumnBuilder> fBuilders;
    bool fReadAny = false;
  };
  std::vector<Lane> lanes(std::min(part_count, static_cast<std::size_t>(executor.Threads())));
  for (std::size_t k = 1; k < lanes.size(); ++k) {
    MakePartBuilders(*dataset, columns, expected_rows, lanes[k].fColumns, lanes[k].fBuilders);
  }

  // 2. The first part by the first lane (its reader is the one past the header), then the parts
  //    in file order by whichever lane is free. A failed part stops every lane at its next part.
  std::vector<PartGroups> parts(part_count);
  std::atomic<std::size_t> next_part{1};
  std::atomic<bool> failed{false};
  const auto read_part = [&](std::size_t k, std::vector<ColumnBuilder>& part_builders) {
    PartGroups& part = parts[k];
    Status status;
    if (k == 0) {
      status = ReadPartInGroups(first, columns, part_builders, cases_per_group, part);
    } else {
      TableSpec from = spec;
      if (k < starts.size()) from.fCsv.fEndOffset = starts[k];
      status = ReadFrom(from, starts[k - 1], [&](CsvReader& reader) {
        return ReadPartInGroups(reader, columns, part_builders, cases_per_group, part);
      });
    }
    if (!status.ok() || !part.fUsable) failed = true;
    return !part.fGroups.empty();
  };
  const auto read_parts = [&](std::size_t lane) {
    std::vector<ColumnBuilder>& part_builders = lane == 0 ? builders : lanes[lane].fBuilders;
    bool read_any = false;
    try {
      if (lane == 0) read_any = read_part(0, part_builders);
      for (std::size_t k = next_part++; k < part_count && !failed; k = next_part++) {
        read_any = read_part(k, part_builders) || read_any;
      }
    } catch (...) {
      failed = true;
      throw;
    }
    lanes[lane].fReadAny = read_any;
  };
  {
    host::TaskGroup others(executor);
    for (std::size_t lane = 1; lane < lanes.size(); ++lane) others.Run([&read_parts, lane] { read_parts(lane); });
    read_parts(0);
    others.Wait();
  }
  if (failed) return nullptr;  // a surprise: read in one piece

  // 3. The parts must agree on every column's kind.
  int64_t rows = 0;
  const PartGroups* kinds = nullptr;
  for (const PartGroups& part : parts) {
    rows += part.fRows;
    if (part.fGroups.empty()) continue;
    if (kinds != nullptr && part.fString != kinds->fString) return nullptr;
    kinds = &part;
  }
  // The dataset's builders say what each column turned out to be: they must have read a row.
  bool others_read_any = false;
  for (std::size_t k = 1; k < lanes.size(); ++k) others_read_any = others_read_any || lanes[k].fReadAny;
  if (rows > kMaxCases || (others_read_any && !lanes.front().fReadAny)) return nullptr;
  for (std::size_t k = 1; k < lanes.size(); ++k) {
    if (!lanes[k].fReadAny) continue;
    for (std::size_t c = 0; c < builders.size(); ++c) {
      if (builders[c].IsString() != lanes[k].fBuilders[c].IsString()) return nullptr;
      builders[c].MergeFormat(lanes[k].fBuilders[c]);
    }
  }
  for (ColumnBuilder& builder : builders) builder.Finish();
  NoteColumnFindings(builders, report);

  // 4. The row groups in file order, held as they are or joined.
  std::vector<host::RowGroup> groups;
  for (PartGroups& part : parts) {
    groups.insert(groups.end(), std::make_move_iterator(part.fGroups.begin()),
                  std::make_move_iterator(part.fGroups.end()));
  }
  if (join) {
    JoinGroups(*dataset, groups, rows);
    dataset->SetCaseCount(static_cast<int32_t>(rows));
  } else {
    dataset->SetWindowSource(std::make_unique<host::ResidentRowGroups>(std::move(groups)), static_cast<int32_t>(rows));
  }
  return dataset;
}

}  // namespace

Result<std::unique_ptr<host::Dataset>> ReadCsvTable(const TableSpec& spec, LoadReport* report, int32_t group_cases) {
  const std::string& open_path = spec.fCsv.fOpenPath.empty() ? spec.fPath : spec.fCsv.fOpenPath;
  if (const std::vector<int64_t> starts = PartStarts(open_path, spec.fCsv); !starts.empty()) {
    if (std::unique_ptr<host::Dataset> dataset = ReadInRowGroups(spec, starts, group_cases, report)) return dataset;
    host::ReportProgress({host::ProgressEvent::Kind::kLoadingRestart});
  }
  return ReadSequentially(spec, report);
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
  for (int64_t row = 0; row <= record; ++row) {
    if (!reader.Next()) {
      if (!reader.status().ok()) return reader.status();
      return Status::Invalid(fmt::format("{}: has no record {}", ShownName(spec), record + 1));
    }
  }
  return column < reader.FieldCount() ? reader.FieldPosition(column) : reader.EndPosition();
}

}  // namespace host::io
