#pragma once
#include <deque>
#include <string>

#include "host/syntax/SubComDescriptor.h"

// The grammar of one command: its subcommands and their parameters, in definition order.
class CommandDescriptor {
 public:
  explicit CommandDescriptor(const std::string& name) : fName(name) {}
  virtual ~CommandDescriptor() = default;

  SubComDescriptor& addSubComDesc(const SubComDescriptor& subcommand);
  const std::string& getCommandName() const { return fName; }
  const std::deque<SubComDescriptor>& getSubComs() const { return fSubComs; }
  const SubComDescriptor* findSubCom(const std::string& upperName) const;

 private:
  std::string fName;
  std::deque<SubComDescriptor> fSubComs;
};
