#include "host/data/ResidentRowGroups.h"

#include <algorithm>
#include <cassert>
#include <utility>

#include "host/data/MCMissing.h"

namespace host {

ResidentRowGroups::ResidentRowGroups(std::vector<RowGroup> groups) : fGroups(std::move(groups)) {
  fBegins.reserve(fGroups.size());
  int32_t begin = 0;
  for (const RowGroup& group : fGroups) {
    fBegins.push_back(begin);
    begin += group.fCases;
  }
}

Result<RowWindowSource::CaseRange> ResidentRowGroups::Load(Dataset& data, int32_t case_index) {
  // 1. The window's buffers back to their row group.
  if (fCurrent >= 0) GiveBack(data, fGroups[static_cast<std::size_t>(fCurrent)]);

  // 2. The row group that holds the case into the window.
  const auto after = std::upper_bound(fBegins.begin(), fBegins.end(), case_index);
  if (after == fBegins.begin()) {
    fCurrent = -1;
    return Status::Invalid("no row group holds the case");
  }
  fCurrent = after - fBegins.begin() - 1;
  RowGroup& group = fGroups[static_cast<std::size_t>(fCurrent)];
  const std::size_t held = group.fCells.size();
  TakeIn(data, group);

  // 3. Variables added since the row group was last in the window start missing or blank.
  for (int index = static_cast<int>(held); index < data.ColumnCount(); ++index) {
    Column& column = data.At(index);
    if (column.fInfo.fWidth > 0) {
      column.fStrings.Reset();
      column.fStrings.AppendBlanks(group.fCases);
    } else {
      column.fNumbers.assign(static_cast<std::size_t>(group.fCases), MCMV::gMissingValue);
    }
  }
  const int32_t begin = fBegins[static_cast<std::size_t>(fCurrent)];
  return CaseRange{begin, begin + group.fCases};
}

void ResidentRowGroups::Scan(const std::vector<int>* columns) {
  fOnly.clear();
  if (columns == nullptr) return;
  for (int index : *columns) {
    if (index < 0) continue;
    if (fOnly.size() <= static_cast<std::size_t>(index)) fOnly.resize(static_cast<std::size_t>(index) + 1, 0);
    fOnly[static_cast<std::size_t>(index)] = 1;
  }
  if (fOnly.empty()) fOnly.push_back(0);  // a sweep that reads no column takes none in
}

void ResidentRowGroups::Release(Dataset& data) {
  if (fCurrent >= 0) GiveBack(data, fGroups[static_cast<std::size_t>(fCurrent)]);
  fCurrent = -1;
}

// Swapping keeps every buffer in use: the one a row group gets back in exchange is the spare
// that the window held before it. Values that pack go back packed, and the window keeps its
// buffer as the spare for the next row group.
void ResidentRowGroups::GiveBack(Dataset& data, RowGroup& group) {
  const std::size_t held = group.fCells.size();
  if (held < static_cast<std::size_t>(data.ColumnCount())) {
    group.fCells.resize(static_cast<std::size_t>(data.ColumnCount()));
  }
  for (int index = 0; index < data.ColumnCount(); ++index) {
    const auto at = static_cast<std::size_t>(index);
    // A column the window did not take in is where it was, in its row group.
    if (at < held && at < fTakenIn.size() && !fTakenIn[at]) continue;
    CellBlock& block = group.fCells[at];
    Column& column = data.At(index);
    assert((column.fInfo.fWidth > 0 ? column.fStrings.Size() : static_cast<int64_t>(column.fNumbers.size())) ==
               group.fCases &&
           "a window's column holds one cell per case of its row group");
    // Written by the sweep, or new to this row group: its values go back as they are now.
    const bool changed = data.Writes(index) || at >= held;
    if (!block.fPacked.IsEmpty() && !changed) continue;
    if (changed && column.fInfo.fWidth == 0 && block.fPacked.Pack(column.fNumbers)) {
      block.fNumbers = NumberBuffer();
      continue;
    }
    block.fPacked.Clear();
    std::swap(column.fNumbers, block.fNumbers);
    std::swap(column.fStrings, block.fStrings);
  }
}

void ResidentRowGroups::TakeIn(Dataset& data, RowGroup& group) {
  const std::size_t held = std::min(group.fCells.size(), static_cast<std::size_t>(data.ColumnCount()));
  fTakenIn.assign(static_cast<std::size_t>(data.ColumnCount()), 1);
  for (std::size_t index = 0; index < held; ++index) {
    CellBlock& block = group.fCells[index];
    Column& column = data.At(static_cast<int>(index));
    if (!fOnly.empty() && (index >= fOnly.size() || !fOnly[index])) {
      fTakenIn[index] = 0;
      column.fNumbers.clear();
      column.fStrings.Reset();
      continue;
    }
    if (!block.fPacked.IsEmpty()) {
      block.fPacked.Unpack(column.fNumbers);
      continue;
    }
    std::swap(column.fNumbers, block.fNumbers);
    std::swap(column.fStrings, block.fStrings);
  }
}

}  // namespace host
