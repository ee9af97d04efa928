#include "host/output/BpProcedure.h"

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
  fpItem = &section.fRoot;
}

BpProcedure::~BpProcedure() {
  // A run stopped in the middle of a split must not leave that split on later output.
  host::output::ActiveDocument().fCurrentSplit.clear();
}

void BpProcedure::AddNotes(int /*unused*/, const BpCellText& name, const BpCellText& label) {
  if (host::output::Section* section = host::output::ActiveDocument().FindSectionOf(fpItem)) {
    section->fSavedVariables.push_back({name, label});
  }
}
