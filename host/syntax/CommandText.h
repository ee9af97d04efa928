#pragma once
// Splitting a syntax file into commands and commands into tokens.
#include <string>
#include <vector>

#include "host/syntax/TokenSequenceBase.h"

namespace host::syntax {

struct CommandText {
  std::string fText;  // the command as written, without its final period
  int fLine = 1;      // line of its first character
  std::vector<Token> fTokens;
};

struct SyntaxError {
  std::string fMessage;  // "file:line:column: ..."
};

// A command ends with a period at the end of a line or of the text. On a lexical error returns
// false and fills `error`.
bool SplitCommands(const std::string& text, const std::string& fileName, std::vector<CommandText>& commands,
                   SyntaxError& error);

// The command that VORN_TokenSequence hands out next.
void SetCurrentCommand(const CommandText& command, const std::string& fileName);

}  // namespace host::syntax
