#include "host/syntax/CommandHints.h"

#include <fmt/format.h>

namespace host::syntax {

std::optional<CommandProblem> FindRunOnCommand(const CommandText& command, const std::string& commandName) {
  const std::vector<Token>& tokens = command.fTokens;
  for (std::size_t pos = 1; pos < tokens.size(); ++pos) {
    const Token& token = tokens[pos];
    if (token.fType != Token::kName || token.fUpper != commandName) continue;
    const Token& before = tokens[pos - 1];
    CommandProblem problem{token.fLine, token.fColumn, {}};
    if (before.fLine == token.fLine && !before.fText.empty() && before.fText.back() == '.') {
      problem.fText = fmt::format(
          "two commands on one line: '{}' does not end the command before {}; a command ends with a period "
          "at the end of a line",
          before.fText, commandName);
    } else {
      problem.fText = fmt::format(
          "{} starts a new command, but the command before it does not end: is the period missing at the end "
          "of line {}? A command ends with a period at the end of a line",
          commandName, before.fLine);
    }
    return problem;
  }
  return std::nullopt;
}

}  // namespace host::syntax
