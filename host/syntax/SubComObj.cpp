/*
 * Holds a parsed subcommand's parameters; getParamObj compares names in UpperAscii form and
 * returns the first match, or nullptr when there is none.
 */
#include "host/syntax/SubComObj.h"

#include "host/data/VornVarName.h"

const ParamObj* SubComObj::getParamObj(const std::string& name) const {
  const std::string upper = UpperAscii(name);
  for (const ParamObj& param : fParams) {
    if (UpperAscii(param.getName()) == upper) return &param;
  }
  return nullptr;
}

ParamObj& SubComObj::AddParam(const ParamObj& param) {
  fParams.push_back(param);
  return fParams.back();
}
