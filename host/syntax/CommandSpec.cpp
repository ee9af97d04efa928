/*
 * Keeps parsed subcommands in a deque so AddSubCom's references stay valid; getSubComObj
 * uppercases both names, so lookup ignores ASCII case.
 */
#include "host/syntax/CommandSpec.h"

#include "host/data/VornVarName.h"

const SubComObj* CommandSpec::getSubComObj(const std::string& name) const {
  const std::string upper = UpperAscii(name);
  for (const SubComObj& subcommand : fSubComs) {
    if (UpperAscii(subcommand.getName()) == upper) return &subcommand;
  }
  return nullptr;
}

SubComObj& CommandSpec::AddSubCom(const SubComObj& subcommand) {
  fSubComs.push_back(subcommand);
  return fSubComs.back();
}
