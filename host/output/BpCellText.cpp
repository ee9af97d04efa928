/*
 * Each constructor sets only base fields, with fKind marking which kind of text it is.
 */
#include "host/output/BpCellText.h"

BpString::BpString(const std::string& text, bool localizable) {
  fKind = Kind::kString;
  fText = text;
  fLocalizable = localizable;
}

BpNumber::BpNumber(double value, BpNumberFormat format) {
  fKind = Kind::kNumber;
  fValue = value;
  fHoldsNumber = true;
  fFormat = format;
}
