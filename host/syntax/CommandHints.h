#pragma once
// Hints for the mistakes users make when writing command text.
#include <optional>
#include <string>

#include "host/output/MessageText.h"
#include "host/syntax/CommandText.h"

namespace host::syntax {

struct CommandProblem {
  int fLine = 1;
  int fColumn = 1;
  host::output::MessageText fMessage;
};

// A command name inside a command means that the period ending the command before it is missing
// or is not at the end of its line: both commands were read as one. The problem is placed at the
// inner command name; nullopt when the command has none.
std::optional<CommandProblem> FindRunOnCommand(const CommandText& command, const std::string& commandName);

}  // namespace host::syntax
