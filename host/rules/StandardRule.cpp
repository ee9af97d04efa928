/*
 * Turns a standard rule's property list into a StandardRule, puts its meaning into words, and
 * compiles it for one variable into a StandardRuleCheck that writes 1 (violation) or 0 for each
 * case. ParseStandardRule reads and validates the properties. Compile then checks that the rule's
 * type fits the variable, reads bounds and list values in that type, sorts the lists for binary
 * search and compiles the pattern. Evaluate runs NumericOutcome or StringOutcome on each case, and
 * both settle missing values by the flags before any other test.
 */
#include "host/rules/StandardRule.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "host/Printable.h"
#include "host/data/CivilTime.h"
#include "host/data/CommonArea.h"
#include "host/data/MCMissing.h"
#include "host/data/MissingValues.h"
#include "host/data/VornVarName.h"
#include "host/io/CsvValues.h"
#include "host/rules/DateFormat.h"
#include "host/rules/PropertyList.h"

namespace host::rules {

namespace {

// Built once on first call; ParseStandardRule compares these case-insensitively and also passes
// them to NearestName, so a new property must be added here or it draws an unknown-property
// warning.
const std::vector<std::string>& KnownProperties() {
  static const std::vector<std::string> kNames = {
      "Label",           "Description",       "Type",      "Format",        "Domain",
      "FlagUserMissing", "FlagSystemMissing", "FlagBlank", "Minimum",       "Maximum",
      "FlagUnlabeled",   "FlagNoninteger",    "List",      "CaseSensitive", "Pattern",
      "PatternLabel"};
  return kNames;
}

// Reads one rule's properties by name, prefixing errors with the rule's name; it keeps references
// to the property vector and the name, so it must not outlive them, as it does not inside
// ParseStandardRule.
class RuleReader {
 public:
  RuleReader(const std::vector<Property>& properties, const std::string& name) : fProperties(properties), fName(name) {}

  // An absent property and one with an empty value are treated alike; `out` is then left
  // untouched, so the caller's default stands.
  Status Text(const char* property, std::string& out, bool required) const {
    const Property* found = FindProperty(fProperties, property);
    if (found == nullptr || found->fValue.empty()) {
      if (required) return Status::Invalid(fmt::format("{}: no value for property {}", fName, property));
      return Status::Ok();
    }
    out = found->fValue;
    return Status::Ok();
  }

  // One of `words` (without regard to case); its index in `index`.
  Status Choice(const char* property, const std::vector<const char*>& words, int& index, bool required) const {
    // When the property has no value, `index` keeps what the caller put there; a match is
    // case-insensitive and yields the word's 0-based position.
    std::string value;
    VD_RETURN_IF_ERROR(Text(property, value, required));
    if (value.empty()) return Status::Ok();
    for (std::size_t k = 0; k < words.size(); ++k) {
      if (UpperAscii(value) == UpperAscii(words[k])) {
        index = static_cast<int>(k);
        return Status::Ok();
      }
    }
    std::string expected;
    for (std::size_t k = 0; k < words.size(); ++k) {
      // Builds the expected list; for {"Numeric", "String", "Date"} the separators are "", ", "
      // and " or ", giving "Numeric, String or Date".
      expected += fmt::format("{}{}", k == 0 ? "" : k + 1 == words.size() ? " or " : ", ", words[k]);
    }
    return Status::Invalid(
        fmt::format("{}: invalid value '{}' for property {} (expected {})", fName, value, property, expected));
  }

  Status Flag(const char* property, bool& flag, bool required) const {
    // Seeding `index` from the current flag makes a missing optional flag keep its default; "Yes"
    // is index 0 and so sets true.
    int index = flag ? 0 : 1;
    VD_RETURN_IF_ERROR(Choice(property, {"Yes", "No"}, index, required));
    flag = index == 0;
    return Status::Ok();
  }

 private:
  // References, not copies: both must stay alive while the reader is used.
  const std::vector<Property>& fProperties;
  const std::string& fName;
};

}  // namespace

// Only the bytes a–z change, so letters outside ASCII keep their case; `assign` replaces whatever
// `out` held, which lets a caller reuse one buffer across calls.
void UpperInto(std::string_view text, std::string& out) {
  out.assign(text);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
}

Result<StandardRule> ParseStandardRule(std::string_view text, const std::string& name,
                                       std::vector<host::output::MessageText>* warnings) {
  // 1. The property list.
  auto parsed = ParsePropertyList(text, name, /*split_lists=*/true);
  if (!parsed.ok()) return parsed.status();
  const std::vector<Property>& properties = *parsed;
  StandardRule rule;
  rule.fName = name;
  RuleReader reader(properties, name);

  // 2. Unknown names: a warning each, with the likely intended name.
  if (warnings != nullptr) {
    for (const Property& property : properties) {
      const auto& known = KnownProperties();
      const bool is_known = std::any_of(known.begin(), known.end(), [&](const std::string& k) {
        return UpperAscii(k) == UpperAscii(property.fName);
      });
      if (is_known) continue;
      const std::string nearest = NearestName(property.fName, known);
      warnings->push_back(UnknownPropertyWarning(name, property.fName, nearest));
    }
  }

  // 3. The properties, required ones in the order the procedure checks them.
  VD_RETURN_IF_ERROR(reader.Text("Label", rule.fLabel, /*required=*/true));
  int type = 0;
  VD_RETURN_IF_ERROR(reader.Choice("Type", {"Numeric", "String", "Date"}, type, /*required=*/true));
  // Choice gives a 0-based index while the enums start at 1: "String" is index 1 and becomes
  // ValueType::kString (2).
  rule.fType = static_cast<ValueType>(type + 1);
  int domain = 0;
  VD_RETURN_IF_ERROR(reader.Choice("Domain", {"Range", "List"}, domain, /*required=*/true));
  rule.fDomain = static_cast<Domain>(domain + 1);
  VD_RETURN_IF_ERROR(reader.Flag("FlagUserMissing", rule.fFlagUserMissing, /*required=*/true));
  VD_RETURN_IF_ERROR(reader.Flag("FlagSystemMissing", rule.fFlagSystemMissing, /*required=*/true));
  VD_RETURN_IF_ERROR(reader.Flag("FlagBlank", rule.fFlagBlank, /*required=*/true));
  // Format is required only for Date rules, because date bounds and list values are read with it
  // in Compile.
  VD_RETURN_IF_ERROR(reader.Text("Format", rule.fFormat, /*required=*/rule.fType == ValueType::kDate));
  VD_RETURN_IF_ERROR(reader.Text("Description", rule.fDescription, false));
  VD_RETURN_IF_ERROR(reader.Text("Minimum", rule.fMinimum, false));
  VD_RETURN_IF_ERROR(reader.Text("Maximum", rule.fMaximum, false));
  VD_RETURN_IF_ERROR(reader.Flag("FlagUnlabeled", rule.fFlagUnlabeled, false));
  VD_RETURN_IF_ERROR(reader.Flag("FlagNoninteger", rule.fFlagNoninteger, false));
  VD_RETURN_IF_ERROR(reader.Text("Pattern", rule.fPattern, false));
  VD_RETURN_IF_ERROR(reader.Text("PatternLabel", rule.fPatternLabel, false));
  // A Range rule must set a bound or one of the listed flags; with all flags "No" and no Minimum
  // or Maximum it is rejected.
  if (rule.fDomain == Domain::kRange) {
    const bool checks = rule.fFlagUserMissing || rule.fFlagSystemMissing || rule.fFlagBlank || rule.fFlagUnlabeled ||
                        rule.fFlagNoninteger || !rule.fMinimum.empty() || !rule.fMaximum.empty();
    if (!checks) {
      return Status::Invalid(
          fmt::format("{}: a Range rule checks nothing without Minimum, Maximum or one of the flags set to Yes", name));
    }
  } else {
    // CaseSensitive is required only for List rules and is read after the List itself is found
    // non-empty.
    const Property* list = FindProperty(properties, "List");
    if (list == nullptr || list->fItems.empty()) {
      return Status::Invalid(fmt::format("{}: no value for property List", name));
    }
    rule.fList = list->fItems;
    VD_RETURN_IF_ERROR(reader.Flag("CaseSensitive", rule.fCaseSensitive, /*required=*/true));
  }
  return rule;
}

// Joins the parts with ", " and the flagged kinds after "; ". For example, Minimum 0, Maximum 150
// and FlagSystemMissing Yes on a numeric rule give "numeric value from 0 to 150; system-missing
// values violate".
std::string DescribeStandardRule(const StandardRule& rule) {
  std::vector<std::string> parts;
  if (rule.fDomain == Domain::kRange) {
    if (!rule.fMinimum.empty() && !rule.fMaximum.empty()) {
      parts.push_back(fmt::format("from {} to {}", rule.fMinimum, rule.fMaximum));
    } else if (!rule.fMinimum.empty()) {
      parts.push_back(fmt::format("at least {}", rule.fMinimum));
    } else if (!rule.fMaximum.empty()) {
      parts.push_back(fmt::format("at most {}", rule.fMaximum));
    }
    if (rule.fFlagUnlabeled) parts.push_back("labelled values only");
    if (rule.fFlagNoninteger) parts.push_back("whole numbers only");
  } else {
    std::string list;
    for (const std::string& item : rule.fList) list += fmt::format("{}'{}'", list.empty() ? "" : ", ", item);
    // "(any case)" is added only for string lists that ignore case; numeric and date lists have no
    // case.
    const bool any_case = rule.fType == ValueType::kString && !rule.fCaseSensitive;
    parts.push_back(fmt::format("one of {}{}", list, any_case ? " (any case)" : ""));
  }
  if (!rule.fPattern.empty()) parts.push_back(fmt::format("matching /{}/", rule.fPattern));
  std::vector<std::string> flagged;
  if (rule.fFlagSystemMissing) flagged.push_back("system-missing");
  if (rule.fFlagUserMissing) flagged.push_back("user-missing");
  if (rule.fFlagBlank) flagged.push_back("blank");
  std::string text;
  for (const std::string& part : parts) text += (text.empty() ? "" : ", ") + part;
  if (!flagged.empty()) {
    std::string which;
    for (const std::string& f : flagged) which += (which.empty() ? "" : ", ") + f;
    text += fmt::format("{}{} values violate", text.empty() ? "" : "; ", which);
  }
  const char* type = rule.fType == ValueType::kNumeric  ? "numeric"
                     : rule.fType == ValueType::kString ? "string"
                                                        : "date";
  // A rule with no bounds, list, pattern or flags reads as "numeric value checked" (or string or
  // date).
  return fmt::format("{} value {}", type, text.empty() ? "checked" : text);
}

// A positive width means string; a numeric variable counts as date when its print format belongs
// to any date or time class.
ValueType TypeOfVariable(const host::VariableInfo& info) {
  if (info.fWidth > 0) return ValueType::kString;
  return host::TimeClassOf(info.fPrint.fType) == host::TimeClass::kNone ? ValueType::kNumeric : ValueType::kDate;
}

Result<std::unique_ptr<StandardRuleCheck>> StandardRuleCheck::Compile(const StandardRule& rule,
                                                                      const host::Column& column) {
  const host::VariableInfo& info = column.fInfo;
  std::unique_ptr<StandardRuleCheck> fp_check(new StandardRuleCheck());
  StandardRuleCheck& check = *fp_check;
  check.fRule = rule;
  static constexpr const char* kTypeNames[] = {"", "Numeric", "String", "Date"};
  const ValueType variable_type = TypeOfVariable(info);
  // A type mismatch fails before anything else is read; kTypeNames is indexed by the enum value
  // (1–3), so slot 0 is unused.
  if (variable_type != rule.fType) {
    return Status::Invalid(fmt::format("{}: Type={} does not fit variable {} (a {} variable)", rule.fName,
                                       kTypeNames[static_cast<int>(rule.fType)], info.fName,
                                       kTypeNames[static_cast<int>(variable_type)]));
  }
  // 1. Values written in the rule, read in the variable's type.
  auto read_number = [&rule](const std::string& text, const char* property, double& value) -> Status {
    // Blanks are trimmed before parsing, but the error message quotes the text as the rule wrote
    // it.
    const bool read = rule.fType == ValueType::kDate
                          ? ParseDateInFormat(host::io::TrimBlanks(text), rule.fFormat, value)
                          : host::io::ParseNumber(host::io::TrimBlanks(text), value);
    if (read) return Status::Ok();
    if (rule.fType == ValueType::kDate) {
      return Status::Invalid(
          fmt::format("{}: {} '{}' is not a date in the format {}", rule.fName, property, text, rule.fFormat));
    }
    return Status::Invalid(fmt::format("{}: {} '{}' is not a number", rule.fName, property, text));
  };
  // Numeric and date rules compare doubles: dates become numbers in the rule's Format, and both
  // lists are sorted because NumericOutcome looks values up with binary_search.
  if (rule.fType != ValueType::kString) {
    check.fHasMinimum = !rule.fMinimum.empty();
    check.fHasMaximum = !rule.fMaximum.empty();
    if (check.fHasMinimum) VD_RETURN_IF_ERROR(read_number(rule.fMinimum, "Minimum", check.fMinimum));
    if (check.fHasMaximum) VD_RETURN_IF_ERROR(read_number(rule.fMaximum, "Maximum", check.fMaximum));
    if (rule.fDomain == Domain::kList) {
      for (const std::string& item : rule.fList) {
        double value = 0;
        VD_RETURN_IF_ERROR(read_number(item, "List value", value));
        check.fNumberList.push_back(value);
      }
      std::sort(check.fNumberList.begin(), check.fNumberList.end());
    }
    for (const auto& [value, label] : info.fNumLabels) check.fLabelledNumbers.push_back(value);
    std::sort(check.fLabelledNumbers.begin(), check.fLabelledNumbers.end());
  } else {
    // Values lose their trailing blanks before they are compared, and so do the rule's own.
    check.fRule.fMinimum = std::string(host::WithoutTrailingBlanks(rule.fMinimum));
    check.fRule.fMaximum = std::string(host::WithoutTrailingBlanks(rule.fMaximum));
    // Keys are upper-cased unless the rule is case sensitive, matching the key StringOutcome
    // builds from each value.
    for (const std::string& item : rule.fList) {
      std::string key;
      if (rule.fCaseSensitive) {
        key = host::WithoutTrailingBlanks(item);
      } else {
        UpperInto(host::WithoutTrailingBlanks(item), key);
      }
      check.fStringList.push_back(std::move(key));
    }
    std::sort(check.fStringList.begin(), check.fStringList.end());
    for (const auto& [value, label] : info.fStrLabels)
      check.fLabelledStrings.emplace_back(host::WithoutTrailingBlanks(value));
    std::sort(check.fLabelledStrings.begin(), check.fLabelledStrings.end());
  }
  // 2. The pattern: a linear-time engine, so that no pattern can make a run hang.
  if (!rule.fPattern.empty()) {
    // A failed RE2 construction does not throw, so ok() is checked, and long patterns and messages
    // are shortened for the error text.
    check.fpPattern = std::make_unique<RE2>(rule.fPattern, PatternOptions());
    if (!check.fpPattern->ok()) {
      return Status::Invalid(fmt::format("{}: Pattern '{}' is not a valid pattern: {}", rule.fName,
                                         host::Excerpt(rule.fPattern), host::Excerpt(check.fpPattern->error())));
    }
  }
  return fp_check;
}

double StandardRuleCheck::NumericOutcome(const host::VariableInfo& info, double value) const {
  // Missing values are decided by the flags alone and never reach the list or bound tests.
  switch (host::MissingnessOf(info, value)) {
    case host::Missingness::kSystem: return fRule.fFlagSystemMissing ? 1 : 0;
    case host::Missingness::kUser: return fRule.fFlagUserMissing ? 1 : 0;
    case host::Missingness::kValue: break;
  }
  // A List rule returns after membership alone, so bounds, FlagUnlabeled and FlagNoninteger play
  // no part in it.
  if (fRule.fDomain == Domain::kList) {
    return std::binary_search(fNumberList.begin(), fNumberList.end(), value) ? 0 : 1;
  }
  if ((fHasMinimum && value < fMinimum) || (fHasMaximum && value > fMaximum)) return 1;
  if (fRule.fFlagUnlabeled && !std::binary_search(fLabelledNumbers.begin(), fLabelledNumbers.end(), value)) return 1;
  // FlagNoninteger applies to numeric rules only; with it set, 12.5 gives 1. With Minimum 0 and
  // Maximum 150, the value 151 gives 1 at the line above.
  if (fRule.fFlagNoninteger && fRule.fType == ValueType::kNumeric && std::trunc(value) != value) return 1;
  return 0;
}

double StandardRuleCheck::StringOutcome(const host::VariableInfo& info, std::string_view value,
                                        std::string& scratch) const {
  // Text that counts as system-missing is governed by FlagBlank, not by FlagSystemMissing.
  switch (host::MissingnessOfText(info, value)) {
    case host::Missingness::kSystem: return fRule.fFlagBlank ? 1 : 0;
    case host::Missingness::kUser: return fRule.fFlagUserMissing ? 1 : 0;
    case host::Missingness::kValue: break;
  }
  value = host::WithoutTrailingBlanks(value);
  // The pattern must match the whole stripped value, and it is tested before the list or range.
  if (fpPattern && !RE2::FullMatch(re2::StringPiece(value.data(), value.size()), *fpPattern)) return 1;
  if (fRule.fDomain == Domain::kList) {
    std::string_view key = value;
    if (!fRule.fCaseSensitive) {
      // `scratch` is the caller's buffer, reused from case to case so that upper-casing does not
      // need a fresh string each time.
      UpperInto(value, scratch);
      key = scratch;
    }
    return std::binary_search(fStringList.begin(), fStringList.end(), key) ? 0 : 1;
  }
  // Bounds compare bytes lexicographically: with Minimum "B", the value "Apple" sorts below it and
  // gives 1.
  if ((!fRule.fMinimum.empty() && value < std::string_view(fRule.fMinimum)) ||
      (!fRule.fMaximum.empty() && value > std::string_view(fRule.fMaximum))) {
    return 1;
  }
  if (fRule.fFlagUnlabeled && !std::binary_search(fLabelledStrings.begin(), fLabelledStrings.end(), value)) return 1;
  return 0;
}

// With logging off, a bad pattern's error reaches the caller only through RE2::error(), as Compile
// reports it.
RE2::Options PatternOptions() {
  RE2::Options options;
  options.set_log_errors(false);
  options.set_max_mem(kPatternMemoryBytes);
  return options;
}

// `outcome` must hold `cases` entries; numeric columns are never checked for a stop request.
void StandardRuleCheck::Evaluate(const host::Column& column, int32_t cases, double* outcome) const {
  const host::VariableInfo& info = column.fInfo;
  const auto n = static_cast<std::size_t>(cases);
  if (info.fWidth == 0) {
    const double* values = column.fNumbers.data();
    for (std::size_t row = 0; row < n; ++row) outcome[row] = NumericOutcome(info, values[row]);
    return;
  }
  // A pattern off the fast path may take a second for a few long texts: a stop request ends the
  // evaluation at the next text, the cases not reached no violation (the run that asked for the
  // stop reports none). The load costs nothing next to a match.
  const CmnGlobal& common = *pvGetCmnGlobal();
  std::string scratch;
  for (std::size_t row = 0; row < n; ++row) {
    // The stop request is checked only when a pattern exists; a stop writes 0 to every remaining
    // case and returns.
    if (fpPattern && common.StopRequested()) {
      std::fill(outcome + row, outcome + n, 0.0);
      return;
    }
    outcome[row] = StringOutcome(info, column.Text(static_cast<int32_t>(row)), scratch);
  }
}

}  // namespace host::rules
