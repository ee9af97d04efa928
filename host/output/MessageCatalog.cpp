/*
 * Maps short message keys, texts ending in "...", to the complete English sentences shown to the
 * user, keeping each key's placeholders in its text. The pairs live in a constant array of string
 * views. On the first lookup, that array is copied once into a hash map. IsMessageKey decides
 * whether a text is a key at all. FindCatalogText looks a key up exactly. TranslateText picks
 * among the catalogue sentence, the key trimmed of its trailing dots, and the text unchanged.
 * CatalogKeys lists the keys straight from the array, in array order, without building the map.
 */
#include "host/output/MessageCatalog.h"

#include <string_view>
#include <unordered_map>

namespace host::output {

namespace {

// One key and its sentence. Both views point at string literals, so the whole table is a constant
// with static storage and needs no allocation or construction before the map is built.
struct CatalogEntry {
  // Matched byte for byte, including the trailing dots and any blank before them. "Empty ..." and
  // "Empty..." are different keys, as are keys that differ only in letter case.
  std::string_view fKey;
  // Still holds the raw ^k, %k and [..]N placeholders. Nothing here substitutes arguments; that
  // happens wherever the returned sentence is rendered with its arguments.
  std::string_view fText;
};

// Keys exactly as the procedure passes them; texts keep every placeholder of their key.
constexpr CatalogEntry kCatalog[] = {
    // Command checks.
    {"No rule tables displayed...",
     "No rule tables are displayed: rule summaries or a case report were requested, but no "
     "single-variable rule is linked to an analysis variable and no cross-variable rule was "
     "selected."},
    {"Invalid custom rule index ^1...",
     "Invalid custom rule index ^1 in CROSSVARRULES: custom rule indices start at 1."},
    {"Syntax error for custom rule at the text ^1...",
     "Syntax error in a custom rule name of CROSSVARRULES at the text ^1. Custom rules are named "
     "as $VD.CRule[n]."},
    {"Syntax error for custom rule after the text ^1...",
     "Syntax error in a custom rule name of CROSSVARRULES: the name is incomplete after the text "
     "^1. Custom rules are named as $VD.CRule[n]."},
    {"No variables for empty case check...",
     "No variables are left for the empty case check once split, identifier and rule outcome "
     "variables are set aside; the analysis variables, if any, are checked instead."},

    // Rule parsing.
    {"No value for property ^1, standard rule ^2 ...",
     "Property ^1 of standard rule ^2 has no value, but a value is required."},
    {"No value for property ^1, custom rule ^2 ...",
     "Property ^1 of custom rule ^2 has no value, but a value is required."},
    {"No value for property ^1, rule reference ^2, variable ^3 ...",
     "Property ^1 of rule reference ^2 of variable ^3 has no value, but a value is required."},
    {"Invalid value ^1 for property ^2, standard rule ^3 ...",
     "The value ^1 is not allowed for property ^2 of standard rule ^3."},
    {"Invalid value ^1 for property ^2, custom rule ^3 ...",
     "The value ^1 is not allowed for property ^2 of custom rule ^3."},
    {"Invalid link ^1, rule reference ^2, variable ^3 ...",
     "Rule reference ^2 of variable ^3 links to ^1, which is not an existing standard rule of the "
     "form $VD.SRule[n]."},
    {"Invalid outcome variable ^1, custom rule ^2 ...",
     "The outcome variable ^1 of custom rule ^2 is not valid: it must be an existing numeric "
     "variable marked as a rule outcome variable."},
    {"Invalid outcome variable ^1, rule reference ^2, variable ^3 ...",
     "The outcome variable ^1 of rule reference ^2 of variable ^3 is not valid: it must be an "
     "existing numeric variable, other than the analysis variable, marked as a rule outcome "
     "variable."},
    {"Unbalanced quotes for standard rule ^1 ...", "Standard rule ^1 has unbalanced quotes."},
    {"Unbalanced quotes for custom rule ^1 ...", "Custom rule ^1 has unbalanced quotes."},
    {"Unbalanced quotes for rule reference ^1, variable ^2 ...",
     "Rule reference ^1 of variable ^2 has unbalanced quotes."},
    {"Empty name for property, standard rule ^1 ...", "Standard rule ^1 has a property without a name."},
    {"Empty name for property, custom rule ^1 ...", "Custom rule ^1 has a property without a name."},
    {"Empty name for property, rule reference ^1, variable ^2 ...",
     "Rule reference ^1 of variable ^2 has a property without a name."},
    {"Invalid type ^1 for analysis variable ^2, standard rule ^3 ...",
     "Standard rule ^3 is of type ^1, which does not match the type of analysis variable ^2."},
    {"Quote hint for rule ^1: write ^2, quoting with ^3 ...",
     "Rule ^1 quotes its values with ^3, the first quote character of its list, and the other quote "
     "character is an ordinary one there: write ^2, with that quote character doubled inside the value."},

    // Rules the host evaluates before a command.
    {"Rule ^1 is not valid: ^2 ...", "Rule ^1 is not valid: ^2"},
    {"Rule ^1 is not evaluated: ^2 ...", "Rule ^1 is not evaluated: ^2"},
    {"Rule ^1 is set aside: ^2 ...", "Rule ^1 is not valid, so the default check runs without it: ^2"},
    {"^1: unknown property ^2 is ignored ...", "^1: unknown property '^2' is ignored"},
    {"^1: unknown property ^2 is ignored; did you mean ^3? ...",
     "^1: unknown property '^2' is ignored; did you mean '^3'?"},
    {"^1 disagrees with rule ^2 in ^3 case ...",
     "^1 disagrees with rule ^2 in ^3 case; the stored values are used (--evaluate-rules recomputes them)"},
    {"^1 disagrees with rule ^2 in ^3 cases ...",
     "^1 disagrees with rule ^2 in ^3 cases; the stored values are used (--evaluate-rules recomputes them)"},

    // Rule set checks.
    {"Outcome variable ^1 is used twice for analysis variable ^2 ...",
     "The outcome variable ^1 is used by two rules of analysis variable ^2; each rule needs its "
     "own outcome variable."},
    {"Outcome variable ^1 is used for analysis variables ^2 and ^3 ...",
     "The outcome variable ^1 is used by rules of both analysis variables ^2 and ^3; each rule "
     "needs its own outcome variable."},
    {"Custom rule ^1 does not exist ...", "The custom rule ^1 does not exist in the dataset."},
    {"IDCHECKS ^1 without ID ...",
     "/IDCHECKS ^1 does nothing without identifier variables; name them with ID= on the first "
     "line of the command."},
    {"SAVE ^1 without ID ...",
     "/SAVE ^1 saves nothing without identifier variables; name them with ID= on the first line "
     "of the command."},
    {"SAVE RULEVIOLATIONS without rules ...",
     "/SAVE RULEVIOLATIONS saves nothing: no single-variable rule is linked to an analysis "
     "variable and no cross-variable rule was selected."},
    {"Outcome variable ^1 is used for analysis variable ^2 and custom rule ^3 ...",
     "The outcome variable ^1 is used both by a rule of analysis variable ^2 and by custom rule "
     "^3; each rule needs its own outcome variable."},
    {"Outcome variable ^1 is used for custom rules ^2 and ^3 ...",
     "The outcome variable ^1 is used by both custom rules ^2 and ^3; each rule needs its own "
     "outcome variable."},
    {"Label ^1 is used for rules ^2 and ^3 ...",
     "The label ^1 is used by both rules ^2 and ^3; rule labels must be unique, regardless of "
     "case."},

    // Saved variables: labels and value labels.
    {"Empty Case Indicator ...", "Empty Case Indicator"},
    {"Non-empty ...", "Non-empty"},
    {"Empty ...", "Empty"},
    {"Incomplete Identifiers Indicator ...", "Incomplete Identifiers Indicator"},
    {"Complete ...", "Complete"},
    {"Incomplete ...", "Incomplete"},
    {"Duplicate Identifiers Group ...", "Duplicate Identifiers Group"},
    {"DuplicateId Group ...", "Duplicate Identifiers Group"},
    {"Unique ...", "Unique"},
    {"Group ^1 ...", "Group ^1"},
    {"Total Count of Validation Rule Violations ...", "Total Count of Validation Rule Violations"},

    // A command that could not run to its end. The texts are the ones shown before the
    // catalogue held them.
    {"Not enough memory to run the command...", "Not enough memory to run the command"},
    {"The command stopped on an internal error: ^1...", "The command stopped on an internal error: ^1"},

    // Tables and notes.
    {"Cases with all variables with exceptions missing or blank...",
     "Cases in which every variable is missing or blank, apart from split, identifier and rule "
     "outcome variables."},
    {"Cases with analysis variables missing or blank...",
     "Cases in which every analysis variable is missing or blank."},
    {"Split [%1 = %2:,^1 = ^2:]1 output not displayed ...",
     "Some requested output for the split [%1 = %2:, ^1 = ^2:]1 is not displayed because there "
     "is nothing to report."},
    {"Some output not displayed ...", "Some requested output is not displayed because there is nothing to report."},
    {"Split [%1 = %2:,^1 = ^2:]1 violations less ^2 ...",
     "The Case Report for the split [%1 = %2:, ^1 = ^2:]1 is not displayed because no case has "
     "^2 or more rule violations."},
    {"Case Report not displayed violations less than ^1 ...",
     "The Case Report is not displayed because no case has ^1 or more rule violations."},
    {"More than ^1 cases with violations in splits. ^2 displayed...",
     "More than ^1 cases in this split have rule violations; only the first ^2 are displayed."},
    {"More than ^1 cases with violations. ^2 displayed...",
     "More than ^1 cases have rule violations; only the first ^2 are displayed."},
    {"The number of variables follows...",
     "The number in parentheses after each rule is the number of variables on which the case "
     "violates that rule."},
    {"Only first 25 cases displayed...", "Only the first 25 cases with these identifier values are displayed."},

    // The host's and the program's own, where the text is more than its key.
    {"No cases in the active dataset...", "The active dataset has no cases, so there is nothing to validate."},
    {"No variables in the active dataset...",
     "The active dataset has no variables, so no cases can be selected for this command."},
    {"Default check ran...",
     "No syntax was given, so the default check ran: the command above. Copy it into a .vds file and pass it with "
     "--syntax to change it."},
    {"Default check ran for unique keys ^1...",
     "No syntax was given, so the default check ran: the command above finds the cases that share a value of ^1, "
     "which the data package declares unique. Copy it into a .vds file and pass it with --syntax to change it."},
    {"Constraints checked as cross-variable rules: ^1...",
     "The analysis variables' constraints that no single-variable rule can state are checked as cross-variable "
     "rules: ^1."},
    {"Every predictor excluded...", "Every predictor was excluded by the screening checks; nothing was ranked."},
    {"Every ^1 predictor excluded, none ranked by ^2...",
     "Every ^1 predictor was excluded by the screening checks; none was ranked by ^2."},
    {"Fewer predictors remain...", "Fewer predictors than requested remain after the screening checks."},
    {"Ranking ended with a warning...", "The ranking ended with a warning."},
    {"Scale predictors ^1 not ranked by Cramer's V and lambda...",
     "Cramer's V and asymmetric lambda rank categorical predictors only: the categorical predictors are ranked by "
     "them as a set of their own, and the scale predictors (^1) are not ranked by them."},
    {"Scale predictors ^1 not ranked by Cramer's V...",
     "Cramer's V ranks categorical predictors only: the categorical predictors are ranked by it as a set of their "
     "own, and the scale predictors (^1) are not ranked by it."},
    {"Scale predictors ^1 not ranked by lambda...",
     "Asymmetric lambda ranks categorical predictors only: the categorical predictors are ranked by it as a set of "
     "their own, and the scale predictors (^1) are not ranked by it."},
    {"Scale predictors ^1 left out: Cramer's V and lambda only...",
     "Cramer's V and asymmetric lambda rank categorical predictors only: the categorical predictors are ranked by "
     "them as a set of their own, and the scale predictors (^1) are not ranked by them; no other criterion was "
     "asked for, so the table leaves them out."},
    {"Scale predictors ^1 left out: Cramer's V only...",
     "Cramer's V ranks categorical predictors only: the categorical predictors are ranked by it as a set of their "
     "own, and the scale predictors (^1) are not ranked by it; no other criterion was asked for, so the table "
     "leaves them out."},
    {"Scale predictors ^1 left out: lambda only...",
     "Asymmetric lambda ranks categorical predictors only: the categorical predictors are ranked by it as a set of "
     "their own, and the scale predictors (^1) are not ranked by it; no other criterion was asked for, so the "
     "table leaves them out."},
};

// Builds the lookup map once, on the first call, through a function-local static filled by an
// immediately invoked lambda. The language makes that first initialisation happen once even if
// several threads call at the same time. The map holds its own std::string copies and is const and
// never erased from, so pointers to its values stay valid until the program ends.
const std::unordered_map<std::string, std::string>& Catalog() {
  static const std::unordered_map<std::string, std::string> catalog = [] {
    std::unordered_map<std::string, std::string> map;
    // emplace does not overwrite. If the array held a key twice, the map would keep the first
    // entry's text, while CatalogKeys would still list the key twice.
    for (const CatalogEntry& entry : kCatalog) map.emplace(entry.fKey, entry.fText);
    return map;
  }();
  // Returned by reference, so lookups never copy the map.
  return catalog;
}

}  // namespace

// A key is any text of at least three characters whose last three are ASCII dots. For example,
// "Empty ..." and "..." are keys, while "ab" and "Done." are not. A single Unicode ellipsis
// character does not count.
bool IsMessageKey(const std::string& text) { return text.size() >= 3 && text.compare(text.size() - 3, 3, "...") == 0; }

// Exact lookup with no trimming or case folding. The result points into the static map, so the
// caller may keep it but must not free it. Null means the catalogue has no entry; a key that
// differs only by a blank before its dots also gives null.
const std::string* FindCatalogText(const std::string& key) {
  const auto& catalog = Catalog();
  auto found = catalog.find(key);
  return found == catalog.end() ? nullptr : &found->second;
}

// Resolves in three steps, in this order. First, a catalogued key gives its sentence. Second, a
// text that is not a key comes back unchanged. Third, an uncatalogued key loses every trailing dot
// and blank. Trying the catalogue first means a catalogued key never reaches the trimming, so its
// own wording is never cut.
std::string TranslateText(const std::string& key) {
  if (const std::string* text = FindCatalogText(key)) return *text;
  if (!IsMessageKey(key)) return key;
  // Trims any run of '.' and ' ' characters at the end, not just the three dots. For example,
  // "Disk full ..." gives 'l' at index 8 and returns "Disk full". "v1.2. ..." keeps only "v1.2",
  // so a period that belonged to the text is lost too.
  std::size_t end = key.find_last_not_of(". ");
  // A key made of nothing but dots and blanks, such as "..." or " ...", has no other character, so
  // it becomes the empty string.
  return end == std::string::npos ? std::string() : key.substr(0, end + 1);
}

// Reads the constant array rather than the map, so the order is the array's. Calling it does not
// build the map. Each call returns a fresh vector of copies.
std::vector<std::string> CatalogKeys() {
  std::vector<std::string> keys;
  for (const CatalogEntry& entry : kCatalog) keys.emplace_back(entry.fKey);
  return keys;
}

}  // namespace host::output
