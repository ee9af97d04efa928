#pragma once
// The steps of reading a CSV table that a whole-file read and a read by row groups share.
#include <cstdint>
#include <deque>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "host/Status.h"
#include "host/data/Dataset.h"
#include "host/io/ColumnBuilder.h"
#include "host/io/CsvReader.h"
#include "host/io/CsvTable.h"
#include "host/io/LoadReport.h"

namespace host::io {

// Reads the header and settles the column specifications.
Status ReadHeader(CsvReader& reader, const TableSpec& spec, std::vector<ColumnSpec>& columns, LoadReport* report);

// Reads the records of the reader's range into the builders, one builder per column, at most
// `max_rows` of them; `rows` counts every record read so far. `at_end` (may be null) tells whether
// the range is read to its end. With `only`, only those columns' cells go to their builders.
Status ReadRows(CsvReader& reader, const std::vector<ColumnSpec>& columns, std::vector<ColumnBuilder>& builders,
                int64_t& rows, int64_t max_rows = std::numeric_limits<int64_t>::max(), bool* at_end = nullptr,
                bool progress = true, const std::vector<int>* only = nullptr);

// Where the parts of a large file start, in order, after the first: each after a line end near
// its share of the file, parts of about fPartBytes each (at least two, at most kMaxParts); empty:
// read it in one piece (a small file). The cut depends on the file's size and the part size only,
// never on the machine, so that the row groups, and with them the order in which figures are
// summed, are the same with any number of threads. Each lane of the read takes the next part left
// when it is done with one, so none waits long for another. A line end inside a quoted field
// makes the part before it fail, and the file is read again in one piece, as below.
constexpr int64_t kMaxParts = 4096;
std::vector<int64_t> PartStarts(const std::string& path, const CsvOptions& options);

// Where the second part of a file scanned in two parts starts: after a line end near the middle
// (0: read it in one piece: a small file). That line end may lie inside a quoted field: the first
// part then ends inside quotes and fails, and the file is read again in one piece, which is what
// every surprise of a read in two parts comes to (an error, a column read as numbers in one part
// and as texts in the other), so that messages are exact.
int64_t SecondPartStart(const std::string& path, const CsvOptions& options);

// Hands `read` a reader of the file from `start` on (the first byte of a record, the second
// part's start), opened; an error opening it is returned instead.
template <class Read>
Status ReadFrom(const TableSpec& spec, int64_t start, Read&& read) {
  CsvOptions options = spec.fCsv;
  options.fStartOffset = start;
  CsvReader reader(spec.fPath, options);
  VD_RETURN_IF_ERROR(reader.Open());
  return read(reader);
}

// Builders for a lane of a file read in parts other than the first: one per column of `dataset`, each
// filling a column of `columns` (which must outlive them).
void MakePartBuilders(const host::Dataset& dataset, const std::vector<ColumnSpec>& specs, int64_t expected_rows,
                      std::deque<host::Column>& columns, std::vector<ColumnBuilder>& builders);

// What each column met while it was numeric: missing-value tokens, numbers with grouped digits.
void NoteColumnFindings(const std::vector<ColumnBuilder>& builders, LoadReport* report);

// A new dataset with one variable per column, and the builder that fills each.
std::unique_ptr<host::Dataset> NewDataset(const TableSpec& spec, const std::vector<ColumnSpec>& columns,
                                          int64_t& expected_rows, std::vector<ColumnBuilder>& builders);

}  // namespace host::io
