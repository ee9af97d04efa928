#pragma once
// Where each split group starts, found as the records of a chunk are read, before the chunk knows
// what its columns will turn out to hold. An inferred split variable is keyed both by the value
// read (a number, while its column reads as numbers) and by the cell's text: once every chunk is
// read, the keys that match what the column turned out to be give the groups. The chunks' runs
// are joined in file order.
#include <cstdint>
#include <string>
#include <vector>

#include "host/io/ColumnBuilder.h"
#include "host/io/CsvReader.h"
#include "host/io/SplitRuns.h"

namespace host::io {

class SplitScan {
 public:
  // `columns` the split variables' columns (none: no split, or a name that is no column, which
  // the loader reports), `specs` the table's columns.
  SplitScan(std::vector<int> columns, const std::vector<ColumnSpec>& specs);

  bool Wanted() const { return !fColumns.empty(); }
  // The record just read (case `row` of the chunk), its cells already given to the builders.
  void AddCase(const CsvReader& reader, const std::vector<ColumnBuilder>& builders, int32_t row);
  // Goes on with the groups of the next chunk (`later`, its cases numbered from 0, `offset`
  // cases before them).
  void Append(const SplitScan& later, int32_t offset);
  // The first case of each group, when the keys that fit the columns as they turned out
  // (`is_string`, per column of the table) were kept and no group came back; false otherwise:
  // the loader then finds the groups, or the case that breaks them, from the data.
  bool Finish(const std::vector<bool>& is_string, std::vector<int32_t>& starts);
  const std::vector<int>& Columns() const { return fColumns; }

 private:
  std::vector<int> fColumns;
  std::vector<bool> fInferred;
  bool fAnyInferred = false;  // else the texts' keys are the values' and are not kept
  SplitRuns fByValue;         // keys: the values read
  SplitRuns fByText;          // keys: the texts of inferred columns, the values of the others
  bool fValueUsable = true;
  bool fTextUsable = true;
};

}  // namespace host::io
