// Reading the dataset's rules as a whole and checking them against each other: operations of
// the assembling VDTRuleSpecs record.
#include "validatedata/VDTRuleSpecs.h"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "host/data/VORN_Variable.h"

// Labels are compared without case. The map holds each uppercased label with the name of the first
// rule that used it. The same label is accepted again only from the same rule name (also compared
// without case); any other rule sets the error and returns false.
bool VDTRuleSpecs::CheckLabel(const VDTRuleSpecs& rule, std::map<std::string, std::string>& labels) {
  const std::string key = UpperAscii(rule.GetLabel());
  const auto found = labels.find(key);
  if (found == labels.end()) {
    labels.emplace(key, rule.GetRuleName());
    return true;
  }
  // Several variables may reference one standard rule, and the data pass meets again the rules
  // that the references brought in.
  if (UpperAscii(found->second) == UpperAscii(rule.GetRuleName())) return true;
  SetError("Label ^1 is used for rules ^2 and ^3 ...", {rule.GetLabel(), found->second, rule.GetRuleName()});
  return false;
}

bool VDTRuleSpecs::AssembleRuleSet(const std::vector<int>& analysisVars, const std::vector<int>& customRuleNumbers,
                                   std::vector<VDTRuleSpecs>& linkedRules, std::vector<VDTRuleSpecs>& allStandRules,
                                   std::vector<VDTRuleSpecs>& customRules) {
  // Builds three lists: the rules linked to analysis variables, every standard rule of the
  // dataset, and the custom rules the command names. Each output list is cleared first, and any
  // failure returns false at once, with the error set on this record.
  const DatasourceAttributes fileAttributes = fpDataSource->GetAttributes();
  const std::vector<std::string> standRules = fileAttributes.Values("$VD.SRule");
  const std::vector<std::string> custRules = fileAttributes.Values("$VD.CRule");
  linkedRules.clear();
  allStandRules.clear();
  customRules.clear();
  std::map<std::string, std::string> labels;
  const std::size_t nColumns = static_cast<std::size_t>(std::max(fpDataSource->ColumnCount(), 0));
  std::vector<int> analysisOwner(nColumns, -1);  // analysis variable whose rule first used the outcome
  std::vector<int> customOwner(nColumns, -1);    // custom rule number that first used the outcome

  // Copies a failed rule's error and hint into this record, so callers read the failure here.
  auto fail = [this](const VDTRuleSpecs& rule) {
    fError = rule.GetError();
    fHint = rule.GetHint();
    return false;
  };

  // Pass 1: the rules that the analysis variables reference.
  for (int analysisVar : analysisVars) {
    const std::vector<std::string> references =
        fpDataSource->GetVariable(analysisVar).GetAttributes().Values("$VD.SRuleRef");
    // Element numbers are 1-based positions in the attribute list. Empty entries are skipped but
    // still use up a number.
    for (std::size_t element = 0; element < references.size(); ++element) {
      if (references[element].empty()) continue;
      VDTRuleSpecs rule(fpDataSource, true, analysisVar);
      if (!rule.LoadRule(references[element], static_cast<int>(element) + 1)) return fail(rule);
      if (!CheckLabel(rule, labels)) return false;
      // Each outcome variable may be owned once, by a single analysis variable. A second use by
      // the same analysis variable, or a use by a different one, is an error.
      int& owner = analysisOwner[static_cast<std::size_t>(rule.GetOutcomeVarIndex())];
      if (owner < 0) {
        owner = analysisVar;
      } else if (owner == analysisVar) {
        SetError("Outcome variable ^1 is used twice for analysis variable ^2 ...",
                 {rule.GetOutcomeVarName().str(), rule.GetAnalysVarName().str()});
        return false;
      } else {
        SetError("Outcome variable ^1 is used for analysis variables ^2 and ^3 ...",
                 {rule.GetOutcomeVarName().str(), fpDataSource->GetVariable(owner).GetName().str(),
                  rule.GetAnalysVarName().str()});
        return false;
      }
      linkedRules.push_back(std::move(rule));
    }
  }

  // Pass 2: every standard rule of the dataset.
  for (std::size_t element = 0; element < standRules.size(); ++element) {
    if (standRules[element].empty()) continue;
    // Loaded without an analysis variable. Rules already brought in by references in pass 1 appear
    // again here, which CheckLabel accepts.
    VDTRuleSpecs rule(fpDataSource, true, -1);
    if (!rule.LoadRule(standRules[element], static_cast<int>(element) + 1)) return fail(rule);
    if (!CheckLabel(rule, labels)) return false;
    allStandRules.push_back(std::move(rule));
  }

  // Pass 3: the custom rules the command names.
  for (int number : customRuleNumbers) {
    const std::string name = "$VD.CRule[" + std::to_string(number) + "]";
    // Custom rule numbers are 1-based positions in $VD.CRule. A number out of range, or one whose
    // entry is empty, does not exist.
    if (number < 1 || static_cast<std::size_t>(number) > custRules.size() ||
        custRules[static_cast<std::size_t>(number) - 1].empty()) {
      SetError("Custom rule ^1 does not exist ...", {name});
      return false;
    }
    VDTRuleSpecs rule(fpDataSource, false, -1);
    if (!rule.LoadRule(custRules[static_cast<std::size_t>(number) - 1], number)) return fail(rule);
    if (!CheckLabel(rule, labels)) return false;
    const std::size_t outcome = static_cast<std::size_t>(rule.GetOutcomeVarIndex());
    // A custom rule's outcome variable may not already be owned by an analysis-linked rule or by
    // an earlier custom rule.
    if (analysisOwner[outcome] >= 0) {
      SetError(
          "Outcome variable ^1 is used for analysis variable ^2 and custom rule ^3 ...",
          {rule.GetOutcomeVarName().str(), fpDataSource->GetVariable(analysisOwner[outcome]).GetName().str(), name});
      return false;
    }
    if (customOwner[outcome] >= 0) {
      SetError("Outcome variable ^1 is used for custom rules ^2 and ^3 ...",
               {rule.GetOutcomeVarName().str(), "$VD.CRule[" + std::to_string(customOwner[outcome]) + "]", name});
      return false;
    }
    customOwner[outcome] = number;
    customRules.push_back(std::move(rule));
  }
  return true;
}

// Collects every column whose first $VD.RuleOutcomeVar value is "YES" in any letter case, and
// returns how many there are. Both output lists are cleared first.
int VDTRuleSpecs::CollectOutcomeVariables(std::vector<int>& indices, std::vector<VornVarName>& names) const {
  indices.clear();
  names.clear();
  const int nColumns = fpDataSource->ColumnCount();
  for (int index = 0; index < nColumns; ++index) {
    const VORN_Variable variable = fpDataSource->GetVariable(index);
    const std::vector<std::string> values = variable.GetAttributes().Values("$VD.RuleOutcomeVar");
    if (!values.empty() && UpperAscii(values.front()) == "YES") {
      indices.push_back(index);
      names.push_back(variable.GetName());
    }
  }
  return static_cast<int>(indices.size());
}
