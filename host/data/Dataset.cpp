/*
 * Keeps a dataset's columns with a case-insensitive name index. With a RowWindowSource it holds
 * only a window of cases: MoveWindow loads one, and KeepWritten hands the window back to the
 * source before it moves or is dropped. Sweeps run through DatasetScan, which calls BeginScan on
 * construction and EndScan once through Finish, one sweep at a time. The first read or write-back
 * failure is kept in fReadError; after that no window loads and sweeps report false.
 */
#include "host/data/Dataset.h"

#include <algorithm>
#include <cassert>

#include "host/data/MCMissing.h"
#include "host/data/VornVarName.h"

namespace host {

const AttributeArray* FindAttribute(const AttributeList& list, std::string_view name) {
  for (const auto& [attribute_name, values] : list) {
    if (attribute_name == name) return &values;
  }
  return nullptr;
}

int Dataset::AddVariable(VariableInfo info) {
  assert(info.fWidth >= 0 && "variable width must not be negative");
  auto column = std::make_unique<Column>();
  // A new column gets as many cases as the window holds now: missing values when numeric (width
  // 0), blanks when a string.
  const auto cases = static_cast<std::size_t>(WindowCases());
  if (info.fWidth == 0) {
    column->fNumbers.assign(cases, MCMV::gMissingValue);
  } else {
    column->fStrings.AppendBlanks(static_cast<int64_t>(cases));
  }
  const int index = static_cast<int>(fColumns.size());
  // The first of two equal names keeps the index entry; loaders reject such duplicates earlier.
  fByUpperName.emplace(UpperAscii(info.fName), index);
  column->fInfo = std::move(info);
  fColumns.push_back(std::move(column));
  // The source is told only once the column is stored and reachable by its index.
  if (fpWindowSource) fpWindowSource->VariableAdded(*this, index);
  return index;
}

void Dataset::SetWindowSource(std::unique_ptr<RowWindowSource> source, int32_t cases) {
  fpWindowSource = std::move(source);
  fCaseCount = cases;
  fWindowBegin = 0;
  fWindowEnd = 0;
}

bool Dataset::Writes(int index) const {
  const auto at = static_cast<std::size_t>(index);
  // A negative index turns into a huge size_t and fails here; outside a sweep fWrites is empty and
  // fWritesNew false, so the result is false.
  if (at < fWrites.size() && fWrites[at]) return true;
  return fWritesNew && index >= 0 && index < ColumnCount() && At(index).fInfo.fIsNew;
}

bool Dataset::AddComputed(const std::vector<int>& targets, const std::vector<int>& reads,
                          std::function<void(Dataset&)> compute) {
  // When streamed, the computation is kept and runs on every window loaded from now on. The result
  // says whether the writes of the dropped window were kept.
  if (IsStreamed()) {
    fWindowHooks.push_back(std::move(compute));
    fHookReads.insert(fHookReads.end(), reads.begin(), reads.end());
    // The window standing now was read without them.
    return DropWindow();
  }
  ScanColumns columns;
  columns.fReads = reads;
  columns.fWrites = targets;
  DatasetScan scan(*this, columns);
  const bool read = scan.ForEachWindow([this, &compute] { compute(*this); });
  // Finish comes first, so it runs even when the sweep did not read every window.
  return scan.Finish() && read;
}

void Dataset::BeginScan(const ScanColumns& columns) {
  assert(!fScanning && "one sweep over a dataset at a time");
  fScanning = true;
  fWrites.assign(static_cast<std::size_t>(ColumnCount()), 0);
  for (int index : columns.fWrites) {
    // Indices out of range are skipped. A null fReads means the source loads every variable.
    if (index >= 0 && index < ColumnCount()) fWrites[static_cast<std::size_t>(index)] = 1;
  }
  fWritesNew = columns.fWritesNewVariables;
  fScanWrites = fWritesNew || !columns.fWrites.empty();
  fScanPartial = false;
  if (!fpWindowSource) return;
  // A window that an earlier sweep loaded with only its own variables lacks this one's.
  if (fWindowPartial) DropWindow();
  if (!columns.fReads) {
    fpWindowSource->Scan(nullptr);
    return;
  }
  // What a sweep writes it must hold, and the computed variables need what they read.
  std::vector<int> reads = *columns.fReads;
  reads.insert(reads.end(), columns.fWrites.begin(), columns.fWrites.end());
  reads.insert(reads.end(), fHookReads.begin(), fHookReads.end());
  std::sort(reads.begin(), reads.end());
  // Sorted and made unique, so each variable is asked for once.
  reads.erase(std::unique(reads.begin(), reads.end()), reads.end());
  fScanPartial = true;
  fpWindowSource->Scan(&reads);
}

bool Dataset::EndScan() {
  bool kept = true;
  if (fpWindowSource) {
    // What was written goes back with its row group while the sweep's writes are still known,
    // and a window of only some variables must not serve the next sweep.
    if (fScanWrites || fWindowPartial) kept = DropWindow();
    // Sets the source back to all variables for whatever reads next.
    fpWindowSource->Scan(nullptr);
  }
  fWrites.clear();
  fWritesNew = false;
  fScanWrites = false;
  fScanPartial = false;
  fScanning = false;
  return kept && fReadError.empty();
}

bool Dataset::KeepWritten() {
  if (!fReadError.empty()) return false;
  // An empty window, or a sweep that wrote nothing, has nothing to hand back.
  if (fWindowEnd <= fWindowBegin) return true;
  if (!fScanWrites) return true;
  const Status left = fpWindowSource->Leave(*this, fWindowBegin, fWindowEnd);
  if (left.ok()) return true;
  // An empty message from the source is replaced so that fReadError is never empty after a
  // failure.
  fReadError = left.message().empty() ? "the values written could not be kept" : left.message();
  return false;
}

bool Dataset::DropWindow() {
  if (!fpWindowSource) return true;  // whole columns: the window is every case
  const bool kept = KeepWritten();
  // The window is released even when keeping it failed.
  fpWindowSource->Release(*this);
  fWindowPartial = false;
  EmptyWindow();
  return kept;
}

void Dataset::MoveWindow(int32_t case_index) {
  if (!fpWindowSource || case_index < 0 || case_index >= fCaseCount || !fReadError.empty()) return;
  // The next window is loaded only when the current one was kept. On any failure the window ends
  // up empty.
  if (KeepWritten()) {
    const Result<RowWindowSource::CaseRange> loaded = fpWindowSource->Load(*this, case_index);
    if (loaded.ok()) {
      fWindowBegin = loaded.value().fBegin;
      fWindowEnd = loaded.value().fEnd;
      fWindowPartial = fScanPartial;
      // Hooks run after the bounds are set, so they see the new window.
      for (const auto& hook : fWindowHooks) hook(*this);
      return;
    }
    // The rest of the run sees no more cases where it expected them; the program reports why.
    const std::string& why = loaded.status().message();
    fReadError = why.empty() ? "the data file could not be read again" : why;
  }
  fpWindowSource->Release(*this);
  EmptyWindow();
}

void Dataset::EmptyWindow() {
  fWindowBegin = fWindowEnd = 0;
  for (auto& column : fColumns) {
    column->fNumbers.clear();
    column->fStrings.Reset();
  }
}

DatasetScan::DatasetScan(Dataset& data, const ScanColumns& columns) : fData(data) { fData.BeginScan(columns); }

DatasetScan::~DatasetScan() { Finish(); }

bool DatasetScan::Finish() {
  // Calls after the first report only whether a read error was recorded. The destructor calls this
  // method, so EndScan runs on every way out.
  if (fFinished) return fData.fReadError.empty();
  fFinished = true;
  return fData.EndScan();
}

int Dataset::Find(std::string_view name) const {
  auto found = fByUpperName.find(UpperAscii(name));
  return found == fByUpperName.end() ? -1 : found->second;
}

void Dataset::Rename(int index, const std::string& name) {
  Column& column = At(index);
  // An entry that belongs to another column with the same name is left alone. emplace keeps an
  // existing entry for the new name, so Find goes on returning that other column.
  auto old_entry = fByUpperName.find(UpperAscii(column.fInfo.fName));
  if (old_entry != fByUpperName.end() && old_entry->second == index) fByUpperName.erase(old_entry);
  column.fInfo.fName = name;
  fByUpperName.emplace(UpperAscii(name), index);
}

namespace {
// Not owned here; null until SetActiveDataset is called.
Dataset* gActiveDataset = nullptr;
}  // namespace

Dataset* GetActiveDataset() { return gActiveDataset; }
void SetActiveDataset(Dataset* dataset) { gActiveDataset = dataset; }

}  // namespace host
