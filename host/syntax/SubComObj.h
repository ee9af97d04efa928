/*
 * Holds one subcommand as read from a command: its name, the keyword token where it begins, and
 * the parameters added to it, which getParamObj finds by name.
 */
#pragma once
#include <deque>
#include <string>

#include "host/syntax/ParamObj.h"

// One subcommand as given in a command.
class SubComObj {
 public:
  // An empty name marks the leading subcommand, the one written before the first slash.
  SubComObj(const std::string& name, const Token& keyword) : fName(name), fKeyword(keyword) {}
  const std::string& getName() const { return fName; }
  const Token& getKeywordToken() const { return fKeyword; }
  const ParamObj* getParamObj(const std::string& name) const;  // null when not given
  int getParamListSize() const { return static_cast<int>(fParams.size()); }

  ParamObj& AddParam(const ParamObj& param);

 private:
  std::string fName;
  Token fKeyword;
  std::deque<ParamObj> fParams;
};
