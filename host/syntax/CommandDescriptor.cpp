/*
 * Keeps subcommand descriptors in a deque, so references from addSubComDesc stay valid after later
 * additions; findSubCom expects its argument already uppercased.
 */
#include "host/syntax/CommandDescriptor.h"

#include "host/data/VornVarName.h"

SubComDescriptor& CommandDescriptor::addSubComDesc(const SubComDescriptor& subcommand) {
  fSubComs.push_back(subcommand);
  return fSubComs.back();
}

const SubComDescriptor* CommandDescriptor::findSubCom(const std::string& upperName) const {
  for (const SubComDescriptor& subcommand : fSubComs) {
    if (UpperAscii(subcommand.getName()) == upperName) return &subcommand;
  }
  return nullptr;
}
