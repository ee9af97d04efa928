#include "host/rules/FieldRuleSelection.h"

#include <fmt/format.h>

#include <algorithm>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>

#include "host/data/VornVarName.h"
#include "host/output/MessageText.h"

namespace host::rules {

namespace {

// Where the values of a keyword of the leading subcommand stand: tokens [fBegin, fEnd).
struct KeywordValues {
  bool fGiven = false;
  std::size_t fKeyword = 0;
  std::size_t fBegin = 0;
  std::size_t fEnd = 0;
};

struct LeadingSubcommand {
  KeywordValues fVariables;
  KeywordValues fIds;
  KeywordValues fRules;
  std::size_t fEnd = 0;  // the token after it: the first slash, or the end of the command
};

KeywordValues* Slot(LeadingSubcommand& leading, const Token& token) {
  if (token.fType != Token::kName) return nullptr;
  if (token.fUpper == "VARIABLES") return &leading.fVariables;
  if (token.fUpper == "ID") return &leading.fIds;
  if (token.fUpper == "CROSSVARRULES") return &leading.fRules;
  return nullptr;
}

// The leading subcommand split into its lists as the command parser splits it: a list runs up to
// the next keyword that cannot be one of its values (a variable may share a keyword's name). Empty
// when the parser would refuse it.
std::optional<LeadingSubcommand> ReadLeading(const std::vector<Token>& tokens) {
  LeadingSubcommand leading;
  std::size_t end = 1;
  while (end < tokens.size() && tokens[end].fType != Token::kSlash) ++end;
  leading.fEnd = end;
  auto equals_after = [&](std::size_t pos) { return pos + 1 < end && tokens[pos + 1].fType == Token::kEquals; };
  std::unordered_map<const KeywordValues*, std::size_t> last_with_equals;
  for (std::size_t pos = 1; pos < end; ++pos) {
    const KeywordValues* slot = Slot(leading, tokens[pos]);
    if (slot != nullptr && equals_after(pos)) last_with_equals[slot] = pos;
  }
  auto ends_list = [&](std::size_t pos, bool first_value) {
    const KeywordValues* slot = Slot(leading, tokens[pos]);
    if (slot == nullptr) return false;
    if (equals_after(pos)) return true;
    if (first_value || slot->fGiven) return false;
    const auto later = last_with_equals.find(slot);
    return later == last_with_equals.end() || later->second <= pos;
  };

  std::size_t pos = 1;
  while (pos < end) {
    KeywordValues* slot = Slot(leading, tokens[pos]);
    if (slot == nullptr || slot->fGiven) return std::nullopt;
    slot->fKeyword = pos++;
    if (pos < end && tokens[pos].fType == Token::kEquals) ++pos;
    slot->fBegin = pos;
    while (pos < end && !ends_list(pos, pos == slot->fBegin)) {
      if (tokens[pos].fType == Token::kEquals) return std::nullopt;
      ++pos;
    }
    if (pos == slot->fBegin) return std::nullopt;
    slot->fEnd = pos;
    slot->fGiven = true;
  }
  return leading;
}

bool IsTo(const Token& token) { return token.fType == Token::kName && token.fUpper == "TO"; }

// The variables a list names (names, ALL, first TO last in column order); empty when one of its
// words is no variable.
std::optional<std::vector<int>> ListedVariables(const std::vector<Token>& tokens, const KeywordValues& list,
                                                const host::Dataset& dataset) {
  std::vector<int> indices;
  if (!list.fGiven) return indices;
  auto find = [&](const Token& token) {
    return token.fType == Token::kName && !IsTo(token) ? dataset.Find(token.fText) : -1;
  };
  for (std::size_t pos = list.fBegin; pos < list.fEnd; ++pos) {
    const Token& token = tokens[pos];
    if (token.fType == Token::kOperator && token.fOperator == TokenSequenceBase::kAll) {
      for (int index = 0; index < dataset.ColumnCount(); ++index) indices.push_back(index);
      continue;
    }
    const int first = find(token);
    if (first < 0) return std::nullopt;
    if (pos + 1 < list.fEnd && IsTo(tokens[pos + 1])) {
      const int last = pos + 2 < list.fEnd ? find(tokens[pos + 2]) : -1;
      if (last < first) return std::nullopt;
      for (int index = first; index <= last; ++index) indices.push_back(index);
      pos += 2;
      continue;
    }
    indices.push_back(first);
  }
  return indices;
}

// What CROSSVARRULES selects: every rule, or some by number, written as numbers or as names.
struct RuleSelection {
  bool fAll = false;
  bool fNames = false;  // $VD.CRule[n] rather than n
  std::set<int> fNumbers;
};

std::optional<RuleSelection> SelectedRules(const std::vector<Token>& tokens, const KeywordValues& list) {
  RuleSelection selection;
  if (!list.fGiven) return selection;
  const auto is_integer = [&](std::size_t pos) {
    return tokens[pos].fType == Token::kNumber && tokens[pos].fIsInteger && tokens[pos].fNumber > 0;
  };
  const auto is_operator = [&](std::size_t pos, TokenSequenceBase::OperatorCode code) {
    return tokens[pos].fType == Token::kOperator && tokens[pos].fOperator == code;
  };
  if (list.fEnd - list.fBegin == 1 && is_operator(list.fBegin, TokenSequenceBase::kAll)) {
    selection.fAll = true;
    return selection;
  }
  if (tokens[list.fBegin].fType == Token::kNumber) {
    for (std::size_t pos = list.fBegin; pos < list.fEnd; ++pos) {
      if (!is_integer(pos)) return std::nullopt;
      selection.fNumbers.insert(static_cast<int>(tokens[pos].fNumber));
    }
    return selection;
  }
  selection.fNames = true;
  for (std::size_t pos = list.fBegin; pos < list.fEnd; pos += 4) {
    const bool name = pos + 4 <= list.fEnd && tokens[pos].fUpper == "$VD.CRULE" &&
                      is_operator(pos + 1, TokenSequenceBase::kLeftBracket) && is_integer(pos + 2) &&
                      is_operator(pos + 3, TokenSequenceBase::kRightBracket);
    if (!name) return std::nullopt;
    selection.fNumbers.insert(static_cast<int>(tokens[pos + 2].fNumber));
  }
  return selection;
}

// The tokens that select `rules`, at the place of `place` (where a message about them points).
std::vector<Token> RuleTokens(const std::vector<host::Dataset::FieldRule>& rules, bool names, const Token& place) {
  auto make = [&place](Token::Type type, const std::string& text) {
    Token token;
    token.fType = type;
    token.fText = text;
    token.fUpper = UpperAscii(text);
    token.fLine = place.fLine;
    token.fColumn = place.fColumn;
    return token;
  };
  auto bracket = [&](const char* text, TokenSequenceBase::OperatorCode code) {
    Token token = make(Token::kOperator, text);
    token.fOperator = code;
    return token;
  };
  std::vector<Token> tokens;
  for (const host::Dataset::FieldRule& rule : rules) {
    Token number = make(Token::kNumber, std::to_string(rule.fRule));
    number.fNumber = rule.fRule;
    number.fIsInteger = true;
    if (!names) {
      tokens.push_back(number);
      continue;
    }
    tokens.push_back(make(Token::kName, "$VD.CRule"));
    tokens.push_back(bracket("[", TokenSequenceBase::kLeftBracket));
    tokens.push_back(number);
    tokens.push_back(bracket("]", TokenSequenceBase::kRightBracket));
  }
  return tokens;
}

}  // namespace

std::vector<host::Dataset::FieldRule> AddFieldRules(host::syntax::CommandText& command, const host::Dataset& dataset) {
  // 1. The lists of the leading subcommand, as the command parser will read them.
  std::vector<Token>& tokens = command.fTokens;
  if (dataset.fFieldRules.empty() || tokens.empty()) return {};
  const std::optional<LeadingSubcommand> leading = ReadLeading(tokens);
  if (!leading || !leading->fVariables.fGiven) return {};
  const auto analysed = ListedVariables(tokens, leading->fVariables, dataset);
  const auto ids = ListedVariables(tokens, leading->fIds, dataset);
  const auto selected = SelectedRules(tokens, leading->fRules);
  if (!analysed || !ids || !selected || selected->fAll) return {};

  // 2. The analysis variables, as the command keeps them: identifiers and split variables are
  //    never analysed.
  std::set<int> variables(analysed->begin(), analysed->end());
  for (int index : *ids) variables.erase(index);
  for (int index : dataset.fSplitVars) variables.erase(index);

  // 3. Their field rules not selected yet, in rule order.
  std::vector<host::Dataset::FieldRule> added;
  std::set<int> taken = selected->fNumbers;
  for (const host::Dataset::FieldRule& rule : dataset.fFieldRules) {
    if (variables.count(dataset.Find(rule.fVariable)) == 0 || !taken.insert(rule.fRule).second) continue;
    added.push_back(rule);
  }
  if (added.empty()) return {};
  std::sort(added.begin(), added.end(), [](const auto& a, const auto& b) { return a.fRule < b.fRule; });

  // 4. Into the command: after the rules it selects, written as they are, or as a CROSSVARRULES
  //    list of its own at the end of the leading subcommand.
  const Token& place = tokens[leading->fVariables.fKeyword];
  std::vector<Token> inserted = RuleTokens(added, selected->fNames, place);
  std::size_t at = leading->fRules.fEnd;
  if (!leading->fRules.fGiven) {
    Token keyword = place;
    keyword.fType = Token::kName;
    keyword.fText = keyword.fUpper = "CROSSVARRULES";
    Token equals = place;
    equals.fType = Token::kEquals;
    equals.fText = equals.fUpper = "=";
    inserted.insert(inserted.begin(), {keyword, equals});
    at = leading->fEnd;
  }
  tokens.insert(tokens.begin() + static_cast<std::ptrdiff_t>(at), inserted.begin(), inserted.end());
  return added;
}

void NoteFieldRules(const std::vector<host::Dataset::FieldRule>& added) {
  if (added.empty()) return;
  std::string rules;
  for (const host::Dataset::FieldRule& rule : added) {
    rules += fmt::format("{}$VD.CRule[{}] ({})", rules.empty() ? "" : ", ", rule.fRule, rule.fLabel);
  }
  host::output::IssueMessage(host::output::Severity::kNote,
                             {"Constraints checked as cross-variable rules: ^1...", {rules}});
}

}  // namespace host::rules
