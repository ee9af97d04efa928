#include "host/io/RowGroupReader.h"

#include <fmt/format.h>

#include <algorithm>
#include <new>
#include <system_error>
#include <utility>

#include "host/io/CsvRows.h"

namespace host::io {

RowGroupReader::RowGroupReader(const TableSpec& spec, const std::vector<ColumnSpec>& columns, const HeldFile& file,
                               const RowGroupIndex& groups, int32_t group_cases)
    : fSpec(spec), fColumns(columns), fFile(file), fGroups(groups) {
  fBuilders.reserve(fColumns.size());
  for (const ColumnSpec& column : fColumns) fBuilders.emplace_back(column, fBack.emplace_back(), group_cases);
  try {
    fThread = std::thread([this] { Work(); });
  } catch (const std::system_error&) {
    // No second thread: every group is read when it is asked for.
  }
}

RowGroupReader::~RowGroupReader() {
  {
    std::lock_guard<std::mutex> lock(fMutex);
    fStop = true;
  }
  fChanged.notify_all();
  if (fThread.joinable()) fThread.join();
}

bool RowGroupReader::Take(host::Dataset& data, int32_t group, std::string& error) {
  // 1. The group from the read ahead when that was it, else read now (the thread is idle then).
  bool ok = false;
  {
    std::unique_lock<std::mutex> lock(fMutex);
    fChanged.wait(lock, [this] { return fAsked < 0; });
    if (fReady == group) {
      ok = fReadyOk;
      error = fReadyError;
    }
  }
  if (fReady != group) {
    try {
      ok = Parse(group, error);
    } catch (const std::bad_alloc&) {
      ok = false;
      error = fmt::format("{}: not enough memory to read the data", ShownName(fSpec));
    }
  }
  fReady = -1;
  if (!ok) return false;

  // 2. Its cells into the dataset's columns, theirs into the back columns for the next group.
  for (std::size_t c = 0; c < fBack.size(); ++c) {
    host::Column& column = data.At(static_cast<int>(c));
    std::swap(column.fNumbers, fBack[c].fNumbers);
    std::swap(column.fStrings, fBack[c].fStrings);
  }

  // 3. The next group read meanwhile; after the last, the first, where the next pass starts.
  ReadAhead(group + 1 < fGroups.Count() ? group + 1 : 0);
  return true;
}

bool RowGroupReader::Parse(int32_t group, std::string& error) {
  auto changed = [this, &error] {
    fpReader.reset();
    error = fmt::format("{}: the file changed while it was being checked; check it again", ShownName(fSpec));
    return false;
  };
  // 1. The reader before the group's first record: the one in hand when the groups are read in
  //    order, else a new one from the group's offset. The file must still be the one first read.
  if (!fFile.Unchanged()) return changed();
  if (!fpReader || group != fNextGroup) {
    CsvOptions options = fSpec.fCsv;
    options.fStartOffset = fGroups.Offset(group);
    fpReader = std::make_unique<CsvReader>(fSpec.fPath, options);
    if (const Status opened = fpReader->Open(); !opened.ok()) {
      fpReader.reset();
      error = opened.message();
      return false;
    }
  }
  // 2. Its records, exactly as many as the first read found.
  const int32_t expected = fGroups.Begin(group + 1) - fGroups.Begin(group);
  for (ColumnBuilder& builder : fBuilders) builder.StartGroup();
  int64_t rows = 0;
  const Status read = ReadRows(*fpReader, fColumns, fBuilders, rows, expected, nullptr, /*progress=*/false);
  if (!read.ok() || rows != expected) return changed();
  for (ColumnBuilder& builder : fBuilders) builder.EndGroup();
  fNextGroup = group + 1;
  return true;
}

void RowGroupReader::ReadAhead(int32_t group) {
  if (!fThread.joinable()) return;
  {
    std::lock_guard<std::mutex> lock(fMutex);
    fAsked = group;
  }
  fChanged.notify_all();
}

void RowGroupReader::Work() {
  std::unique_lock<std::mutex> lock(fMutex);
  for (;;) {
    fChanged.wait(lock, [this] { return fStop || fAsked >= 0; });
    if (fStop) return;
    const int32_t group = fAsked;
    lock.unlock();
    std::string error;
    bool ok = false;
    try {
      ok = Parse(group, error);
    } catch (const std::bad_alloc&) {
      error = fmt::format("{}: not enough memory to read the data", ShownName(fSpec));
    }
    lock.lock();
    fReady = group;
    fReadyOk = ok;
    fReadyError = std::move(error);
    fAsked = -1;
    fChanged.notify_all();
  }
}

}  // namespace host::io
