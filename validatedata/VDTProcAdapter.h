#pragma once
// The per-case worker of a pass over the data. In the identifier pass it gathers the duplicate
// identifiers; in the validation pass it checks identifiers and empty cases, counts rule
// violations, feeds the output tables and writes the saved variables.
#include <cstdint>
#include <memory>
#include <vector>

#include "host/data/ObsVecMap.h"
#include "host/data/ProcedureDataSource.h"
#include "host/data/UACaseValueReader.h"
#include "host/data/UAInputAdapter.h"
#include "validatedata/VDTRuleSpecs.h"
#include "validatedata/VDTSplitCounts.h"
#include "validatedata/VDTValidSpecs.h"

class VDTOutput;

// The passes over the data, in the order they run. The identifier pass runs only when duplicate
// identifiers are looked for; it fills the identifier map that the validation pass reads.
enum class VDTPass { kIdentifiers, kValidation };

// What the identifier map holds per key (identifier values plus split group), in its payload cells.
struct VDTDuplicIdEntry {
  static constexpr int kCells = 3;

  // 1 + index of the key's duplicate group once a second case holds the key; 0 before.
  int32_t fLocalGroup = 0;
  // Case number of the first case that holds the key.
  int32_t fFirstCase = 0;
  // Number the group is shown with, counted over all split groups; set by the validation pass
  // at the group's first member.
  int32_t fShownGroup = 0;

  static VDTDuplicIdEntry Load(const double* cells) {
    return {static_cast<int32_t>(cells[0]), static_cast<int32_t>(cells[1]), static_cast<int32_t>(cells[2])};
  }
  void Store(double* cells) const {
    cells[0] = fLocalGroup;
    cells[1] = fFirstCase;
    cells[2] = fShownGroup;
  }
};

// Data-source indices of the variables the validation pass writes; -1 where not made.
struct VDTSavedVars {
  // Room the data source keeps per case for the values they add.
  static constexpr int kCount = 4;

  int fEmptyCase = -1;
  int fIncompleteId = -1;
  int fDuplicId = -1;
  int fRuleViol = -1;
};

class VDTProcAdapter : public UAInputAdapter {
 public:
  using DuplicGroups = std::vector<std::vector<int32_t>>;

  // duplicIdMap is null when the run looks for no duplicate identifiers; savedVars are written
  // by the validation pass only.
  VDTProcAdapter(VDTPass pass, const VDTValidSpecs* specs, ProcedureDataSource& dataSource, ObsVecMap* duplicIdMap,
                 DuplicGroups& duplicIdVec, const VDTSavedVars& savedVars = {});
  ~VDTProcAdapter() override;

  void SetOutput(VDTOutput* output);
  bool ProcessCase(int) override;
  void PrepareNewSplit() override;
  // The identifier pass reads the identifiers and nothing else.
  const std::vector<int>* VariablesRead() const override;

  // Counts of the current split group.
  const VDTSplitCounts& GetSplitCounts() const { return fSplit; }
  int32_t GetViolationCount(int ruleNumber, int analysisPos) const {
    return fSplit.GetViolationCount(ruleNumber, analysisPos);
  }
  int32_t GetRuleViolationTotal(int ruleNumber) const { return fSplit.GetRuleViolationTotal(ruleNumber); }
  int32_t GetCustRuleViolationCount(int ruleNumber) const { return fSplit.GetCustRuleViolationCount(ruleNumber); }
  int32_t GetVarViolationCounts(int analysisPos, std::vector<int32_t>& counts) const {
    return fSplit.GetVarViolationCounts(analysisPos, counts);
  }
  int32_t GetNStandViolations() const { return fSplit.GetNStandViolations(); }
  int32_t GetNCustViolations() const { return fSplit.GetNCustViolations(); }
  // Single-variable rule r at entry r-1; null where the run holds no rule with that number.
  const std::vector<const VDTRuleSpecs*>& GetStandRules() const { return fStandRules; }

 private:
  // What the adapter does with each case, fixed for the pass.
  struct Steps {
    bool fCheckEmpty = false;
    bool fCheckIncomplete = false;
    bool fCheckDuplicates = false;
    bool fCountRules = false;
  };

  static Steps StepsOf(VDTPass pass, const VDTValidSpecs& specs, bool haveDuplicIdMap);
  void IndexRules(const VDTValidSpecs& specs);
  bool IsMissingOrBlank(int vornInd) const;
  void TakeCaseIds();
  bool CheckIncompleteId();
  void CollectDuplicateId(bool complete);
  void MarkDuplicateId(bool complete);
  double* FindKey(bool complete);
  bool CheckEmptyCase();
  void CountRuleViolations();
  void BuildKey();

  // Configuration: fixed for the pass.
  const VDTPass fPass;
  const VDTValidSpecs* fpVDTValidSpecs;
  const Steps fSteps;
  const VDTSavedVars fSavedVars;
  VDTOutput* fpOutput = nullptr;
  std::vector<std::unique_ptr<UACaseValueReader>> fReaders;
  std::vector<int> fAnalysVarPos;
  std::vector<const VDTRuleSpecs*> fStandRules;
  int fMaxNStandRules = 0;
  std::vector<const VDTRuleSpecs*> fCustRules;
  int fMaxNCustRules = 0;
  int fNAnalysVars = 0;
  int fNCaseIdVars = 0;
  int32_t fMinViolations = 1;
  int32_t fCaseLimit = 0;

  // The identifier map and the duplicate groups, shared by both passes.
  DuplicGroups& fDuplicIdVec;
  ObsVecMap* fpDuplicIdMap = nullptr;

  // State of the run and of the current split group.
  int32_t fNDuplicGroupsBefore = 0;  // groups of the split groups already read
  // A new split group starts from the zeroed counts.
  VDTSplitCounts fSplit;
  VDTSplitCounts fZeroCounts;

  // Per-case scratch, sized once.
  std::vector<double> fKeyBuf;
  std::vector<const UACaseValueReader*> fCaseIdValues;
  std::vector<const VDTRuleSpecs*> fCaseStandRules;
  std::vector<const VDTRuleSpecs*> fCaseCustRules;
  std::vector<int32_t> fCaseRuleCounts;  // per-rule counts of the case handed to the Case Report
};
