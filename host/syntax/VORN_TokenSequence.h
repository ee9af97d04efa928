#pragma once
#include <string>
#include <vector>

#include "host/syntax/TokenSequenceBase.h"

// The tokens of the command being run (set by the program before it calls the procedure).
class VORN_TokenSequence {
 public:
  explicit VORN_TokenSequence(bool);
  const std::vector<Token>& Tokens() const { return fTokens; }
  const std::string& FileName() const { return fFileName; }

 private:
  std::vector<Token> fTokens;
  std::string fFileName;
};
