/*
 * Builds the list of rule applications a dataset carries. Each non-empty `$VD.SRuleRef` element of
 * a variable becomes a standard application: its reference is parsed first, then the `$VD.SRule`
 * element it names. Each non-empty `$VD.CRule` element becomes a cross-variable application. Both
 * builders fill what they can and record the first problem in `fProblem` instead of failing, so
 * collecting never stops early. Property names outside each kind's known list become warnings
 * carrying a nearest-name suggestion.
 */
#include "host/rules/RuleCatalog.h"

#include <fmt/format.h>

#include <algorithm>

#include "host/data/VornVarName.h"
#include "host/rules/PropertyList.h"
#include "rulesyntax/RuleProperties.h"

namespace host::rules {

namespace {

// The property names each kind accepts; any other name is warned about, not rejected.
const std::vector<std::string> kReferenceProperties = {"Rule", "OutcomeVar"};
const std::vector<std::string> kCrossProperties = {"Label", "Expression", "OutcomeVar"};

// Names are compared without regard to case, and the suggestion comes from the same list. For
// example, "Rul" has length 3, so the threshold is min(3, max(1, 1)) + 1 = 2; its distance to
// "RULE" is 1, so the warning suggests "Rule".
void WarnUnknown(const std::vector<Property>& properties, const std::vector<std::string>& known,
                 const std::string& where, std::vector<host::output::MessageText>& warnings) {
  for (const Property& property : properties) {
    const std::string upper = UpperAscii(property.fName);
    if (std::any_of(known.begin(), known.end(), [&](const std::string& k) { return UpperAscii(k) == upper; })) continue;
    const std::string nearest = NearestName(property.fName, known);
    warnings.push_back(UnknownPropertyWarning(where, property.fName, nearest));
  }
}

// FindProperty searches from the end, so the last property of that name wins; an absent one gives
// "", which the callers treat as a missing value.
std::string ValueOf(const std::vector<Property>& properties, const char* name) {
  const Property* found = FindProperty(properties, name);
  return found == nullptr ? std::string() : found->fValue;
}

// `reference` is the 1-based number j of the element in the variable's `$VD.SRuleRef`. `rules` is
// null when the file has no `$VD.SRule`.
RuleApplication StandardApplication(const host::Dataset& dataset, int variable, int reference, const std::string& text,
                                    const host::AttributeArray* rules) {
  RuleApplication rule;
  rule.fVariable = variable;
  rule.fReferenceName = fmt::format("$VD.SRuleRef[{}]", reference);
  const std::string where = fmt::format("variable {}: {}", dataset.At(variable).fInfo.fName, rule.fReferenceName);
  rule.fWhere = where;
  rule.fShownName = fmt::format("{} of variable {}", rule.fReferenceName, dataset.At(variable).fInfo.fName);
  // 1. The reference: which rule, which outcome variable.
  auto properties = ParsePropertyList(text, where, /*split_lists=*/false);
  if (!properties.ok()) {
    rule.fProblem = properties.status();
    return rule;
  }
  WarnUnknown(*properties, kReferenceProperties, where, rule.fWarnings);
  rule.fOutcomeName = ValueOf(*properties, "OutcomeVar");
  const std::string link = ValueOf(*properties, "Rule");
  rule.fRuleNumber = rulesyntax::ParseRuleNumber(link, "$VD.SRule");
  // When both values are empty, Rule is the one reported.
  if (link.empty() || rule.fOutcomeName.empty()) {
    rule.fProblem =
        Status::Invalid(fmt::format("{}: no value for property {}", where, link.empty() ? "Rule" : "OutcomeVar"));
    return rule;
  }
  // The bounds test runs before the index. A null `rules` gives count 0, so every number fails and
  // `*rules` is never read. For example, Rule=$VD.SRule[3] against two elements reports "the
  // dataset has 2 elements". An empty element also counts as naming no rule.
  const auto count = rules == nullptr ? 0 : static_cast<int>(rules->size());
  if (rule.fRuleNumber < 1 || rule.fRuleNumber > count ||
      (*rules)[static_cast<std::size_t>(rule.fRuleNumber - 1)].empty()) {
    rule.fProblem = Status::Invalid(fmt::format("{}: Rule={} names no standard rule (the dataset has {} {})", where,
                                                link, count, count == 1 ? "element" : "elements"));
    // Resetting to 0 keeps `fRuleNumber` at 0, and `fRuleName` stays empty, for a reference that
    // names no usable rule.
    rule.fRuleNumber = 0;
    return rule;
  }
  // 2. The standard rule it links to.
  rule.fRuleName = fmt::format("$VD.SRule[{}]", rule.fRuleNumber);
  // Warnings from parsing the standard rule land in the same list as the reference's own.
  auto standard =
      ParseStandardRule((*rules)[static_cast<std::size_t>(rule.fRuleNumber - 1)], rule.fRuleName, &rule.fWarnings);
  if (!standard.ok()) {
    rule.fProblem = standard.status();
    return rule;
  }
  // The label is read before `standard` is moved from.
  rule.fLabel = standard->fLabel;
  rule.fStandard = std::move(standard).value();
  return rule;
}

// `number` is the 1-based element number in `$VD.CRule`.
RuleApplication CrossApplication(int number, const std::string& text) {
  RuleApplication rule;
  rule.fKind = RuleKind::kCrossVariable;
  rule.fRuleNumber = number;
  rule.fRuleName = fmt::format("$VD.CRule[{}]", number);
  rule.fWhere = rule.fRuleName;
  rule.fShownName = rule.fRuleName;
  auto properties = ParsePropertyList(text, rule.fRuleName, /*split_lists=*/false);
  if (!properties.ok()) {
    rule.fProblem = properties.status();
    return rule;
  }
  WarnUnknown(*properties, kCrossProperties, rule.fRuleName, rule.fWarnings);
  rule.fLabel = ValueOf(*properties, "Label");
  rule.fExpression = ValueOf(*properties, "Expression");
  rule.fOutcomeName = ValueOf(*properties, "OutcomeVar");
  // Checks run in the order Label, Expression, OutcomeVar. Only the first empty one is reported,
  // and the values already read stay in the rule.
  for (const auto& [value, name] : {std::pair{&rule.fLabel, "Label"}, std::pair{&rule.fExpression, "Expression"},
                                    std::pair{&rule.fOutcomeName, "OutcomeVar"}}) {
    if (value->empty()) {
      rule.fProblem = Status::Invalid(fmt::format("{}: no value for property {}", rule.fRuleName, name));
      break;
    }
  }
  return rule;
}

}  // namespace

// Element k of an array becomes number k + 1. Empty elements are skipped but still use up a
// number. The `$VD.SRule` array is looked up once and shared by every variable.
std::vector<RuleApplication> CollectRuleApplications(const host::Dataset& dataset) {
  std::vector<RuleApplication> rules;
  const host::AttributeArray* standard = host::FindAttribute(dataset.fFileAttributes, "$VD.SRule");
  for (int variable = 0; variable < dataset.ColumnCount(); ++variable) {
    const host::AttributeArray* references =
        host::FindAttribute(dataset.At(variable).fInfo.fAttributes, "$VD.SRuleRef");
    if (references == nullptr) continue;
    for (std::size_t j = 0; j < references->size(); ++j) {
      if ((*references)[j].empty()) continue;
      rules.push_back(StandardApplication(dataset, variable, static_cast<int>(j) + 1, (*references)[j], standard));
    }
  }
  if (const host::AttributeArray* cross = host::FindAttribute(dataset.fFileAttributes, "$VD.CRule")) {
    for (std::size_t k = 0; k < cross->size(); ++k) {
      if ((*cross)[k].empty()) continue;
      rules.push_back(CrossApplication(static_cast<int>(k) + 1, (*cross)[k]));
    }
  }
  return rules;
}

}  // namespace host::rules
