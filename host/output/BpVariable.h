#pragma once
#include "host/data/VORN_Variable.h"
#include "host/output/BpCellText.h"

// A variable shown by name, label or both: `show` is one of BpCellText's kShow codes.
class BpVariable : public BpCellText {
 public:
  BpVariable(const VORN_Variable& variable, int show);
};
