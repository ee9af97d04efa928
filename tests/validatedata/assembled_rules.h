#pragma once
// The rules of a run's analysis variables assembled as the entry point does and handed to a
// validation record, for tests that build a run by hand. The lists live here because the record
// points at them.
#include <string>
#include <vector>

#include "host/data/ProcedureDataSource.h"
#include "validatedata/VDTRuleSpecs.h"
#include "validatedata/VDTValidSpecs.h"

struct AssembledRules {
  std::vector<VDTRuleSpecs> fLinked, fAllStand, fCust;
  std::vector<int> fLinkedOutcomes, fCustOutcomes;
  std::vector<std::string> fLinkedLabels, fCustLabels;

  // Assembles the rules linked to `analysis` and the custom rules numbered `custRuleNumbers`
  // into `specs`; false with the assembler's message in `error` when they cannot be.
  bool Assemble(const std::vector<int>& analysis, const std::vector<int>& custRuleNumbers, VDTValidSpecs& specs,
                std::string& error) {
    ProcedureDataSource source;
    VDTRuleSpecs assembler(&source, true, -1);
    if (!assembler.AssembleRuleSet(analysis, custRuleNumbers, fLinked, fAllStand, fCust)) {
      error = assembler.GetErrorText();
      return false;
    }
    for (const VDTRuleSpecs& rule : fLinked) {
      fLinkedOutcomes.push_back(rule.GetOutcomeVarIndex());
      fLinkedLabels.push_back(rule.GetLabel());
    }
    for (const VDTRuleSpecs& rule : fCust) {
      fCustOutcomes.push_back(rule.GetOutcomeVarIndex());
      fCustLabels.push_back(rule.GetLabel());
    }
    specs.SetStandRules(&fLinked, &fLinkedOutcomes, &fLinkedLabels);
    if (!fAllStand.empty()) specs.SetAllStandRules(&fAllStand);
    specs.SetCustRules(&fCust, &fCustOutcomes, &fCustLabels);
    return true;
  }
};
