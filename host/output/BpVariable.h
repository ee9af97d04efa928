#pragma once
#include "host/data/VORN_Variable.h"
#include "host/output/BpCellText.h"

// A variable shown by name (show 2), label (1) or both (3).
class BpVariable : public BpCellText {
 public:
  BpVariable(const VORN_Variable& variable, int show);
};
