#pragma once
// Every rule application a dataset carries: each `$VD.SRuleRef` element of a variable with the
// standard rule it links to, and each `$VD.CRule` element. Read without stopping at the first
// problem, so that a listing can show them all.
#include <optional>
#include <string>
#include <vector>

#include "host/Status.h"
#include "host/data/Dataset.h"
#include "host/rules/StandardRule.h"

namespace host::rules {

enum class RuleKind { kStandard, kCrossVariable };

struct RuleApplication {
  RuleKind fKind = RuleKind::kStandard;
  std::string fRuleName;       // "$VD.SRule[n]" or "$VD.CRule[n]"
  int fRuleNumber = 0;         // n; 0 when a reference names no readable rule
  std::string fReferenceName;  // "$VD.SRuleRef[j]" (standard rules only)
  std::string fWhere;          // the place its messages name: the rule, or "variable v: $VD.SRuleRef[j]"
  std::string fShownName;      // the rule as a sentence names it: "$VD.CRule[k]", "$VD.SRuleRef[j] of variable v"
  int fVariable = -1;          // the variable a standard rule checks
  std::string fLabel;
  std::string fOutcomeName;  // as written in OutcomeVar
  std::optional<StandardRule> fStandard;
  std::string fExpression;                           // cross-variable rules
  Status fProblem;                                   // why the rule cannot be used; Ok when it can
  std::vector<host::output::MessageText> fWarnings;  // unknown properties
};

// Standard rules in variable order, then cross-variable rules in element order.
std::vector<RuleApplication> CollectRuleApplications(const host::Dataset& dataset);

}  // namespace host::rules
