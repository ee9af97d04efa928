/*
 * Declares the record of one VALIDATEDATA run's requests. It holds borrowed list pointers, check
 * switches, thresholds with their typed texts, output choices, and saved-variable names with their
 * default flags, plus two owned objects built from the rest. Readers return null for a list never
 * set and count it as zero. The owned host settings exist only after PrepareInputSpecs, and the
 * screening settings only when variable checks are also on.
 */
#pragma once
// Everything one run of VALIDATEDATA was asked to do. Filled by the parser, read-only afterwards.
// The lists and rule vectors belong to the parser, which outlives the record.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/data/UAVarValidSpecs.h"
#include "host/data/VornVarName.h"
#include "validatedata/VDTRuleSpecs.h"

class FSSettings;

// Starts with every check and report switched on except the by-rule summary.
class VDTValidSpecs {
 public:
  VDTValidSpecs();
  ~VDTValidSpecs();
  // Copying is deleted. The two unique_ptr members could not be copied, and copies would alias the
  // parser's lists.
  VDTValidSpecs(const VDTValidSpecs&) = delete;
  VDTValidSpecs& operator=(const VDTValidSpecs&) = delete;

  // Setters, called by the parser.
  void SetSplitFileVars(const std::vector<int>* vars) { fpSplitFileVarList = vars; }
  // The flags list is parallel to the variable list, one flag per variable.
  void SetAnalysisVars(const std::vector<int>* vars, const std::vector<bool>* catFlags);
  void SetAllVars(const std::vector<int>* vars) { fpAllVarList = vars; }
  void SetCaseIdVars(const std::vector<int>* vars) { fpCaseIdVarList = vars; }
  void SetStandRules(const std::vector<VDTRuleSpecs>* rules, const std::vector<int>* outcomeVars,
                     const std::vector<std::string>* labels);
  // Unlike SetStandRules, this takes a single list with no outcome variables or labels, so nothing
  // checks its length against other lists.
  void SetAllStandRules(const std::vector<VDTRuleSpecs>* rules) { fpAllStandRuleList = rules; }
  void SetCustRules(const std::vector<VDTRuleSpecs>* rules, const std::vector<int>* outcomeVars,
                    const std::vector<std::string>* labels);
  // Thresholds are stored as given, with no range check. The three percentages use a 0 to 100
  // scale, as the defaults 70, 95 and 90 show.
  void SetVarChecks(bool on, double pctMissing, double pctEqual, double pctUnequal, double cv, double stdDev);
  // The thresholds as typed. When a text is empty, the Variable Checks output formats the number
  // itself instead.
  void SetVarCheckTexts(const std::string& pctMissing, const std::string& pctEqual, const std::string& pctUnequal,
                        const std::string& cv, const std::string& stdDev);
  void SetIdChecks(bool incomplete, bool duplicate);
  void SetCaseChecks(bool reportEmpty, bool scopeAllVars);
  void SetRuleSummaries(bool byVariable, bool byRule);
  // Both counts are stored without any range check.
  void SetCaseReport(bool shown, int32_t minViolations, int32_t caseLimit);
  void SetEmptyCaseVarName(const VornVarName& name, bool isDefault);
  void SetIncompleteIdVarName(const VornVarName& name, bool isDefault);
  void SetDuplicIdVarName(const VornVarName& name, bool isDefault);
  void SetRuleViolationVarName(const VornVarName& name, bool isDefault);

  // List and vector readers: null when not given.
  const std::vector<int>* GetSplitFileVarList() const { return fpSplitFileVarList; }
  const std::vector<int>* GetAnalysVarList() const { return fpAnalysVarList; }
  const std::vector<bool>* GetAnalysCatVarList() const { return fbpAnalysCatVarList; }
  const std::vector<int>* GetAllVarList() const { return fpAllVarList; }
  const std::vector<int>* GetCaseIdVarList() const { return fpCaseIdVarList; }
  const std::vector<VDTRuleSpecs>* GetStandRuleList() const { return fpStandRuleList; }
  const std::vector<int>* GetStandRuleVarList() const { return fpStandRuleVarList; }
  const std::vector<std::string>* GetStandRuleLabelList() const { return fpStandRuleLabelList; }
  const std::vector<VDTRuleSpecs>* GetAllStandRuleList() const { return fpAllStandRuleList; }
  const std::vector<VDTRuleSpecs>* GetCustRuleList() const { return fpCustRuleList; }
  const std::vector<int>* GetCustRuleVarList() const { return fpCustRuleVarList; }
  const std::vector<std::string>* GetCustRuleLabelList() const { return fpCustRuleLabelList; }

  // Counts: 0 for a null or empty list.
  int GetNSplitFileVars() const { return Count(fpSplitFileVarList); }
  int GetNAnalysVars() const { return Count(fpAnalysVarList); }
  int GetNAllVars() const { return Count(fpAllVarList); }
  int GetNCaseIdVars() const { return Count(fpCaseIdVarList); }
  // Counted from the outcome-variable list, not the rule list. SetStandRules asserts that the two
  // match, so either list gives the same number.
  int GetNStandRules() const { return Count(fpStandRuleVarList); }
  // The same null-as-zero count, written inline. This list has no parallel lists to agree with.
  int GetNAllStandRules() const { return fpAllStandRuleList ? static_cast<int>(fpAllStandRuleList->size()) : 0; }
  int GetNCustRules() const { return Count(fpCustRuleVarList); }

  bool GetVarChecks() const { return fVarChecks; }
  double GetPctMissing() const { return fPctMissing; }
  double GetPctEqual() const { return fPctEqual; }
  double GetPctUnequal() const { return fPctUnequal; }
  double GetCV() const { return fCV; }
  double GetStdDev() const { return fStdDev; }
  const std::string& GetPctMissingText() const { return fPctMissingText; }
  const std::string& GetPctEqualText() const { return fPctEqualText; }
  const std::string& GetPctUnequalText() const { return fPctUnequalText; }
  const std::string& GetCVText() const { return fCVText; }
  const std::string& GetStdDevText() const { return fStdDevText; }
  bool GetIncompleteIdCheck() const { return fIncompleteIdCheck; }
  bool GetDuplicIdCheck() const { return fDuplicIdCheck; }
  bool GetReportEmpty() const { return fReportEmpty; }
  bool GetScopeAllVars() const { return fScopeAllVars; }
  bool GetSummaryByVariable() const { return fSummaryByVariable; }
  bool GetSummaryByRule() const { return fSummaryByRule; }
  bool GetCaseReport() const { return fCaseReport; }
  int32_t GetMinViolations() const { return fMinViolations; }
  int32_t GetCaseLimit() const { return fCaseLimit; }
  const VornVarName& GetEmptyCaseVarName() const { return fEmptyCaseVarName; }
  bool GetEmptyCaseVarDefault() const { return fEmptyCaseVarDefault; }
  const VornVarName& GetIncompleteIdVarName() const { return fIncompleteIdVarName; }
  bool GetIncompleteIdVarDefault() const { return fIncompleteIdVarDefault; }
  const VornVarName& GetDuplicIdVarName() const { return fDuplicIdVarName; }
  bool GetDuplicIdVarDefault() const { return fDuplicIdVarDefault; }
  const VornVarName& GetRuleViolationVarName() const { return fRuleViolationVarName; }
  bool GetRuleViolationVarDefault() const { return fRuleViolationVarDefault; }

  // Null until PrepareInputSpecs runs.
  UAVarValidSpecs* GetVarValidSpecs() const { return fpVarValidSpecs.get(); }
  // Null until PrepareInputSpecs runs, and stays null when variable checks are off.
  FSSettings* GetFSSettings() const { return fpFSSettings.get(); }

  // Only rule output is asked for, and there is no rule to report on.
  bool NoRuleTablesDisplayed() const;
  // Builds the host variable settings and, with variable checks on, the screening settings.
  void PrepareInputSpecs();

 private:
  // Shared null-safe size for the count readers. The size_t result is narrowed to int.
  template <class T>
  static int Count(const std::vector<T>* list) {
    return list ? static_cast<int>(list->size()) : 0;
  }

  // Owned here, and replaced by each PrepareInputSpecs call.
  std::unique_ptr<UAVarValidSpecs> fpVarValidSpecs;
  const std::vector<int>* fpSplitFileVarList = nullptr;
  // Borrowed from the parser, like every list pointer below; null means the list was not given.
  const std::vector<int>* fpAnalysVarList = nullptr;
  // Parallel to fpAnalysVarList, index for index. PrepareInputSpecs passes it to both
  // UAVarValidSpecs and FSSettings.
  const std::vector<bool>* fbpAnalysCatVarList = nullptr;
  const std::vector<int>* fpAllVarList = nullptr;
  const std::vector<int>* fpCaseIdVarList = nullptr;
  const std::vector<VDTRuleSpecs>* fpStandRuleList = nullptr;
  const std::vector<int>* fpStandRuleVarList = nullptr;
  const std::vector<std::string>* fpStandRuleLabelList = nullptr;
  const std::vector<VDTRuleSpecs>* fpAllStandRuleList = nullptr;
  const std::vector<VDTRuleSpecs>* fpCustRuleList = nullptr;
  const std::vector<int>* fpCustRuleVarList = nullptr;
  const std::vector<std::string>* fpCustRuleLabelList = nullptr;
  // On by default, so PrepareInputSpecs builds FSSettings unless the command turns variable checks
  // off.
  bool fVarChecks = true;
  // In the Variable Checks table, a percentage of 100 or more leaves its row without a cell. The
  // same holds for fStdDev of 0 or less and for an fCV of exactly 0.
  double fPctMissing = 70;
  double fPctEqual = 95;
  double fPctUnequal = 90;
  double fCV = 0.001;
  double fStdDev = 0;
  // Empty unless the user typed the threshold.
  std::string fPctMissingText;
  std::string fPctEqualText;
  std::string fPctUnequalText;
  std::string fCVText;
  std::string fStdDevText;
  bool fIncompleteIdCheck = true;
  bool fDuplicIdCheck = true;
  bool fReportEmpty = true;
  // Changed by SetCaseChecks, and also by SetAnalysisVars while no analysis list is stored.
  bool fScopeAllVars = true;
  bool fSummaryByVariable = true;
  bool fSummaryByRule = false;
  bool fCaseReport = true;
  int32_t fMinViolations = 1;
  int32_t fCaseLimit = 500;
  VornVarName fEmptyCaseVarName;
  // Each name is paired with a default flag, and both are set by the same setter.
  bool fEmptyCaseVarDefault = false;
  VornVarName fIncompleteIdVarName;
  bool fIncompleteIdVarDefault = false;
  VornVarName fDuplicIdVarName;
  bool fDuplicIdVarDefault = false;
  VornVarName fRuleViolationVarName;
  bool fRuleViolationVarDefault = false;
  // Owned here. Null unless PrepareInputSpecs ran with variable checks on.
  std::unique_ptr<FSSettings> fpFSSettings;
};
