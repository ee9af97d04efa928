#pragma once
// A pivot table flattened for rendering, with every text already rendered. The flattening rules
// (which rows and columns exist, label paths, merged group labels) live here alone, so that the
// text, HTML and JSON renderers cannot disagree; docs/json-output.md describes them.
#include <optional>
#include <string>
#include <vector>

#include "host/output/CellTextRender.h"
#include "host/output/Document.h"

namespace host::output {

// One label cell of the rendering grid. Header rows come first, stub (row label) columns first;
// the data cells are those of TableView::fRows.
struct GridCell {
  enum class Role { kCorner, kColumnLabel, kRowLabel };
  Role fRole = Role::kRowLabel;
  int fRow = 0;
  int fColumn = 0;
  int fRowSpan = 1;
  int fColumnSpan = 1;
  std::string fText;                  // may hold line breaks
  std::vector<std::string> fMarkers;  // footnote markers of the category
  bool fNumeric = false;              // a row label that is a number (a case number): right-aligned
};

struct TableView {
  struct Row {
    std::vector<std::string> fLabels;                 // label path, outermost dimension first
    std::vector<std::string> fNotes;                  // footnotes of the row's categories
    std::vector<std::optional<std::string>> fCells;   // aligned with the columns
    std::vector<bool> fNumeric;                       // per cell: a number, right-aligned
    std::vector<std::optional<CellFigure>> fFigures;  // per cell: the figure behind its text
  };
  struct Footnote {
    std::string fMarker;  // "a", "b", ...
    std::string fText;
  };

  std::string fTitle;
  std::string fSubtype;
  std::optional<std::string> fCaption;
  SplitValues fSplit;
  std::string fSplitText;  // fSplit as headings show it (SplitText), filled by the document walk
  int fMinDataColumnWidth = 0;

  std::vector<std::string> fTableNotes;    // table footnotes
  std::vector<std::string> fTitleMarkers;  // markers of the table footnotes
  std::vector<Footnote> fFootnotes;        // every footnote once, in marker order

  std::vector<std::vector<std::string>> fColumnPaths;
  std::vector<std::vector<std::string>> fColumnNotes;
  std::vector<Row> fRows;

  // The grid: fHeaderRows + fRows.size() rows, fStubColumns + fColumnPaths.size() columns.
  // Body row i holds the data cells of fRows[i] from column fStubColumns on.
  int fHeaderRows = 0;
  int fStubColumns = 0;
  std::vector<GridCell> fCells;  // label cells by row, then column
  std::vector<bool> fRuleAbove;  // per body row: an outer row group starts there

  int GridRows() const { return fHeaderRows + static_cast<int>(fRows.size()); }
  int GridColumns() const { return fStubColumns + static_cast<int>(fColumnPaths.size()); }
};

TableView BuildTableView(const Table& table);

// Footnote marker for the n-th footnote (0 -> "a", 25 -> "z", 26 -> "aa").
std::string FootnoteMarker(std::size_t index);

// "region = 1, sex = 2", each value followed by its label in brackets where it has one.
std::string SplitText(const SplitValues& split, const SplitValueLabels& labels);

}  // namespace host::output
