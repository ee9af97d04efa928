#pragma once
// Reading a CSV table a row group at a time, for data larger than memory. A first read settles
// what a whole-file read would (the columns, their kinds, widths and formats, the number of
// cases, every error) without keeping a row; the dataset returned then reads the row group that
// holds a case whenever a pass asks for it, from the start of the file again for each new pass.
#include <cstdint>
#include <memory>

#include "host/Status.h"
#include "host/data/Dataset.h"
#include "host/io/CsvTable.h"
#include "host/io/LoadReport.h"

namespace host::io {

constexpr int32_t kDefaultRowGroupCases = 65536;

Result<std::unique_ptr<host::Dataset>> OpenCsvTableInRowGroups(const TableSpec& spec, int32_t group_cases,
                                                               LoadReport* report = nullptr);

}  // namespace host::io
