/*
 * Detects two commands that were read as one: the command's own name reappearing among its tokens.
 * It reports the first such token and explains which period is missing or misplaced.
 */
#include "host/syntax/CommandHints.h"

namespace host::syntax {

std::optional<CommandProblem> FindRunOnCommand(const CommandText& command, const std::string& commandName) {
  const std::vector<Token>& tokens = command.fTokens;
  // Starting at 1 skips the leading command name and keeps pos - 1 in range.
  for (std::size_t pos = 1; pos < tokens.size(); ++pos) {
    const Token& token = tokens[pos];
    // fUpper is compared, so commandName must be given in its uppercase form.
    if (token.fType != Token::kName || token.fUpper != commandName) continue;
    const Token& before = tokens[pos - 1];
    CommandProblem problem{token.fLine, token.fColumn, {}};
    // Example: "age. FREQ" on one line. The period did not end the command because text followed
    // it, so the name token kept the period as "age.".
    if (before.fLine == token.fLine && !before.fText.empty() && before.fText.back() == '.') {
      problem.fMessage = {
          "two commands on one line: '^1' does not end the command before ^2; a command ends with a period at the "
          "end of a line...",
          {before.fText, commandName}};
    } else {
      // The previous token sits on an earlier line, so that line lacked its ending period; its
      // number is reported.
      problem.fMessage = {
          "^1 starts a new command, but the command before it does not end: is the period missing at the end of "
          "line ^2? A command ends with a period at the end of a line...",
          {commandName, std::to_string(before.fLine)}};
    }
    return problem;
  }
  return std::nullopt;
}

}  // namespace host::syntax
