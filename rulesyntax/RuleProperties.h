#pragma once
// The text of the rule attributes a dataset carries ($VD.SRule, $VD.CRule, $VD.SRuleRef): lists of
// comma-separated `Name=Value` properties, and the `$VD.SRule[n]` names by which a reference links
// to a standard rule. The procedure and the program's own rule evaluation both read them here, so
// that a rule cannot mean one thing to the one and another to the other. Standard library only:
// the procedure module compiles it in.
#include <string>
#include <string_view>
#include <vector>

namespace rulesyntax {

// What keeps a list, or one specification of it, from being read.
enum class PropertyError {
  kNone,
  kQuoteLeftOpen,     // the list ends inside quotes
  kEmptyName,         // nothing but blanks before the "="
  kQuoteInName,       // the list's quote character in a name
  kBadlyQuotedValue,  // a value holding the quote character that is not quoted as a whole
  kBadlyQuotedItem,   // the same for an item of a `List` value
};

// One `Name=Value` specification of a list.
struct PropertySpec {
  std::string fText;                // as written between its commas
  std::string fName;                // trimmed, as written
  std::string fValue;               // trimmed and unquoted; a `List` value trimmed only
  std::vector<std::string> fItems;  // of a `List` value, when lists are split: unquoted, empty ones dropped
  PropertyError fError = PropertyError::kNone;
};

struct PropertyListText {
  char fQuote = '\0';                           // the list's first ' or ", which alone quotes in it; '\0': none
  PropertyError fError = PropertyError::kNone;  // the list's own, or that of its last specification
  // In order, empty ones (",," and a trailing comma) skipped. Reading stops at the first
  // specification that cannot be read, which is then the last one here; a list that ends inside
  // quotes has none.
  std::vector<PropertySpec> fSpecs;
};

// Reads a property list. The quote character quotes values as a whole, a doubled one standing for
// one; `List` values are left whole unless `splitLists` (standard rules have them), when they are
// split at blanks outside quotes and each item is unquoted by itself.
PropertyListText ReadPropertyList(std::string_view text, bool splitLists);

// The working form of the first value in `spec` that is opened with the other quote character than
// the list's `quote`: its name, "=", and the value quoted with `quote`, any `quote` inside doubled.
// "" when there is no such value, or its quotes do not close.
std::string QuotedWorkingForm(std::string_view spec, char quote);

// n of "<prefix>[n]", the prefix compared without regard to case, n written in decimal digits and
// from 1 to INT_MAX; 0 for any other text.
int ParseRuleNumber(std::string_view name, std::string_view prefix);

}  // namespace rulesyntax
