/*
 * Wraps one Token of a parameter value and answers questions about it: its text as typed or
 * upper-cased, whether it is an integer number or a quoted string, and its operator code.
 */
#pragma once
#include <string>

#include "host/syntax/TokenSequenceBase.h"

// A token of a parsed parameter value.
class TokenInfoObj {
 public:
  TokenInfoObj() = default;
  explicit TokenInfoObj(const Token& token) : fToken(token) {}

  const std::string& getUpperString() const { return fToken.fUpper; }
  const std::string& getString() const { return fToken.fText; }
  bool IsInteger() const { return fToken.fType == Token::kNumber && fToken.fIsInteger; }
  // Truncates the stored double toward zero, so 3.9 gives 3; meaningful only when IsInteger holds.
  int getInteger() const { return static_cast<int>(fToken.fNumber); }
  bool isString() const { return fToken.fType == Token::kString; }
  TokenSequenceBase::OperatorCode getOperatorCode() const { return fToken.fOperator; }
  const Token& getToken() const { return fToken; }

 private:
  Token fToken;
};
