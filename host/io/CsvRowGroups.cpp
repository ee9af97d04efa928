#include "host/io/CsvRowGroups.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "host/data/MCMissing.h"
#include "host/io/ColumnBuilder.h"
#include "host/io/CsvRows.h"
#include "host/io/HeldFile.h"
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

  void Add(const host::Dataset& data, const std::vector<ColumnBuilder>& builders, int64_t first, int64_t end) {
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
          fRuns.AddNumber(data.At(index).fNumbers[cell]);
        }
      }
      fUsable = fRuns.EndCase(static_cast<int32_t>(row));
    }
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
                    std::vector<int64_t> group_starts, int32_t group_cases, int32_t cases)
      : fSpec(spec),
        fColumns(std::move(columns)),
        fpFile(std::move(file)),
        fGroupStarts(std::move(group_starts)),
        fGroupCases(group_cases),
        fCases(cases) {
    fSpec.fCsv.fOpenPath = fpFile->Path();
  }

  bool Load(host::Dataset& data, int32_t case_index, int32_t& begin, int32_t& end, std::string& error) override {
    // 1. The row group's cells into the columns read from the file.
    const int32_t group = case_index / fGroupCases;
    if (!fpGroups) {
      fpGroups = std::make_unique<RowGroupReader>(fSpec, fColumns, *fpFile, fGroupStarts, fGroupCases, fCases);
    }
    if (!fpGroups->Take(data, group, error)) return false;
    begin = group * fGroupCases;
    const int32_t expected = std::min(fGroupCases, fCases - begin);
    end = begin + expected;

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
      std::vector<double>& values = data.At(spilled.fColumn).fNumbers;
      if (!fSpill.Read(SpillOffset(spilled, begin), values.data(), values.size(), error)) return false;
    }
    return true;
  }

  bool Leave(host::Dataset& data, int32_t begin, int32_t end, std::string& error) override {
    const auto group = static_cast<std::size_t>(begin / fGroupCases);
    for (Spilled& spilled : fSpilled) {
      const std::vector<double>& values = data.At(spilled.fColumn).fNumbers;
      const auto count = std::min(values.size(), static_cast<std::size_t>(end - begin));
      if (!fSpill.Write(SpillOffset(spilled, begin), values.data(), count, error)) return false;
      spilled.fWritten[group] = true;
    }
    return true;
  }

  void VariableAdded(host::Dataset& data, int index) override {
    // Only the variables a procedure adds are written case by case; the others (rule outcomes)
    // are computed again for each row group.
    const host::VariableInfo& info = data.At(index).fInfo;
    if (!info.fIsNew || info.fWidth != 0) return;
    fSpilled.push_back({index, static_cast<int64_t>(fSpilled.size()), std::vector<bool>(fGroupStarts.size(), false)});
  }

 private:
  struct Spilled {
    int fColumn;
    int64_t fSlot;
    std::vector<bool> fWritten;  // per row group
  };

  int64_t SpillOffset(const Spilled& spilled, int32_t begin) const {
    return (spilled.fSlot * fCases + begin) * static_cast<int64_t>(sizeof(double));
  }

  TableSpec fSpec;
  std::vector<ColumnSpec> fColumns;
  std::unique_ptr<HeldFile> fpFile;
  std::vector<int64_t> fGroupStarts;
  int32_t fGroupCases;
  int32_t fCases;
  SpillFile fSpill;
  std::vector<Spilled> fSpilled;
  std::unique_ptr<RowGroupReader> fpGroups;  // made at the first read; refers to the members above
};

}  // namespace

Result<std::unique_ptr<host::Dataset>> OpenCsvTableInRowGroups(const TableSpec& spec, int32_t group_cases,
                                                               LoadReport* report) {
  // 1. The file held open, so that every later read finds the same one.
  auto file = std::make_unique<HeldFile>();
  const std::string& open_path = spec.fCsv.fOpenPath.empty() ? spec.fPath : spec.fCsv.fOpenPath;
  VD_RETURN_IF_ERROR(file->Open(open_path, ShownName(spec)));
  TableSpec held = spec;
  held.fCsv.fOpenPath = file->Path();

  // 2. The header and the columns.
  CsvReader reader(held.fPath, held.fCsv);
  VD_RETURN_IF_ERROR(reader.Open());
  std::vector<ColumnSpec> columns = held.fColumns;
  VD_RETURN_IF_ERROR(ReadHeader(reader, held, columns, report));
  std::vector<ColumnBuilder> builders;
  int64_t expected_rows = group_cases;
  std::unique_ptr<host::Dataset> dataset = NewDataset(held, columns, expected_rows, builders);
  for (ColumnBuilder& builder : builders) builder.KeepNoRows();
  SplitScan split(*dataset, held.fSplitBy, builders);

  // 3. Every row, measured and checked as a whole-file read would, one row group at a time; where
  //    each row group and each split group starts is noted for the reads to come.
  std::vector<int64_t> group_starts;
  int64_t rows = 0;
  for (bool at_end = false; !at_end;) {
    const int64_t start = reader.NextRecordOffset();
    const int64_t before = rows;
    VD_RETURN_IF_ERROR(ReadRows(reader, columns, builders, rows, group_cases, &at_end));
    if (rows > before) group_starts.push_back(start);
    split.Add(*dataset, builders, before, rows);
    for (ColumnBuilder& builder : builders) builder.DropRows();
  }
  split.Finish(*dataset);
  for (ColumnBuilder& builder : builders) builder.Finish();
  NoteMissingFound(builders, report);

  // 4. The columns as they turned out: an inferred column that held texts is read as texts.
  for (std::size_t c = 0; c < columns.size(); ++c) {
    if (builders[c].IsString()) columns[c].fKind = CellKind::kString;
  }
  builders.clear();
  const auto cases = static_cast<int32_t>(rows);
  dataset->SetWindowSource(std::make_unique<CsvRowGroupSource>(spec, std::move(columns), std::move(file),
                                                               std::move(group_starts), group_cases, cases),
                           cases);
  return dataset;
}

}  // namespace host::io
