/*
 * Keeps one split group's violation counts. Single-variable counts sit in one flat vector holding
 * a row of rule counts for each analysis position. The per-variable totals, per-rule totals and
 * overall count are raised in the same step as the cell, so each total equals the sum of its
 * cells. Custom counts are indexed by rule number less one. Merge adds another part's counts cell
 * by cell and caps only the reported cases.
 */
#include "validatedata/VDTSplitCounts.h"

#include "validatedata/VDTAssert.h"

namespace {

constexpr const char* kSource = "VDTSplitCounts";

// Loops over into's size, so both vectors must be the same length; Merge asserts matching shapes
// before calling it.
void AddAll(std::vector<int32_t>& into, const std::vector<int32_t>& from) {
  for (std::size_t i = 0; i < into.size(); ++i) into[i] += from[i];
}

}  // namespace

// Sizes are multiplied as size_t, not int; e.g. 3 analysis variables and 4 rules give 12 cells.
VDTSplitCounts::VDTSplitCounts(int nAnalysVars, int nStandRules, int nCustRules)
    : fNAnalysVars(nAnalysVars),
      fNStandRules(nStandRules),
      fStandCounts(static_cast<std::size_t>(nAnalysVars) * static_cast<std::size_t>(nStandRules), 0),
      fVarTotals(static_cast<std::size_t>(nAnalysVars), 0),
      fRuleTotals(static_cast<std::size_t>(nStandRules), 0),
      fCustCounts(static_cast<std::size_t>(nCustRules), 0) {}

// Out-of-range calls are dropped without counting. Cell = position x rule count + (rule - 1):
// position 2, rule 3 of 4 rules gives cell 10.
void VDTSplitCounts::RecordStandViolation(int ruleNumber, int analysisPos) {
  if (ruleNumber < 1 || ruleNumber > fNStandRules || analysisPos < 0 || analysisPos >= fNAnalysVars) return;
  const std::size_t cell = static_cast<std::size_t>(analysisPos) * static_cast<std::size_t>(fNStandRules) +
                           static_cast<std::size_t>(ruleNumber - 1);
  ++fVarTotals[static_cast<std::size_t>(analysisPos)];
  ++fRuleTotals[static_cast<std::size_t>(ruleNumber - 1)];
  ++fNStandViolations;
  ++fStandCounts[cell];
}

void VDTSplitCounts::RecordCustViolation(int ruleNumber) {
  // Unlike a standard rule, a custom rule number out of range is an assertion rather than a skip.
  VDT_ASSERT(kSource, ruleNumber >= 1 && static_cast<std::size_t>(ruleNumber) <= fCustCounts.size());
  ++fCustCounts[static_cast<std::size_t>(ruleNumber - 1)];
  ++fNCustViolations;
}

void VDTSplitCounts::Merge(const VDTSplitCounts& other, int32_t caseLimit) {
  VDT_ASSERT(kSource, fNAnalysVars == other.fNAnalysVars && fNStandRules == other.fNStandRules &&
                          fCustCounts.size() == other.fCustCounts.size());
  fNDuplicGroups += other.fNDuplicGroups;
  fNStandViolations += other.fNStandViolations;
  fNCustViolations += other.fNCustViolations;
  fNReportedCases += other.fNReportedCases;
  // The cap is applied after adding: with caseLimit 100, 80 + 50 reported cases become 101.
  if (caseLimit > 0 && fNReportedCases > caseLimit) fNReportedCases = caseLimit + 1;
  fNEmptyCases += other.fNEmptyCases;
  fNIncompleteIds += other.fNIncompleteIds;
  AddAll(fStandCounts, other.fStandCounts);
  AddAll(fVarTotals, other.fVarTotals);
  AddAll(fRuleTotals, other.fRuleTotals);
  AddAll(fCustCounts, other.fCustCounts);
}

int32_t VDTSplitCounts::GetViolationCount(int ruleNumber, int analysisPos) const {
  // Same cell arithmetic as RecordStandViolation; out of range reads 0.
  if (ruleNumber < 1 || ruleNumber > fNStandRules || analysisPos < 0 || analysisPos >= fNAnalysVars) return 0;
  return fStandCounts[static_cast<std::size_t>(analysisPos) * static_cast<std::size_t>(fNStandRules) +
                      static_cast<std::size_t>(ruleNumber - 1)];
}

int32_t VDTSplitCounts::GetVarViolationCounts(int analysisPos, std::vector<int32_t>& counts) const {
  VDT_ASSERT(kSource, analysisPos >= 0 && analysisPos < fNAnalysVars);
  const auto first = fStandCounts.begin() + static_cast<std::ptrdiff_t>(analysisPos) * fNStandRules;
  // Replaces counts with the position's row, index 0 for rule 1, and returns that variable's
  // stored total.
  counts.assign(first, first + fNStandRules);
  return fVarTotals[static_cast<std::size_t>(analysisPos)];
}
