/*
 * Bounds-checked get and set of a status's integer and double parameters, and equality that
 * compares code, severity and every parameter slot pairwise.
 */
#include "featureselection/FSStatus.h"

namespace {
// Valid slots are 0 to kParameterCount - 1: index 3 or -1 reads as zero and a set there is
// dropped.
bool InRange(int index) { return index >= 0 && index < FSStatus::kParameterCount; }
}  // namespace

int32_t FSStatus::GetIntParameter(int index) const { return InRange(index) ? fIntParameters[index] : 0; }

double FSStatus::GetDoubleParameter(int index) const { return InRange(index) ? fDoubleParameters[index] : 0.0; }

void FSStatus::SetIntParameter(int index, int32_t value) {
  if (InRange(index)) {
    fIntParameters[index] = value;
  }
}

void FSStatus::SetDoubleParameter(int index, double value) {
  if (InRange(index)) {
    fDoubleParameters[index] = value;
  }
}

bool FSStatus::operator==(const FSStatus& other) const {
  if (fCode != other.fCode || fSeverity != other.fSeverity) {
    return false;
  }
  for (int k = 0; k < kParameterCount; ++k) {
    if (fIntParameters[k] != other.fIntParameters[k] || fDoubleParameters[k] != other.fDoubleParameters[k]) {
      return false;
    }
  }
  return true;
}
