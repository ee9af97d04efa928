/*
 * Turns variable references into column indices of a ProcedureDataSource, kept in fVars in the
 * order first named. ValidateVariables reads typed tokens (names, ALL and "first TO last" ranges),
 * SetVariables takes indices from the program, and ValidateAllVars takes every column.
 * ExcludeCommonVars and ValidateAllVars drop columns held by other lists. Messages go through
 * ParserMessage with the list's command, subcommand and keyword. CheckNewVariable and
 * NewVarNameByRoot test or build names for variables to be created, using the same name-form
 * rules.
 */
#include "host/syntax/VarSpecObj.h"

#include <algorithm>
#include <array>
#include <string_view>

#include <fmt/format.h>

#include "host/data/VORN_Variable.h"
#include "host/syntax/NameRules.h"
#include "host/syntax/ParserMessage.h"

using host::output::Severity;

namespace {

using host::syntax::IsNameChar;
using host::syntax::IsNameStart;
using host::syntax::kMaxNameBytes;

// Why `name` cannot name a variable, or empty when its form is fine.
host::output::MessageText NameFormProblem(const std::string& name) {
  // The checks run in a fixed order and the first one that fails gives the message; an empty
  // result means the form is fine.
  if (name.empty()) return {"a variable name is missing...", {}};
  // Length is counted in bytes, so a name with multi-byte characters reaches the limit in fewer
  // characters.
  if (name.size() > kMaxNameBytes) {
    return {"the variable name ^1 is longer than ^2 bytes...", {name, std::to_string(kMaxNameBytes)}};
  }
  if (!IsNameStart(name.front())) return {"the variable name ^1 must begin with a letter or one of @ # $...", {name}};
  for (char c : name) {
    if (!IsNameChar(c)) {
      return {"the variable name ^1 holds the character '^2'; a name may hold only letters, digits and _ . @ # $...",
              {name, std::string(1, c)}};
    }
  }
  if (name.back() == '.') return {"the variable name ^1 must not end with a period...", {name}};
  if (host::syntax::IsReservedWord(name)) return {"^1 is a reserved word and cannot name a variable...", {name}};
  return {};
}

// Names follow the order of `indices`, comma-separated.
std::string JoinNames(ProcedureDataSource& dataSource, const std::vector<int>& indices) {
  std::string text;
  for (int index : indices) {
    if (!text.empty()) text += ", ";
    text += dataSource.GetVariable(index).GetName().str();
  }
  return text;
}

}  // namespace

VarSpecObj::VarSpecObj(const std::string& keyword, const std::string& subcommand, const std::string& command,
                       ProcedureDataSource& dataSource, bool)
    : fKeyword(keyword), fSubcommand(subcommand), fCommand(command), fDataSource(dataSource) {}

VarSpecObj::VarSpecObj(ProcedureDataSource& dataSource) : fDataSource(dataSource) {}

// A new ParserMessage is built for each message; line and column 0 mean no place is given.
void VarSpecObj::Issue(host::output::Severity severity, const host::output::MessageText& message, int line,
                       int column) const {
  ParserMessage(fCommand, "").Issue(severity, message, line, column, fSubcommand, fKeyword);
}

// An explicit description wins over the keyword, and the generic text is used only when neither is
// set.
std::string VarSpecObj::Description() const {
  if (!fDescription.empty()) return fDescription;
  if (!fKeyword.empty()) return "named on " + fKeyword;
  return "used elsewhere in the command";
}

// `index` must lie in [0, ColumnCount) because it indexes `seen`; a repeat is an error only under
// kRepeatError and is otherwise dropped, keeping the first position.
bool VarSpecObj::Add(int index, const TokenInfoObj& token, UPSpecTypes::RepeatVarOptions option,
                     std::vector<char>& seen) {
  if (seen[static_cast<std::size_t>(index)]) {
    if (option == UPSpecTypes::kRepeatError) {
      Issue(Severity::kError,
            {"the variable ^1 is named more than once...", {fDataSource.GetVariable(index).GetName().str()}},
            token.getToken().fLine, token.getToken().fColumn);
      return false;
    }
    return true;
  }
  seen[static_cast<std::size_t>(index)] = 1;
  fVars.push_back(index);
  return true;
}

bool VarSpecObj::ValidateVariables(const std::vector<TokenInfoObj>& tokens, UPSpecTypes::RepeatVarOptions option) {
  // The list is cleared first and again on every failure, so a failed call leaves it empty.
  fVars.clear();
  const int n_columns = fDataSource.ColumnCount();
  std::vector<char> seen(static_cast<std::size_t>(n_columns), 0);
  auto fail = [&](const Token& where, const host::output::MessageText& message) {
    Issue(Severity::kError, message, where.fLine, where.fColumn);
    fVars.clear();
    return false;
  };
  // TO is recognized from its upper-case text, so "to" and "To" work too.
  auto is_to = [](const Token& token) { return token.fType == Token::kName && token.fUpper == "TO"; };
  // The index of a typed variable name, or -1 after reporting why it is none.
  auto find = [&](const Token& token) {
    // A number, a quoted string or a TO where a name is expected is reported; for "TO B" the
    // leading TO is reported.
    if (token.fType != Token::kName || is_to(token)) {
      fail(token, {"'^1' is not a variable name...", {token.fText}});
      return -1;
    }
    const int index = fDataSource.FindVarIndex(VornVarName(token.fText));
    // Example: "AGE." with no variable of that name gets the period message, while a lone "." gets
    // the plain "does not exist" message.
    if (index < 0 && token.fText.size() > 1 && token.fText.back() == '.') {
      // A period in the middle of a line is part of the name, not the end of the command.
      fail(token, {"'^1' is not a variable; a command ends with a period at the end of a line...", {token.fText}});
    } else if (index < 0) {
      fail(token, {"the variable ^1 does not exist in the dataset...", {token.fText}});
    }
    return index;
  };

  for (std::size_t pos = 0; pos < tokens.size(); ++pos) {
    const Token& token = tokens[pos].getToken();
    // ALL adds every column in order through Add, so "A ALL" under kRepeatError fails when ALL
    // reaches A again and the error is reported at the ALL token.
    if (token.fType == Token::kOperator && token.fOperator == TokenSequenceBase::kAll) {
      for (int index = 0; index < n_columns; ++index) {
        if (!Add(index, tokens[pos], option, seen)) {
          fVars.clear();
          return false;
        }
      }
      continue;
    }
    const int first = find(token);
    if (first < 0) return false;
    // Example: "A TO C" with A at column 1 and C at column 3 adds 1, 2 and 3, and `pos` then skips
    // TO and C; repeats in a range are reported at C.
    if (pos + 1 < tokens.size() && is_to(tokens[pos + 1].getToken())) {
      if (pos + 2 >= tokens.size()) {
        return fail(tokens[pos + 1].getToken(), {"TO must be followed by the last variable of the range...", {}});
      }
      const Token& last_token = tokens[pos + 2].getToken();
      const int last = find(last_token);
      if (last < 0) return false;
      if (last < first) {
        return fail(last_token, {"the range ^1 TO ^2 is backwards: ^2 comes before ^1 in the dataset...",
                                 {token.fText, last_token.fText}});
      }
      for (int index = first; index <= last; ++index) {
        if (!Add(index, tokens[pos + 2], option, seen)) {
          fVars.clear();
          return false;
        }
      }
      pos += 2;
      continue;
    }
    if (!Add(first, tokens[pos], option, seen)) {
      fVars.clear();
      return false;
    }
  }
  return true;
}

void VarSpecObj::SetVariables(const std::vector<int>& indices, UPSpecTypes::RepeatVarOptions /*option*/) {
  // Indices come from the program, not from typed names: repeats and indices outside the data
  // source are dropped, whatever the option.
  fVars.clear();
  const int n_columns = fDataSource.ColumnCount();
  // The count is clamped at zero so a negative count cannot size the vector.
  std::vector<char> seen(static_cast<std::size_t>(std::max(n_columns, 0)), 0);
  for (int index : indices) {
    if (index < 0 || index >= n_columns || seen[static_cast<std::size_t>(index)]) continue;
    seen[static_cast<std::size_t>(index)] = 1;
    fVars.push_back(index);
  }
}

// Each other list is applied in turn, skipping null and this list itself; remaining variables keep
// their order, and each list that removed something gets its own warning naming its description.
void VarSpecObj::ExcludeCommonVars(const std::vector<const VarSpecObj*>& lists, UPSpecTypes::MessageLevels level) {
  for (const VarSpecObj* list : lists) {
    if (list == nullptr || list == this) continue;
    std::vector<int> removed;
    std::vector<int> kept;
    for (int index : fVars) {
      (list->IsValidVariable(index) ? removed : kept).push_back(index);
    }
    if (removed.empty()) continue;
    fVars.swap(kept);
    if (level == UPSpecTypes::kWarnRemoved) {
      Issue(Severity::kWarning, {"removed from the list because they are ^1: ^2...",
                                 {list->Description(), JoinNames(fDataSource, removed)}});
    }
  }
}

// Columns are taken in order and one is left out when any other list holds it; the result is false
// whenever none remains, with a warning only under kWarnRemoved.
bool VarSpecObj::ValidateAllVars(const std::vector<const VarSpecObj*>& lists, UPSpecTypes::MessageLevels level) {
  fVars.clear();
  const int n_columns = fDataSource.ColumnCount();
  for (int index = 0; index < n_columns; ++index) {
    bool excluded = false;
    for (const VarSpecObj* list : lists) {
      if (list != nullptr && list != this && list->IsValidVariable(index)) {
        excluded = true;
        break;
      }
    }
    if (!excluded) fVars.push_back(index);
  }
  if (fVars.empty() && level == UPSpecTypes::kWarnRemoved) {
    Issue(Severity::kWarning, {"no variable remains for the list...", {}});
  }
  return !fVars.empty();
}

// A linear search, so the cost grows with the length of the list.
bool VarSpecObj::IsValidVariable(int index) const {
  return std::find(fVars.begin(), fVars.end(), index) != fVars.end();
}

// Returns -1 when usable, 1 for a bad form and 2 when the name already exists; existence is
// checked only for a well-formed name, and the message goes to the place set by SetMessagePlace.
int VarSpecObj::CheckNewVariable(const VornVarName& name) {
  host::output::MessageText problem = NameFormProblem(name.str());
  int code = 1;
  if (problem.empty() && fDataSource.FindVarIndex(name) >= 0) {
    problem = {"a variable named ^1 already exists in the dataset...", {name.str()}};
    code = 2;
  }
  if (problem.empty()) return -1;
  Issue(Severity::kError, problem, fLine, fColumn);
  return code;
}

VornVarName VarSpecObj::NewVarNameByRoot(const VornVarName& root) {
  auto usable = [&](const std::string& name) {
    return NameFormProblem(name).empty() && fDataSource.FindVarIndex(VornVarName(name)) < 0;
  };
  // An empty root gives an empty result.
  if (root.empty()) return {};
  if (usable(root.str())) return root;
  // Among root_1 ... root_(n+1) at least one is free when the dataset has n variables.
  const int n_tries = fDataSource.ColumnCount() + 1;
  for (int k = 1; k <= n_tries; ++k) {
    const std::string suffix = "_" + std::to_string(k);
    std::string base = root.str();
    // The root is shortened so that root plus suffix fits the byte limit; with suffix "_12" the
    // root keeps kMaxNameBytes minus 3 bytes.
    if (base.size() + suffix.size() > kMaxNameBytes) {
      base.resize(kMaxNameBytes - suffix.size());
      // Do not cut a multi-byte character in two.
      while (!base.empty() && (static_cast<unsigned char>(base.back()) & 0xC0) == 0x80) base.pop_back();
      // After the loop a lead byte stays at the back whenever the cut fell inside or right after a
      // multi-byte character, and that lead byte is removed too.
      if (!base.empty() && static_cast<unsigned char>(base.back()) >= 0xC0) base.pop_back();
    }
    const std::string candidate = base + suffix;
    // usable also checks the form, so a root such as "1x" that breaks the first-character rule
    // makes every "1x_k" fail too and the result is empty.
    if (usable(candidate)) return VornVarName(candidate);
  }
  return {};
}

bool IsCatVar(int index, ProcedureDataSource& dataSource) {
  // An index outside the data source is not categorical and no variable is looked up.
  if (index < 0 || index >= dataSource.ColumnCount()) return false;
  const int level = dataSource.GetVariable(index).GetMeasurementLevel();
  return level == host::kNominal || level == host::kOrdinal;
}
