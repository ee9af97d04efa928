#pragma once
#include <deque>
#include <string>

#include "host/syntax/SubComObj.h"

// The parsed subcommands of one command.
class CommandSpec {
 public:
  // "" for the leading subcommand; null when not given.
  const SubComObj* getSubComObj(const std::string& name) const;
  SubComObj& AddSubCom(const SubComObj& subcommand);

 private:
  std::deque<SubComObj> fSubComs;
};
