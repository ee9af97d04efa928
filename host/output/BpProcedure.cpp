/*
 * Ties the procedure and heading handles to items of the active document. A procedure claims a
 * section and writes under its outline root, and headings and tables are appended as children of
 * their item. Saved variables and summary findings go to the section whose root the procedure
 * holds, found again through FindSectionOf.
 */
#include "host/output/BpProcedure.h"

#include <algorithm>

#include "host/output/Document.h"

std::unique_ptr<BpPivotTable> BpHeading::PivotTable(const BpCellText& title, const std::string& subtype,
                                                    bool /*unused*/) {
  return std::make_unique<BpPivotTable>(fpItem->AddTable(title, subtype));
}

std::unique_ptr<BpHeading> BpHeading::Heading(const BpCellText& title) {
  return std::make_unique<BpHeading>(fpItem->AddHeading(title));
}

BpProcedure::BpProcedure(const std::string& title, int /*unused*/) : BpHeading(nullptr) {
  host::output::Section& section = host::output::ActiveDocument().SectionForProcedure();
  section.fProcedure = title;
  section.fHasProcedure = true;
  // Pointing at the section's root is what later lets FindSectionOf find this section.
  fpItem = &section.fRoot;
}

BpProcedure::~BpProcedure() {
  // A run stopped in the middle of a split must not leave that split on later output.
  host::output::ActiveDocument().fCurrentSplit.clear();
}

void BpProcedure::AddNotes(int /*unused*/, const BpCellText& name, const BpCellText& label) {
  // Nothing is recorded when the item is not the root of a section in the active document.
  if (host::output::Section* section = host::output::ActiveDocument().FindSectionOf(fpItem)) {
    section->fSavedVariables.push_back({name, label});
  }
}

void BpProcedure::AddSummaryFindings(const std::string& check, const BpCellText& label, const std::string& unit,
                                     long long findings, long long cases) {
  host::output::Section* section = host::output::ActiveDocument().FindSectionOf(fpItem);
  if (section == nullptr) return;
  const std::string key = host::output::CellTextKey(label);
  for (host::output::SummaryCheck& entry : section->fSummary) {
    if (entry.fCheck == check && host::output::CellTextKey(entry.fLabel) == key) {
      entry.fFindings += findings;
      // Cases add up only when they are given; an entry stored with -1 starts from 0, so -1 then 5
      // gives 5, while a later -1 leaves the count as it was.
      if (cases >= 0) entry.fCases = std::max(entry.fCases, 0LL) + cases;
      return;
    }
  }
  // The first report of a check and label is appended, so the summary keeps the order of first
  // reports.
  section->fSummary.push_back({check, label, unit, findings, cases});
}
