/*
 * Builds the document model. Tables keep their nodes and cells in flat vectors addressed by index,
 * items form the outline tree, and sections are made and looked up in a single document shared by
 * the program. CellTextKey gives the canonical string used to merge table children, footnotes and
 * summary checks. A cell is keyed by one category per dimension, taken from each dimension's last
 * category, so AddChild's update of fLastCategory must come before SetCell.
 */
#include "host/output/Document.h"

#include <bit>
#include <cstdint>
#include <functional>

#include "host/output/CellTextRender.h"

namespace host::output {

namespace {

// Strings are written with their length in front and the enums as one character, so different
// texts cannot run together into the same key: text "ab" with an empty label writes 2:ab0:.
void AppendKey(std::string& out, const BpCellText& text) {
  out += static_cast<char>('0' + static_cast<int>(text.GetKind()));
  out += text.IsLocalizable() ? 'L' : 'N';
  out += std::to_string(text.GetText().size());
  out += ':';
  out += text.GetText();
  out += std::to_string(text.GetLabel().size());
  out += ':';
  out += text.GetLabel();
  // The value's bit pattern is used, so 0.0 and -0.0 give different keys, and a NaN matches only a
  // NaN with the same bits.
  out += std::to_string(std::bit_cast<std::uint64_t>(text.GetValue()));
  out += '/';
  out += static_cast<char>('0' + static_cast<int>(text.GetFormat()));
  out += std::to_string(text.GetShow());
  out += '(';
  // Arguments are nested inside parentheses, so composites with the same template but different
  // arguments get different keys.
  for (const BpCellText& arg : text.GetArgs()) AppendKey(out, arg);
  out += ')';
}

}  // namespace

std::string CellTextKey(const BpCellText& text) {
  std::string key;
  AppendKey(key, text);
  return key;
}

int Table::AddDimension(const BpCellText& label) {
  Node root;
  root.fLabel = label;
  // The root records its own dimension's index, read before the push so it equals the new
  // dimension's position; the node index, not this one, is returned.
  root.fDimension = static_cast<int>(fDimensions.size());
  int index = static_cast<int>(fNodes.size());
  fNodes.push_back(std::move(root));
  Dimension dimension;
  dimension.fRoot = index;
  fDimensions.push_back(dimension);
  return index;
}

int Table::AddChild(int parent, const BpCellText& label, bool isCategory, bool showLabel) {
  // The kind prefix keeps a group and a category with the same label apart under one parent.
  std::string key = (isCategory ? "c" : "g") + CellTextKey(label);
  Node& parent_node = fNodes[static_cast<std::size_t>(parent)];
  int dimension = parent_node.fDimension;
  int index;
  auto found = parent_node.fChildByKey.find(key);
  if (found != parent_node.fChildByKey.end()) {
    // A repeated kind and label returns the existing node, and its showLabel is left as it was
    // first made.
    index = found->second;
  } else {
    index = static_cast<int>(fNodes.size());
    parent_node.fChildByKey.emplace(std::move(key), index);
    parent_node.fChildren.push_back(index);
    Node node;  // `parent_node` may move with the push below; it is not used after it
    node.fLabel = label;
    node.fIsCategory = isCategory;
    node.fShowLabel = showLabel;
    node.fParent = parent;
    node.fDimension = dimension;
    fNodes.push_back(std::move(node));
  }
  // A reused category also becomes the dimension's last category, so asking for a category again
  // selects it for the next cell.
  if (isCategory) fDimensions[static_cast<std::size_t>(dimension)].fLastCategory = index;
  return index;
}

void Table::SetCell(int category, const BpCellText& text) {
  // -1 marks a dimension that has no category yet.
  std::vector<int> coords(fDimensions.size(), -1);
  int own = fNodes[static_cast<std::size_t>(category)].fDimension;
  for (std::size_t dim = 0; dim < fDimensions.size(); ++dim) {
    // For example, with rows and columns as the dimensions, setting row category 7 while the
    // columns' last category is 4 stores the cell at {7, 4}.
    coords[dim] = static_cast<int>(dim) == own ? category : fDimensions[dim].fLastCategory;
  }
  auto found = fCellByCoords.find(coords);
  if (found != fCellByCoords.end()) {
    fCells[found->second].fText = text;  // a cell set again keeps its place in the order
    return;
  }
  fCellByCoords.emplace(coords, fCells.size());
  fCells.push_back(Cell{std::move(coords), text});
}

const BpCellText* Table::FindCell(const std::vector<int>& coords) const {
  auto found = fCellByCoords.find(coords);
  // The pointer points into fCells and stays valid only until another cell is added.
  return found == fCellByCoords.end() ? nullptr : &fCells[found->second].fText;
}

Item* Item::AddHeading(const BpCellText& title) {
  auto item = std::make_unique<Item>();
  item->fKind = ItemKind::kHeading;
  item->fTitle = title;
  fChildren.push_back(std::move(item));
  return fChildren.back().get();
}

Table* Item::AddTable(const BpCellText& title, const std::string& subtype) {
  auto item = std::make_unique<Item>();
  item->fKind = ItemKind::kTable;
  item->fpTable = std::make_unique<Table>();
  item->fpTable->fTitle = title;
  item->fpTable->fSubtype = subtype;
  // The table records the split group that is current when it is made.
  item->fpTable->fSplit = ActiveDocument().fCurrentSplit;
  fChildren.push_back(std::move(item));
  return fChildren.back()->fpTable.get();
}

std::string Message::Sentence() const { return fPlace.Prefix() + RenderCellText(fText); }

void Item::AddMessage(Severity severity, const BpCellText& text, const MessagePlace& place) {
  auto item = std::make_unique<Item>();
  item->fKind = ItemKind::kMessage;
  item->fpMessage = std::make_unique<Message>();
  item->fpMessage->fSeverity = severity;
  item->fpMessage->fText = text;
  // The message records the split group that is current when it is issued.
  item->fpMessage->fSplit = ActiveDocument().fCurrentSplit;
  item->fpMessage->fPlace = place;
  fChildren.push_back(std::move(item));
}

Section& Document::CurrentSection() {
  // A message issued before any section exists opens one.
  if (fSections.empty()) fSections.push_back(std::make_unique<Section>());
  return *fSections.back();
}

Section& Document::SectionForProcedure() {
  // A trailing section is reused only while no procedure has filled it, so a second procedure gets
  // a new section.
  if (fSections.empty() || fSections.back()->fHasProcedure) {
    fSections.push_back(std::make_unique<Section>());
  }
  return *fSections.back();
}

// A linear search by root address; an item that is no section's root, such as a heading, gives
// null.
Section* Document::FindSectionOf(const Item* root) {
  for (auto& section : fSections) {
    if (&section->fRoot == root) return section.get();
  }
  return nullptr;
}

Document& ActiveDocument() {
  // A function-local static, made on the first call and shared by every caller afterwards.
  static Document document;
  return document;
}

}  // namespace host::output
