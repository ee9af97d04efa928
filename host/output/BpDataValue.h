#pragma once
#include "host/data/UACaseValueReader.h"
#include "host/data/VORN_Variable.h"
#include "host/output/BpCellText.h"

// A case value in the variable's display format; the value is taken when the text is made.
// Preference 2 shows the value, 1 its value label (the value when unlabelled), 3 both.
class BpDataValue : public BpCellText {
 public:
  BpDataValue(const VORN_Variable& variable, const UACaseValueReader& value, int preference);
  BpDataValue(const VORN_Variable& variable, double value, int preference);
};
