// The tables filled case by case from the identifier and empty-case checks: Incomplete
// Identifiers, Duplicate Identifiers and Case Checks.
#include "validatedata/VDTOutput.h"

#include <algorithm>

#include "host/output/BpComposite.h"
#include "validatedata/VDTAssert.h"
#include "validatedata/VDTOutputInternal.h"

using vdt_internal::kOutputSource;

namespace {
// Longer duplicate groups list only their first cases, so that one row stays readable.
constexpr std::size_t kMaxListedDuplicates = 25;
}  // namespace

void VDTOutput::AddIncompleteIdRow(const CaseIdValues& idValues, int32_t caseNumber) {
  VDT_ASSERT(kOutputSource, fIncompleteId.fpTable != nullptr);
  // Rows are keyed by case number and get one identifier cell per identifier variable.
  fIncompleteId.fpRows->Category(BpNumber(caseNumber, BpProcedure::Count));
  AddIdentifierCells(*fIncompleteId.fpCols, idValues);
  // The count feeds the split's summary finding and, at zero, the omitted-output note.
  ++fIncompleteId.fNRows;
}

void VDTOutput::AddDuplicateIdGroup(const CaseIdValues& idValues, const std::vector<int32_t>& caseNumbers,
                                    int32_t groupNumber) {
  VDT_ASSERT(kOutputSource, fDuplicId.fpTable != nullptr);
  // An empty group adds no row and leaves both counts unchanged.
  if (caseNumbers.empty()) return;

  fDuplicId.fpRows->Category(BpNumber(groupNumber, BpProcedure::Count));
  BpCategory* count = fDuplicId.fpCols->Category(BpString("Number of Duplicates", true));
  // The count shows the full group size even when the list below is cut.
  count->Cell(BpNumber(static_cast<double>(caseNumbers.size()), BpProcedure::Count));

  BpCategory* cases = fDuplicId.fpCols->Category(BpString("Cases with Duplicate Identifiers", true));
  // Example: a group of 30 cases gets the note and lists the first 25 entries of caseNumbers with
  // the ellipsis pattern, while the count cell reads 30.
  const bool cut = caseNumbers.size() > kMaxListedDuplicates;
  if (cut) cases->Note(BpAnnotation(BpString("Only first 25 cases displayed...", true).Replicate(), -1, 0));
  BpComposite list(cut ? "[%1:, ^1:...]1" : "[%1:, ^1:]1", false);
  list.Sublist();
  const std::size_t n_listed = std::min(caseNumbers.size(), kMaxListedDuplicates);
  for (std::size_t k = 0; k < n_listed; ++k) list.Add(BpNumber(caseNumbers[k], BpProcedure::Count));
  list.EndSublist();
  list.Finish();
  cases->Cell(list);

  BpGroup* identifiers = fDuplicId.fpCols->Group(BpString("Identifier", true), true, BpGroup::kSortDefault);
  AddIdentifierCells(*identifiers, idValues);
  ++fDuplicId.fNRows;
  // fNDuplicIdCases totals cases over all groups of the split and goes into the summary findings
  // beside the group count.
  fNDuplicIdCases += static_cast<int64_t>(caseNumbers.size());
}

void VDTOutput::AddEmptyCaseRow(const CaseIdValues& idValues, int32_t caseNumber) {
  VDT_ASSERT(kOutputSource, fCaseCheck.fpTable != nullptr);
  // Rows are numbered within the split; the case number has its own column.
  fCaseCheck.fpRows->Category(BpNumber(fCaseCheck.fNRows + 1, BpProcedure::Count));
  fCaseCheck.fpCols->Category(BpString("Case", true))->Cell(BpNumber(caseNumber, BpProcedure::Count));
  BpGroup* identifiers = fCaseCheck.fpCols->Group(BpString("Identifier", true), true, BpGroup::kSortDefault);
  AddIdentifierCells(*identifiers, idValues);
  ++fCaseCheck.fNRows;
}
