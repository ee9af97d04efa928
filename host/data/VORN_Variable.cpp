/*
 * Reads and writes one variable's properties in place in the dataset. Every getter goes through
 * Info(), which looks up column fIndex on each call, so it sees later changes. Setters overwrite
 * the column's fields directly, except the name, which the dataset renames.
 */
#include "host/data/VORN_Variable.h"

VornVarName VORN_Variable::GetName() const { return Info().fName; }
// The variable's width doubles as its type: 0 for numeric.
int VORN_Variable::GetType() const { return Info().fWidth; }

VORN_Format VORN_Variable::GetFormat() const {
  const host::FormatSpec& format = Info().fPrint;
  return {format.fType, format.fWidth, format.fDecimals};
}

VORN_Format VORN_Variable::GetWriteFormat() const {
  const host::FormatSpec& format = Info().fWrite;
  return {format.fType, format.fWidth, format.fDecimals};
}

const std::string& VORN_Variable::GetLabel() const { return Info().fLabel; }
int VORN_Variable::GetMeasurementLevel() const { return Info().fMeasure; }
DatasourceAttributes VORN_Variable::GetAttributes() const { return DatasourceAttributes(&Info().fAttributes); }
const host::VariableInfo& VORN_Variable::Info() const { return fpData->At(fIndex).fInfo; }

void VORN_Variable::SetName(const VornVarName& name) { fpData->Rename(fIndex, name.str()); }

void VORN_Variable::SetFormat(int type, int width, int decimals) {
  fpData->At(fIndex).fInfo.fPrint = {type, width, decimals};
}

void VORN_Variable::SetWriteFormat(int type, int width, int decimals) {
  fpData->At(fIndex).fInfo.fWrite = {type, width, decimals};
}

void VORN_Variable::SetLabel(const std::string& label) { fpData->At(fIndex).fInfo.fLabel = label; }
void VORN_Variable::SetMeasurementLevel(int level) { fpData->At(fIndex).fInfo.fMeasure = level; }

// Replaces only the label list of the map's type; the other list stays as it was.
void VORN_Variable::SetValueLabels(const VORN_ValueLabelMap& labels) {
  host::VariableInfo& info = fpData->At(fIndex).fInfo;
  if (labels.GetType() == 0) {
    info.fNumLabels = labels.NumPairs();
  } else {
    info.fStrLabels = labels.StrPairs();
  }
}
