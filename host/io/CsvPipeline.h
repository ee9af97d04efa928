#pragma once
// The one way a CSV table is read, whatever becomes of it. The file is cut into chunks at line
// ends (CsvChunks); the run's threads parse the chunks, each into row groups of columns, and a
// sink takes the row groups: joined into whole columns, held in memory as they are, or only
// measured (the scan of a dataset read from its file a row group at a time later). What each
// chunk finds (the columns' kinds and formats, where split groups start) is merged in file order,
// so the outcome is the same with any number of threads and any chunk size: a cut that fell
// inside a quoted field is found when the chunk before it is done, and the chunk after it is read
// again from where its first record really starts.
#include <cstdint>
#include <memory>
#include <vector>

#include "host/Status.h"
#include "host/data/Dataset.h"
#include "host/io/CsvTable.h"
#include "host/io/LoadReport.h"
#include "host/io/RowGroupIndex.h"

namespace host::io {

// What takes the row groups the chunks are parsed into.
enum class TableSink {
  kWholeColumns,  // joined into the dataset's columns
  kRowGroups,     // held in memory as they are, numbers packed where they pack
  kScan,          // measured and checked, not kept: the dataset reads them from the file later
};

struct ChunkedTable {
  // The variables; with kWholeColumns and kRowGroups their cells too. A scan's dataset has no
  // cases until the caller gives it its row groups' source.
  std::unique_ptr<host::Dataset> fDataset;
  // The columns as the data turned out: an inferred column that held texts is read as texts.
  std::vector<ColumnSpec> fColumns;
  // Where each row group starts in the file, and its cases.
  RowGroupIndex fIndex;
};

// Reads the table into row groups of at most `group_cases` cases (kWholeColumns: any number).
// Every error is reported as a read of the whole file from its start reports it: the first in the
// file, at its line.
Result<ChunkedTable> ReadInChunks(const TableSpec& spec, TableSink sink, int32_t group_cases, LoadReport* report);

}  // namespace host::io
