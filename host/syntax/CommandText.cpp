/*
 * Splits syntax text into commands in one left-to-right pass. The Lexer appends tokens to fCurrent
 * and closes a command at a period followed only by blanks on its line, or at the end of the text.
 * fLine and fLineStart give each token, and each error, its line and column. The first lexical
 * error fills the message and stops the pass, and SplitCommands then returns no commands at all.
 * SetCurrentCommand copies a command into function-local statics that internal::CurrentCommand
 * reads back.
 */
#include "host/syntax/CommandText.h"

#include <cstdlib>
#include <string_view>

#include <fmt/format.h>

#include "host/data/VornVarName.h"
#include "host/syntax/CurrentCommand_internal.h"

namespace host::syntax {
namespace {

// Newline is left out because it must also advance the line count.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
// Bytes of multi-byte UTF-8 characters count as letters, so names may hold accented letters.
bool IsLetter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || static_cast<unsigned char>(c) >= 0x80;
}
bool IsNameStart(char c) { return IsLetter(c) || c == '@' || c == '#' || c == '$'; }
// A period is a name character, so "a.b" is one name; LexName may split off a trailing one.
bool IsNameChar(char c) { return IsNameStart(c) || IsDigit(c) || c == '_' || c == '.'; }

class Lexer {
 public:
  Lexer(const std::string& text, const std::string& fileName, std::vector<CommandText>& commands, SyntaxError& error)
      : fText(text), fFileName(fileName), fCommands(commands), fError(error) {}

  bool Run();

 private:
  // Yields '\0' past the end, so lookahead needs no bounds check; '\0' belongs to no character
  // class.
  char At(std::size_t pos) const { return pos < fText.size() ? fText[pos] : '\0'; }
  // Column is 1-based from the current line start; for example, pos 12 with fLineStart 10 gives
  // column 3.
  int Column(std::size_t pos) const { return static_cast<int>(pos - fLineStart) + 1; }
  bool Fail(std::size_t pos, const std::string& what);
  // A period ends the command when only blanks follow it on its line.
  bool IsCommandEnd(std::size_t period) const;
  void NewLine(std::size_t newlinePos) {
    ++fLine;
    fLineStart = newlinePos + 1;
  }
  Token MakeToken(Token::Type type, std::size_t start, std::string text);
  void Push(Token token, std::size_t start);
  void EndCommand(std::size_t end);

  bool LexString(std::size_t& pos);
  void LexNumber(std::size_t& pos);
  void LexName(std::size_t& pos);
  bool SkipBlockComment(std::size_t& pos);

  // All four references are held, not copied, so the caller's objects must outlive the Lexer.
  const std::string& fText;
  const std::string& fFileName;
  std::vector<CommandText>& fCommands;
  SyntaxError& fError;
  int fLine = 1;
  std::size_t fLineStart = 0;
  // Tokens of the command being built; fCommandStart is the offset of its first token, which
  // EndCommand uses to cut fText.
  CommandText fCurrent;
  std::size_t fCommandStart = 0;
};

// Always returns false, so callers can write return Fail(...). Line and column come from the
// current line, so pos must lie on it.
bool Lexer::Fail(std::size_t pos, const std::string& what) {
  fError.fMessage = fmt::format("{}:{}:{}: {}", fFileName, fLine, Column(pos), what);
  return false;
}

bool Lexer::IsCommandEnd(std::size_t period) const {
  for (std::size_t pos = period + 1; pos < fText.size(); ++pos) {
    if (fText[pos] == '\n') return true;
    if (!IsBlank(fText[pos])) return false;
  }
  return true;
}

Token Lexer::MakeToken(Token::Type type, std::size_t start, std::string text) {
  Token token;
  token.fType = type;
  token.fUpper = UpperAscii(text);
  token.fText = std::move(text);
  token.fLine = fLine;
  token.fColumn = Column(start);
  return token;
}

// The first token of a command fixes its start offset and its line.
void Lexer::Push(Token token, std::size_t start) {
  if (fCurrent.fTokens.empty()) {
    fCommandStart = start;
    fCurrent.fLine = token.fLine;
  }
  fCurrent.fTokens.push_back(std::move(token));
}

// A command with no tokens, such as a lone "." line, is dropped. The text runs from the first
// token up to the period, which is excluded, and keeps any inner comments.
void Lexer::EndCommand(std::size_t end) {
  if (fCurrent.fTokens.empty()) return;
  std::string text = fText.substr(fCommandStart, end - fCommandStart);
  while (!text.empty() && (IsBlank(text.back()) || text.back() == '\n')) text.pop_back();
  fCurrent.fText = std::move(text);
  fCommands.push_back(std::move(fCurrent));
  fCurrent = CommandText();
}

// Accepts either quote character; the token's text is the unquoted contents, so 'it''s' yields
// it's. An unclosed string fails at the opening quote's column.
bool Lexer::LexString(std::size_t& pos) {
  const std::size_t start = pos;
  const char quote = fText[pos++];
  std::string value;
  for (;;) {
    if (pos >= fText.size() || fText[pos] == '\n') {
      return Fail(start, fmt::format("string starting with {} is not closed on its line", quote));
    }
    if (fText[pos] == quote) {
      if (At(pos + 1) == quote) {  // a doubled quote stands for one
        value += quote;
        pos += 2;
        continue;
      }
      ++pos;
      break;
    }
    value += fText[pos++];
  }
  Push(MakeToken(Token::kString, start, std::move(value)), start);
  return true;
}

// Accepts an optional sign and digits, a fraction only when a digit follows the point, and an
// exponent only when a digit follows, possibly after a sign. For example, "3e" lexes as 3 followed
// by the name e.
void Lexer::LexNumber(std::size_t& pos) {
  const std::size_t start = pos;
  bool integral = true;
  if (fText[pos] == '+' || fText[pos] == '-') ++pos;
  while (IsDigit(At(pos))) ++pos;
  // A period is a decimal point only before a digit; otherwise it may end the command.
  if (At(pos) == '.' && IsDigit(At(pos + 1))) {
    integral = false;
    ++pos;
    while (IsDigit(At(pos))) ++pos;
  }
  if ((At(pos) == 'e' || At(pos) == 'E') &&
      (IsDigit(At(pos + 1)) || ((At(pos + 1) == '+' || At(pos + 1) == '-') && IsDigit(At(pos + 2))))) {
    integral = false;
    // Skips the 'e' and either the sign or the first digit; the loop takes the remaining digits.
    pos += 2;
    while (IsDigit(At(pos))) ++pos;
  }
  std::string text = fText.substr(start, pos - start);
  Token token = MakeToken(Token::kNumber, start, text);
  token.fNumber = std::strtod(text.c_str(), nullptr);
  // Integers are those that an int holds; larger whole numbers stay plain numbers.
  token.fIsInteger = integral && token.fNumber >= -2147483648.0 && token.fNumber <= 2147483647.0;
  Push(std::move(token), start);
}

void Lexer::LexName(std::size_t& pos) {
  const std::size_t start = pos;
  while (IsNameChar(At(pos))) ++pos;
  // "age." at the end of a line is the name age and the end of the command.
  if (fText[pos - 1] == '.' && pos - 1 > start && IsCommandEnd(pos - 1)) --pos;
  Token token = MakeToken(Token::kName, start, fText.substr(start, pos - start));
  // Any case of ALL, such as "all", becomes the kAll operator instead of a name.
  if (token.fUpper == "ALL") {
    token.fType = Token::kOperator;
    token.fOperator = TokenSequenceBase::kAll;
  }
  Push(std::move(token), start);
}

// Newlines inside the comment advance the line count.
bool Lexer::SkipBlockComment(std::size_t& pos) {
  const std::size_t start = pos;
  const int startLine = fLine;
  const std::size_t startLineStart = fLineStart;
  pos += 2;
  while (pos < fText.size()) {
    if (fText[pos] == '*' && At(pos + 1) == '/') {
      pos += 2;
      return true;
    }
    if (fText[pos] == '\n') NewLine(pos);
    ++pos;
  }
  fLine = startLine;
  fLineStart = startLineStart;
  return Fail(start, "comment starting with /* is not closed");
}

bool Lexer::Run() {
  std::size_t pos = 0;
  if (fText.compare(0, 3, "\xEF\xBB\xBF") == 0) {  // UTF-8 byte order mark
    pos = 3;
    // Columns on the first line count from after the byte order mark.
    fLineStart = 3;
  }
  bool lineHasText = false;  // a non-blank character stood before pos on this line
  while (pos < fText.size()) {
    const char c = fText[pos];
    if (c == '\n') {
      NewLine(pos);
      ++pos;
      lineHasText = false;
      continue;
    }
    if (IsBlank(c) || c == ',') {  // commas separate list items like blanks
      // A comma counts as text, so a '*' after it is not a comment line, while an indented "  *
      // note" still is.
      if (c == ',') lineHasText = true;
      ++pos;
      continue;
    }
    // The newline is not consumed here, so the next iteration counts the line.
    if (c == '*' && !lineHasText) {  // a comment line
      while (pos < fText.size() && fText[pos] != '\n') ++pos;
      continue;
    }
    lineHasText = true;
    if (c == '/' && At(pos + 1) == '*') {
      if (!SkipBlockComment(pos)) return false;
      continue;
    }
    switch (c) {
      case '/':
        Push(MakeToken(Token::kSlash, pos, "/"), pos);
        ++pos;
        continue;
      case '=':
        Push(MakeToken(Token::kEquals, pos, "="), pos);
        ++pos;
        continue;
      case '(':
      case ')':
      case '[':
      case ']': {
        Token token = MakeToken(Token::kOperator, pos, std::string(1, c));
        token.fOperator = c == '('   ? TokenSequenceBase::kLeftParen
                          : c == ')' ? TokenSequenceBase::kRightParen
                          : c == '[' ? TokenSequenceBase::kLeftBracket
                                     : TokenSequenceBase::kRightBracket;
        Push(std::move(token), pos);
        ++pos;
        continue;
      }
      case '\'':
      case '"':
        if (!LexString(pos)) return false;
        continue;
      default: break;
    }
    // A period is a number such as ".5", the end of a command, or an error, for example a period
    // after a quoted string mid-line.
    if (c == '.') {
      if (IsDigit(At(pos + 1))) {
        LexNumber(pos);
        continue;
      }
      if (IsCommandEnd(pos)) {
        EndCommand(pos);
        ++pos;
        continue;
      }
      return Fail(pos, "unexpected '.': a command ends with a period at the end of a line");
    }
    // A sign starts a number only before a digit or ".digit"; "+.5" is a number, while "-x" fails
    // as an unexpected '-'.
    if (IsDigit(c) ||
        ((c == '+' || c == '-') && (IsDigit(At(pos + 1)) || (At(pos + 1) == '.' && IsDigit(At(pos + 2)))))) {
      LexNumber(pos);
      continue;
    }
    if (IsNameStart(c)) {
      LexName(pos);
      continue;
    }
    return Fail(pos, fmt::format("unexpected character '{}'", c));
  }
  EndCommand(fText.size());  // the last command may end with the text instead of a period
  return true;
}

// One shared command for the whole program; each SetCurrentCommand replaces it.
CommandText& CurrentCommandStore() {
  static CommandText command;
  return command;
}

std::string& CurrentFileNameStore() {
  static std::string fileName;
  return fileName;
}

}  // namespace

// Both outputs are reset first, so nothing from an earlier call remains. On failure, commands that
// were already split are discarded.
bool SplitCommands(const std::string& text, const std::string& fileName, std::vector<CommandText>& commands,
                   SyntaxError& error) {
  commands.clear();
  error.fMessage.clear();
  Lexer lexer(text, fileName, commands, error);
  if (!lexer.Run()) {
    commands.clear();
    return false;
  }
  return true;
}

void SetCurrentCommand(const CommandText& command, const std::string& fileName) {
  CurrentCommandStore() = command;
  CurrentFileNameStore() = fileName;
}

namespace internal {
const CommandText& CurrentCommand() { return CurrentCommandStore(); }
const std::string& CurrentFileName() { return CurrentFileNameStore(); }
}  // namespace internal

}  // namespace host::syntax
