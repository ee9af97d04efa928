#pragma once
// The per-case worker of a pass over the data. The collection adapter gathers duplicate
// identifiers; the validation adapter checks identifiers and empty cases, counts rule
// violations, feeds the output tables and writes the saved variables.
#include <cstdint>
#include <memory>
#include <vector>

#include "host/data/ObsVecMap.h"
#include "host/data/ProcedureDataSource.h"
#include "host/data/UACaseValueReader.h"
#include "host/data/UAInputAdapter.h"
#include "validatedata/VDTRuleSpecs.h"
#include "validatedata/VDTValidSpecs.h"

class VDTOutput;

class VDTProcAdapter : public UAInputAdapter {
 public:
  using DuplicGroups = std::vector<std::vector<int32_t>>;

  // Validation adapter.
  VDTProcAdapter(const VDTValidSpecs* specs, ProcedureDataSource& dataSource, ObsVecMap* duplicIdMap,
                 DuplicGroups& duplicIdVec, int emptyCaseVar, int incompleteIdVar, int duplicIdVar,
                 int ruleViolVar);
  // Collection adapter for the duplicate-identifier pass.
  VDTProcAdapter(const VDTValidSpecs* specs, ProcedureDataSource& dataSource, ObsVecMap* duplicIdMap,
                 DuplicGroups& duplicIdVec);
  ~VDTProcAdapter() override;

  void SetOutput(VDTOutput* output);
  bool ProcessCase(int) override;
  void PrepareNewSplit() override;

  // Violation counts of the current split.
  int32_t RecordViolation(int ruleNumber, int analysisPos);
  int32_t GetViolationCount(int ruleNumber, int analysisPos) const;
  int32_t GetRuleViolationTotal(int ruleNumber) const { return fRuleTotals[ruleNumber - 1]; }
  int32_t GetCustRuleViolationCount(int ruleNumber) const { return fCustCounts[ruleNumber - 1]; }
  int32_t GetVarViolationCounts(int analysisPos, std::vector<int32_t>& counts) const;
  int32_t GetNStandViolations() const { return fNStandViolations; }
  int32_t GetNCustViolations() const { return fNCustViolations; }
  int GetMaxNStandRules() const { return fMaxNStandRules; }
  // Single-variable rule r at entry r-1; null where the run holds no rule with that number.
  const std::vector<const VDTRuleSpecs*>& GetStandRules() const { return fStandRules; }

  int32_t GetNIncompleteIds() const { return fNIncompleteIds; }
  int32_t GetNDuplicGroups() const { return fNDuplicGroups; }
  int32_t GetNEmptyCases() const { return fNEmptyCases; }
  int32_t GetNReportedCases() const { return fNReportedCases; }
  // Duplicate groups collected so far (all split groups).
  int GetNDuplicGroupsCollected() const { return static_cast<int>(fDuplicIdVec.size()); }

 private:
  void ConstructCommon(const VDTValidSpecs* specs);
  bool IsMissingOrBlank(int vornInd) const;
  bool CheckIncompleteId();
  void CheckDuplicateId(bool complete);
  bool CheckEmptyCase();
  void CountRuleViolations();
  void BuildKey();

  const VDTValidSpecs* fpVDTValidSpecs;
  VDTOutput* fpOutput = nullptr;
  int fPass = 0;
  std::vector<std::unique_ptr<UACaseValueReader>> fReaders;
  std::vector<int> fAnalysVarPos;
  std::vector<const VDTRuleSpecs*> fCaseStandRules;
  std::vector<const VDTRuleSpecs*> fStandRules;
  int fMaxNStandRules = 0;
  std::vector<const VDTRuleSpecs*> fCaseCustRules;
  std::vector<const VDTRuleSpecs*> fCustRules;
  int fMaxNCustRules = 0;
  int fNAnalysVars = 0;
  std::vector<const UACaseValueReader*> fCaseIdValues;
  int fNCaseIdVars = 0;
  int32_t fNIncompleteIds = 0;
  int32_t fNDuplicGroups = 0;
  DuplicGroups& fDuplicIdVec;
  const ObsVecMap::KeySpec* fpKeySpec = nullptr;
  ObsVecMap* fpDuplicIdMap = nullptr;
  std::vector<double> fKeyBuf;
  int32_t fNDuplicGroupsBefore = 0;
  int fNCaseIdObs = 0;
  int32_t fNEmptyCases = 0;
  std::vector<int32_t> fStandCounts;
  std::vector<int32_t> fVarTotals;
  std::vector<int32_t> fRuleTotals;
  int32_t fNStandViolations = 0;
  std::vector<int32_t> fCustCounts;
  int32_t fNCustViolations = 0;
  int fEmptyCaseVar = -1;
  int fIncompleteIdVar = -1;
  int fDuplicIdVar = -1;
  int fRuleViolVar = -1;
  int32_t fMinViolations = 1;
  int32_t fCaseLimit = 0;
  int32_t fNReportedCases = 0;
  // Per-case scratch, sized once: the per-rule counts of the case handed to the Case Report.
  std::vector<int32_t> fCaseRuleCounts;
};
