/*
 * Declares one parameter of a subcommand's grammar, which SubComDescriptor::addParamDesc builds
 * and the getters read back.
 */
#pragma once
#include <string>
#include <vector>

#include "host/syntax/UPSpecTypes.h"

class ParamDescriptor {
 public:
  ParamDescriptor(const std::string& name, UPSpecTypes::ParamSpec kind, bool flag1, bool flag2,
                  UPSpecTypes::BracketOptions brackets);
  void addStringValue(const std::string& value);
  void setLowerBoundary(double value, UPSpecTypes::LowerBdryOptions option);
  void setUpperBoundary(double value, UPSpecTypes::UpperBdryOptions option);

  const std::string& getName() const { return fName; }
  UPSpecTypes::ParamSpec getKind() const { return fKind; }
  bool getFlag1() const { return fFlag1; }
  bool getFlag2() const { return fFlag2; }
  const std::vector<std::string>& getStringValues() const { return fValues; }
  double getLower() const { return fLower; }
  UPSpecTypes::LowerBdryOptions getLowerOption() const { return fLowerOption; }
  double getUpper() const { return fUpper; }
  UPSpecTypes::UpperBdryOptions getUpperOption() const { return fUpperOption; }

 private:
  std::string fName;
  UPSpecTypes::ParamSpec fKind;
  bool fFlag1;
  bool fFlag2;
  /* String values in the order added; duplicates are kept. */
  std::vector<std::string> fValues;
  /* Bounds default to 0 with kNoLower and kNoUpper, so a bound value matters only together with
     its option. */
  double fLower = 0;
  UPSpecTypes::LowerBdryOptions fLowerOption = UPSpecTypes::kNoLower;
  double fUpper = 0;
  UPSpecTypes::UpperBdryOptions fUpperOption = UPSpecTypes::kNoUpper;
};
