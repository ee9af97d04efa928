#pragma once
#include "host/syntax/CommandDescriptor.h"
#include "host/syntax/CommandSpec.h"
#include "host/syntax/VORN_TokenSequence.h"

// Checks a command's tokens against its grammar and fills the CommandSpec.
class UniversalParser {
 public:
  UniversalParser(VORN_TokenSequence& tokens, CommandSpec& spec, const CommandDescriptor& descriptor);
  // 0 on success; otherwise the error has been reported as an error message.
  int getCommandSpecifications();

 private:
  VORN_TokenSequence& fTokens;
  CommandSpec& fSpec;
  const CommandDescriptor& fDescriptor;
};
