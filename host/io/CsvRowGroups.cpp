#include "host/io/CsvRowGroups.h"

#include <algorithm>
#include <deque>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "host/Executor.h"
#include "host/data/MCMissing.h"
#include "host/io/ColumnBuilder.h"
#include "host/io/CsvPipeline.h"
#include "host/io/HeldFile.h"
#include "host/io/RowGroupIndex.h"
#include "host/io/RowGroupReader.h"
#include "host/io/SpillFile.h"

namespace host::io {

namespace {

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

  Result<CaseRange> Load(host::Dataset& data, int32_t case_index) override {
    // 1. The row group's cells into the columns read from the file.
    const int32_t group = fGroups.GroupOf(case_index);
    if (!fpGroups) {
      fpGroups = std::make_unique<RowGroupReader>(fSpec, fColumns, *fpFile, fGroups, fGroupCases, ExecutorOf(fSpec));
      if (fOnly) fpGroups->ReadOnly(&*fOnly);
    }
    VD_RETURN_IF_ERROR(fpGroups->Take(data, group));
    const int32_t begin = fGroups.Begin(group);
    const int32_t end = fGroups.Begin(group + 1);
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
      VD_RETURN_IF_ERROR(fSpill.Read(SpillOffset(spilled, begin), values.data(), values.size()));
    }
    return CaseRange{begin, end};
  }

  Status Leave(host::Dataset& data, int32_t begin, int32_t end) override {
    const auto group = static_cast<std::size_t>(fGroups.GroupOf(begin));
    for (Spilled& spilled : fSpilled) {
      const host::NumberBuffer& values = data.At(spilled.fColumn).fNumbers;
      const auto count = std::min(values.size(), static_cast<std::size_t>(end - begin));
      VD_RETURN_IF_ERROR(fSpill.Write(SpillOffset(spilled, begin), values.data(), count));
      spilled.fWritten[group] = true;
    }
    return Status::Ok();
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

}  // namespace

Result<std::unique_ptr<host::Dataset>> OpenCsvTableInRowGroups(const TableSpec& spec, int32_t group_cases,
                                                               LoadReport* report) {
  // 1. The file held open, so that every later read finds the same one.
  auto file = std::make_unique<HeldFile>();
  const std::string& open_path = spec.fCsv.fOpenPath.empty() ? spec.fPath : spec.fCsv.fOpenPath;
  VD_RETURN_IF_ERROR(file->Open(open_path, ShownName(spec)));
  TableSpec held = spec;
  held.fCsv.fOpenPath = file->Path();

  // 2. Every row measured and checked as a whole-file read would; where each row group and each
  //    split group starts is noted for the reads to come.
  VD_ASSIGN_OR_RETURN(ChunkedTable scanned, ReadInChunks(held, TableSink::kScan, group_cases, report));

  // 3. The dataset, its row groups read from the file whenever a pass asks for them.
  std::unique_ptr<host::Dataset> dataset = std::move(scanned.fDataset);
  const auto cases = static_cast<int32_t>(scanned.fIndex.Cases());
  dataset->SetWindowSource(std::make_unique<CsvRowGroupSource>(spec, std::move(scanned.fColumns), std::move(file),
                                                               std::move(scanned.fIndex), group_cases),
                           cases);
  return dataset;
}

}  // namespace host::io
