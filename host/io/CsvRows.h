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
#include "host/io/RowProblems.h"
#include "host/io/SplitScan.h"

namespace host::io {

// Reads the header and settles the column specifications.
Status ReadHeader(CsvReader& reader, const TableSpec& spec, std::vector<ColumnSpec>& columns, LoadReport* report);

// Reads the records of the reader's range into the builders, one builder per column, at most
// `max_rows` of them; `rows` counts every record read so far. `at_end` (may be null) tells whether
// the range is read to its end. With `only`, only those columns' cells go to their builders. With
// `split`, each record's split values go to it.
// A row with too many or too few fields, or a cell of a declared field that does not read as its
// type, is an error without `problems`; with them, it goes to them, and its cells are read as
// empty ones: the extra fields dropped, the absent and refused cells missing (blank texts).
Status ReadRows(CsvReader& reader, const std::vector<ColumnSpec>& columns, std::vector<ColumnBuilder>& builders,
                int64_t& rows, int64_t max_rows = std::numeric_limits<int64_t>::max(), bool* at_end = nullptr,
                bool progress = true, const std::vector<int>* only = nullptr, SplitScan* split = nullptr,
                RowProblems* problems = nullptr);

// Builders of a thread reading chunks: one per column of `dataset`, each filling a column of
// `columns` (which must outlive them).
void MakePartBuilders(const host::Dataset& dataset, const std::vector<ColumnSpec>& specs, int64_t expected_rows,
                      std::deque<host::Column>& columns, std::vector<ColumnBuilder>& builders);

// What each column met while it was numeric: missing-value tokens, numbers with grouped digits.
void NoteColumnFindings(const std::vector<ColumnBuilder>& builders, LoadReport* report);

// A new dataset with one variable per column, and a builder of each (which sets its format).
std::unique_ptr<host::Dataset> NewDataset(const TableSpec& spec, const std::vector<ColumnSpec>& columns,
                                          std::vector<ColumnBuilder>& builders);

// Records to expect in the file, from the lines the reader has seen: never more than the file
// has bytes per column, since a record takes at least a byte per column.
int64_t EstimateRows(const CsvReader& reader, const TableSpec& spec, std::size_t columns);

}  // namespace host::io
