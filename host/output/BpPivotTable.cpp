/*
 * Connects the pivot-table handles to the document's Table. Each handle holds only a table pointer
 * and a node index, and each call writes straight into the table. Groups and categories come from
 * Table::AddChild, so the same kind and label under the same parent yields the same node and,
 * through HandleFor, the same handle object, which the table owns. A cell takes its other
 * coordinates from each dimension's most recently added category, so those categories must be
 * asked for before the cell is set.
 */
#include "host/output/BpPivotTable.h"

#include "host/data/CommonArea.h"
#include "host/output/Document.h"

namespace {

// Every node gets at most one handle of each kind; asking again returns the same one.
template <typename Handle>
Handle* HandleFor(std::vector<std::unique_ptr<Handle>>& handles, host::output::Table* table, int node) {
  // Grows the vector so the node index is in range; the new slots stay empty until a handle is
  // asked for.
  if (handles.size() <= static_cast<std::size_t>(node)) handles.resize(static_cast<std::size_t>(node) + 1);
  auto& handle = handles[static_cast<std::size_t>(node)];
  // Made on the first request only; later requests for the node return this pointer, which stays
  // valid while the table holds it.
  if (!handle) handle = std::make_unique<Handle>(table, node);
  return handle.get();
}

void AddNote(std::vector<BpCellText>& notes, const BpCellText& text) {
  // Rows add the same footnote to a merged category again and again; it is kept once.
  std::string key = host::output::CellTextKey(text);
  for (const BpCellText& note : notes) {
    // Notes are compared by canonical key, so two texts that show the same thing the same way
    // count as one.
    if (host::output::CellTextKey(note) == key) return;
  }
  notes.push_back(text);
}

}  // namespace

// Table::SetCell fills the other coordinates from each dimension's last category.
void BpCategory::Cell(const BpCellText& text) { fpTable->SetCell(fNode, text); }

void BpCategory::Note(const BpAnnotation& note) {
  AddNote(fpTable->fNodes[static_cast<std::size_t>(fNode)].fNotes, note.GetText());
}

BpGroup* BpGroup::Group(const BpCellText& label, bool showLabel, int /*sort*/) {
  int node = fpTable->AddChild(fNode, label, /*isCategory=*/false, showLabel);
  return HandleFor(fpTable->fGroupHandles, fpTable, node);
}

BpCategory* BpGroup::Category(const BpCellText& label) {
  int node = fpTable->AddChild(fNode, label, /*isCategory=*/true, /*showLabel=*/true);
  return HandleFor(fpTable->fCategoryHandles, fpTable, node);
}

void BpDimension::Position(int place, int ordinal, bool hideLabel, bool /*unused*/) {
  host::output::Dimension& dimension =
      fpTable->fDimensions[static_cast<std::size_t>(fpTable->fNodes[static_cast<std::size_t>(fNode)].fDimension)];
  // Any place code other than 1 (columns) is stored as rows.
  dimension.fPlace = place == 1 ? 1 : 0;
  dimension.fOrdinal = ordinal;
  dimension.fHideLabel = hideLabel;
}

BpPivotTable::~BpPivotTable() {
  // The table is only marked, not removed, so the data stays in the document but is not shown.
  if (pvGetCmnGlobal()->StopRequested()) fpTable->fDropped = true;
}

void BpPivotTable::Caption(const BpCellText& text) { fpTable->fCaption = text; }

void BpPivotTable::MinDataColumnWidth(int width) { fpTable->fMinDataColumnWidth = width; }

void BpPivotTable::Note(const BpAnnotation& note) { AddNote(fpTable->fNotes, note.GetText()); }

std::unique_ptr<BpDimension> BpPivotTable::Dimension(const BpCellText& label, int /*sort*/) {
  // Each call adds a new dimension, even when the label was used before, and the caller owns the
  // returned handle, unlike group and category handles.
  return std::make_unique<BpDimension>(fpTable, fpTable->AddDimension(label));
}
