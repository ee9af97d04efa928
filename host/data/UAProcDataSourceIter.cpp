#include "host/data/UAProcDataSourceIter.h"

#include <cmath>
#include <cstring>
#include <string>

#include "host/data/MCMissing.h"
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
  int64_t fNextCode = 0;

  Encoder(const host::Column& column, bool categorical)
      : fpColumn(&column), fCategorical(categorical), fWidth(column.fInfo.fWidth) {
    if (fCategorical) {
      fpCodes = std::make_unique<ObsVecMap>(ObsVecMap::KeySpec{fWidth}, 1);
      fKey.assign(static_cast<std::size_t>(ObsVecMap::KeyCells(fWidth)), 0.0);
    }
  }

  bool IsValidNumber(double value) const {
    if (value == MCMV::gMissingValue) return false;
    for (double code : fpColumn->fInfo.fNumMissing) {
      if (code == value) return false;
    }
    return true;
  }

  // A blank string is missing, as the identifier and empty-case checks take it.
  bool IsValidString(const char* chars) const {
    const std::string_view value(chars, static_cast<std::size_t>(fWidth));
    if (value.find_first_not_of(' ') == std::string_view::npos) return false;
    for (const std::string& code : fpColumn->fInfo.fStrMissing) {
      const std::size_t common = std::min(value.size(), code.size());
      if (value.compare(0, common, code, 0, common) != 0) continue;
      const std::string_view rest_value = value.substr(common);
      const std::string_view rest_code = std::string_view(code).substr(common);
      if (rest_value.find_first_not_of(' ') == std::string_view::npos &&
          rest_code.find_first_not_of(' ') == std::string_view::npos) {
        return false;
      }
    }
    return true;
  }

  double CodeOfKey() {
    if (double* payload = fpCodes->Contains(fKey.data())) return payload[0];
    const int64_t k = fNextCode++;
    const int64_t code = k < kDictionaryCodesPerSign ? kFirstDictionaryCode + k
                                                     : -(kFirstDictionaryCode + (k - kDictionaryCodesPerSign));
    double* payload = fpCodes->Insert(fKey.data());
    payload[0] = static_cast<double>(code);
    return payload[0];
  }

  double Encode(int32_t row) {
    const auto r = static_cast<std::size_t>(row);
    if (fWidth == 0) {
      const std::vector<double>& numbers = fpColumn->fNumbers;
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
    const char* chars = fpColumn->fChars.data() + r * static_cast<std::size_t>(fWidth);
    if (!fCategorical) return MCMV::gMissingValue;  // a string has no continuous value
    if (!IsValidString(chars)) return -1.0;
    fKey.back() = 0.0;  // the unused tail of the last cell stays zero
    std::memcpy(fKey.data(), chars, static_cast<std::size_t>(fWidth));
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
  fpAdapter->PrepareNewPass();
}

UAProcDataSourceIter::~UAProcDataSourceIter() = default;

namespace {

bool SameSplitValues(const host::Dataset& data, int32_t a, int32_t b) {
  for (int index : data.fSplitVars) {
    const host::Column& column = data.At(index);
    const int width = column.fInfo.fWidth;
    if (width == 0) {
      const double x = column.fNumbers[static_cast<std::size_t>(a)];
      const double y = column.fNumbers[static_cast<std::size_t>(b)];
      if (x != y && !(std::isnan(x) && std::isnan(y))) return false;
    } else {
      const auto w = static_cast<std::size_t>(width);
      if (std::memcmp(column.fChars.data() + static_cast<std::size_t>(a) * w,
                      column.fChars.data() + static_cast<std::size_t>(b) * w, w) != 0) {
        return false;
      }
    }
  }
  return true;
}

host::output::SplitValues SplitValuesAt(const host::Dataset& data, int32_t row) {
  host::output::SplitValues values;
  for (int index : data.fSplitVars) {
    const host::Column& column = data.At(index);
    const host::VariableInfo& info = column.fInfo;
    std::string text;
    const std::string* label = nullptr;
    if (info.fWidth == 0) {
      const double value = column.fNumbers[static_cast<std::size_t>(row)];
      text = host::FormatNumber(info, value);
      label = host::FindValueLabel(info, value);
    } else {
      const auto w = static_cast<std::size_t>(info.fWidth);
      const std::string_view chars(column.fChars.data() + static_cast<std::size_t>(row) * w, w);
      text = host::FormatString(chars);
      label = host::FindValueLabel(info, chars);
    }
    if (label != nullptr) host::output::SetSplitValueLabel(info.fName, text, *label);
    values.emplace_back(info.fName, std::move(text));
  }
  return values;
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
  fSplitEnd = fNextRow + 1;
  if (split) {
    while (fSplitEnd < cases && SameSplitValues(*fpData, fNextRow, fSplitEnd)) ++fSplitEnd;
  } else {
    fSplitEnd = cases;
  }
  fpAdapter->PrepareNewSplit();
  ++fpAdapter->fSplitGroup;
  fpAdapter->fCasesTaken = 0;
  host::output::SetCurrentSplit(split ? SplitValuesAt(*fpData, fNextRow) : host::output::SplitValues{});
  ReportProgress(host::ProgressEvent::Kind::kSplit);
  return true;
}

bool UAProcDataSourceIter::HasMore() { return fStarted && fNextRow < fSplitEnd; }

void UAProcDataSourceIter::FillRecord() {
  for (std::size_t field = 0; field < fEncoders.size(); ++field) {
    fFields[field] = fEncoders[field] ? fEncoders[field]->Encode(fRecordRow) : MCMV::gMissingValue;
  }
}

const MCCommon::Record* UAProcDataSourceIter::Next() {
  if (!HasMore()) return nullptr;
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
