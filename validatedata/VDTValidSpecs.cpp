/*
 * Holds what one VALIDATEDATA run asked for, as the parser sets it, and turns that into the host's
 * variable settings and the screening settings. Most setters copy flags and numbers. The list
 * setters keep borrowed pointers and assert that parallel lists match in length, with a null list
 * counting as empty. After parsing, PrepareInputSpecs must run before anything reads
 * GetVarValidSpecs or GetFSSettings. SetAnalysisVars must be called before SetCaseChecks if the
 * explicit scope choice is to win.
 */
#include "validatedata/VDTValidSpecs.h"

#include "featureselection/FSSettings.h"
#include "validatedata/VDTAssert.h"

namespace {
// Source tag passed to every assertion in this file.
constexpr const char* kSource = "VDTValidSpecs";
}

// Defined here rather than in the header because FSSettings is only forward-declared there, and a
// unique_ptr member needs the complete type where it is destroyed.
VDTValidSpecs::VDTValidSpecs() = default;
VDTValidSpecs::~VDTValidSpecs() = default;

void VDTValidSpecs::SetAnalysisVars(const std::vector<int>* vars, const std::vector<bool>* catFlags) {
  const std::size_t nAnalysVars = vars != nullptr ? vars->size() : 0;
  const std::size_t nFlags = catFlags != nullptr ? catFlags->size() : 0;
  VDT_ASSERT(kSource, nAnalysVars == nFlags);
  // While no list is stored yet, the call picks the default scope: no analysis variables means all
  // variables are in scope, while a three-entry list sets it false. A later SetCaseChecks
  // overrides this either way, but a later SetAnalysisVars with a list already stored leaves it
  // alone.
  if (fpAnalysVarList == nullptr) fScopeAllVars = nAnalysVars == 0;
  fpAnalysVarList = vars;
  fbpAnalysCatVarList = catFlags;
}

void VDTValidSpecs::SetStandRules(const std::vector<VDTRuleSpecs>* rules, const std::vector<int>* outcomeVars,
                                  const std::vector<std::string>* labels) {
  const std::size_t nStandRuleSpecs = rules != nullptr ? rules->size() : 0;
  const std::size_t nStandRuleVars = outcomeVars != nullptr ? outcomeVars->size() : 0;
  const std::size_t nLabels = labels != nullptr ? labels->size() : 0;
  // Rules, outcome variables and labels are parallel, index for index. A null list counts as zero,
  // so passing all three as null clears the standard rules without tripping the assertions.
  VDT_ASSERT(kSource, nStandRuleSpecs == nStandRuleVars);
  VDT_ASSERT(kSource, nStandRuleVars == nLabels);
  fpStandRuleList = rules;
  fpStandRuleVarList = outcomeVars;
  fpStandRuleLabelList = labels;
}

void VDTValidSpecs::SetCustRules(const std::vector<VDTRuleSpecs>* rules, const std::vector<int>* outcomeVars,
                                 const std::vector<std::string>* labels) {
  const std::size_t nCustRuleSpecs = rules != nullptr ? rules->size() : 0;
  const std::size_t nCustRuleVars = outcomeVars != nullptr ? outcomeVars->size() : 0;
  const std::size_t nLabels = labels != nullptr ? labels->size() : 0;
  // The same parallel-length rule as for standard rules applies here. GetNCustRules counts the
  // outcome-variable list, so these assertions keep that count equal to the number of rules.
  VDT_ASSERT(kSource, nCustRuleSpecs == nCustRuleVars);
  VDT_ASSERT(kSource, nCustRuleVars == nLabels);
  fpCustRuleList = rules;
  fpCustRuleVarList = outcomeVars;
  fpCustRuleLabelList = labels;
}

void VDTValidSpecs::SetVarChecks(bool on, double pctMissing, double pctEqual, double pctUnequal, double cv,
                                 double stdDev) {
  fVarChecks = on;
  fPctMissing = pctMissing;
  fPctEqual = pctEqual;
  fPctUnequal = pctUnequal;
  fCV = cv;
  fStdDev = stdDev;
}

void VDTValidSpecs::SetVarCheckTexts(const std::string& pctMissing, const std::string& pctEqual,
                                     const std::string& pctUnequal, const std::string& cv, const std::string& stdDev) {
  fPctMissingText = pctMissing;
  fPctEqualText = pctEqual;
  fPctUnequalText = pctUnequal;
  fCVText = cv;
  fStdDevText = stdDev;
}

void VDTValidSpecs::SetIdChecks(bool incomplete, bool duplicate) {
  fIncompleteIdCheck = incomplete;
  fDuplicIdCheck = duplicate;
}

void VDTValidSpecs::SetCaseChecks(bool reportEmpty, bool scopeAllVars) {
  fReportEmpty = reportEmpty;
  fScopeAllVars = scopeAllVars;
}

void VDTValidSpecs::SetRuleSummaries(bool byVariable, bool byRule) {
  fSummaryByVariable = byVariable;
  fSummaryByRule = byRule;
}

void VDTValidSpecs::SetCaseReport(bool shown, int32_t minViolations, int32_t caseLimit) {
  fCaseReport = shown;
  fMinViolations = minViolations;
  fCaseLimit = caseLimit;
}

void VDTValidSpecs::SetEmptyCaseVarName(const VornVarName& name, bool isDefault) {
  fEmptyCaseVarName = name;
  fEmptyCaseVarDefault = isDefault;
}

void VDTValidSpecs::SetIncompleteIdVarName(const VornVarName& name, bool isDefault) {
  fIncompleteIdVarName = name;
  fIncompleteIdVarDefault = isDefault;
}

void VDTValidSpecs::SetDuplicIdVarName(const VornVarName& name, bool isDefault) {
  fDuplicIdVarName = name;
  fDuplicIdVarDefault = isDefault;
}

void VDTValidSpecs::SetRuleViolationVarName(const VornVarName& name, bool isDefault) {
  fRuleViolationVarName = name;
  fRuleViolationVarDefault = isDefault;
}

bool VDTValidSpecs::NoRuleTablesDisplayed() const {
  // True only when no non-rule check is on, at least one rule output is requested, and neither
  // rule list has an entry. With the defaults it is false, because variable checks start on.
  const bool noOtherChecks = !fVarChecks && !fIncompleteIdCheck && !fDuplicIdCheck && !fReportEmpty;
  const bool ruleOutput = fSummaryByVariable || fSummaryByRule || fCaseReport;
  return noOtherChecks && ruleOutput && GetNStandRules() == 0 && GetNCustRules() == 0;
}

void VDTValidSpecs::PrepareInputSpecs() {
  // SetAnalysisVars accepts one pointer as null while the other points to an empty vector, since
  // both count as zero. Here that pairing fails: both must be given or both left null.
  if (fpAnalysVarList != nullptr || fbpAnalysCatVarList != nullptr) {
    VDT_ASSERT(kSource, fpAnalysVarList != 0 && fbpAnalysCatVarList != 0);
    VDT_ASSERT(kSource, fpAnalysVarList->size() == fbpAnalysCatVarList->size());
  }
  // Rebuilt on every call, so a second call discards the earlier object and any variables added to
  // it.
  fpVarValidSpecs = std::make_unique<UAVarValidSpecs>(true, true, true);
  if (fVarChecks) {
    // With no analysis list, both AddVariables and FSSettings are given zero variables.
    const std::vector<int> noVars;
    const std::vector<bool> noFlags;
    const std::vector<int>& vars = fpAnalysVarList != nullptr ? *fpAnalysVarList : noVars;
    const std::vector<bool>& catFlags = fbpAnalysCatVarList != nullptr ? *fbpAnalysCatVarList : noFlags;
    std::vector<int> componentIndices;  // the record fields are in analysis-list order; not needed here
    fpVarValidSpecs->AddVariables(vars, catFlags, componentIndices);
    // Exists only when variable checks are on. Run in Validate.cpp does not start the passes when
    // variable checks are on but this object is null. The thresholds below are forwarded
    // unchanged.
    fpFSSettings = std::make_unique<FSSettings>(catFlags, /*targetIsCategorical=*/true);
    fpFSSettings->SetMaxMissingPercent(fPctMissing);
    fpFSSettings->SetMaxSingleCategoryPercent(fPctEqual);
    fpFSSettings->SetMaxCategoriesPercent(fPctUnequal);
    fpFSSettings->SetMinCoefficientOfVariation(fCV);
    fpFSSettings->SetMinStandardDeviation(fStdDev);
  }
  // Runs whether or not variable checks added any variables.
  fpVarValidSpecs->SetCaseCount();
}
