#include "host/rules/RuleOutcomes.h"

#include <fmt/format.h>

#include <algorithm>
#include <memory>

#include "host/data/VornVarName.h"
#include "host/output/BpError.h"
#include "host/rules/Expression.h"
#include "host/rules/RuleCatalog.h"
#include "host/rules/StandardRule.h"

namespace host::rules {

namespace {

bool IsMarkedOutcome(const host::VariableInfo& info) {
  const host::AttributeArray* mark = host::FindAttribute(info.fAttributes, "$VD.RuleOutcomeVar");
  return mark != nullptr && !mark->empty() && UpperAscii(mark->front()) == "YES";
}

// The rule's outcome per case, or the reason it cannot be computed.
host::Status Compute(const host::Dataset& dataset, const RuleApplication& rule, std::vector<double>& outcome) {
  VD_RETURN_IF_ERROR(rule.fProblem);
  outcome.assign(static_cast<std::size_t>(dataset.CaseCount()), 0.0);
  if (rule.fKind == RuleKind::kStandard) {
    const host::Column& column = dataset.At(rule.fVariable);
    auto check = StandardRuleCheck::Compile(*rule.fStandard, column);
    if (!check.ok()) return check.status();
    (*check)->Evaluate(column, dataset.CaseCount(), outcome.data());
    return host::Status::Ok();
  }
  auto expression = CompiledExpression::Compile(rule.fExpression, dataset, rule.fRuleName);
  if (!expression.ok()) return expression.status();
  expression->Evaluate(dataset, outcome.data());
  return host::Status::Ok();
}

std::string RuleTitle(const RuleApplication& rule) {
  return rule.fLabel.empty() ? rule.fRuleName : fmt::format("'{}'", rule.fLabel);
}

}  // namespace

void RuleOutcomes::Prepare(host::Dataset& dataset, std::vector<OutcomeNote>& notes) {
  std::vector<double> outcome;
  for (const RuleApplication& rule : CollectRuleApplications(dataset)) {
    // 1. Once per outcome variable and run; a second rule naming the same one is the
    //    procedure's conflict to report.
    if (rule.fOutcomeName.empty()) continue;
    const std::string key = UpperAscii(rule.fOutcomeName);
    if (!fHandled.insert(key).second) continue;
    for (const std::string& warning : rule.fWarnings) notes.push_back({OutcomeNote::kWarning, warning});

    // 2. The rule's own values.
    const int stored = dataset.Find(rule.fOutcomeName);
    const host::Status computed = Compute(dataset, rule, outcome);
    if (!computed.ok()) {
      notes.push_back({OutcomeNote::kWarning,
                       fmt::format("rule {} is not evaluated: {}", RuleTitle(rule), computed.message())});
      continue;
    }

    // 3. An absent outcome variable is made.
    if (stored < 0) {
      host::VariableInfo info;
      info.fName = rule.fOutcomeName;
      info.fLabel = rule.fLabel;
      info.fPrint = {5, 1, 0};
      info.fWrite = info.fPrint;
      info.fMeasure = host::kNominal;
      info.fAttributes.emplace_back("$VD.RuleOutcomeVar", host::AttributeArray{"Yes"});
      const int index = dataset.AddVariable(std::move(info));
      dataset.At(index).fNumbers = outcome;
      fComputed.push_back(rule.fOutcomeName);
      continue;
    }

    // 4. A stored one is kept unless asked otherwise; where it disagrees, the user hears so.
    host::Column& column = dataset.At(stored);
    if (column.fInfo.fWidth != 0 || stored == rule.fVariable) continue;  // the procedure rejects it
    if (fOptions.fRecomputeStored) {
      column.fNumbers = outcome;
      if (!IsMarkedOutcome(column.fInfo)) {
        column.fInfo.fAttributes.emplace_back("$VD.RuleOutcomeVar", host::AttributeArray{"Yes"});
      }
      fComputed.push_back(column.fInfo.fName);
      continue;
    }
    // The procedure counts a stored 1 only when 1 is not a user-missing code.
    const std::vector<double>& codes = column.fInfo.fNumMissing;
    const bool one_counts = std::find(codes.begin(), codes.end(), 1.0) == codes.end();
    int64_t disagreements = 0;
    for (std::size_t row = 0; row < outcome.size(); ++row) {
      disagreements += (one_counts && column.fNumbers[row] == 1.0) != (outcome[row] == 1.0) ? 1 : 0;
    }
    if (disagreements > 0) {
      notes.push_back({OutcomeNote::kWarning,
                       fmt::format("{} disagrees with rule {} in {} {}; the stored values are used "
                                   "(--evaluate-rules recomputes them)",
                                   column.fInfo.fName, RuleTitle(rule), disagreements,
                                   disagreements == 1 ? "case" : "cases")});
    }
  }
}

void RuleOutcomes::PrepareAndReport(host::Dataset& dataset) {
  std::vector<OutcomeNote> notes;
  Prepare(dataset, notes);
  for (const OutcomeNote& note : notes) {
    BpError(BpString(note.fText, /*localizable=*/false), /*show=*/1, note.fLevel);
  }
}

}  // namespace host::rules
