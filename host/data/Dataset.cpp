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
  if (fpWindowSource) fpWindowSource->VariableAdded(*this, index);
  return index;
}

void Dataset::SetWindowSource(std::unique_ptr<RowWindowSource> source, int32_t cases) {
  fpWindowSource = std::move(source);
  fCaseCount = cases;
  fWindowBegin = 0;
  fWindowEnd = 0;
}

void Dataset::ReadOnly(std::vector<int> columns) {
  if (!fpWindowSource) return;
  columns.insert(columns.end(), fHookReads.begin(), fHookReads.end());
  std::sort(columns.begin(), columns.end());
  columns.erase(std::unique(columns.begin(), columns.end()), columns.end());
  fReadingSome = true;
  fpWindowSource->ReadOnly(&columns);
}

void Dataset::ReadAll() {
  if (!fReadingSome) return;
  fReadingSome = false;
  fpWindowSource->ReadOnly(nullptr);
  // A window loaded meanwhile lacks variables: the next case asked for loads it again.
  if (fWindowPartial && FlushWindow()) fWindowBegin = fWindowEnd = 0;
  fWindowPartial = false;
}

bool Dataset::FlushWindow() {
  if (!fpWindowSource || fWindowEnd <= fWindowBegin || !fReadError.empty()) return fReadError.empty();
  if (!fWindowWritten) return true;
  std::string error;
  if (fpWindowSource->Leave(*this, fWindowBegin, fWindowEnd, error)) {
    fWindowWritten = false;
    return true;
  }
  fReadError = error;
  return false;
}

void Dataset::MoveWindow(int32_t case_index) {
  if (!fpWindowSource || case_index < 0 || case_index >= fCaseCount || !fReadError.empty()) return;
  int32_t begin = 0;
  int32_t end = 0;
  std::string error;
  if (FlushWindow() && fpWindowSource->Load(*this, case_index, begin, end, error)) {
    fWindowBegin = begin;
    fWindowEnd = end;
    fWindowPartial = fWindowPartial || fReadingSome;
    for (const auto& hook : fWindowHooks) hook(*this);
    return;
  }
  // The rest of the run sees no more cases where it expected them; the program reports why.
  if (fReadError.empty()) fReadError = error.empty() ? "the data file could not be read again" : error;
  fWindowBegin = fWindowEnd = 0;
  for (auto& column : fColumns) {
    column->fNumbers.clear();
    column->fStrings.Reset();
  }
}

int Dataset::Find(std::string_view name) const {
  auto found = fByUpperName.find(UpperAscii(name));
  return found == fByUpperName.end() ? -1 : found->second;
}

void Dataset::Rename(int index, const std::string& name) {
  Column& column = At(index);
  auto old_entry = fByUpperName.find(UpperAscii(column.fInfo.fName));
  if (old_entry != fByUpperName.end() && old_entry->second == index) fByUpperName.erase(old_entry);
  column.fInfo.fName = name;
  fByUpperName.emplace(UpperAscii(name), index);
}

namespace {
Dataset* gActiveDataset = nullptr;
}  // namespace

Dataset* GetActiveDataset() { return gActiveDataset; }
void SetActiveDataset(Dataset* dataset) { gActiveDataset = dataset; }

}  // namespace host
