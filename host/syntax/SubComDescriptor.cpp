/*
 * Stores a subcommand's grammar, keeping its parameter descriptors in a deque so references from
 * addParamDesc survive later additions. The second addParamDesc builds a descriptor and delegates
 * to the first.
 */
#include "host/syntax/SubComDescriptor.h"

#include "host/data/VornVarName.h"

SubComDescriptor::SubComDescriptor(const std::string& name, UPSpecTypes::SubComSpec spec, bool flag1, bool flag2)
    : fName(name), fSpec(spec), fFlag1(flag1), fFlag2(flag2) {}

ParamDescriptor& SubComDescriptor::addParamDesc(const ParamDescriptor& param) {
  fParams.push_back(param);
  return fParams.back();
}

ParamDescriptor& SubComDescriptor::addParamDesc(const std::string& name, UPSpecTypes::ParamSpec kind, bool flag1,
                                                bool flag2, UPSpecTypes::BracketOptions brackets) {
  return addParamDesc(ParamDescriptor(name, kind, flag1, flag2, brackets));
}

// upperName must already be uppercased; when names repeat, the first descriptor added wins, and
// nullptr means no match.
const ParamDescriptor* SubComDescriptor::findParam(const std::string& upperName) const {
  for (const ParamDescriptor& param : fParams) {
    if (UpperAscii(param.getName()) == upperName) return &param;
  }
  return nullptr;
}
