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
  std::string fText;
};

class RuleOutcomes {
 public:
  explicit RuleOutcomes(OutcomeOptions options = {}) : fOptions(options) {}

  // Evaluates the rules not handled by an earlier call; what is worth telling the user comes
  // back in `notes`, each at most once per run.
  void Prepare(host::Dataset& dataset, std::vector<OutcomeNote>& notes);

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
