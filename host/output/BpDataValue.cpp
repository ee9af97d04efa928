/*
 * Builds data-value cell texts for a case value of a variable. Each holds the formatted text, any
 * matching value label and the show preference. A numeric value keeps its figure, and counts as a
 * number unless the print format is a date or time.
 */
#include "host/output/BpDataValue.h"

#include "host/data/CivilTime.h"
#include "host/data/ValueFormat.h"

namespace {

// A date or a time is shown as a calendar text: the seconds count behind it is no figure to give.
bool ShowsAsNumber(const host::VariableInfo& info) {
  return host::TimeClassOf(info.fPrint.fType) == host::TimeClass::kNone;
}

}  // namespace

BpDataValue::BpDataValue(const VORN_Variable& variable, const UACaseValueReader& value, int preference) {
  fKind = Kind::kDataValue;
  fShow = preference;
  const host::VariableInfo& info = variable.Info();
  // Width 0 is a numeric value. Otherwise the value is read as characters and keeps no figure.
  if (value.GetWidth() == 0) {
    fValue = value.GetNumber();
    fHoldsNumber = ShowsAsNumber(info);
    fText = host::FormatNumber(info, fValue);
    if (const std::string* label = host::FindValueLabel(info, fValue)) fLabel = *label;
  } else {
    std::string_view chars = value.GetString();
    fText = host::FormatString(chars);
    if (const std::string* label = host::FindValueLabel(info, chars)) fLabel = *label;
  }
}

// Does the same for a bare number.
BpDataValue::BpDataValue(const VORN_Variable& variable, double value, int preference) {
  fKind = Kind::kDataValue;
  fShow = preference;
  fValue = value;
  const host::VariableInfo& info = variable.Info();
  fHoldsNumber = ShowsAsNumber(info);
  fText = host::FormatNumber(info, value);
  if (const std::string* label = host::FindValueLabel(info, value)) fLabel = *label;
}
