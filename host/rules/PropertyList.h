#pragma once
// The comma-separated `Name=Value` lists that rule attributes hold, read with the reader the
// procedure uses (rulesyntax/RuleProperties.h): the first quote character of a list is its only one,
// quoted values are unquoted as a whole, `List` values are split at blanks outside quotes.
#include <string>
#include <string_view>
#include <vector>

#include "host/Status.h"
#include "host/output/MessageText.h"

namespace host::rules {

struct Property {
  std::string fName;                // as written, trimmed
  std::string fValue;               // unquoted (for `List`: the raw text)
  std::vector<std::string> fItems;  // `List` only, when split: its values, unquoted, empty ones dropped
};

// `rule_name` ("$VD.SRule[2]") prefixes messages. `split_lists`: whether `List` values are split
// into their items, a badly quoted item being an error; only standard rules have them, and the
// procedure ignores a `List` of any other list.
Result<std::vector<Property>> ParsePropertyList(std::string_view text, const std::string& rule_name, bool split_lists);

// The value of the last property of that name (without regard to case), or null.
const Property* FindProperty(const std::vector<Property>& properties, std::string_view name);

// The name among `known` closest to `name` by edit distance (letter case ignored), or "" when
// none is close enough to be a likely misspelling.
std::string NearestName(std::string_view name, const std::vector<std::string>& known);

// The warning for a property that no rule of its kind has, with `nearest` when there is one.
host::output::MessageText UnknownPropertyWarning(const std::string& where, const std::string& property,
                                                 const std::string& nearest);

}  // namespace host::rules
