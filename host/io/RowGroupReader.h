#pragma once
// Parses the row groups of a CSV table into columns of its own, one group ahead of the one asked
// for on a thread of its own, so that reading the file overlaps the pass over the cases. Taking a
// group swaps its cells into the dataset's columns: the two sets of buffers take turns, and once
// both have grown, no row group allocates.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "host/data/Dataset.h"
#include "host/io/ColumnBuilder.h"
#include "host/io/CsvReader.h"
#include "host/io/CsvTable.h"
#include "host/io/HeldFile.h"
#include "host/io/RowGroupIndex.h"

namespace host::io {

class RowGroupReader {
 public:
  // `spec` opens the held file; `columns` as the first read resolved them; `groups` where each
  // row group starts; `group_cases` the most cases a row group holds.
  RowGroupReader(const TableSpec& spec, const std::vector<ColumnSpec>& columns, const HeldFile& file,
                 const RowGroupIndex& groups, int32_t group_cases);
  ~RowGroupReader();
  RowGroupReader(const RowGroupReader&) = delete;
  RowGroupReader& operator=(const RowGroupReader&) = delete;

  // Puts row group `group` into the dataset's first columns (one per column of the file) and
  // starts reading the one after it; false with the reason in `error`.
  bool Take(host::Dataset& data, int32_t group, std::string& error);

 private:
  bool Parse(int32_t group, std::string& error);
  void ReadAhead(int32_t group);
  void Work();

  const TableSpec& fSpec;
  const std::vector<ColumnSpec>& fColumns;
  const HeldFile& fFile;
  const RowGroupIndex& fGroups;

  // Used by whichever thread parses, never by two at once.
  std::unique_ptr<CsvReader> fpReader;
  int32_t fNextGroup = -1;  // the row group the reader stands before
  std::deque<host::Column> fBack;
  std::vector<ColumnBuilder> fBuilders;

  std::mutex fMutex;
  std::condition_variable fChanged;
  std::thread fThread;
  bool fStop = false;
  int32_t fAsked = -1;  // the group the thread is to read
  int32_t fReady = -1;  // the group the back columns hold
  bool fReadyOk = false;
  std::string fReadyError;
};

}  // namespace host::io
