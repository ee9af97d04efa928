#pragma once
#include <string>

struct TokenSequenceBase {
  enum OperatorCode {
    kNoOperator = 0,
    kLeftParen = 13,
    kRightParen = 14,
    kAll = 35,  // the word ALL
    kLeftBracket = 36,
    kRightBracket = 37,
  };
};

// One token of a command.
struct Token {
  enum Type { kName, kString, kNumber, kOperator, kSlash, kEquals };
  Type fType = kName;
  std::string fText;   // as typed (strings without their quotes)
  std::string fUpper;  // upper-cased
  double fNumber = 0;
  bool fIsInteger = false;
  TokenSequenceBase::OperatorCode fOperator = TokenSequenceBase::kNoOperator;
  int fLine = 0;    // 1-based, in the syntax file
  int fColumn = 0;  // 1-based
};
