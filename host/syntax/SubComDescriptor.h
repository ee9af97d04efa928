/*
 * Declares a subcommand's grammar: its name, spec, two flags and its parameters in definition
 * order, filled by addParamDesc and searched by findParam.
 */
#pragma once
#include <deque>
#include <string>

#include "host/syntax/ParamDescriptor.h"

class SubComDescriptor {
 public:
  SubComDescriptor(const std::string& name, UPSpecTypes::SubComSpec spec, bool flag1, bool flag2);
  // The returned reference stays valid while the descriptor lives.
  ParamDescriptor& addParamDesc(const ParamDescriptor& param);
  ParamDescriptor& addParamDesc(const std::string& name, UPSpecTypes::ParamSpec kind, bool flag1, bool flag2,
                                UPSpecTypes::BracketOptions brackets);

  const std::string& getName() const { return fName; }
  UPSpecTypes::SubComSpec getSpec() const { return fSpec; }
  bool getFlag1() const { return fFlag1; }
  bool getFlag2() const { return fFlag2; }
  const std::deque<ParamDescriptor>& getParams() const { return fParams; }
  const ParamDescriptor* findParam(const std::string& upperName) const;

 private:
  std::string fName;
  UPSpecTypes::SubComSpec fSpec;
  bool fFlag1;
  bool fFlag2;
  // A deque, because push_back there never moves existing elements, which keeps the references
  // from addParamDesc valid.
  std::deque<ParamDescriptor> fParams;
};
