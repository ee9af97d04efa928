#include "host/rules/RulesSetAside.h"

#include <fmt/format.h>

#include <map>
#include <set>

#include "host/data/VornVarName.h"
#include "host/output/BpError.h"
#include "host/output/MessageText.h"
#include "host/rules/Expression.h"
#include "host/rules/RuleCatalog.h"
#include "host/rules/StandardRule.h"
#include "rulesyntax/RuleProperties.h"

namespace host::rules {

namespace {

host::AttributeArray* FindArray(host::AttributeList& list, const std::string& name) {
  for (auto& [key, values] : list) {
    if (UpperAscii(key) == UpperAscii(name)) return &values;
  }
  return nullptr;
}

bool IsMarkedOutcome(const host::VariableInfo& info) {
  const host::AttributeArray* mark = host::FindAttribute(info.fAttributes, "$VD.RuleOutcomeVar");
  return mark != nullptr && !mark->empty() && UpperAscii(mark->front()) == "YES";
}

// What makes a command reject the rule application, "" when nothing does. Failures that only keep
// a rule from being evaluated do not, while its outcome variable is stored: the command reads that.
std::string Rejection(const host::Dataset& dataset, const RuleApplication& rule) {
  if (!rule.fProblem.ok()) return rule.fProblem.message();
  const int stored = dataset.Find(rule.fOutcomeName);
  if (rule.fKind == RuleKind::kStandard) {
    const host::VariableInfo& checked = dataset.At(rule.fVariable).fInfo;
    auto compiled = StandardRuleCheck::Compile(*rule.fStandard, dataset.At(rule.fVariable));
    if (!compiled.ok() && (stored < 0 || TypeOfVariable(checked) != rule.fStandard->fType)) {
      return compiled.status().message();
    }
  } else if (stored < 0) {
    auto compiled = CompiledExpression::Compile(rule.fExpression, dataset, rule.fRuleName);
    if (!compiled.ok()) return compiled.status().message();
  }
  if (stored < 0) return {};
  const host::VariableInfo& outcome = dataset.At(stored).fInfo;
  if (outcome.fWidth != 0) return fmt::format("outcome variable {} is a string variable", outcome.fName);
  if (stored == rule.fVariable)
    return fmt::format("outcome variable {} is the variable the rule checks", outcome.fName);
  if (!IsMarkedOutcome(outcome)) {
    return fmt::format("outcome variable {} lacks the mark $VD.RuleOutcomeVar [\"Yes\"]", outcome.fName);
  }
  return {};
}

// `problem` starts with `where` when it names its place; the message names the rule once.
void Report(const std::string& shown, const std::string& where, const std::string& problem) {
  const std::string prefix = where + ": ";
  const std::string detail = problem.compare(0, prefix.size(), prefix) == 0 ? problem.substr(prefix.size()) : problem;
  BpError(host::output::ToCellText({"Rule ^1 is set aside: ^2 ...", {shown, detail}}), BpError::kShowFromHost,
          BpError::kError);
}

}  // namespace

RulesSetAside::RulesSetAside(host::Dataset& dataset) : fDataset(dataset) {
  // 1. Standard rules whose own definition or label fails: the command reads every one of them,
  //    so they go with every reference to them. Labels are registered in the command's order:
  //    the references' rules, all standard rules, the cross-variable rules.
  const std::vector<RuleApplication> rules = CollectRuleApplications(dataset);
  std::map<std::string, std::string> labels;  // upper-cased label -> rule name
  auto label_taken = [&labels](const std::string& label, const std::string& name) {
    auto [it, added] = labels.emplace(UpperAscii(label), name);
    return added || UpperAscii(it->second) == UpperAscii(name)
               ? std::string()
               : fmt::format("label '{}' is used for rules {} and {}", label, it->second, name);
  };
  std::set<int> blanked_standard;  // rule numbers
  const host::AttributeArray* standard = host::FindAttribute(dataset.fFileAttributes, "$VD.SRule");
  for (const RuleApplication& rule : rules) {
    if (rule.fKind == RuleKind::kStandard && rule.fStandard) label_taken(rule.fLabel, rule.fRuleName);
  }
  for (std::size_t k = 0; standard != nullptr && k < standard->size(); ++k) {
    if ((*standard)[k].empty()) continue;
    const std::string name = fmt::format("$VD.SRule[{}]", k + 1);
    auto parsed = ParseStandardRule((*standard)[k], name);
    const std::string problem = parsed.ok() ? label_taken(parsed->fLabel, name) : parsed.status().message();
    if (problem.empty()) continue;
    Report(name, name, problem);
    blanked_standard.insert(static_cast<int>(k) + 1);
  }
  for (int number : blanked_standard) Blank(-1, "$VD.SRule", static_cast<std::size_t>(number) - 1);

  // 2. Each rule application: its own failure, then a label or an outcome variable that an
  //    earlier rule has.
  std::set<std::string> outcomes;  // upper-cased
  for (const RuleApplication& rule : rules) {
    const bool cross = rule.fKind == RuleKind::kCrossVariable;
    const int number = cross ? rule.fRuleNumber : rulesyntax::ParseRuleNumber(rule.fReferenceName, "$VD.SRuleRef");
    if (!cross && blanked_standard.count(rule.fRuleNumber) > 0) {
      Blank(rule.fVariable, "$VD.SRuleRef", static_cast<std::size_t>(number) - 1);
      continue;
    }
    std::string problem = Rejection(dataset, rule);
    if (problem.empty() && cross) problem = label_taken(rule.fLabel, rule.fRuleName);
    if (problem.empty() && !outcomes.insert(UpperAscii(rule.fOutcomeName)).second) {
      problem = fmt::format("outcome variable {} is also the outcome of another rule", rule.fOutcomeName);
    }
    if (problem.empty()) continue;
    Report(rule.fShownName, rule.fWhere, problem);
    // Reported here: the run does not tell it again as a rule it could not evaluate.
    auto absent = dataset.fAbsentOutcomes.find(UpperAscii(rule.fOutcomeName));
    if (absent != dataset.fAbsentOutcomes.end()) absent->second.fTold = true;
    Blank(cross ? -1 : rule.fVariable, cross ? "$VD.CRule" : "$VD.SRuleRef", static_cast<std::size_t>(number) - 1);
  }
}

RulesSetAside::~RulesSetAside() {
  for (const Blanked& blanked : fBlanked) {
    host::AttributeList& list =
        blanked.fVariable < 0 ? fDataset.fFileAttributes : fDataset.At(blanked.fVariable).fInfo.fAttributes;
    if (host::AttributeArray* array = FindArray(list, blanked.fAttribute)) (*array)[blanked.fElement] = blanked.fValue;
  }
}

void RulesSetAside::Blank(int variable, const std::string& attribute, std::size_t element) {
  host::AttributeList& list = variable < 0 ? fDataset.fFileAttributes : fDataset.At(variable).fInfo.fAttributes;
  host::AttributeArray* array = FindArray(list, attribute);
  if (array == nullptr || element >= array->size() || (*array)[element].empty()) return;
  fBlanked.push_back({variable, attribute, element, (*array)[element]});
  (*array)[element].clear();
}

}  // namespace host::rules
