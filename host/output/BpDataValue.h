#pragma once
#include "host/data/UACaseValueReader.h"
#include "host/data/VORN_Variable.h"
#include "host/output/BpCellText.h"

// A case value in the variable's display format; the value is taken when the text is made.
// `preference` is one of BpCellText's kShow codes.
class BpDataValue : public BpCellText {
 public:
  BpDataValue(const VORN_Variable& variable, const UACaseValueReader& value, int preference);
  BpDataValue(const VORN_Variable& variable, double value, int preference);
};
