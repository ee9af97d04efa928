/*
 * Lays a Table out as a TableView. Dimensions at place 0 become rows and those at place 1 become
 * columns, each ordered outer first by ordinal. Every dimension's category leaves are collected in
 * tree order. Columns are the full cross product of column leaves, while rows keep only the inner
 * combinations that hold a cell. FillFlat writes per-row and per-column label lists. FillStub,
 * FillHeader and FillCorner build spanning grid cells, which end up shifted and sorted row-major.
 * Footnote markers are lettered in the order they are first asked for, one per distinct note text.
 * FootnoteMarker and SplitText are standalone formatters.
 */
#include "host/output/TableView.h"

#include <algorithm>
#include <map>

#include "host/output/CellTextRender.h"

namespace host::output {

namespace {

// What a grid position shows: a node of a dimension (its root stands for the dimension label).
struct Slot {
  // Index into the table's dimensions; -1 only in a default-constructed slot.
  int fDimension = -1;
  int fNode = -1;  // kEmptyNode: nothing (a row without inner categories)
  // Compares dimension and node together. Two neighbouring positions merge into one spanning cell
  // exactly when their slots compare equal.
  bool operator==(const Slot&) const = default;
};
// Kept apart from -1, which marks a missing leaf in fRows, so a padded empty stub position is
// never mistaken for a node.
constexpr int kEmptyNode = -2;

// Used once per table. Build moves fView out, so a second Build on the same builder would not see
// the first result.
class ViewBuilder {
 public:
  // One lazily rendered label per node, indexed by node number.
  explicit ViewBuilder(const Table& table) : fTable(table), fLabels(table.fNodes.size()) {}

  TableView Build();

 private:
  const Node& NodeAt(int node) const { return fTable.fNodes[static_cast<std::size_t>(node)]; }
  const Dimension& DimensionAt(int dim) const { return fTable.fDimensions[static_cast<std::size_t>(dim)]; }
  const std::string& Label(int node);
  std::vector<int> DimensionsAt(int place) const;
  void CollectLeaves(int node, std::vector<int>& leaves) const;
  std::vector<int> Path(int leaf) const;
  void EnumerateColumns();
  void EnumerateRows();
  const BpCellText* CellAt(const std::vector<int>& row, const std::vector<int>& column) const;
  std::vector<std::string> Markers(int leaf);
  std::string Marker(const std::string& text);
  void FillFlat();
  void FillStub();
  void FillHeader();
  void FillCorner();

  const Table& fTable;
  std::vector<std::optional<std::string>> fLabels;  // rendered node labels, made when needed
  std::vector<int> fRowDimensions;                  // outer first
  std::vector<int> fColumnDimensions;               // outer first
  std::vector<std::vector<int>> fLeaves;            // per dimension, in tree order
  std::vector<std::vector<int>> fColumns;           // leaf per column dimension
  std::vector<std::vector<int>> fRows;              // leaf per row dimension, -1 none
  // Note text to its marker, so the same text anywhere in the table reuses one letter and one
  // footnote.
  std::map<std::string, std::string> fMarkerByText;
  std::vector<GridCell> fStubCells;  // rows counted from the first body row
  TableView fView;
};

// Renders a node's label the first time it is asked for and caches it. The returned reference
// stays valid because fLabels is never resized after construction.
const std::string& ViewBuilder::Label(int node) {
  auto& label = fLabels[static_cast<std::size_t>(node)];
  if (!label) label = RenderCellText(NodeAt(node).fLabel);
  return *label;
}

// Collects the dimensions at one place and orders them outer first. For example, ordinals 0, 2, 2
// at dimensions 0, 1, 2 come out as 1, 2, 0.
std::vector<int> ViewBuilder::DimensionsAt(int place) const {
  std::vector<int> dims;
  for (std::size_t dim = 0; dim < fTable.fDimensions.size(); ++dim) {
    if (fTable.fDimensions[dim].fPlace == place) dims.push_back(static_cast<int>(dim));
  }
  // The higher ordinal is the outer dimension; equal ordinals keep creation order.
  std::stable_sort(dims.begin(), dims.end(),
                   [this](int a, int b) { return DimensionAt(a).fOrdinal > DimensionAt(b).fOrdinal; });
  return dims;
}

// Leaves are category nodes. Non-category children are descended into, but a category's own
// children are never visited. The result is in depth-first tree order.
void ViewBuilder::CollectLeaves(int node, std::vector<int>& leaves) const {
  for (int child : NodeAt(node).fChildren) {
    if (NodeAt(child).fIsCategory) {
      leaves.push_back(child);
    } else {
      CollectLeaves(child, leaves);
    }
  }
}

// The nodes whose labels name a leaf: visible groups from the top down, then the leaf.
std::vector<int> ViewBuilder::Path(int leaf) const {
  std::vector<int> path;
  // The walk stops before the root, because the root's parent is negative, so the dimension label
  // never enters a path. Hidden groups are skipped. For example, root, shown group G and leaf L
  // give [G, L]; with G hidden they give [L].
  for (int node = leaf; node >= 0 && NodeAt(node).fParent >= 0; node = NodeAt(node).fParent) {
    if (NodeAt(node).fIsCategory || NodeAt(node).fShowLabel) path.push_back(node);
  }
  std::reverse(path.begin(), path.end());
  return path;
}

// Cross product with the outer dimension varying slowest. For example, outer leaves A, B and inner
// leaves x, y, z give Ax, Ay, Az, Bx, By, Bz. With no column dimension there is one empty column;
// a column dimension without leaves leaves no columns.
void ViewBuilder::EnumerateColumns() {
  fColumns.assign(1, {});
  for (int dim : fColumnDimensions) {
    std::vector<std::vector<int>> product;
    for (const auto& prefix : fColumns) {
      for (int leaf : fLeaves[static_cast<std::size_t>(dim)]) {
        product.push_back(prefix);
        product.back().push_back(leaf);
      }
    }
    fColumns = std::move(product);
  }
}

// With no row dimension there is one empty row. With one, every leaf gets a row even if it holds
// no cell. With several, rows come from the cells instead.
void ViewBuilder::EnumerateRows() {
  fRows.clear();
  if (fRowDimensions.empty()) {
    fRows.emplace_back();
    return;
  }
  const std::vector<int>& outer_leaves = fLeaves[static_cast<std::size_t>(fRowDimensions[0])];
  if (fRowDimensions.size() == 1) {
    for (int leaf : outer_leaves) fRows.push_back({leaf});
    return;
  }
  // Inner combinations that hold a cell, per outer category, in the order their first cell was
  // set: the order in which the procedure wrote the rows.
  std::map<int, std::vector<std::vector<int>>> inner_by_outer;
  for (const Cell& cell : fTable.fCells) {
    std::vector<int> row;
    bool complete = true;
    for (int dim : fRowDimensions) {
      int coord =
          static_cast<std::size_t>(dim) < cell.fCoords.size() ? cell.fCoords[static_cast<std::size_t>(dim)] : -1;
      complete = complete && coord >= 0;
      row.push_back(coord);
    }
    // A cell lacking a coordinate for any row dimension, including one whose coordinate vector is
    // too short, places no row.
    if (!complete) continue;
    auto& inner = inner_by_outer[row[0]];
    // Linear search keeps the first-seen order of inner combinations; duplicates from later cells
    // are dropped.
    if (std::find(inner.begin(), inner.end(), row) == inner.end()) inner.push_back(std::move(row));
  }
  for (int leaf : outer_leaves) {
    auto found = inner_by_outer.find(leaf);
    if (found == inner_by_outer.end()) {
      // An outer category with no complete cell still gets one row, with every inner position at
      // -1.
      std::vector<int> row(fRowDimensions.size(), -1);
      row[0] = leaf;
      fRows.push_back(std::move(row));
    } else {
      for (auto& row : found->second) fRows.push_back(row);
    }
  }
}

// Coordinates of dimensions that are neither row nor column stay -1 in the lookup. A row with a
// missing leaf has no cells at all.
const BpCellText* ViewBuilder::CellAt(const std::vector<int>& row, const std::vector<int>& column) const {
  std::vector<int> coords(fTable.fDimensions.size(), -1);
  for (std::size_t k = 0; k < fRowDimensions.size(); ++k) {
    if (row[k] < 0) return nullptr;
    coords[static_cast<std::size_t>(fRowDimensions[k])] = row[k];
  }
  for (std::size_t k = 0; k < fColumnDimensions.size(); ++k) {
    coords[static_cast<std::size_t>(fColumnDimensions[k])] = column[k];
  }
  return fTable.FindCell(coords);
}

// The marker letter is fixed by how many footnotes exist when a text is first seen. The call order
// across FillFlat, FillStub and FillHeader therefore decides which note is "a".
std::string ViewBuilder::Marker(const std::string& text) {
  auto found = fMarkerByText.find(text);
  if (found != fMarkerByText.end()) return found->second;
  std::string marker = FootnoteMarker(fView.fFootnotes.size());
  fView.fFootnotes.push_back({marker, text});
  fMarkerByText.emplace(text, marker);
  return marker;
}

std::vector<std::string> ViewBuilder::Markers(int leaf) {
  std::vector<std::string> markers;
  // A negative leaf is a missing inner row position and carries no notes.
  if (leaf < 0) return markers;
  for (const BpCellText& note : NodeAt(leaf).fNotes) markers.push_back(Marker(RenderCellText(note)));
  return markers;
}

// Table notes are marked first, so they always take the earliest letters.
void ViewBuilder::FillFlat() {
  for (const BpCellText& note : fTable.fNotes) {
    std::string text = RenderCellText(note);
    fView.fTitleMarkers.push_back(Marker(text));
    fView.fTableNotes.push_back(std::move(text));
  }
  for (const auto& column : fColumns) {
    std::vector<std::string> path;
    std::vector<std::string> notes;
    for (int leaf : column) {
      for (int node : Path(leaf)) path.push_back(Label(node));
      for (const BpCellText& note : NodeAt(leaf).fNotes) notes.push_back(RenderCellText(note));
      Markers(leaf);  // column markers come before row markers
    }
    fView.fColumnPaths.push_back(std::move(path));
    fView.fColumnNotes.push_back(std::move(notes));
  }
  for (const auto& row_leaves : fRows) {
    TableView::Row row;
    for (int leaf : row_leaves) {
      if (leaf < 0) continue;
      for (int node : Path(leaf)) row.fLabels.push_back(Label(node));
      for (const BpCellText& note : NodeAt(leaf).fNotes) row.fNotes.push_back(RenderCellText(note));
    }
    for (const auto& column : fColumns) {
      const BpCellText* cell = CellAt(row_leaves, column);
      row.fCells.push_back(cell ? std::optional<std::string>(RenderCellText(*cell)) : std::nullopt);
      // Numeric and figure flags stay aligned with fCells, one entry per column; an empty cell
      // counts as not numeric.
      row.fNumeric.push_back(cell != nullptr && IsNumeric(*cell));
      row.fFigures.push_back(cell ? FigureOf(*cell) : std::nullopt);
    }
    fView.fRows.push_back(std::move(row));
  }
}

// Row labels: each row dimension takes a band of stub columns, one per level of its tree; a leaf
// nearer the root than the deepest one reaches across to the band end. Rows that share the
// labels to the left of a column share that column's cell.
void ViewBuilder::FillStub() {
  // Each row dimension's band width is its deepest leaf path over the rows, and at least 1. The
  // same rule is repeated in FillCorner, so corner cells line up with the bands.
  std::vector<std::size_t> widths;
  for (std::size_t k = 0; k < fRowDimensions.size(); ++k) {
    std::size_t width = 1;
    for (const auto& row : fRows) {
      if (row[k] >= 0) width = std::max(width, Path(row[k]).size());
    }
    widths.push_back(width);
  }
  std::vector<std::vector<Slot>> slots;  // [row][stub column]
  for (const auto& row : fRows) {
    std::vector<Slot> row_slots;
    for (std::size_t k = 0; k < fRowDimensions.size(); ++k) {
      int dim = fRowDimensions[k];
      std::size_t start = row_slots.size();
      if (row[k] >= 0) {
        for (int node : Path(row[k])) row_slots.push_back({dim, node});
      }
      // Pads the band with the leaf itself, so a shallow leaf reaches across to the band end. A
      // missing leaf pads with the empty marker instead.
      Slot fill = row[k] >= 0 ? Slot{dim, row[k]} : Slot{dim, kEmptyNode};
      while (row_slots.size() < start + widths[k]) row_slots.push_back(fill);
    }
    slots.push_back(std::move(row_slots));
  }
  // Every row has the same number of slots, the sum of the band widths, so the first row's count
  // holds for all rows.
  const std::size_t columns = slots.empty() ? 0 : slots[0].size();
  fView.fStubColumns = static_cast<int>(columns);
  // True when two rows agree on every stub column up to and including this one. A cell may only
  // reach down while everything to its left also matches.
  auto same_prefix = [&](std::size_t a, std::size_t b, std::size_t column) {
    return std::equal(slots[a].begin(), slots[a].begin() + static_cast<std::ptrdiff_t>(column) + 1, slots[b].begin());
  };
  for (std::size_t row = 0; row < slots.size(); ++row) {
    // A rule goes above a row when the outermost stub label changes, and only when there are at
    // least two stub columns to group.
    fView.fRuleAbove.push_back(row > 0 && columns >= 2 && !(slots[row][0] == slots[row - 1][0]));
    for (std::size_t col = 0; col < columns; ++col) {
      const Slot& slot = slots[row][col];
      if (col > 0 && slots[row][col - 1] == slot) continue;     // reaches across
      if (row > 0 && same_prefix(row - 1, row, col)) continue;  // reaches down
      GridCell cell;
      cell.fRole = GridCell::Role::kRowLabel;
      cell.fRow = static_cast<int>(row);  // shifted below the header once its height is known
      cell.fColumn = static_cast<int>(col);
      // Grows the span across while the next stub position holds the same slot, which is the
      // padding from the band fill.
      while (col + static_cast<std::size_t>(cell.fColumnSpan) < columns &&
             slots[row][col + static_cast<std::size_t>(cell.fColumnSpan)] == slot) {
        ++cell.fColumnSpan;
      }
      // Grows the span down while the following rows share the whole prefix up to this column.
      while (row + static_cast<std::size_t>(cell.fRowSpan) < slots.size() &&
             same_prefix(row, row + static_cast<std::size_t>(cell.fRowSpan), col)) {
        ++cell.fRowSpan;
      }
      // An empty padding slot becomes a label cell with no text or markers.
      if (slot.fNode != kEmptyNode) {
        cell.fText = Label(slot.fNode);
        if (NodeAt(slot.fNode).fIsCategory) cell.fMarkers = Markers(slot.fNode);
        cell.fNumeric = IsNumeric(NodeAt(slot.fNode).fLabel);
      }
      fStubCells.push_back(std::move(cell));
    }
  }
}

// Column labels: each column dimension takes a band of header rows, its own label first when
// shown, then one row per level of its tree; a leaf nearer the root than the deepest one reaches
// down to the band end. Columns that share the labels above a row share that row's cell.
void ViewBuilder::FillHeader() {
  const std::size_t columns = fColumns.size();
  std::vector<std::vector<Slot>> by_column(columns);
  for (std::size_t k = 0; k < fColumnDimensions.size(); ++k) {
    int dim = fColumnDimensions[k];
    std::size_t depth = 0;
    // The depth is the longest leaf path in this column dimension; shorter paths are padded by
    // repeating the leaf down to it.
    for (const auto& column : fColumns) depth = std::max(depth, Path(column[k]).size());
    bool show_label = !DimensionAt(dim).fHideLabel;
    for (std::size_t col = 0; col < columns; ++col) {
      auto& column_slots = by_column[col];
      int leaf = fColumns[col][k];
      // When the dimension label is shown, its root node takes the band's first row.
      if (show_label) column_slots.push_back({dim, DimensionAt(dim).fRoot});
      std::vector<int> path = Path(leaf);
      for (int node : path) column_slots.push_back({dim, node});
      for (std::size_t level = path.size(); level < depth; ++level) column_slots.push_back({dim, leaf});
    }
  }
  // Every column adds the same number of rows per dimension, the label row plus the depth, so all
  // columns have equal height.
  const std::size_t rows = columns == 0 ? 0 : by_column[0].size();
  auto same_up_to = [&](std::size_t row, std::size_t a, std::size_t b) {
    return std::equal(by_column[a].begin(), by_column[a].begin() + static_cast<std::ptrdiff_t>(row) + 1,
                      by_column[b].begin());
  };
  const int stub = fView.fStubColumns;
  for (std::size_t row = 0; row < rows; ++row) {
    for (std::size_t col = 0; col < columns; ++col) {
      const Slot& slot = by_column[col][row];
      if (row > 0 && by_column[col][row - 1] == slot) continue;  // reaches down
      // A cell spans across only while the columns agree on every header row up to this one. Inner
      // labels therefore never merge across a change in an outer label.
      if (col > 0 && same_up_to(row, col - 1, col)) continue;    // spans across
      GridCell cell;
      cell.fRole = GridCell::Role::kColumnLabel;
      cell.fRow = static_cast<int>(row);
      // Header cells start to the right of the stub, so FillStub must run first to set the stub
      // width.
      cell.fColumn = stub + static_cast<int>(col);
      while (col + static_cast<std::size_t>(cell.fColumnSpan) < columns &&
             same_up_to(row, col, col + static_cast<std::size_t>(cell.fColumnSpan))) {
        ++cell.fColumnSpan;
      }
      while (row + static_cast<std::size_t>(cell.fRowSpan) < rows &&
             by_column[col][row + static_cast<std::size_t>(cell.fRowSpan)] == slot) {
        ++cell.fRowSpan;
      }
      cell.fText = Label(slot.fNode);
      if (NodeAt(slot.fNode).fIsCategory) cell.fMarkers = Markers(slot.fNode);
      fView.fCells.push_back(std::move(cell));
    }
  }
  fView.fHeaderRows = static_cast<int>(rows);
}

// The corner above the row labels names the row dimensions whose labels are shown.
void ViewBuilder::FillCorner() {
  bool any_label = false;
  for (int dim : fRowDimensions) any_label = any_label || !DimensionAt(dim).fHideLabel;
  // Without any header row, shown row-dimension labels would have nowhere to go, so an empty
  // header row is added over all data columns.
  if (fView.fHeaderRows == 0 && any_label && !fColumns.empty()) {
    // Without column labels the row dimension labels still need a header row.
    GridCell cell;
    cell.fRole = GridCell::Role::kColumnLabel;
    cell.fColumn = fView.fStubColumns;
    cell.fColumnSpan = static_cast<int>(fColumns.size());
    fView.fCells.push_back(std::move(cell));
    fView.fHeaderRows = 1;
  }
  // No corner is needed when there is no header row above the stub or no stub column beside the
  // header.
  if (fView.fHeaderRows == 0 || fView.fStubColumns == 0) return;
  // When no row dimension shows its label, one blank corner spans the whole stub and header.
  if (!any_label) {
    GridCell cell;
    cell.fRole = GridCell::Role::kCorner;
    cell.fRowSpan = fView.fHeaderRows;
    cell.fColumnSpan = fView.fStubColumns;
    fView.fCells.push_back(std::move(cell));
    return;
  }
  // One corner cell per row dimension, as wide as that dimension's stub band. A dimension with a
  // hidden label still gets its cell, with no text.
  int column = 0;
  for (std::size_t k = 0; k < fRowDimensions.size(); ++k) {
    const Dimension& dimension = DimensionAt(fRowDimensions[k]);
    int width = 1;
    for (const auto& row : fRows) {
      if (row[k] >= 0) width = std::max(width, static_cast<int>(Path(row[k]).size()));
    }
    GridCell cell;
    cell.fRole = GridCell::Role::kCorner;
    cell.fColumn = column;
    cell.fRowSpan = fView.fHeaderRows;
    cell.fColumnSpan = width;
    if (!dimension.fHideLabel) cell.fText = Label(dimension.fRoot);
    fView.fCells.push_back(std::move(cell));
    column += width;
  }
}

// The order matters. Rows and columns are enumerated before any fill. FillFlat runs before
// FillStub and FillHeader so column and row markers follow table-note markers. FillHeader needs
// the stub width from FillStub, and FillCorner needs the header height from FillHeader.
TableView ViewBuilder::Build() {
  fView.fTitle = RenderCellText(fTable.fTitle);
  fView.fSubtype = fTable.fSubtype;
  if (fTable.fCaption) fView.fCaption = RenderCellText(*fTable.fCaption);
  fView.fSplit = fTable.fSplit;
  fView.fMinDataColumnWidth = fTable.fMinDataColumnWidth;

  fRowDimensions = DimensionsAt(0);
  fColumnDimensions = DimensionsAt(1);
  fLeaves.resize(fTable.fDimensions.size());
  for (std::size_t dim = 0; dim < fTable.fDimensions.size(); ++dim) {
    CollectLeaves(fTable.fDimensions[dim].fRoot, fLeaves[dim]);
  }
  EnumerateColumns();
  EnumerateRows();
  // Without dimensions the enumerations still produce one empty row and one empty column; clearing
  // them keeps that from becoming a single empty cell.
  if (fTable.fDimensions.empty()) {
    // A shell that was never filled: nothing to lay out, not one empty cell.
    fColumns.clear();
    fRows.clear();
  }

  FillFlat();
  FillStub();
  FillHeader();
  FillCorner();
  // Stub cells were numbered from the first body row and only now, when the header height is
  // known, are moved below it.
  for (GridCell& cell : fStubCells) {
    cell.fRow += fView.fHeaderRows;
    fView.fCells.push_back(std::move(cell));
  }
  // A stable row-major sort, so cells at the same position keep their insertion order.
  std::stable_sort(fView.fCells.begin(), fView.fCells.end(), [](const GridCell& a, const GridCell& b) {
    return a.fRow != b.fRow ? a.fRow < b.fRow : a.fColumn < b.fColumn;
  });
  return std::move(fView);
}

}  // namespace

TableView BuildTableView(const Table& table) { return ViewBuilder(table).Build(); }

// Letters in bijective base 26. Index 0 is "a", 25 is "z", 26 is "aa", 27 is "ab" and 702 is
// "aaa". For 27, the counter becomes 28 and then 27, 27 % 26 = 1 gives "b", 27 / 26 = 1 becomes 0
// after the decrement and gives "a", so the result is "ab".
std::string FootnoteMarker(std::size_t index) {
  std::string marker;
  ++index;
  while (index > 0) {
    --index;
    marker.insert(marker.begin(), static_cast<char>('a' + index % 26));
    index /= 26;
  }
  return marker;
}

// Joins "name = value" pairs with ", ". A value label is added in parentheses only when it is
// non-empty and differs from the value. For example, region "2" labelled "North" gives "region = 2
// (North)".
std::string SplitText(const SplitValues& split, const SplitValueLabels& labels) {
  std::string text;
  for (const auto& [name, value] : split) {
    if (!text.empty()) text += ", ";
    text += name + " = " + value;
    auto label = labels.find({name, value});
    if (label != labels.end() && !label->second.empty() && label->second != value) text += " (" + label->second + ")";
  }
  return text;
}

}  // namespace host::output
