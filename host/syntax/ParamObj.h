#pragma once
#include <string>
#include <vector>

#include "host/data/VornVarName.h"
#include "host/syntax/TokenInfoObj.h"
#include "host/syntax/UPSpecTypes.h"

// One parameter as given in a command.
class ParamObj {
 public:
  ParamObj(const std::string& name, UPSpecTypes::ParamSpec kind, const Token& keyword)
      : fName(name), fKind(kind), fKeyword(keyword) {}

  const std::string& getName() const { return fName; }
  UPSpecTypes::ParamSpec getKind() const { return fKind; }
  const Token& getKeywordToken() const { return fKeyword; }
  // Kind 3: the keyword value given equals `text` (without regard to case).
  bool isStringValueCase(const std::string& text) const;
  bool getNumberValue(double& value) const;
  bool getIntegerValue(int& value) const;
  // The value's text as typed.
  std::string getStringToken() const;
  // Kind 2: the tokens after the keyword.
  bool getTokenList(std::vector<TokenInfoObj>& tokens) const;
  // Kind 2: true and the integers when every token is an integer.
  bool getIntegerList(std::vector<int>& values) const;
  // Kind 2: true when the value is that single operator token.
  bool isOperatorValue(TokenSequenceBase::OperatorCode code) const;
  // Kind 11: true when the keyword stands without a name.
  bool isLeadingToken() const { return fValues.empty(); }
  // Kind 11: the name in parentheses.
  bool getVarName(VornVarName& name) const;

  void AddValue(const Token& token) { fValues.push_back(token); }
  const std::vector<Token>& Values() const { return fValues; }

 private:
  std::string fName;
  UPSpecTypes::ParamSpec fKind;
  Token fKeyword;
  std::vector<Token> fValues;
};
