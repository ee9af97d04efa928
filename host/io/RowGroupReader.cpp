#include "host/io/RowGroupReader.h"

#include <fmt/format.h>

#include <algorithm>
#include <new>
#include <system_error>
#include <utility>

#include "host/io/CsvRows.h"

namespace host::io {

namespace {

// Two readers keep one group each ahead of the pass: with the thread of the pass, that is what
// two cores run.
constexpr int kSlots = 2;

}  // namespace

RowGroupReader::RowGroupReader(const TableSpec& spec, const std::vector<ColumnSpec>& columns, const HeldFile& file,
                               const RowGroupIndex& groups, int32_t group_cases)
    : fSpec(spec), fColumns(columns), fFile(file), fGroups(groups) {
  for (int k = 0; k < kSlots; ++k) {
    Slot& slot = fSlots.emplace_back();
    slot.fBuilders.reserve(fColumns.size());
    for (const ColumnSpec& column : fColumns)
      slot.fBuilders.emplace_back(column, slot.fBack.emplace_back(), group_cases);
  }
  fThreaded = true;
  for (Slot& slot : fSlots) {
    try {
      slot.fThread = std::thread([this, &slot] { Work(slot); });
    } catch (const std::system_error&) {
      // Fewer threads: every group no thread holds is read when it is asked for.
      fThreaded = false;
    }
  }
}

RowGroupReader::~RowGroupReader() {
  {
    std::lock_guard<std::mutex> lock(fMutex);
    fStop = true;
  }
  fChanged.notify_all();
  for (Slot& slot : fSlots) {
    if (slot.fThread.joinable()) slot.fThread.join();
  }
}

bool RowGroupReader::Take(host::Dataset& data, int32_t group, std::string& error) {
  // 1. The slot that holds the group or is reading it, waited for; else the first idle one reads
  //    it now (a new pass, a jump elsewhere).
  Slot* slot = nullptr;
  bool ok = false;
  std::shared_ptr<const std::vector<int>> only;
  {
    std::unique_lock<std::mutex> lock(fMutex);
    only = fpOnly;
    for (Slot& candidate : fSlots) {
      if (Holds(candidate, group)) slot = &candidate;
    }
    if (slot != nullptr) {
      fChanged.wait(lock, [slot] { return slot->fAsked < 0; });
      ok = slot->fReadyOk;
      error = slot->fReadyError;
    } else {
      fChanged.wait(lock, [this, &slot] {
        for (Slot& candidate : fSlots) {
          if (candidate.fAsked < 0) slot = &candidate;
        }
        return slot != nullptr;
      });
      slot->fReady = -1;
    }
  }
  if (slot->fReady != group) ok = ParseNow(*slot, group, only.get(), error);
  slot->fReady = -1;
  if (!ok) return false;
  // A group read ahead may have been read before the file changed.
  if (!fFile.Unchanged()) {
    error = ChangedMessage();
    return false;
  }

  // 2. Its cells into the dataset's columns, theirs into the slot for a group to come.
  for (std::size_t c = 0; c < slot->fBack.size(); ++c) {
    host::Column& column = data.At(static_cast<int>(c));
    std::swap(column.fNumbers, slot->fBack[c].fNumbers);
    std::swap(column.fStrings, slot->fBack[c].fStrings);
  }

  // 3. The next groups read meanwhile; after the last, the first, where the next pass starts.
  ReadAhead(After(group), fGroups.Count() > 2 ? After(After(group)) : -1);
  return true;
}

std::string RowGroupReader::ChangedMessage() const {
  return fmt::format("{}: the file changed while it was being checked; check it again", ShownName(fSpec));
}

void RowGroupReader::ReadOnly(const std::vector<int>* columns) {
  std::lock_guard<std::mutex> lock(fMutex);
  fpOnly = columns != nullptr ? std::make_shared<const std::vector<int>>(*columns) : nullptr;
  ++fColumnChoice;
}

bool RowGroupReader::Holds(const Slot& slot, int32_t group) const {
  return slot.fColumnsRead == fColumnChoice && (slot.fAsked == group || (slot.fAsked < 0 && slot.fReady == group));
}

bool RowGroupReader::ParseNow(Slot& slot, int32_t group, const std::vector<int>* only, std::string& error) {
  try {
    return Parse(slot, group, only, error);
  } catch (const std::bad_alloc&) {
    error = fmt::format("{}: not enough memory to read the data", ShownName(fSpec));
    return false;
  }
}

bool RowGroupReader::Parse(Slot& slot, int32_t group, const std::vector<int>* only, std::string& error) {
  auto changed = [&slot, &error, this] {
    slot.fpReader.reset();
    error = ChangedMessage();
    return false;
  };
  // 1. The slot's reader at the group's first record, reading up to the next group; the file must
  //    still be the one first read.
  if (!fFile.Unchanged()) return changed();
  if (!slot.fpReader) {
    CsvOptions options = fSpec.fCsv;
    options.fStartOffset = fGroups.Offset(group);
    slot.fpReader = std::make_unique<CsvReader>(fSpec.fPath, options);
    if (const Status opened = slot.fpReader->Open(); !opened.ok()) {
      slot.fpReader.reset();
      error = opened.message();
      return false;
    }
  }
  const int64_t end = group + 1 < fGroups.Count() ? fGroups.Offset(group + 1) : -1;
  if (!slot.fpReader->MoveTo(fGroups.Offset(group), end).ok()) return changed();

  // 2. Its records, exactly as many as the first read found.
  const int32_t expected = fGroups.Begin(group + 1) - fGroups.Begin(group);
  for (ColumnBuilder& builder : slot.fBuilders) builder.StartGroup();
  int64_t rows = 0;
  const Status read =
      ReadRows(*slot.fpReader, fColumns, slot.fBuilders, rows, expected, nullptr, /*progress=*/false, only);
  if (!read.ok() || rows != expected) return changed();
  for (ColumnBuilder& builder : slot.fBuilders) builder.EndGroup();
  return true;
}

void RowGroupReader::ReadAhead(int32_t first, int32_t second) {
  if (!fThreaded) return;
  {
    std::lock_guard<std::mutex> lock(fMutex);
    // A slot that holds one of the two keeps it.
    auto wanted = [this, first, second](const Slot& slot) {
      return Holds(slot, first) || (second >= 0 && Holds(slot, second));
    };
    for (const int32_t group : {first, second}) {
      if (group < 0) continue;
      Slot* free = nullptr;
      bool held = false;
      for (Slot& slot : fSlots) {
        held = held || Holds(slot, group);
        if (slot.fAsked < 0 && !wanted(slot)) free = &slot;
      }
      if (held || free == nullptr) continue;
      free->fAsked = group;
      free->fReady = -1;
      free->fColumnsRead = fColumnChoice;
      free->fpOnly = fpOnly;
    }
  }
  fChanged.notify_all();
}

void RowGroupReader::Work(Slot& slot) {
  std::unique_lock<std::mutex> lock(fMutex);
  for (;;) {
    fChanged.wait(lock, [this, &slot] { return fStop || slot.fAsked >= 0; });
    if (fStop) return;
    const int32_t group = slot.fAsked;
    const std::shared_ptr<const std::vector<int>> only = slot.fpOnly;
    lock.unlock();
    std::string error;
    const bool ok = ParseNow(slot, group, only.get(), error);
    lock.lock();
    slot.fReady = group;
    slot.fReadyOk = ok;
    slot.fReadyError = std::move(error);
    slot.fAsked = -1;
    fChanged.notify_all();
  }
}

}  // namespace host::io
