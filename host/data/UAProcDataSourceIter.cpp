#include "host/data/UAProcDataSourceIter.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "host/data/MCMissing.h"
#include "host/data/MissingValues.h"
#include "host/data/ObsVecMap.h"
#include "host/data/Progress.h"
#include "host/data/ValueFormat.h"
#include "host/output/OutputApi.h"

namespace {

// Categorical values in this range that are whole numbers stand for themselves; every other
// category gets a code from the variable's dictionary, beyond the range, so that the two kinds
// never collide. -1 is the missing category, so a real value -1 goes through the dictionary.
constexpr double kOwnValueLimit = 1073741824.0;  // 2^30
constexpr int64_t kFirstDictionaryCode = (int64_t{1} << 30) + 1;
constexpr int64_t kDictionaryCodesPerSign = (int64_t{1} << 30) - 1;

constexpr std::size_t kPrefetchCells = 64;  // eight cache lines

bool StandsForItself(double value) {
  return value != -1.0 && std::fabs(value) <= kOwnValueLimit && std::trunc(value) == value;
}

}  // namespace

// Reads one record field from the dataset: continuous fields give the value or the missing
// value, categorical fields an integer category code (-1 when missing).
struct UAProcDataSourceIter::Encoder {
  const host::Column* fpColumn = nullptr;
  bool fCategorical = false;
  int fWidth = 0;
  std::unique_ptr<ObsVecMap> fpCodes;  // category -> code, for categories that need one
  std::vector<double> fKey;            // key being built, reused for every case
  std::size_t fKeyText = 0;            // bytes of the last string copied into fKey
  int64_t fNextCode = 0;

  Encoder(const host::Column& column, bool categorical)
      : fpColumn(&column), fCategorical(categorical), fWidth(column.fInfo.fWidth) {
    if (fCategorical) {
      fpCodes = std::make_unique<ObsVecMap>(ObsVecMap::KeySpec{fWidth}, 1);
      fKey.assign(static_cast<std::size_t>(ObsVecMap::KeyCells(fWidth)), 0.0);
      if (fWidth > 0) std::memset(fKey.data(), ' ', static_cast<std::size_t>(fWidth));
    }
  }

  bool IsValidNumber(double value) const { return !host::IsMissing(fpColumn->fInfo, value); }
  // A blank string is missing, as the identifier and empty-case checks take it, and so is a code.
  bool IsValidString(std::string_view value) const { return !host::IsMissingText(fpColumn->fInfo, value); }

  double CodeOfKey() {
    if (double* payload = fpCodes->Contains(fKey.data())) return payload[0];
    const int64_t k = fNextCode++;
    const int64_t code = k < kDictionaryCodesPerSign ? kFirstDictionaryCode + k
                                                     : -(kFirstDictionaryCode + (k - kDictionaryCodesPerSign));
    double* payload = fpCodes->Insert(fKey.data());
    payload[0] = static_cast<double>(code);
    return payload[0];
  }

  // The field of the case in cell `cell` of the dataset's window.
  double Encode(int32_t cell) {
    const auto r = static_cast<std::size_t>(cell);
    if (fWidth == 0) {
      const host::NumberBuffer& numbers = fpColumn->fNumbers;
      // A record reads one cell from each of many columns: more streams than the hardware
      // follows on its own, so ask for the cells a few lines ahead.
      if (r + kPrefetchCells < numbers.size()) __builtin_prefetch(numbers.data() + r + kPrefetchCells);
      const double value = numbers[r];
      if (!fCategorical) return IsValidNumber(value) ? value : MCMV::gMissingValue;
      if (!IsValidNumber(value)) return -1.0;
      if (StandsForItself(value)) return value;
      fKey[0] = value;
      return CodeOfKey();
    }
    if (!fCategorical) return MCMV::gMissingValue;  // a string has no continuous value
    const std::string_view text = fpColumn->Text(cell);
    if (!IsValidString(text)) return -1.0;
    // The key is the cell blank-padded to the width (the unused tail of the last cell stays
    // zero); only the bytes of the previous text need blanking again.
    auto* key = reinterpret_cast<char*>(fKey.data());
    std::memset(key, ' ', fKeyText);
    fKeyText = std::min(text.size(), static_cast<std::size_t>(fWidth));
    std::memcpy(key, text.data(), fKeyText);
    return CodeOfKey();
  }
};

UAProcDataSourceIter::UAProcDataSourceIter(UAInputAdapter* adapter, bool /*unused*/)
    : fpAdapter(adapter), fpData(&adapter->GetDataSource().GetDataset()) {
  if (fpData->CaseCount() <= 0) fFailReason = kNoCases;
  if (UAVarValidSpecs* specs = adapter->GetVarValidSpecs()) {
    for (int field = 0; field < specs->GetNVariables(); ++field) {
      const int index = specs->GetVORNVarIndex(field);
      if (index < 0 || index >= fpData->ColumnCount()) {
        fEncoders.push_back(nullptr);  // gives the missing value
        continue;
      }
      fEncoders.push_back(std::make_unique<Encoder>(fpData->At(index), specs->IsCategoricalField(field)));
    }
  }
  fFields.assign(fEncoders.size(), MCMV::gMissingValue);
  fRecord = MCCommon::Record(fFields.data(), static_cast<int>(fFields.size()), fEncoders.empty() ? nullptr : this);
  if (const std::vector<int>* read = adapter->VariablesRead()) {
    fReads = *read;
    fReads->insert(fReads->end(), fpData->fSplitVars.begin(), fpData->fSplitVars.end());
    fReadingSome = true;
  }
  fpAdapter->PrepareNewPass();
}

// The sweep ends with the pass: what it wrote stays with the cases.
UAProcDataSourceIter::~UAProcDataSourceIter() = default;

namespace {

// Whether cases a and b, both in the window, are in one split group.
bool SameSplitValues(const host::Dataset& data, int32_t a, int32_t b) {
  a -= data.WindowBegin();
  b -= data.WindowBegin();
  for (int index : data.fSplitVars) {
    const host::Column& column = data.At(index);
    const int width = column.fInfo.fWidth;
    if (width == 0) {
      const double x = column.fNumbers[static_cast<std::size_t>(a)];
      const double y = column.fNumbers[static_cast<std::size_t>(b)];
      if (x != y && !(std::isnan(x) && std::isnan(y))) return false;
    } else {
      if (column.Text(a) != column.Text(b)) return false;
    }
  }
  return true;
}

// The split values of a case in the window.
host::output::SplitValues SplitValuesAt(const host::Dataset& data, int32_t row) {
  const int32_t cell = row - data.WindowBegin();
  host::output::SplitValues values;
  for (int index : data.fSplitVars) {
    const host::Column& column = data.At(index);
    const host::VariableInfo& info = column.fInfo;
    std::string text;
    const std::string* label = nullptr;
    if (info.fWidth == 0) {
      const double value = column.fNumbers[static_cast<std::size_t>(cell)];
      text = host::FormatNumber(info, value);
      label = host::FindValueLabel(info, value);
    } else {
      const std::string_view chars = column.Text(cell);
      text = host::FormatString(chars);
      label = host::FindValueLabel(info, chars);
    }
    if (label != nullptr) host::output::SetSplitValueLabel(info.fName, text, *label);
    values.emplace_back(info.fName, std::move(text));
  }
  return values;
}

// One past the last case of the split group that starts at `first`.
int32_t SplitGroupEnd(host::Dataset& data, int32_t first) {
  const int32_t cases = data.CaseCount();
  if (data.fSplitVars.empty()) return cases;
  if (!data.fSplitStarts.empty() && data.fSplitStartsFor == data.fSplitVars) {
    const auto next = std::upper_bound(data.fSplitStarts.begin(), data.fSplitStarts.end(), first);
    return next == data.fSplitStarts.end() ? cases : *next;
  }
  // Found from the values: only a dataset held in memory has no list of where groups start.
  int32_t end = first + 1;
  while (end < cases && end < data.WindowEnd() && SameSplitValues(data, first, end)) ++end;
  return end;
}

}  // namespace

bool UAProcDataSourceIter::NewSplit() {
  const int32_t cases = fpData->CaseCount();
  if (fStarted) fNextRow = fSplitEnd;  // cases of the current group left unread are skipped
  fStarted = true;
  if (fNextRow >= cases) {
    fSplitEnd = fNextRow;
    host::output::SetCurrentSplit({});
    return false;
  }
  const bool split = !fpData->fSplitVars.empty();
  if (!fpScan) {
    // The last pass writes the procedure's new variables; the passes before only read.
    host::ScanColumns columns;
    columns.fReads = fReads;
    columns.fWritesNewVariables = fLastPass;
    fpScan = std::make_unique<host::DatasetScan>(*fpData, columns);
  }
  if (!Seek(fNextRow)) return false;
  fSplitEnd = SplitGroupEnd(*fpData, fNextRow);
  fpAdapter->PrepareNewSplit();
  ++fpAdapter->fSplitGroup;
  fpAdapter->fCasesTaken = 0;
  host::output::SetCurrentSplit(split ? SplitValuesAt(*fpData, fNextRow) : host::output::SplitValues{});
  ReportProgress(host::ProgressEvent::Kind::kSplit);
  return true;
}

bool UAProcDataSourceIter::HasMore() { return fStarted && fNextRow < fSplitEnd; }

void UAProcDataSourceIter::FillRecord() {
  // The adapter said it reads no field: the windows do not hold them, and the pass fails.
  if (fReadingSome) {
    std::fill(fFields.begin(), fFields.end(), MCMV::gMissingValue);
    fFailReason = kReadFailed;
    return;
  }
  const int32_t cell = fRecordRow - fpData->WindowBegin();
  for (std::size_t field = 0; field < fEncoders.size(); ++field) {
    fFields[field] = fEncoders[field] ? fEncoders[field]->Encode(cell) : MCMV::gMissingValue;
  }
}

bool UAProcDataSourceIter::Seek(int32_t row) {
  if (fpScan->Seek(row)) return true;
  // The data file could not be read again: the pass ends here, and the program reports why.
  fFailReason = kReadFailed;
  fNextRow = fSplitEnd = fpData->CaseCount();
  host::output::SetCurrentSplit({});
  return false;
}

const MCCommon::Record* UAProcDataSourceIter::Next() {
  if (!HasMore()) return nullptr;
  if (!Seek(fNextRow)) return nullptr;
  fRecordRow = fNextRow++;
  fpAdapter->fpCaseIter->SetRow(fRecordRow);
  fRecord.MarkUnfilled();
  fpAdapter->ProcessCase(0);
  ++fpAdapter->fCasesTaken;
  if (fpAdapter->fCasesTaken % host::kProgressStep == 0) ReportProgress(host::ProgressEvent::Kind::kPass);
  return &fRecord;
}

void UAProcDataSourceIter::ReportProgress(host::ProgressEvent::Kind kind) const {
  host::ProgressEvent event;
  event.fKind = kind;
  event.fCases = kind == host::ProgressEvent::Kind::kPass ? fpAdapter->fCasesTaken : 0;
  event.fGroupCases = fSplitEnd - (fNextRow - fpAdapter->fCasesTaken);
  event.fSplitGroup = fpAdapter->fSplitGroup;
  event.fLastPass = fLastPass;
  host::ReportProgress(event);
}
