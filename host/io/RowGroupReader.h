#pragma once
// Parses the row groups of a CSV table into columns of its own, the two groups after the one
// asked for read ahead as tasks of the run's executor, so that reading the file overlaps the pass
// over the cases and a pass that does little per case is not held to the speed of one parsing
// thread. Taking a group swaps its cells into the dataset's columns: the sets of buffers take
// turns, and once all have grown, no row group allocates.
#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "host/Executor.h"
#include "host/data/Dataset.h"
#include "host/io/ColumnBuilder.h"
#include "host/io/CsvReader.h"
#include "host/io/CsvTable.h"
#include "host/io/HeldFile.h"
#include "host/io/RowGroupIndex.h"

namespace host::io {

// Used by the pass's thread only: the tasks reading ahead touch nothing but their own slot, whose
// results the pass reads once it has waited for the task.
class RowGroupReader {
 public:
  // `spec` opens the held file; `columns` as the first read resolved them; `groups` where each
  // row group starts; `group_cases` the most cases a row group holds. With an executor of one
  // thread nothing is read ahead: each group is read when it is asked for.
  RowGroupReader(const TableSpec& spec, const std::vector<ColumnSpec>& columns, const HeldFile& file,
                 const RowGroupIndex& groups, int32_t group_cases, host::Executor& executor);
  ~RowGroupReader();
  RowGroupReader(const RowGroupReader&) = delete;
  RowGroupReader& operator=(const RowGroupReader&) = delete;

  // Puts row group `group` into the dataset's first columns (one per column of the file) and
  // has the two after it read ahead.
  Status Take(host::Dataset& data, int32_t group);
  // The groups taken from now on need only these columns (the others are left empty); null: all.
  void ReadOnly(const std::vector<int>* columns);

 private:
  // One set of buffers that a row group is parsed into, with the reader that parses it and the
  // task that runs the reader ahead of the pass, when there is one.
  struct Slot {
    explicit Slot(host::Executor& executor) : fTask(executor) {}

    std::unique_ptr<CsvReader> fpReader;
    std::deque<host::Column> fBack;
    std::vector<ColumnBuilder> fBuilders;
    int32_t fAsked = -1;       // the group its task reads, until waited for
    int32_t fReady = -1;       // the group the buffers hold
    int64_t fColumnsRead = 0;  // which columns it reads or was read with (fColumnChoice)
    // Written by the task, read once it has been waited for.
    Status fReadyStatus;
    host::TaskGroup fTask;  // last: waited for before the buffers go
  };

  Status Parse(Slot& slot, int32_t group, const std::vector<int>* only);
  Status ParseNow(Slot& slot, int32_t group, const std::vector<int>* only);
  Status Changed() const;
  // Has idle slots read these groups (-1: none), unless a slot holds or reads one already.
  void ReadAhead(int32_t first, int32_t second);
  // Whether the slot holds the group, or is reading it, with the columns now chosen.
  bool Holds(const Slot& slot, int32_t group) const;
  // Waits for the slot's task, if it has one: then it holds what the task read.
  void Settle(Slot& slot);
  int32_t After(int32_t group) const { return group + 1 < fGroups.Count() ? group + 1 : 0; }

  const TableSpec& fSpec;
  const std::vector<ColumnSpec>& fColumns;
  const HeldFile& fFile;
  const RowGroupIndex& fGroups;
  host::Executor& fExecutor;

  std::deque<Slot> fSlots;
  // Set when the reader goes: a read ahead not begun then (the next pass's first group, after a
  // last pass) is not worth doing.
  std::atomic<bool> fStop{false};
  // The columns to read (null: all), and a number that changes with them: a group read ahead
  // with other columns is read again.
  std::shared_ptr<const std::vector<int>> fpOnly;
  int64_t fColumnChoice = 0;
};

}  // namespace host::io
