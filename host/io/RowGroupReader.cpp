#include "host/io/RowGroupReader.h"

#include <fmt/format.h>

#include <algorithm>
#include <new>
#include <utility>

#include "host/io/CsvRows.h"

namespace host::io {

namespace {

// Two slots keep one group each ahead of the pass.
constexpr int kSlots = 2;

}  // namespace

RowGroupReader::RowGroupReader(const TableSpec& spec, const std::vector<ColumnSpec>& columns, const HeldFile& file,
                               const RowGroupIndex& groups, int32_t group_cases, host::Executor& executor)
    : fSpec(spec), fColumns(columns), fFile(file), fGroups(groups), fExecutor(executor) {
  for (int k = 0; k < kSlots; ++k) {
    Slot& slot = fSlots.emplace_back(fExecutor);
    slot.fBuilders.reserve(fColumns.size());
    for (const ColumnSpec& column : fColumns)
      slot.fBuilders.emplace_back(column, slot.fBack.emplace_back(), group_cases);
  }
}

RowGroupReader::~RowGroupReader() {
  fStop = true;
  for (Slot& slot : fSlots) {
    try {
      slot.fTask.Wait();
    } catch (...) {
      // A read nobody takes any more.
    }
  }
}

Status RowGroupReader::Take(host::Dataset& data, int32_t group) {
  // 1. The slot that holds the group or is reading it, waited for; else an idle one reads it
  //    now (a new pass, a jump elsewhere), the first slot waited for when none is idle.
  Slot* slot = nullptr;
  Status read;
  for (Slot& candidate : fSlots) {
    if (Holds(candidate, group)) slot = &candidate;
  }
  if (slot != nullptr) {
    Settle(*slot);
    read = slot->fReadyStatus;
  } else {
    for (Slot& candidate : fSlots) {
      if (candidate.fAsked < 0) slot = &candidate;
    }
    if (slot == nullptr) {
      slot = &fSlots.front();
      Settle(*slot);
    }
    slot->fReady = -1;
  }
  if (slot->fReady != group) read = ParseNow(*slot, group, fpOnly.get());
  slot->fReady = -1;
  VD_RETURN_IF_ERROR(read);
  // A group read ahead may have been read before the file changed.
  if (!fFile.Unchanged()) return Changed();

  // 2. Its cells into the dataset's columns, theirs into the slot for a group to come.
  for (std::size_t c = 0; c < slot->fBack.size(); ++c) {
    host::Column& column = data.At(static_cast<int>(c));
    std::swap(column.fNumbers, slot->fBack[c].fNumbers);
    std::swap(column.fStrings, slot->fBack[c].fStrings);
  }

  // 3. The next groups read meanwhile; after the last, the first, where the next pass starts.
  ReadAhead(After(group), fGroups.Count() > 2 ? After(After(group)) : -1);
  return Status::Ok();
}

Status RowGroupReader::Changed() const {
  return Status::Invalid(
      fmt::format("{}: the file changed while it was being checked; check it again", ShownName(fSpec)));
}

void RowGroupReader::ReadOnly(const std::vector<int>* columns) {
  // A read ahead with the columns chosen before is of no use now: its slot is taken back, so
  // that it can read ahead again (the choice changes between sweeps, not within one).
  for (Slot& slot : fSlots) {
    try {
      Settle(slot);
    } catch (...) {
      // A read nobody takes any more.
    }
    slot.fReady = -1;
  }
  fpOnly = columns != nullptr ? std::make_shared<const std::vector<int>>(*columns) : nullptr;
  ++fColumnChoice;
}

bool RowGroupReader::Holds(const Slot& slot, int32_t group) const {
  return slot.fColumnsRead == fColumnChoice && (slot.fAsked == group || (slot.fAsked < 0 && slot.fReady == group));
}

void RowGroupReader::Settle(Slot& slot) {
  if (slot.fAsked < 0) return;
  const int32_t group = std::exchange(slot.fAsked, -1);
  slot.fTask.Wait();
  slot.fReady = group;
}

Status RowGroupReader::ParseNow(Slot& slot, int32_t group, const std::vector<int>* only) {
  try {
    return Parse(slot, group, only);
  } catch (const std::bad_alloc&) {
    return Status::IoError(fmt::format("{}: not enough memory to read the data", ShownName(fSpec)));
  }
}

Status RowGroupReader::Parse(Slot& slot, int32_t group, const std::vector<int>* only) {
  auto changed = [&slot, this] {
    slot.fpReader.reset();
    return Changed();
  };
  // 1. The slot's reader at the group's first record, reading up to the next group; the file must
  //    still be the one first read.
  if (!fFile.Unchanged()) return changed();
  if (!slot.fpReader) {
    CsvOptions options = fSpec.fCsv;
    options.fStartOffset = fGroups.Offset(group);
    slot.fpReader = std::make_unique<CsvReader>(fSpec.fPath, options);
    if (Status opened = slot.fpReader->Open(); !opened.ok()) {
      slot.fpReader.reset();
      return opened;
    }
  }
  const int64_t end = group + 1 < fGroups.Count() ? fGroups.Offset(group + 1) : -1;
  if (!slot.fpReader->MoveTo(fGroups.Offset(group), end).ok()) return changed();

  // 2. Its records, exactly as many as the first read found.
  const int32_t expected = fGroups.Begin(group + 1) - fGroups.Begin(group);
  for (ColumnBuilder& builder : slot.fBuilders) builder.StartGroup();
  // Its rows' problems were counted when the file was first read.
  RowProblems again(/*max_listed=*/0);
  int64_t rows = 0;
  const Status read = ReadRows(*slot.fpReader, fColumns, slot.fBuilders, rows, expected, nullptr, /*progress=*/false,
                               only, nullptr, fSpec.fStrict ? nullptr : &again);
  if (!read.ok() || rows != expected) return changed();
  for (ColumnBuilder& builder : slot.fBuilders) builder.EndGroup();
  return Status::Ok();
}

void RowGroupReader::ReadAhead(int32_t first, int32_t second) {
  // On one thread a group read ahead would be read on the pass's thread all the same, and the
  // first group of a pass that never comes for nothing.
  if (!fExecutor.HasWorkers()) return;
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
    // Queued first: a slot is marked as reading only once its task is sure to run.
    free->fTask.Run([this, free, group, only = fpOnly] {
      if (fStop) return;
      free->fReadyStatus = ParseNow(*free, group, only.get());
    });
    free->fAsked = group;
    free->fReady = -1;
    free->fColumnsRead = fColumnChoice;
  }
}

}  // namespace host::io
