#include "host/io/CsvRowGroups.h"

#include <algorithm>
#include <deque>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "host/Executor.h"
#include "host/data/MCMissing.h"
#include "host/data/Progress.h"
#include "host/io/ColumnBuilder.h"
#include "host/io/CsvRows.h"
#include "host/io/HeldFile.h"
#include "host/io/RowGroupIndex.h"
#include "host/io/RowGroupReader.h"
#include "host/io/SpillFile.h"
#include "host/io/SplitRuns.h"

namespace host::io {

namespace {

// Where each split group starts, found while the file is first read. Given up (the loader then
// finds it with a read of its own) when a split variable turns from numbers into texts midway,
// or the data turn out not to be grouped: that read reports where.
class SplitScan {
 public:
  SplitScan(const host::Dataset& data, const std::vector<std::string>& names,
            const std::vector<ColumnBuilder>& builders) {
    for (const std::string& name : names) {
      const int index = data.Find(name);
      if (index < 0) fUsable = false;
      if (index < 0 || std::find(fColumns.begin(), fColumns.end(), index) != fColumns.end()) continue;
      fColumns.push_back(index);
      fWasString.push_back(builders[static_cast<std::size_t>(index)].IsString());
    }
    fUsable = fUsable && !fColumns.empty();
  }

  void Add(const std::vector<ColumnBuilder>& builders, int64_t first, int64_t end) {
    for (std::size_t k = 0; fUsable && k < fColumns.size(); ++k) {
      fUsable = builders[static_cast<std::size_t>(fColumns[k])].IsString() == fWasString[k];
    }
    for (int64_t row = first; fUsable && row < end; ++row) {
      const auto cell = static_cast<std::size_t>(row - first);
      for (int index : fColumns) {
        const ColumnBuilder& builder = builders[static_cast<std::size_t>(index)];
        if (builder.IsString()) {
          fRuns.AddText(builder.Cells().At(static_cast<int64_t>(cell)));
        } else {
          fRuns.AddNumber(builder.Numbers()[cell]);
        }
      }
      fUsable = fRuns.EndCase(static_cast<int32_t>(row));
    }
  }

  // Continues with the split groups of the rest of the file, found apart (`later`, its cases
  // numbered from 0; `offset` cases before them).
  void Append(const SplitScan& later, int32_t offset) {
    fUsable = fUsable && later.fUsable && fWasString == later.fWasString && fRuns.Append(later.fRuns, offset);
  }

  void Finish(host::Dataset& data) {
    if (!fUsable) return;
    data.fSplitStarts = std::move(fRuns.Starts());
    data.fSplitStartsFor = fColumns;
  }

 private:
  std::vector<int> fColumns;
  std::vector<bool> fWasString;
  bool fUsable = true;
  SplitRuns fRuns;
};

class CsvRowGroupSource : public host::RowWindowSource {
 public:
  // `columns` as the first read resolved them (an inferred column that held texts is a string
  // column); `group_starts` the byte offset of each row group's first record.
  CsvRowGroupSource(const TableSpec& spec, std::vector<ColumnSpec> columns, std::unique_ptr<HeldFile> file,
                    RowGroupIndex groups, int32_t group_cases)
      : fSpec(spec),
        fColumns(std::move(columns)),
        fpFile(std::move(file)),
        fGroups(std::move(groups)),
        fGroupCases(group_cases) {
    fSpec.fCsv.fOpenPath = fpFile->Path();
  }

  bool Load(host::Dataset& data, int32_t case_index, int32_t& begin, int32_t& end, std::string& error) override {
    // 1. The row group's cells into the columns read from the file.
    const int32_t group = fGroups.GroupOf(case_index);
    if (!fpGroups) {
      fpGroups = std::make_unique<RowGroupReader>(fSpec, fColumns, *fpFile, fGroups, fGroupCases, ExecutorOf(fSpec));
      if (fOnly) fpGroups->ReadOnly(&*fOnly);
    }
    if (!fpGroups->Take(data, group, error)) return false;
    begin = fGroups.Begin(group);
    end = fGroups.Begin(group + 1);
    const int32_t expected = end - begin;

    // 2. The variables added since: what was written into them, else missing or blank.
    for (int index = static_cast<int>(fColumns.size()); index < data.ColumnCount(); ++index) {
      host::Column& column = data.At(index);
      if (column.fInfo.fWidth > 0) {
        column.fStrings.Reset();
        column.fStrings.AppendBlanks(expected);
        continue;
      }
      column.fNumbers.assign(static_cast<std::size_t>(expected), MCMV::gMissingValue);
    }
    for (const Spilled& spilled : fSpilled) {
      if (!spilled.fWritten[static_cast<std::size_t>(group)]) continue;
      host::NumberBuffer& values = data.At(spilled.fColumn).fNumbers;
      if (!fSpill.Read(SpillOffset(spilled, begin), values.data(), values.size(), error)) return false;
    }
    return true;
  }

  bool Leave(host::Dataset& data, int32_t begin, int32_t end, std::string& error) override {
    const auto group = static_cast<std::size_t>(fGroups.GroupOf(begin));
    for (Spilled& spilled : fSpilled) {
      const host::NumberBuffer& values = data.At(spilled.fColumn).fNumbers;
      const auto count = std::min(values.size(), static_cast<std::size_t>(end - begin));
      if (!fSpill.Write(SpillOffset(spilled, begin), values.data(), count, error)) return false;
      spilled.fWritten[group] = true;
    }
    return true;
  }

  void Scan(const std::vector<int>* columns) override {
    // Of the file's columns: the variables added since are filled as always.
    fOnly.reset();
    if (columns != nullptr) {
      fOnly.emplace();
      for (const int index : *columns) {
        if (index >= 0 && static_cast<std::size_t>(index) < fColumns.size()) fOnly->push_back(index);
      }
    }
    if (fpGroups) fpGroups->ReadOnly(fOnly ? &*fOnly : nullptr);
  }

  void VariableAdded(host::Dataset& data, int index) override {
    // Only the variables a procedure adds are written case by case; the others (rule outcomes)
    // are computed again for each row group.
    const host::VariableInfo& info = data.At(index).fInfo;
    if (!info.fIsNew || info.fWidth != 0) return;
    fSpilled.push_back({index, static_cast<int64_t>(fSpilled.size()), std::vector<bool>(fGroups.Count(), false)});
  }

 private:
  struct Spilled {
    int fColumn;
    int64_t fSlot;
    std::vector<bool> fWritten;  // per row group
  };

  int64_t SpillOffset(const Spilled& spilled, int32_t begin) const {
    return (spilled.fSlot * fGroups.Cases() + begin) * static_cast<int64_t>(sizeof(double));
  }

  TableSpec fSpec;
  std::vector<ColumnSpec> fColumns;
  std::unique_ptr<HeldFile> fpFile;
  RowGroupIndex fGroups;
  int32_t fGroupCases;
  SpillFile fSpill;
  std::vector<Spilled> fSpilled;
  std::optional<std::vector<int>> fOnly;     // the file's columns to read; none: all
  std::unique_ptr<RowGroupReader> fpGroups;  // made at the first read; refers to the members above
};

// What the first read settles: the dataset's variables, the columns as they turned out, where
// each row group starts.
struct Scanned {
  std::unique_ptr<host::Dataset> fDataset;
  std::vector<ColumnSpec> fColumns;
  RowGroupIndex fGroups;
};

// Reads the records of the reader's range a row group at a time, measured and checked as a
// whole-file read would, keeping no row; notes where each row group and split group starts.
Status ScanRows(CsvReader& reader, const std::vector<ColumnSpec>& columns, std::vector<ColumnBuilder>& builders,
                int32_t group_cases, SplitScan& split, RowGroupIndex& groups) {
  int64_t rows = 0;
  for (bool at_end = false; !at_end;) {
    const int64_t start = reader.NextRecordOffset();
    const int64_t before = rows;
    VD_RETURN_IF_ERROR(ReadRows(reader, columns, builders, rows, group_cases, &at_end));
    if (rows > before) groups.Add(start, static_cast<int32_t>(rows - before));
    split.Add(builders, before, rows);
    for (ColumnBuilder& builder : builders) builder.DropRows();
  }
  return Status::Ok();
}

// The header, the columns, the new dataset and its builders, which keep no rows.
Status StartScan(CsvReader& reader, const TableSpec& held, int32_t group_cases, LoadReport* report, Scanned& scanned,
                 std::vector<ColumnBuilder>& builders) {
  VD_RETURN_IF_ERROR(reader.Open());
  scanned.fColumns = held.fColumns;
  VD_RETURN_IF_ERROR(ReadHeader(reader, held, scanned.fColumns, report));
  int64_t expected_rows = group_cases;
  scanned.fDataset = NewDataset(held, scanned.fColumns, expected_rows, builders);
  for (ColumnBuilder& builder : builders) builder.KeepNoRows();
  return Status::Ok();
}

// The variables' formats, the missing-value tokens met, the split groups, and the columns as they
// turned out: an inferred column that held texts is read as texts.
void FinishScan(std::vector<ColumnBuilder>& builders, SplitScan& split, LoadReport* report, Scanned& scanned) {
  split.Finish(*scanned.fDataset);
  for (ColumnBuilder& builder : builders) builder.Finish();
  NoteColumnFindings(builders, report);
  for (std::size_t c = 0; c < scanned.fColumns.size(); ++c) {
    if (builders[c].IsString()) scanned.fColumns[c].fKind = CellKind::kString;
  }
}

Result<Scanned> ScanInOnePiece(const TableSpec& held, int32_t group_cases, LoadReport* report) {
  Scanned scanned;
  CsvReader reader(held.fPath, held.fCsv);
  std::vector<ColumnBuilder> builders;
  VD_RETURN_IF_ERROR(StartScan(reader, held, group_cases, report, scanned, builders));
  SplitScan split(*scanned.fDataset, held.fSplitBy, builders);
  VD_RETURN_IF_ERROR(ScanRows(reader, scanned.fColumns, builders, group_cases, split, scanned.fGroups));
  FinishScan(builders, split, report, scanned);
  return scanned;
}

// The first read of a large file in two parts, two tasks of the executor, the second from `split`
// on. Null when it has to be read in one piece: an error (read again for its exact message), or a
// column read as numbers in one part and as texts in the other.
std::unique_ptr<Scanned> ScanInTwoParts(const TableSpec& held, int64_t split, int32_t group_cases, LoadReport* report) {
  // 1. The header and the columns from the first part's reader; builders for each part.
  auto scanned = std::make_unique<Scanned>();
  CsvOptions first_options = held.fCsv;
  first_options.fEndOffset = split;
  CsvReader first(held.fPath, first_options);
  std::vector<ColumnBuilder> builders;
  if (!StartScan(first, held, group_cases, report, *scanned, builders).ok()) return nullptr;
  std::deque<host::Column> second_columns;
  std::vector<ColumnBuilder> second_builders;
  MakePartBuilders(*scanned->fDataset, scanned->fColumns, group_cases, second_columns, second_builders);
  for (ColumnBuilder& builder : second_builders) builder.KeepNoRows();
  SplitScan first_split(*scanned->fDataset, held.fSplitBy, builders);
  SplitScan second_split(*scanned->fDataset, held.fSplitBy, second_builders);

  // 2. Both parts at once where there is a worker for the second, else one after the other.
  RowGroupIndex second_groups;
  Status first_status;
  Status second_status;
  {
    host::TaskGroup second(ExecutorOf(held));
    second.Run([&] {
      second_status = ReadFrom(held, split, [&](CsvReader& reader) {
        return ScanRows(reader, scanned->fColumns, second_builders, group_cases, second_split, second_groups);
      });
    });
    first_status = ScanRows(first, scanned->fColumns, builders, group_cases, first_split, scanned->fGroups);
    second.Wait();
  }

  // 3. The second part's findings after the first's, where both read each column alike.
  if (!first_status.ok() || !second_status.ok() || scanned->fGroups.Cases() + second_groups.Cases() > kMaxCases) {
    return nullptr;
  }
  for (std::size_t c = 0; c < builders.size(); ++c) {
    if (builders[c].IsString() != second_builders[c].IsString()) return nullptr;
    builders[c].MergeScan(second_builders[c]);
  }
  first_split.Append(second_split, static_cast<int32_t>(scanned->fGroups.Cases()));
  scanned->fGroups.Append(second_groups);
  FinishScan(builders, first_split, report, *scanned);
  return scanned;
}

}  // namespace

Result<std::unique_ptr<host::Dataset>> OpenCsvTableInRowGroups(const TableSpec& spec, int32_t group_cases,
                                                               LoadReport* report) {
  // 1. The file held open, so that every later read finds the same one.
  auto file = std::make_unique<HeldFile>();
  const std::string& open_path = spec.fCsv.fOpenPath.empty() ? spec.fPath : spec.fCsv.fOpenPath;
  VD_RETURN_IF_ERROR(file->Open(open_path, ShownName(spec)));
  TableSpec held = spec;
  held.fCsv.fOpenPath = file->Path();

  // 2. Every row measured and checked as a whole-file read would, a large file in two parts;
  //    where each row group and each split group starts is noted for the reads to come.
  std::unique_ptr<Scanned> scanned;
  if (const int64_t split = SecondPartStart(file->Path(), held.fCsv); split > 0) {
    scanned = ScanInTwoParts(held, split, group_cases, report);
    if (!scanned) host::ReportProgress({host::ProgressEvent::Kind::kLoadingRestart});
  }
  if (!scanned) {
    VD_ASSIGN_OR_RETURN(Scanned whole, ScanInOnePiece(held, group_cases, report));
    scanned = std::make_unique<Scanned>(std::move(whole));
  }

  // 3. The dataset, its row groups read from the file whenever a pass asks for them.
  std::unique_ptr<host::Dataset> dataset = std::move(scanned->fDataset);
  const auto cases = static_cast<int32_t>(scanned->fGroups.Cases());
  dataset->SetWindowSource(std::make_unique<CsvRowGroupSource>(spec, std::move(scanned->fColumns), std::move(file),
                                                               std::move(scanned->fGroups), group_cases),
                           cases);
  return dataset;
}

}  // namespace host::io
