#include "host/rules/RuleOutcomes.h"

#include <fmt/format.h>

#include <algorithm>
#include <functional>
#include <memory>

#include "host/Executor.h"
#include "host/data/CommonArea.h"
#include "host/data/MissingValues.h"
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

// A rule compiled for the dataset: writes its outcome for each case of the window, reading the
// variables `fReads`.
using OutcomeFunction = std::function<void(const host::Dataset&, double*)>;
struct CompiledRule {
  OutcomeFunction fCompute;
  std::vector<int> fReads;
};

Result<CompiledRule> Compile(const host::Dataset& dataset, const RuleApplication& rule) {
  VD_RETURN_IF_ERROR(rule.fProblem);
  if (rule.fKind == RuleKind::kStandard) {
    const int variable = rule.fVariable;
    VD_ASSIGN_OR_RETURN(std::shared_ptr<const StandardRuleCheck> compiled,
                        StandardRuleCheck::Compile(*rule.fStandard, dataset.At(variable)));
    return CompiledRule{[compiled, variable](const host::Dataset& data, double* outcome) {
                          compiled->Evaluate(data.At(variable), data.WindowCases(), outcome);
                        },
                        {variable}};
  }
  VD_ASSIGN_OR_RETURN(CompiledExpression expression,
                      CompiledExpression::Compile(rule.fExpression, dataset, rule.fRuleName));
  auto compiled = std::make_shared<const CompiledExpression>(std::move(expression));
  return CompiledRule{[compiled](const host::Dataset& data, double* outcome) { compiled->Evaluate(data, outcome); },
                      compiled->Variables()};
}

// An outcome variable to compute from its rule.
struct Computation {
  int fTarget = -1;
  CompiledRule fRule;
};

// Computes column `target` from the rule for the window.
void ComputeWindow(host::Dataset& data, int target, const OutcomeFunction& compute) {
  host::NumberBuffer& values = data.At(target).fNumbers;
  values.resize(static_cast<std::size_t>(data.WindowCases()));
  compute(data, values.data());
}

// Computes every outcome variable for the window: the rules are independent of one another, so
// each is a task of the executor unless one reads a variable another computes (then they go one
// after another, in order). Each task writes its own column; nothing else runs meanwhile: the
// dataset's variables are all added and only read.
void ComputeAll(host::Dataset& dataset, const std::vector<Computation>& computations, host::Executor& executor) {
  bool independent = computations.size() > 1;
  for (const Computation& reader : computations) {
    for (const Computation& writer : computations) {
      const std::vector<int>& reads = reader.fRule.fReads;
      independent = independent && std::find(reads.begin(), reads.end(), writer.fTarget) == reads.end();
    }
  }
  if (!independent || !executor.HasWorkers()) {
    for (const Computation& computation : computations) {
      ComputeWindow(dataset, computation.fTarget, computation.fRule.fCompute);
    }
    return;
  }
  host::TaskGroup group(executor);
  for (const Computation& computation : computations) {
    group.Run([&dataset, &computation] { ComputeWindow(dataset, computation.fTarget, computation.fRule.fCompute); });
  }
  group.Wait();
}

// A stored outcome variable to compare with its rule's own outcome, and the note that tells how
// often they disagree.
struct Comparison {
  int fStored = -1;
  OutcomeFunction fOutcome;
  std::vector<int> fReads;  // the variables the rule reads
  std::string fRuleTitle;
  std::size_t fNote = 0;  // its place among the notes
  int64_t fDisagreements = 0;
};

// Counts every comparison's disagreements in one sweep over the cases, window by window, so that
// a streamed dataset is read once for all of them.
void CountDisagreements(host::Dataset& dataset, std::vector<Comparison>& comparisons) {
  if (comparisons.empty()) return;
  // A streamed dataset parses only the variables the rules read and the stored outcomes.
  std::vector<int> reads;
  for (const Comparison& comparison : comparisons) {
    reads.insert(reads.end(), comparison.fReads.begin(), comparison.fReads.end());
    reads.push_back(comparison.fStored);
  }
  host::ScanColumns columns;
  columns.fReads = std::move(reads);
  host::DatasetScan scan(dataset, columns);
  std::vector<double> computed;
  // A file that could not be read again is reported by the run.
  scan.ForEachWindow([&dataset, &comparisons, &computed] {
    computed.resize(static_cast<std::size_t>(dataset.WindowCases()));
    for (Comparison& comparison : comparisons) {
      comparison.fOutcome(dataset, computed.data());
      const host::Column& column = dataset.At(comparison.fStored);
      // The procedure counts a stored 1 only when 1 is not a user-missing code.
      const bool one_counts = host::MissingnessOf(column.fInfo, 1.0) == host::Missingness::kValue;
      for (std::size_t cell = 0; cell < computed.size(); ++cell) {
        comparison.fDisagreements += (one_counts && column.fNumbers[cell] == 1.0) != (computed[cell] == 1.0) ? 1 : 0;
      }
    }
  });
}

std::string RuleTitle(const RuleApplication& rule) {
  return rule.fLabel.empty() ? rule.fRuleName : fmt::format("'{}'", rule.fLabel);
}

// A rule's failure as the place its message names (the rule, or a variable's reference) and what
// is wrong there.
host::output::MessageText RuleFailure(const char* key, const RuleApplication& rule, const host::Status& status) {
  const std::string& message = status.message();
  for (const std::string& place : {rule.fRuleName, rule.fWhere}) {
    if (!place.empty() && message.size() > place.size() + 2 && message.compare(0, place.size(), place) == 0 &&
        message.compare(place.size(), 2, ": ") == 0) {
      return {key, {place, message.substr(place.size() + 2)}};
    }
  }
  return {key, {rule.fShownName, message}};
}

}  // namespace

void RuleOutcomes::Prepare(host::Dataset& dataset, std::vector<OutcomeNote>& notes) {
  const std::size_t first_note = notes.size();
  std::vector<Computation> computations;
  std::vector<Comparison> comparisons;
  auto compute = [&computations](int target, const CompiledRule& rule) { computations.push_back({target, rule}); };
  for (const RuleApplication& rule : CollectRuleApplications(dataset)) {
    // 1. Once per outcome variable and run; a second rule naming the same one is the
    //    procedure's conflict to report.
    if (rule.fOutcomeName.empty()) continue;
    const std::string key = UpperAscii(rule.fOutcomeName);
    if (!fHandled.insert(key).second) continue;
    for (const host::output::MessageText& warning : rule.fWarnings) {
      notes.push_back({host::output::Severity::kWarning, warning});
    }

    // 2. The rule, compiled for the dataset.
    const int stored = dataset.Find(rule.fOutcomeName);
    auto outcome = Compile(dataset, rule);
    if (!outcome.ok()) {
      if (stored < 0) {
        dataset.fAbsentOutcomes[key] = {RuleFailure("Rule ^1 is not valid: ^2 ...", rule, outcome.status())};
      } else {
        notes.push_back({host::output::Severity::kWarning,
                         RuleFailure("Rule ^1 is not evaluated: ^2 ...", rule, outcome.status())});
      }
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
      compute(dataset.AddVariable(std::move(info)), *outcome);
      fComputed.push_back(rule.fOutcomeName);
      continue;
    }

    // 4. A stored one is kept unless asked otherwise; where it disagrees, the user hears so.
    host::Column& column = dataset.At(stored);
    if (column.fInfo.fWidth != 0 || stored == rule.fVariable) continue;  // the procedure rejects it
    if (fOptions.fRecomputeStored) {
      compute(stored, *outcome);
      if (!IsMarkedOutcome(column.fInfo)) {
        column.fInfo.fAttributes.emplace_back("$VD.RuleOutcomeVar", host::AttributeArray{"Yes"});
      }
      fComputed.push_back(column.fInfo.fName);
      continue;
    }
    // Counted below, for all stored outcome variables at once; the note keeps its place.
    comparisons.push_back({stored, outcome->fCompute, outcome->fReads, RuleTitle(rule), notes.size()});
    notes.push_back({host::output::Severity::kWarning, {}});
  }

  // 5. The outcome variables made or recomputed, then how often each stored one disagrees with
  //    its rule (a rule may read a computed one); no note where it never does. A file that
  //    could not be read again for them is reported by the run.
  if (!computations.empty()) {
    std::vector<int> targets;
    std::vector<int> reads;
    for (const Computation& computation : computations) {
      targets.push_back(computation.fTarget);
      reads.insert(reads.end(), computation.fRule.fReads.begin(), computation.fRule.fReads.end());
    }
    host::Executor* executor = fOptions.fpExecutor != nullptr ? fOptions.fpExecutor : &host::SerialExecutor();
    dataset.AddComputed(targets, reads, [computations = std::move(computations), executor](host::Dataset& data) {
      ComputeAll(data, computations, *executor);
    });
  }
  CountDisagreements(dataset, comparisons);
  // A sweep cut short by a stop request counted the cases it did not reach as disagreements.
  const bool stopped = pvGetCmnGlobal()->StopRequested();
  for (const Comparison& comparison : comparisons) {
    if (comparison.fDisagreements == 0 || stopped) continue;
    notes[comparison.fNote].fMessage = {
        comparison.fDisagreements == 1 ? "^1 disagrees with rule ^2 in ^3 case ..."
                                       : "^1 disagrees with rule ^2 in ^3 cases ...",
        {dataset.At(comparison.fStored).fInfo.fName, comparison.fRuleTitle, std::to_string(comparison.fDisagreements)}};
  }
  notes.erase(std::remove_if(notes.begin() + static_cast<std::ptrdiff_t>(first_note), notes.end(),
                             [](const OutcomeNote& note) { return note.fMessage.empty(); }),
              notes.end());
}

void RuleOutcomes::PrepareAndReport(host::Dataset& dataset) {
  std::vector<OutcomeNote> notes;
  Prepare(dataset, notes);
  for (const OutcomeNote& note : notes) {
    BpError(host::output::ToCellText(note.fMessage), BpError::kShowFromHost, host::output::LevelCode(note.fSeverity));
  }
}

void RuleOutcomes::ReportUntold(host::Dataset& dataset) {
  for (auto& [name, absent] : dataset.fAbsentOutcomes) {
    if (absent.fTold) continue;
    absent.fTold = true;
    // Not the command's failure: the rule only could not be evaluated for it.
    host::output::MessageText warning = absent.fCause;
    warning.fKey = "Rule ^1 is not evaluated: ^2 ...";
    BpError(host::output::ToCellText(warning), BpError::kShowFromHost, BpError::kWarning);
  }
}

}  // namespace host::rules
