#pragma once
// The counts the validation pass keeps for one split group: rule violations by analysis variable
// and rule, custom rule violations, reported, empty and incomplete-identifier cases and duplicate
// groups. Counts of two parts of the same split group merge by adding, so that parts of the data
// read apart give the counts of the whole.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

class VDTSplitCounts {
 public:
  VDTSplitCounts() = default;
  // Zeroed counts for the given numbers of analysis variables, single-variable and custom rules.
  VDTSplitCounts(int nAnalysVars, int nStandRules, int nCustRules);

  // A violation of single-variable rule ruleNumber (from 1) by the analysis variable at
  // analysisPos; a rule or position outside the counts is not counted.
  void RecordStandViolation(int ruleNumber, int analysisPos);
  // A violation of custom rule ruleNumber (from 1).
  void RecordCustViolation(int ruleNumber);
  void RecordReportedCase() { ++fNReportedCases; }
  void RecordEmptyCase() { ++fNEmptyCases; }
  void RecordIncompleteId() { ++fNIncompleteIds; }
  void RecordDuplicGroup() { ++fNDuplicGroups; }

  // Adds the counts of another part of the same split group, read after this one; both must have
  // the same shape. Every count is exact. The duplicate groups add up only when the parts split
  // the data by identifier key, so that no key is in two parts. caseLimit is the Case Report's
  // limit (0 or less: none): a pass hands at most caseLimit + 1 cases of a split group to the
  // Case Report, the last only for its footnote, and so does every part, so the merged count of
  // reported cases stops there too.
  void Merge(const VDTSplitCounts& other, int32_t caseLimit);

  int32_t GetViolationCount(int ruleNumber, int analysisPos) const;
  int32_t GetVarViolationCounts(int analysisPos, std::vector<int32_t>& counts) const;
  int32_t GetRuleViolationTotal(int ruleNumber) const { return fRuleTotals[static_cast<std::size_t>(ruleNumber - 1)]; }
  int32_t GetCustRuleViolationCount(int ruleNumber) const {
    return fCustCounts[static_cast<std::size_t>(ruleNumber - 1)];
  }
  int32_t GetNStandViolations() const { return fNStandViolations; }
  int32_t GetNCustViolations() const { return fNCustViolations; }
  int32_t GetNReportedCases() const { return fNReportedCases; }
  int32_t GetNEmptyCases() const { return fNEmptyCases; }
  int32_t GetNIncompleteIds() const { return fNIncompleteIds; }
  int32_t GetNDuplicGroups() const { return fNDuplicGroups; }

  bool operator==(const VDTSplitCounts&) const = default;

 private:
  int fNAnalysVars = 0;
  int fNStandRules = 0;
  int32_t fNDuplicGroups = 0;
  int32_t fNStandViolations = 0;
  int32_t fNCustViolations = 0;
  int32_t fNReportedCases = 0;
  int32_t fNEmptyCases = 0;
  int32_t fNIncompleteIds = 0;
  std::vector<int32_t> fStandCounts;  // analysis position x single-variable rule number
  std::vector<int32_t> fVarTotals;
  std::vector<int32_t> fRuleTotals;
  std::vector<int32_t> fCustCounts;
};

// The Case Report rows of a later part of a split group appended to those of the parts before it.
// Rows are in case order within each part and parts come in file order, so appending keeps the
// order; like the count, the rows stop at caseLimit + 1 (0 or less: no limit), which are the
// rows one pass over the whole split group hands to the Case Report.
template <class Row>
void MergeReportedRows(std::vector<Row>& rows, const std::vector<Row>& later, int32_t caseLimit) {
  std::size_t room = later.size();
  if (caseLimit > 0) {
    const std::size_t most = static_cast<std::size_t>(caseLimit) + 1;
    room = rows.size() >= most ? 0 : std::min(room, most - rows.size());
  }
  rows.insert(rows.end(), later.begin(), later.begin() + static_cast<std::ptrdiff_t>(room));
}
