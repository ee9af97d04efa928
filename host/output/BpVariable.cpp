#include "host/output/BpVariable.h"

BpVariable::BpVariable(const VORN_Variable& variable, int show) {
  // Name and label are taken now: the output outlives changes to the dataset.
  fKind = Kind::kVariable;
  fText = variable.GetName().str();
  fLabel = variable.GetLabel();
  fShow = show;
}
