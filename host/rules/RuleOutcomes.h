#pragma once
// Computes the outcome variables of the rules a dataset carries, before a command runs, so that
// the procedure finds them as it expects: a rule whose outcome variable is absent gets it made
// (numeric 0/1, marked as a rule outcome variable, labelled with the rule's label); one the data
// already holds is used as it stands, and a disagreement with the rule's definition is reported.
#include <set>
#include <string>
#include <vector>

#include "host/Executor.h"
#include "host/data/Dataset.h"
#include "host/output/MessageText.h"
#include "host/output/Severity.h"

namespace host::rules {

struct OutcomeOptions {
  // Recompute every outcome variable from its definition, stored ones too (--evaluate-rules).
  bool fRecomputeStored = false;
  // The run's threads, which share out the outcome variables of a window; null: the caller's.
  host::Executor* fpExecutor = nullptr;
};

struct OutcomeNote {
  host::output::Severity fSeverity = host::output::Severity::kWarning;
  host::output::MessageText fMessage;
};

class RuleOutcomes {
 public:
  explicit RuleOutcomes(OutcomeOptions options = {}) : fOptions(options) {}

  // Evaluates the rules not handled by an earlier call; what is worth telling the user comes
  // back in `notes`, each at most once per run. A rule that cannot be evaluated and whose outcome
  // variable is absent is not among them: its failure is kept with the dataset as the reason the
  // variable is missing, for the command that needs the rule to report (ReportUntold tells the
  // rest).
  void Prepare(host::Dataset& dataset, std::vector<OutcomeNote>& notes);

  // After a command: the failures kept by Prepare that no command has reported yet, as warnings
  // where the run stands, each once.
  static void ReportUntold(host::Dataset& dataset);

  // Prepare, with the notes issued as messages of the output where the run stands (before a
  // command: in that command's section).
  void PrepareAndReport(host::Dataset& dataset);

  // Outcome variables this object made or recomputed, in the order it did so.
  const std::vector<std::string>& Computed() const { return fComputed; }

 private:
  OutcomeOptions fOptions;
  std::set<std::string> fHandled;  // upper-cased outcome names
  std::vector<std::string> fComputed;
};

}  // namespace host::rules
