/*
 * Forwards a procedure's questions about the active dataset to the Dataset bound at construction,
 * or to a shared empty dataset when none is active. Split-variable lookups give -1 outside their
 * range. An absent outcome's stored cause is handed over only while the name is still not a
 * column. New variables get a free provisional name before AddVariable appends them.
 */
#include "host/data/ProcedureDataSource.h"

#include <string>

namespace {

// Stands in when no dataset is active, so that a procedure sees an empty data source instead of
// reaching through a null pointer.
host::Dataset& EmptyDataset() {
  static host::Dataset empty;
  return empty;
}

constexpr int kMaxStringWidth = 32767;

}  // namespace

// The dataset is picked once, here. One made active later is not seen through this object.
ProcedureDataSource::ProcedureDataSource()
    : fpData(host::GetActiveDataset() != nullptr ? host::GetActiveDataset() : &EmptyDataset()) {}

int ProcedureDataSource::ColumnCount() const { return fpData->ColumnCount(); }
int32_t ProcedureDataSource::CaseCount() const { return fpData->CaseCount(); }

int ProcedureDataSource::GetNSplitFileVars() const { return static_cast<int>(fpData->fSplitVars.size()); }

int ProcedureDataSource::GetSplitFileVar(int i) const {
  if (i < 0 || i >= GetNSplitFileVars()) return -1;
  return fpData->fSplitVars[static_cast<std::size_t>(i)];
}

VORN_Variable ProcedureDataSource::GetVariable(int index) const { return VORN_Variable(fpData, index); }

int ProcedureDataSource::FindVarIndex(const VornVarName& name) const { return fpData->Find(name.str()); }

DatasourceAttributes ProcedureDataSource::GetAttributes() const {
  return DatasourceAttributes(&fpData->fFileAttributes);
}

bool ProcedureDataSource::ExplainAbsentOutcome(const VornVarName& name, host::output::MessageText& reason) {
  // The key is the upper-cased name, so the lookup ignores ASCII case. It gives false when no
  // cause is stored or when the variable exists after all.
  auto found = fpData->fAbsentOutcomes.find(UpperAscii(name.str()));
  if (found == fpData->fAbsentOutcomes.end() || fpData->Find(name.str()) >= 0) return false;
  found->second.fTold = true;
  reason = found->second.fCause;
  return true;
}

bool ProcedureDataSource::MakeVariable(int width, int& index) {
  if (width < 0 || width > kMaxStringWidth) return false;
  // The caller renames the variable at once; the provisional name only has to be free.
  std::string name;
  // The search starts past the column count: with 5 columns it tries $NEW6, then $NEW7 if that is
  // taken.
  for (int n = fpData->ColumnCount() + 1;; ++n) {
    name = "$NEW" + std::to_string(n);
    if (fpData->Find(name) < 0) break;
  }
  host::VariableInfo info;
  info.fName = name;
  info.fWidth = width;
  // Numeric variables keep VariableInfo's defaults; string ones get print and write formats {1,
  // width, 0} and the nominal measure.
  if (width > 0) {
    info.fPrint = {1, width, 0};
    info.fWrite = info.fPrint;
    info.fMeasure = host::kNominal;
  }
  info.fIsNew = true;
  index = fpData->AddVariable(std::move(info));
  return true;
}
