/*
 * Stores one parameter's grammar: its name, its kind, two flags, the string values in the order
 * added, and bounds whose setters always set the value together with its option.
 */
#include "host/syntax/ParamDescriptor.h"

ParamDescriptor::ParamDescriptor(const std::string& name, UPSpecTypes::ParamSpec kind, bool flag1, bool flag2,
                                 UPSpecTypes::BracketOptions /*brackets*/)
    : fName(name), fKind(kind), fFlag1(flag1), fFlag2(flag2) {}

void ParamDescriptor::addStringValue(const std::string& value) { fValues.push_back(value); }

void ParamDescriptor::setLowerBoundary(double value, UPSpecTypes::LowerBdryOptions option) {
  fLower = value;
  fLowerOption = option;
}

void ParamDescriptor::setUpperBoundary(double value, UPSpecTypes::UpperBdryOptions option) {
  fUpper = value;
  fUpperOption = option;
}
