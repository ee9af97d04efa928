#include "host/output/TextGrid.h"

#include <algorithm>
#include <cstdint>

#include "host/Printable.h"

namespace host::output {

namespace {

enum Arm : std::uint8_t { kUp = 1, kDown = 2, kLeft = 4, kRight = 8 };

const char* Glyph(std::uint8_t arms, bool ascii) {
  bool horizontal = (arms & (kLeft | kRight)) != 0;
  bool vertical = (arms & (kUp | kDown)) != 0;
  if (!horizontal && !vertical) return " ";
  if (ascii) return horizontal && vertical ? "+" : horizontal ? "-" : "|";
  if (!vertical) return "─";
  if (!horizontal) return "│";
  switch (arms) {
    case kDown | kRight: return "┌";
    case kDown | kLeft: return "┐";
    case kUp | kRight: return "└";
    case kUp | kLeft: return "┘";
    case kUp | kDown | kRight: return "├";
    case kUp | kDown | kLeft: return "┤";
    case kLeft | kRight | kDown: return "┬";
    case kLeft | kRight | kUp: return "┴";
    default: return "┼";
  }
}

// One output line being composed: line arms and text per character position.
class LineBuffer {
 public:
  explicit LineBuffer(std::size_t width) : fArms(width), fText(width) {}

  void Clear() {
    std::fill(fArms.begin(), fArms.end(), 0);
    for (std::string& text : fText) text.clear();
  }
  void Arm(std::size_t x, std::uint8_t arms) { fArms[x] |= arms; }
  void Horizontal(std::size_t x0, std::size_t x1) {
    for (std::size_t x = x0; x <= x1; ++x) {
      fArms[x] |= static_cast<std::uint8_t>((x > x0 ? kLeft : 0) | (x < x1 ? kRight : 0));
    }
  }
  void Put(std::size_t x, std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && x < fText.size()) {
      std::size_t len = 1;
      while (i + len < text.size() && (static_cast<unsigned char>(text[i + len]) & 0xC0) == 0x80) ++len;
      // A tab or other control character in a label would break the alignment.
      if (len == 1 && static_cast<unsigned char>(text[i]) < 0x20) {
        fText[x++] = " ";
      } else {
        fText[x++].assign(text.substr(i, len));
      }
      i += len;
    }
  }
  void Write(std::ostream& out, bool ascii) {
    std::string line;
    for (std::size_t x = 0; x < fText.size(); ++x) line += fText[x].empty() ? Glyph(fArms[x], ascii) : fText[x];
    line.erase(line.find_last_not_of(' ') + 1);
    out << line << '\n';
  }

 private:
  std::vector<std::uint8_t> fArms;
  std::vector<std::string> fText;
};

// A rectangle of the grid with its text lines.
struct Box {
  std::size_t fRow0 = 0;
  std::size_t fRow1 = 0;  // last row
  std::size_t fColumn0 = 0;
  std::size_t fColumn1 = 0;  // one past the last column
  std::vector<std::string> fLines;
  bool fRight = false;   // right-aligned
  bool fBottom = false;  // text on the last lines
};

std::vector<std::string> LabelLines(const GridCell& cell) {
  std::vector<std::string> lines = SplitLines(cell.fText);
  if (!cell.fMarkers.empty()) {
    std::string markers;
    for (const std::string& marker : cell.fMarkers) markers += (markers.empty() ? "" : ",") + marker;
    std::string& last = lines.back();
    last += (last.empty() ? "[" : " [") + markers + "]";
  }
  return lines;
}

Box LabelBox(const GridCell& cell) {
  Box box;
  box.fRow0 = static_cast<std::size_t>(cell.fRow);
  box.fRow1 = box.fRow0 + static_cast<std::size_t>(cell.fRowSpan) - 1;
  box.fColumn0 = static_cast<std::size_t>(cell.fColumn);
  box.fColumn1 = box.fColumn0 + static_cast<std::size_t>(cell.fColumnSpan);
  box.fLines = LabelLines(cell);
  box.fBottom = cell.fRole == GridCell::Role::kCorner;  // corner labels sit next to the row labels
  box.fRight = cell.fNumeric;
  return box;
}

// The data cells of one body row.
std::vector<Box> DataBoxes(const TableView& table, std::size_t body_row) {
  const TableView::Row& row = table.fRows[body_row];
  std::vector<Box> boxes;
  for (std::size_t col = 0; col < row.fCells.size(); ++col) {
    Box box;
    box.fRow0 = box.fRow1 = static_cast<std::size_t>(table.fHeaderRows) + body_row;
    box.fColumn0 = static_cast<std::size_t>(table.fStubColumns) + col;
    box.fColumn1 = box.fColumn0 + 1;
    box.fLines = row.fCells[col] ? SplitLines(*row.fCells[col]) : std::vector<std::string>{""};
    box.fRight = row.fNumeric[col];
    boxes.push_back(std::move(box));
  }
  return boxes;
}

std::size_t MaxWidth(const std::vector<std::string>& lines) {
  std::size_t width = 0;
  for (const std::string& line : lines) width = std::max(width, DisplayWidth(line));
  return width;
}

class GridWriter {
 public:
  GridWriter(const TableView& table, bool ascii)
      : fTable(table),
        fAscii(ascii),
        fRows(static_cast<std::size_t>(table.GridRows())),
        fColumns(static_cast<std::size_t>(table.GridColumns())) {}

  void Write(std::ostream& out);

 private:
  void Measure();
  void Place();
  std::size_t TextStart(const Box& box) const;
  // Adds a box's share of canvas line y, a line row above grid row `line_row` or a content line.
  void Draw(LineBuffer& line, const Box& box, std::size_t y, bool is_line_row, std::size_t line_row) const;

  const TableView& fTable;
  bool fAscii;
  std::size_t fRows;
  std::size_t fColumns;
  std::vector<Box> fLabels;            // label cells, sorted by row then column
  std::vector<bool> fLineAbove;        // per grid row, and one more for the bottom border
  std::vector<std::size_t> fWidths;    // per grid column
  std::vector<std::size_t> fHeights;   // per grid row
  std::vector<std::size_t> fXs;        // x of the line left of each column, and the right border
  std::vector<std::size_t> fLineY;     // y of the line above each row (when there is one), bottom
  std::vector<std::size_t> fContentY;  // y of each row's first content line
};

void GridWriter::Measure() {
  for (const GridCell& cell : fTable.fCells) fLabels.push_back(LabelBox(cell));
  fLineAbove.assign(fRows + 1, true);
  for (std::size_t r = static_cast<std::size_t>(fTable.fHeaderRows) + 1; r < fRows; ++r) {
    fLineAbove[r] = fTable.fRuleAbove[r - static_cast<std::size_t>(fTable.fHeaderRows)];
  }
  fWidths.assign(fColumns, 0);
  fHeights.assign(fRows, 1);
  // Cells of one column and one row first; spanning labels then widen or heighten the last
  // column or row they cover.
  auto fit_single = [&](const Box& box) {
    if (box.fColumn1 - box.fColumn0 == 1) fWidths[box.fColumn0] = std::max(fWidths[box.fColumn0], MaxWidth(box.fLines));
    if (box.fRow1 == box.fRow0) fHeights[box.fRow0] = std::max(fHeights[box.fRow0], box.fLines.size());
  };
  for (const Box& box : fLabels) fit_single(box);
  for (std::size_t body = 0; body < fTable.fRows.size(); ++body) {
    for (const Box& box : DataBoxes(fTable, body)) fit_single(box);
  }
  std::vector<const Box*> spanning;
  for (const Box& box : fLabels) spanning.push_back(&box);
  std::stable_sort(spanning.begin(), spanning.end(),
                   [](const Box* a, const Box* b) { return a->fColumn1 - a->fColumn0 < b->fColumn1 - b->fColumn0; });
  for (const Box* box : spanning) {
    std::size_t span = box->fColumn1 - box->fColumn0;
    if (span < 2) continue;
    std::size_t available = 3 * (span - 1);
    for (std::size_t c = box->fColumn0; c < box->fColumn1; ++c) available += fWidths[c];
    std::size_t need = MaxWidth(box->fLines);
    if (need <= available) continue;
    std::size_t extra = need - available;
    for (std::size_t c = box->fColumn0; c < box->fColumn1; ++c) fWidths[c] += extra / span;
    fWidths[box->fColumn1 - 1] += extra % span;
  }
  std::stable_sort(spanning.begin(), spanning.end(),
                   [](const Box* a, const Box* b) { return a->fRow1 - a->fRow0 < b->fRow1 - b->fRow0; });
  for (const Box* box : spanning) {
    if (box->fRow1 == box->fRow0) continue;
    std::size_t available = 0;
    for (std::size_t r = box->fRow0; r <= box->fRow1; ++r)
      available += fHeights[r] + (r > box->fRow0 && fLineAbove[r] ? 1 : 0);
    if (box->fLines.size() > available) fHeights[box->fRow1] += box->fLines.size() - available;
  }
}

void GridWriter::Place() {
  fXs.assign(fColumns + 1, 0);
  for (std::size_t c = 0; c < fColumns; ++c) fXs[c + 1] = fXs[c] + fWidths[c] + 3;
  fLineY.assign(fRows + 1, 0);
  fContentY.assign(fRows, 0);
  std::size_t y = 0;
  for (std::size_t r = 0; r < fRows; ++r) {
    if (fLineAbove[r]) fLineY[r] = y++;
    fContentY[r] = y;
    y += fHeights[r];
  }
  fLineY[fRows] = y;
}

std::size_t GridWriter::TextStart(const Box& box) const {
  if (!box.fBottom) return fContentY[box.fRow0];
  std::size_t last =
      fLineAbove[box.fRow1 + 1] ? fLineY[box.fRow1 + 1] - 1 : fContentY[box.fRow1] + fHeights[box.fRow1] - 1;
  return last + 1 - box.fLines.size();
}

void GridWriter::Draw(LineBuffer& line, const Box& box, std::size_t y, bool is_line_row, std::size_t line_row) const {
  const std::size_t x0 = fXs[box.fColumn0];
  const std::size_t x1 = fXs[box.fColumn1];
  if (is_line_row && line_row == box.fRow0) {  // top edge
    line.Horizontal(x0, x1);
    line.Arm(x0, kDown);
    line.Arm(x1, kDown);
    return;
  }
  if (is_line_row && line_row == box.fRow1 + 1) {  // bottom edge
    line.Horizontal(x0, x1);
    line.Arm(x0, kUp);
    line.Arm(x1, kUp);
    return;
  }
  line.Arm(x0, kUp | kDown);
  line.Arm(x1, kUp | kDown);
  std::size_t start = TextStart(box);
  if (y < start || y - start >= box.fLines.size()) return;
  const std::string& text = box.fLines[y - start];
  std::size_t pad = box.fRight ? (x1 - x0 - 3) - DisplayWidth(text) : 0;
  line.Put(x0 + 2 + pad, text);
}

void GridWriter::Write(std::ostream& out) {
  if (fRows == 0 || fColumns == 0) return;
  Measure();
  Place();
  LineBuffer line(fXs[fColumns] + 1);
  std::vector<const Box*> active;  // label boxes that reach the current row
  std::vector<const Box*> ending;  // boxes whose bottom edge is the next line row
  std::vector<Box> data;           // data cells of the current body row
  std::vector<Box> previous_data;
  std::size_t next_label = 0;
  for (std::size_t r = 0; r <= fRows; ++r) {
    // Boxes of row r, and the label boxes that still span it.
    previous_data = std::move(data);
    data.clear();
    if (r < fRows && r >= static_cast<std::size_t>(fTable.fHeaderRows)) {
      data = DataBoxes(fTable, r - static_cast<std::size_t>(fTable.fHeaderRows));
    }
    ending.clear();
    std::vector<const Box*> still;
    for (const Box* box : active) (box->fRow1 < r ? ending : still).push_back(box);
    active = std::move(still);
    for (const Box& box : previous_data) ending.push_back(&box);
    while (next_label < fLabels.size() && fLabels[next_label].fRow0 == r) active.push_back(&fLabels[next_label++]);

    if (fLineAbove[r]) {
      line.Clear();
      for (const Box* box : ending) Draw(line, *box, fLineY[r], /*is_line_row=*/true, r);
      for (const Box* box : active) Draw(line, *box, fLineY[r], /*is_line_row=*/true, r);
      for (const Box& box : data) Draw(line, box, fLineY[r], /*is_line_row=*/true, r);
      line.Write(out, fAscii);
    }
    if (r == fRows) break;
    for (std::size_t k = 0; k < fHeights[r]; ++k) {
      line.Clear();
      for (const Box* box : active) Draw(line, *box, fContentY[r] + k, /*is_line_row=*/false, r);
      for (const Box& box : data) Draw(line, box, fContentY[r] + k, /*is_line_row=*/false, r);
      line.Write(out, fAscii);
    }
  }
}

}  // namespace

std::size_t DisplayWidth(std::string_view text) {
  std::size_t width = 0;
  for (char c : text) {
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++width;
  }
  return width;
}

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines(1);
  for (char c : text) {
    if (c == '\n') {
      lines.emplace_back();
    } else if (c != '\r') {
      lines.back() += c;
    }
  }
  // Texts of the data reach a terminal: no control byte of theirs may act on it. A tab is a
  // blank, which keeps columns aligned; the others show escaped.
  for (std::string& line : lines) {
    std::replace(line.begin(), line.end(), '\t', ' ');
    line = host::Printable(line);
  }
  return lines;
}

void WriteGrid(std::ostream& out, const TableView& table, bool ascii) { GridWriter(table, ascii).Write(out); }

}  // namespace host::output
