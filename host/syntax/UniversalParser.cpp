/*
 * Checks one command's tokens against a CommandDescriptor and records what was given in a
 * CommandSpec. getCommandSpecifications checks the command name and reads an optional leading
 * subcommand (the descriptor's unnamed one) up to the first slash. It then reads each "/name"
 * subcommand in turn. For each subcommand a SubcommandReader matches keyword tokens to the
 * subcommand's parameters and hands each to a reader for its kind, and all of them advance one
 * shared position. The first failure issues one error through ParserMessage and ends the command
 * with result 1.
 */
#include "host/syntax/UniversalParser.h"

#include <string>
#include <unordered_map>
#include <vector>

#include <fmt/format.h>

#include "host/data/VornVarName.h"
#include "host/syntax/ParserMessage.h"

using host::output::Severity;

namespace {

// Quoted strings are marked as such because their text is stored without quotes and would
// otherwise read like a name.
std::string Describe(const Token& token) {
  switch (token.fType) {
    case Token::kString: return fmt::format("'{}' (a quoted string)", token.fText);
    default: return fmt::format("'{}'", token.fText);
  }
}

// ^1 is the parameter name and ^2 the token found; only the wording differs between integer and
// number parameters.
const char* NeedsKey(bool integer) {
  return integer ? "^1 needs an integer; found ^2..." : "^1 needs a number; found ^2...";
}

// Comma-separated parameter names in descriptor order, for the "expected one of" message.
std::string KeywordList(const SubComDescriptor& subcommand) {
  std::string list;
  for (const ParamDescriptor& param : subcommand.getParams()) {
    if (!list.empty()) list += ", ";
    list += param.getName();
  }
  return list;
}

// The unnamed leading subcommand is skipped because it can never be written after a slash.
std::string SubcommandList(const CommandDescriptor& command) {
  std::string list;
  for (const SubComDescriptor& subcommand : command.getSubComs()) {
    if (subcommand.getName().empty()) continue;
    if (!list.empty()) list += ", ";
    list += subcommand.getName();
  }
  return list;
}

// Each side is checked on its own and a kNo option sets no limit; with lower 0 exclusive, a value
// of 0 fails because 0 <= 0, while lower 0 inclusive accepts it.
bool WithinBounds(double value, const ParamDescriptor& param) {
  if (param.getLowerOption() == UPSpecTypes::kLowerInclusive && value < param.getLower()) return false;
  if (param.getLowerOption() == UPSpecTypes::kLowerExclusive && value <= param.getLower()) return false;
  if (param.getUpperOption() == UPSpecTypes::kUpperInclusive && value > param.getUpper()) return false;
  if (param.getUpperOption() == UPSpecTypes::kUpperExclusive && value >= param.getUpper()) return false;
  return true;
}

// Reads the parameters of one subcommand from `pos` up to the next slash or the end.
class SubcommandReader {
 public:
  // Holds references only, so the tokens, descriptor, target and message must outlive the reader.
  SubcommandReader(const std::vector<Token>& tokens, const SubComDescriptor& descriptor, SubComObj& target,
                   const ParserMessage& message)
      : fTokens(tokens), fDescriptor(descriptor), fTarget(target), fMsg(message) {}

  // Reads from `pos`; first notes where each keyword of the subcommand is last written with "=",
  // so that deciding whether a list ends takes one look per token however often keywords repeat.

  bool Read(std::size_t& pos);

 private:
  // Always returns false so callers can write `return Error(...)`; the message names this
  // subcommand.
  bool Error(const Token& where, const host::output::MessageText& message) const {
    fMsg.Issue(Severity::kError, message, where.fLine, where.fColumn, fDescriptor.getName());
    return false;
  }
  // A slash ends the subcommand just as running out of tokens does, so Read leaves `pos` on the
  // slash for the caller.
  bool AtEnd(std::size_t pos) const { return pos >= fTokens.size() || fTokens[pos].fType == Token::kSlash; }
  // Only an unquoted name matching one of this subcommand's parameters by upper-case text counts;
  // a quoted string never does.
  bool IsKeyword(const Token& token) const {
    return token.fType == Token::kName && fDescriptor.findParam(token.fUpper) != nullptr;
  }
  // The token that stands where a value is missing, for the message.
  std::string Found(std::size_t pos) const {
    // Past the last token the message names the end of the command; a slash at `pos` is described
    // as itself.
    return pos >= fTokens.size() ? std::string("the end of the command") : Describe(fTokens[pos]);
  }
  // Where to point an error; past the end it falls back to the given token, usually the keyword,
  // so the message still has a line and column.
  const Token& Place(std::size_t pos, const Token& fallback) const {
    return pos < fTokens.size() ? fTokens[pos] : fallback;
  }

  // The value of one parameter, read as its kind wants it; each reader leaves `pos` after it.
  bool ReadValue(const ParamDescriptor& descriptor, ParamObj& param, std::size_t& pos, bool hadEquals);
  bool ReadTokenList(const ParamDescriptor& descriptor, ParamObj& param, std::size_t& pos);
  bool ReadKeywordValue(const ParamDescriptor& descriptor, ParamObj& param, std::size_t& pos);
  bool ReadNumber(const ParamDescriptor& descriptor, ParamObj& param, std::size_t& pos);
  bool ReadNewVarName(const ParamDescriptor& descriptor, ParamObj& param, std::size_t& pos, bool hadEquals);
  bool EndsList(std::size_t pos, bool firstValue) const;

  const std::vector<Token>& fTokens;
  const SubComDescriptor& fDescriptor;
  SubComObj& fTarget;
  const ParserMessage& fMsg;
  // Filled once per Read from the subcommand's tokens and then only looked up by EndsList.
  std::unordered_map<std::string, std::size_t> fLastWithEquals;  // upper-case keyword -> token index
};

bool SubcommandReader::Read(std::size_t& pos) {
  // A later "KEY =" overwrites an earlier one, so for "A = x A = y" the map holds the index of the
  // second A.
  for (std::size_t at = pos; !AtEnd(at); ++at) {
    if (IsKeyword(fTokens[at]) && at + 1 < fTokens.size() && fTokens[at + 1].fType == Token::kEquals) {
      fLastWithEquals[fTokens[at].fUpper] = at;
    }
  }
  // Each pass consumes one keyword, an optional "=", and its value.
  while (!AtEnd(pos)) {
    const Token& keyword = fTokens[pos];
    if (!IsKeyword(keyword)) {
      return Error(keyword,
                   {"^1 is not a keyword here; expected one of ^2...", {Describe(keyword), KeywordList(fDescriptor)}});
    }
    const ParamDescriptor& descriptor = *fDescriptor.findParam(keyword.fUpper);
    // A keyword written twice in one subcommand is an error, not an override.
    if (fTarget.getParamObj(descriptor.getName()) != nullptr) {
      return Error(keyword, {"^1 is given more than once...", {descriptor.getName()}});
    }
    ParamObj param(descriptor.getName(), descriptor.getKind(), keyword);
    ++pos;
    bool hadEquals = false;
    // "=" is optional for every kind except kKeyword, which takes no value; hadEquals is passed on
    // because it makes the parenthesized name required for kNewVarName.
    if (pos < fTokens.size() && fTokens[pos].fType == Token::kEquals) {
      if (descriptor.getKind() == UPSpecTypes::kKeyword) {
        return Error(fTokens[pos], {"^1 takes no value...", {descriptor.getName()}});
      }
      hadEquals = true;
      ++pos;
    }
    if (!ReadValue(descriptor, param, pos, hadEquals)) return false;
    // The parameter is added only after its value is read in full, so on error the target holds
    // only complete parameters.
    fTarget.AddParam(param);
  }
  return true;
}

// A list runs up to the next keyword of its subcommand. A variable may share a keyword's name,
// so a keyword written without "=" counts as a value where it cannot be the keyword: as the
// first value, when the keyword was given already, or when the keyword follows later with "=".
bool SubcommandReader::EndsList(std::size_t pos, bool firstValue) const {
  const Token& token = fTokens[pos];
  if (!IsKeyword(token)) return false;
  const bool withEquals = pos + 1 < fTokens.size() && fTokens[pos + 1].fType == Token::kEquals;
  // A keyword followed by "=" ends the list in every case, even as the first value, which leaves
  // the list empty and ReadTokenList reports it.
  if (withEquals) return true;
  if (firstValue) return false;
  // findParam cannot return null here because IsKeyword succeeded; a keyword already given cannot
  // start a new parameter, so it reads as a value.
  if (fTarget.getParamObj(fDescriptor.findParam(token.fUpper)->getName()) != nullptr) return false;
  // Example: in "VARS = X OUT Y OUT = Z", the first OUT is a value of VARS because a later "OUT ="
  // exists, and that second OUT ends the list.
  const auto later = fLastWithEquals.find(token.fUpper);
  return later == fLastWithEquals.end() || later->second <= pos;
}

bool SubcommandReader::ReadValue(const ParamDescriptor& descriptor, ParamObj& param, std::size_t& pos, bool hadEquals) {
  switch (descriptor.getKind()) {
    // A bare keyword has no value to read, so `pos` stays on the next token.
    case UPSpecTypes::kKeyword: return true;
    case UPSpecTypes::kTokenList: return ReadTokenList(descriptor, param, pos);
    case UPSpecTypes::kKeywordValue: return ReadKeywordValue(descriptor, param, pos);
    case UPSpecTypes::kNumber:
    case UPSpecTypes::kInteger: return ReadNumber(descriptor, param, pos);
    case UPSpecTypes::kNewVarName: return ReadNewVarName(descriptor, param, pos, hadEquals);
  }
  // Any kind code outside the cases above ends here with an error rather than being skipped.
  return Error(param.getKeywordToken(),
               {"^1 has a kind of value that this parser does not know...", {descriptor.getName()}});
}

// Tokens up to the end of the list; at least one.
bool SubcommandReader::ReadTokenList(const ParamDescriptor& descriptor, ParamObj& param, std::size_t& pos) {
  const std::string& name = descriptor.getName();
  // firstValue is true while the list is empty, so the first token is taken even when it is a
  // keyword written without "=".
  while (!AtEnd(pos) && !EndsList(pos, param.Values().empty())) {
    // Example: in "VARS = X Y = Z" where Y is not a keyword here, X and Y are taken and the "=" is
    // reported.
    if (fTokens[pos].fType == Token::kEquals) {
      return Error(fTokens[pos], {"^1: unexpected '='...", {name}});
    }
    param.AddValue(fTokens[pos++]);
  }
  // The list is empty when the keyword stood at the end, before a slash, or directly before
  // another "KEY =".
  if (param.Values().empty()) {
    return Error(Place(pos, param.getKeywordToken()), {"^1 needs a value; found ^2...", {name, Found(pos)}});
  }
  return true;
}

// One name out of the descriptor's values, in any case.
bool SubcommandReader::ReadKeywordValue(const ParamDescriptor& descriptor, ParamObj& param, std::size_t& pos) {
  const std::string& name = descriptor.getName();
  std::string allowed;
  // The allowed values are joined once and used by both messages.
  for (const std::string& value : descriptor.getStringValues()) {
    if (!allowed.empty()) allowed += ", ";
    allowed += value;
  }
  // AtEnd also holds at a slash, so "KEY /NEXT" is reported as a missing value.
  if (AtEnd(pos)) {
    return Error(Place(pos, param.getKeywordToken()),
                 {"^1 needs one of the values ^2; found ^3...", {name, allowed, Found(pos)}});
  }
  const Token& value = fTokens[pos];
  bool known = false;
  // Only unquoted names are compared, through upper-case forms, so "low" matches a value "LOW" but
  // a quoted 'LOW' never matches.
  if (value.fType == Token::kName) {
    for (const std::string& candidate : descriptor.getStringValues()) {
      if (value.fUpper == UpperAscii(candidate)) known = true;
    }
  }
  if (!known) {
    return Error(value, {"^1 must be one of ^2; found ^3...", {name, allowed, Describe(value)}});
  }
  param.AddValue(value);
  ++pos;
  return true;
}

// One number (an integer where the descriptor asks for one) within the descriptor's bounds.
bool SubcommandReader::ReadNumber(const ParamDescriptor& descriptor, ParamObj& param, std::size_t& pos) {
  const std::string& name = descriptor.getName();
  const bool integer = descriptor.getKind() == UPSpecTypes::kInteger;
  if (AtEnd(pos)) {
    return Error(Place(pos, param.getKeywordToken()), {NeedsKey(integer), {name, Found(pos)}});
  }
  const Token& value = fTokens[pos];
  // Only number tokens are accepted, and for kInteger the token must also carry fIsInteger.
  if (value.fType != Token::kNumber || (integer && !value.fIsInteger)) {
    return Error(value, {NeedsKey(integer), {name, Describe(value)}});
  }
  // Example: with lower 1 inclusive and upper 10 exclusive, 1 is accepted and 10 is reported with
  // the text of the bounds.
  if (!WithinBounds(value.fNumber, descriptor)) {
    return Error(value, {"^1 must be ^2; found '^3'...",
                         {name,
                          ParserMessage::BoundsText(descriptor.getLower(), descriptor.getLowerOption(),
                                                    descriptor.getUpper(), descriptor.getUpperOption()),
                          value.fText}});
  }
  param.AddValue(value);
  ++pos;
  return true;
}

// "(name)" after the keyword, which may also stand alone when no "=" follows it.
bool SubcommandReader::ReadNewVarName(const ParamDescriptor& descriptor, ParamObj& param, std::size_t& pos,
                                      bool hadEquals) {
  const std::string& name = descriptor.getName();
  const Token& keyword = param.getKeywordToken();
  const bool open = pos < fTokens.size() && fTokens[pos].fType == Token::kOperator &&
                    fTokens[pos].fOperator == TokenSequenceBase::kLeftParen;
  if (!open) {
    // Without "=", nothing is consumed and the parameter is stored without a value; with "=", as
    // in "KEY = X", the missing "(" is an error.
    if (!hadEquals) return true;  // the keyword alone
    return Error(Place(pos, keyword), {"^1 needs a variable name in parentheses; found ^2...", {name, Found(pos)}});
  }
  ++pos;
  // Only an unquoted name is taken; a quoted string or a number after "(" is an error.
  if (pos >= fTokens.size() || fTokens[pos].fType != Token::kName) {
    return Error(Place(pos, keyword), {"^1: a variable name must follow '('; found ^2...", {name, Found(pos)}});
  }
  // The name becomes the parameter's single value.
  param.AddValue(fTokens[pos++]);
  if (pos >= fTokens.size() || fTokens[pos].fType != Token::kOperator ||
      fTokens[pos].fOperator != TokenSequenceBase::kRightParen) {
    return Error(Place(pos, keyword), {"^1: ')' must follow the variable name; found ^2...", {name, Found(pos)}});
  }
  ++pos;
  return true;
}

}  // namespace

UniversalParser::UniversalParser(VORN_TokenSequence& tokens, CommandSpec& spec, const CommandDescriptor& descriptor)
    : fTokens(tokens), fSpec(spec), fDescriptor(descriptor) {}

int UniversalParser::getCommandSpecifications() {
  const std::vector<Token>& tokens = fTokens.Tokens();
  // One message object names the command in every error of this call.
  const ParserMessage message(fDescriptor.getCommandName(), "");
  const std::string commandName = fDescriptor.getCommandName();
  const std::string upperName = UpperAscii(commandName);

  if (tokens.empty()) {
    message.Issue(Severity::kError, {"the command text is empty...", {}});
    return 1;
  }
  // The first token must be the command name, compared upper-case so the case as typed does not
  // matter.
  if (tokens[0].fType != Token::kName || tokens[0].fUpper != upperName) {
    message.Issue(Severity::kError, {"the command must begin with ^1; found ^2...", {commandName, Describe(tokens[0])}},
                  tokens[0].fLine, tokens[0].fColumn);
    return 1;
  }

  std::size_t pos = 1;
  // Tokens before the first slash belong to the leading subcommand, allowed only when the
  // descriptor has an unnamed subcommand.
  if (pos < tokens.size() && tokens[pos].fType != Token::kSlash) {
    const SubComDescriptor* leading = fDescriptor.findSubCom("");
    if (leading == nullptr) {
      message.Issue(Severity::kError,
                    {"^1 is not expected here: a subcommand begins with '/'...", {Describe(tokens[pos])}},
                    tokens[pos].fLine, tokens[pos].fColumn);
      return 1;
    }
    // The first token after the command name is recorded as the place where the leading subcommand
    // begins.
    SubComObj& target = fSpec.AddSubCom(SubComObj("", tokens[pos]));
    if (!SubcommandReader(tokens, *leading, target, message).Read(pos)) return 1;
  }

  while (pos < tokens.size()) {
    const Token& slash = tokens[pos++];  // the readers stop only at a slash
    // A slash must be followed by an unquoted name; a trailing slash is reported at the slash
    // itself.
    if (pos >= tokens.size() || tokens[pos].fType != Token::kName) {
      const Token& where = pos < tokens.size() ? tokens[pos] : slash;
      message.Issue(Severity::kError,
                    {"a subcommand name must follow '/'; found ^1...",
                     {pos < tokens.size() ? Describe(tokens[pos]) : std::string("the end of the command")}},
                    where.fLine, where.fColumn);
      return 1;
    }
    const Token& name = tokens[pos];
    // An empty upper name is not looked up, so the unnamed leading subcommand can never be reached
    // through a slash.
    const SubComDescriptor* descriptor = name.fUpper.empty() ? nullptr : fDescriptor.findSubCom(name.fUpper);
    if (descriptor == nullptr || descriptor->getName().empty()) {
      message.Issue(Severity::kError,
                    {"^1 is not a subcommand of ^2; expected one of ^3...",
                     {Describe(name), commandName, SubcommandList(fDescriptor)}},
                    name.fLine, name.fColumn);
      return 1;
    }
    // Each subcommand may appear once; a repeat is an error.
    if (fSpec.getSubComObj(descriptor->getName()) != nullptr) {
      message.Issue(Severity::kError, {"subcommand ^1 is given more than once...", {descriptor->getName()}}, name.fLine,
                    name.fColumn);
      return 1;
    }
    ++pos;
    // An "=" after the subcommand name is skipped, so "/NAME = KEY" reads as "/NAME KEY".
    if (pos < tokens.size() && tokens[pos].fType == Token::kEquals) ++pos;
    // Stored under the descriptor's name, not the text as typed.
    SubComObj& target = fSpec.AddSubCom(SubComObj(descriptor->getName(), name));
    if (!SubcommandReader(tokens, *descriptor, target, message).Read(pos)) return 1;
  }
  // Reached only when every subcommand read without error.
  return 0;
}
