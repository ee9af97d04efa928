/*
 * Reads a parsed parameter's value tokens in the form a command processor asks for. The
 * single-value getters look only at the first token, while the list getters look at all of them.
 */
#include "host/syntax/ParamObj.h"

#include "host/data/VornVarName.h"

bool ParamObj::isStringValueCase(const std::string& text) const {
  // fUpper is set for every token type, so a quoted string matches as well as a name.
  return !fValues.empty() && fValues.front().fUpper == UpperAscii(text);
}

bool ParamObj::getNumberValue(double& value) const {
  if (fValues.empty() || fValues.front().fType != Token::kNumber) return false;
  value = fValues.front().fNumber;
  return true;
}

bool ParamObj::getIntegerValue(int& value) const {
  // Rejects 5.0 and 3000000000, which getNumberValue accepts, because fIsInteger is false for
  // them.
  if (fValues.empty() || fValues.front().fType != Token::kNumber || !fValues.front().fIsInteger) return false;
  value = static_cast<int>(fValues.front().fNumber);
  return true;
}

// Tokens are joined by single spaces; strings appear without their quotes, and the result is ""
// when there are no values.
std::string ParamObj::getStringToken() const {
  std::string text;
  for (const Token& token : fValues) {
    if (!text.empty()) text += ' ';
    text += token.fText;
  }
  return text;
}

bool ParamObj::getTokenList(std::vector<TokenInfoObj>& tokens) const {
  tokens.clear();
  for (const Token& token : fValues) tokens.emplace_back(token);
  return !tokens.empty();
}

// Any token that is not an integer empties the list and returns false; an empty value list also
// returns false.
bool ParamObj::getIntegerList(std::vector<int>& values) const {
  values.clear();
  for (const Token& token : fValues) {
    if (token.fType != Token::kNumber || !token.fIsInteger) {
      values.clear();
      return false;
    }
    values.push_back(static_cast<int>(token.fNumber));
  }
  return !values.empty();
}

bool ParamObj::isOperatorValue(TokenSequenceBase::OperatorCode code) const {
  // Needs exactly one value token, so a list that starts with the operator does not match.
  return fValues.size() == 1 && fValues.front().fType == Token::kOperator && fValues.front().fOperator == code;
}

bool ParamObj::getVarName(VornVarName& name) const {
  if (fValues.empty() || fValues.front().fType != Token::kName) return false;
  name = VornVarName(fValues.front().fText);
  return true;
}
