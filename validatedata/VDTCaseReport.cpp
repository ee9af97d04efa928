// The Case Report: one row per case that violated rules, with the rules and the identifiers.
#include "validatedata/VDTOutput.h"

#include "host/output/BpComposite.h"
#include "validatedata/VDTAssert.h"
#include "validatedata/VDTOutputInternal.h"

using vdt_internal::kOutputSource;

void VDTOutput::AddCaseReportRow(const std::vector<const VDTRuleSpecs*>& standRules, const std::vector<int32_t>& counts,
                                 const std::vector<const VDTRuleSpecs*>& custRules, const CaseIdValues& idValues,
                                 int32_t caseNumber) {
  VDT_ASSERT(kOutputSource, fCaseReport.fpTable != nullptr);
  VDT_ASSERT(kOutputSource, counts.size() == standRules.size());

  // The adapter hands over one case beyond the limit; it becomes the footnote instead of a row.
  const int32_t limit = fpValidSpecs->GetCaseLimit();
  // A limit of zero or less shows every case. Example with a limit of 500: calls while fNRows is 0
  // to 499 add rows. The next call finds 500, writes the footnote and raises fNRows to 501, so
  // every later call returns at the check below.
  if (limit > 0) {
    if (fCaseReport.fNRows == limit) {
      BpComposite note(HasSplitFiles() ? "More than ^1 cases with violations in splits. ^2 displayed..."
                                       : "More than ^1 cases with violations. ^2 displayed...",
                       true);
      // Both placeholders get the limit, since exactly that many rows were displayed when the
      // footnote is written.
      note.Add(BpNumber(limit, BpProcedure::Count));
      note.Add(BpNumber(limit, BpProcedure::Count));
      note.Finish();
      fCaseReport.fpTable->Note(BpAnnotation(note.Replicate(), -1, 0));
      ++fCaseReport.fNRows;
      return;
    }
    if (fCaseReport.fNRows > limit) return;
  }

  fCaseReport.fpRows->Category(BpNumber(caseNumber, BpProcedure::Count));
  BpGroup* violations =
      fCaseReport.fpCols->Group(BpString("Validation Rule Violations", true), true, BpGroup::kSortDefault);

  BpCategory* single = violations->Category(BpString("Single-Variable", true));
  if (!standRules.empty()) {
    single->Note(BpAnnotation(BpString("The number of variables follows...", true).Replicate(), -1, 0));
  }
  BpComposite single_text("[%1 (%2):\\n^1 (^2):]1", false);
  single_text.Sublist();
  int n_single = 0;
  // slot indexes counts, which was asserted to match standRules in length.
  vdt_internal::VisitRulesByDomain(standRules, [&](std::size_t slot, const VDTRuleSpecs& rule) {
    single_text.Add(BpString(rule.GetLabel(), false));
    single_text.Add(BpNumber(counts[slot], BpProcedure::Count));
    ++n_single;
  });
  single_text.EndSublist();
  single_text.Finish();
  if (n_single > 0) single->Cell(single_text);

  BpCategory* cross = violations->Category(BpString("Cross-Variable", true));
  BpComposite cross_text("[%1:\\n^1:]1", false);
  cross_text.Sublist();
  int n_cross = 0;
  for (const VDTRuleSpecs* rule : custRules) {
    // Null entries are skipped and do not count toward n_cross.
    if (rule == nullptr) continue;
    cross_text.Add(BpString(rule->GetLabel(), false));
    ++n_cross;
  }
  cross_text.EndSublist();
  cross_text.Finish();
  if (n_cross > 0) cross->Cell(cross_text);

  // With no rule listed in either column the identifiers are not added and fNRows stays as it was,
  // so this call does not count toward the limit.
  if (n_single + n_cross == 0) return;

  // Identifier cells need both a positive identifier count and a list to read them from.
  if (fpValidSpecs->GetNCaseIdVars() > 0 && fpValidSpecs->GetCaseIdVarList() != nullptr) {
    BpGroup* identifiers = fCaseReport.fpCols->Group(BpString("Identifier", true), true, BpGroup::kSortDefault);
    AddIdentifierCells(*identifiers, idValues);
  }
  ++fCaseReport.fNRows;
}
