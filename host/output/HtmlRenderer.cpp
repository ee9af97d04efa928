// The HTML renderer: one page that can be mailed, archived or printed as it is.
#include <fmt/format.h>

#include <algorithm>
#include <set>
#include <sstream>

#include "host/output/DocumentSink.h"
#include "host/output/OutputApi.h"

namespace host::output {

namespace {

// The whole style sheet is written into the page head, so the file needs nothing beside it. The
// print rules keep tables and messages on one page, repeat table headers on each printed page and
// force background colours to print.
constexpr const char* kStyle = R"(
:root { --ink: #1d232b; --muted: #5b6573; --line: #c9d0d8; --head: #eef2f6; --accent: #2f5d8a;
        --error: #a4262c; --error-bg: #fbeaea; --warning: #8a5a00; --warning-bg: #fff6e0;
        --note: #2f5d8a; --note-bg: #eaf2fb; }
* { box-sizing: border-box; }
body { margin: 0; color: var(--ink); background: #fff; line-height: 1.45;
       font: 15px/1.45 system-ui, -apple-system, "Segoe UI", Roboto, "Helvetica Neue", Arial, sans-serif; }
.page { max-width: 1200px; margin: 0 auto; padding: 24px 28px 48px; }
header.report { border-bottom: 2px solid var(--accent); margin-bottom: 20px; padding-bottom: 12px; }
header.report h1 { margin: 0 0 8px; font-size: 1.6em; }
header.report dl { display: grid; grid-template-columns: max-content 1fr; gap: 2px 16px; margin: 0; }
header.report dt { color: var(--muted); }
header.report dd { margin: 0; }
nav.toc { background: #f7f9fb; border: 1px solid var(--line); border-radius: 6px; padding: 10px 18px;
          margin-bottom: 28px; }
nav.toc h2 { font-size: 1.05em; margin: 4px 0 6px; }
nav.toc ol { margin: 0; padding-left: 1.3em; }
nav.toc ol > li + li { margin-top: 6px; }
nav.toc a { color: var(--accent); text-decoration: none; }
nav.toc a:hover { text-decoration: underline; }
nav.toc .command-line { color: var(--muted); font-family: ui-monospace, Menlo, Consolas, monospace;
                        font-size: 0.85em; margin-left: 6px; }
nav.toc ul.tables { list-style: none; margin: 2px 0 0; padding: 0; }
nav.toc ul.tables li { display: flex; align-items: baseline; margin: 1px 0; }
nav.toc ul.tables .split-label { flex: none; }
nav.toc ul.tables li > span:last-child { flex: 1; min-width: 0; }
nav.toc ul.tables a { white-space: nowrap; }
nav.toc ul.tables .sep { color: #9aa6b2; margin: 0 2px; }
nav.toc .table-entry { color: var(--accent); }
.split-label { display: inline-block; min-width: 7em; margin-right: 8px; padding: 0 6px; border-radius: 3px;
               background: var(--head); color: var(--muted); font-size: 0.85em; }
section.command { margin-bottom: 40px; }
section.command > h2 { font-size: 1.4em; border-bottom: 1px solid var(--line); padding-bottom: 4px; }
pre.command-text { background: #f4f6f8; border: 1px solid var(--line); border-radius: 4px; padding: 8px 12px;
                   white-space: pre-wrap; overflow-wrap: anywhere; font-size: 0.9em; }
h3, h4, h5, h6 { margin: 28px 0 8px; }
.pivot { margin: 18px 0 26px; }
.pivot .split { margin: 0 0 4px; }
.pivot .split .split-label { min-width: 0; }
.pivot .title { font-weight: 600; font-size: 1.08em; margin: 0 0 2px; }
.pivot .caption { color: var(--muted); margin: 0 0 6px; }
.scroll { overflow-x: auto; max-width: 100%; }
.summary { margin: 12px 0 24px; }
.summary .title { font-weight: 600; font-size: 1.08em; margin: 0 0 6px; }
.summary .badge { padding: 1px 8px; border-radius: 10px; font-size: 0.9em; }
.status-passed .badge { background: #e3f4e6; color: #1f6b34; }
.status-findings .badge { background: var(--warning-bg); color: var(--warning); }
.status-failed .badge { background: var(--error-bg); color: var(--error); }
.summary tr.found td:last-child { color: var(--warning); font-weight: 600; }
.summary tr.passed td:last-child { color: #1f6b34; }
table.grid { border-collapse: collapse; font-size: 0.92em; }
table.grid th, table.grid td { border: 1px solid var(--line); padding: 3px 8px; vertical-align: top; text-align: left; }
table.grid thead th { background: var(--head); font-weight: 600; }
table.grid thead th.corner { vertical-align: bottom; }
table.grid tbody th { background: #f8fafc; font-weight: normal; }
table.grid td.num, table.grid th.num { text-align: right; font-variant-numeric: tabular-nums; }
table.grid td.data { min-width: var(--min-data-width, 0); }
table.grid tbody tr.group-start > * { border-top: 2px solid #9aa6b2; }
sup.fn { color: var(--accent); font-size: 0.75em; margin-left: 1px; }
ul.footnotes { list-style: none; padding: 0; margin: 6px 0 0; font-size: 0.88em; color: var(--muted); }
ul.footnotes sup { margin-right: 4px; }
.msg { border-left: 4px solid; border-radius: 3px; padding: 6px 12px; margin: 10px 0; }
.msg .level { font-weight: 600; margin-right: 4px; }
.msg-error { border-color: var(--error); background: var(--error-bg); }
.msg-error .level { color: var(--error); }
.msg-warning { border-color: var(--warning); background: var(--warning-bg); }
.msg-warning .level { color: var(--warning); }
.msg-note { border-color: var(--note); background: var(--note-bg); }
.msg-note .level { color: var(--note); }
.saved table { border-collapse: collapse; }
.saved th, .saved td { border: 1px solid var(--line); padding: 3px 8px; text-align: left; }
.saved th { background: var(--head); }
@media print {
  body { font-size: 10.5pt; }
  .page { max-width: none; padding: 0; }
  nav.toc { break-inside: avoid-page; }
  h2, h3, h4, h5, h6 { break-after: avoid-page; }
  .scroll { overflow: visible; }
  .pivot, .msg { break-inside: avoid-page; }
  table.grid thead { display: table-header-group; }
  table.grid tr { break-inside: avoid; }
  a { color: inherit; text-decoration: none; }
  .msg, table.grid thead th { -webkit-print-color-adjust: exact; print-color-adjust: exact; }
}
)";

// Replaces the five characters that are special in HTML text and in quoted attribute values, so
// the result can go either between tags or inside double quotes. Carriage returns are dropped, so
// CRLF text keeps only the newline.
std::string Escape(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      case '\r': break;
      default: out += c;
    }
  }
  return out;
}

// Escaped text with its line breaks kept.
std::string Lines(const std::string& text) {
  // Escaping comes first because a <br> inserted earlier would itself be escaped into visible
  // text.
  std::string out = Escape(text);
  std::string result;
  for (char c : out) {
    if (c == '\n') {
      result += "<br>";
    } else {
      result += c;
    }
  }
  return result;
}

// Each marker becomes its own superscript, in the given order; an empty list yields an empty
// string.
std::string Markers(const std::vector<std::string>& markers) {
  std::string out;
  for (const std::string& marker : markers) out += "<sup class=\"fn\">" + Escape(marker) + "</sup>";
  return out;
}

// Attributes appear only for spans above one, so a plain cell gets none. The leading space lets
// the result follow the tag name directly.
std::string Span(const GridCell& cell) {
  std::string out;
  if (cell.fColumnSpan > 1) out += fmt::format(" colspan=\"{}\"", cell.fColumnSpan);
  if (cell.fRowSpan > 1) out += fmt::format(" rowspan=\"{}\"", cell.fRowSpan);
  return out;
}

// The contents: per command its tables, one line per split group, so that a report of many split
// groups stays short and says which group each table belongs to.
struct TocTable {
  // fAnchor is the id of the table's pivot div, which the contents entry links to.
  std::string fAnchor;
  std::string fTitle;
};

// One group of consecutive tables sharing the same split label.
struct TocSplit {
  std::string fLabel;  // "site = 1"; empty without split files
  std::vector<TocTable> fTables;
};

// fAnchor is the id of the command's section element; it is empty for tables that arrive before
// any section.
struct TocSection {
  std::string fAnchor;
  std::string fTitle;
  std::string fFirstLine;  // of the command text
  std::vector<TocSplit> fSplits;
};

// The first line of a command text, cut to a length that fits one line of the contents.
std::string FirstLine(const std::string& text) {
  // The limit counts bytes, not characters.
  constexpr std::size_t kMaxShown = 90;
  std::string line = text.substr(0, text.find('\n'));
  // Text is returned as is only when it is a single line of at most 90 bytes. A text with several
  // lines always gets the ellipsis, even when its first line is short, to show that more follows.
  if (line.size() <= kMaxShown && line.size() == text.size()) return line;
  // The cut steps back over UTF-8 continuation bytes so that no character is split. For example,
  // if a two-byte character occupies bytes 89 and 90, line[90] is a continuation byte, so cut
  // becomes 89 and the whole character is left out.
  std::size_t cut = std::min(line.size(), kMaxShown);
  while (cut > 0 && (static_cast<unsigned char>(line[cut]) & 0xC0) == 0x80) --cut;  // whole characters
  return line.substr(0, cut) + " \u2026";
}

// The kind of findings a table lists, shared by the summary's checks that point to it; null for
// a table the summary does not link to.
const char* FindingsKind(const std::string& subtype) {
  if (subtype == "VariableChecks") return "variable-checks";
  if (subtype == "IncompleteIdentifiers") return "incomplete-identifiers";
  if (subtype == "DuplicateIdentifiers") return "duplicate-identifiers";
  if (subtype == "CaseChecks") return "empty-cases";
  if (subtype == "VariableSummary" || subtype == "RuleSummary") return "single-variable-rules";
  if (subtype == "CrossVariableRules") return "cross-variable-rules";
  if (subtype == "RowsAndCellsNotRead") return "rows-not-read";
  return nullptr;
}

// Maps a summary check to the kind of table that lists its findings. The five per-variable checks
// all share one kind, so they link to the same table.
const char* CheckKind(const std::string& check) {
  if (check == "pctMissing" || check == "pctEqual" || check == "pctUnequal" || check == "stdDev" || check == "cv") {
    return "variable-checks";
  }
  if (check == "incompleteIdentifiers") return "incomplete-identifiers";
  if (check == "duplicateIdentifiers") return "duplicate-identifiers";
  if (check == "emptyCases") return "empty-cases";
  if (check == "singleVariableRule") return "single-variable-rules";
  if (check == "crossVariableRule") return "cross-variable-rules";
  if (check == "rowsAndCellsNotRead") return "rows-not-read";
  return nullptr;
}

// Writes the body into fBody during the walk and collects the contents entries at the same time.
// Write has to be called after WalkDocument, because the contents come before the body on the page
// but are complete only once the walk has ended.
class HtmlSink : public DocumentSink {
 public:
  explicit HtmlSink(std::string saveDir) : fSaveDir(std::move(saveDir)) {}

  // A section without a procedure is titled "Output". fLinked is cleared so that each section's
  // summary links to the first table of each kind within that same section, and fSection keeps
  // those anchor ids distinct between sections.
  void BeginSection(const SectionView& section) override {
    std::string anchor = NextAnchor("command");
    std::string title = section.fProcedure.empty() ? std::string("Output") : section.fProcedure;
    fToc.push_back({anchor, title, FirstLine(section.fCommand), {}});
    fBody << "<section class=\"command\" id=\"" << anchor << "\">\n<h2>" << Escape(title) << "</h2>\n";
    if (!section.fCommand.empty()) fBody << "<pre class=\"command-text\">" << Escape(section.fCommand) << "</pre>\n";
    fSection = section.fIndex;
    fLinked.clear();
    // The summary goes at the top of the section, before any items, so its links point forward to
    // tables written later.
    WriteSummary(section.fSummary);
  }

  void EndSection(const SectionView& section) override {
    // Saved variables are listed after all of the section's items, just before the section closes.
    if (!section.fSavedVariables.empty()) {
      fBody << "<div class=\"saved\">\n<p class=\"title\">" << Escape(SavedVariablesHeading(fSaveDir)) << "</p>\n"
            << "<table>\n<thead><tr><th>Name</th><th>Label</th></tr></thead>\n<tbody>\n";
      for (const auto& [name, label] : section.fSavedVariables) {
        fBody << "<tr><td>" << Escape(name) << "</td><td>" << Escape(label) << "</td></tr>\n";
      }
      fBody << "</tbody>\n</table>\n</div>\n";
    }
    fBody << "</section>\n";
  }

  // A heading is written once something under it is: one over empty tables says nothing.
  void BeginHeading(const std::string& title, int depth) override { fPendingHeadings.push_back({title, depth}); }

  // Drops the innermost heading if it is still unwritten. Once WritePendingHeadings has run, the
  // list is empty, so ending a heading that was already written does nothing.
  void EndHeading(int /*depth*/) override {
    if (!fPendingHeadings.empty()) fPendingHeadings.pop_back();
  }

  // A message always writes its pending headings first. Errors get role "alert", and every other
  // severity gets "note".
  void OnMessage(const MessageView& message, int /*depth*/) override {
    WritePendingHeadings();
    const bool error = message.fSeverity == Severity::kError;
    fBody << "<div class=\"msg msg-" << LevelName(message.fSeverity) << "\" role=\"" << (error ? "alert" : "note")
          << "\"><span class=\"level\">" << LevelLabel(message.fSeverity) << ":</span>" << Lines(message.fText)
          << "</div>\n";
  }

  // A table with no value in any data cell is left out entirely. Its pending headings stay
  // unwritten, and it gets no contents entry and no anchor number.
  void OnTable(const TableView& table, int /*depth*/) override {
    bool has_cell = false;
    for (const TableView::Row& row : table.fRows) {
      for (const auto& cell : row.fCells) has_cell = has_cell || cell.has_value();
    }
    if (!has_cell) return;  // as in the text output: the procedure's note says why
    WritePendingHeadings();
    std::string anchor = NextAnchor("table");
    // set::insert reports true only the first time a kind is added, so only the first table of
    // each kind in a section receives the findings anchor.
    AddToToc(anchor, table);
    // The first table of a kind in the section is where the summary's link for it points.
    if (const char* kind = FindingsKind(table.fSubtype); kind != nullptr && fLinked.insert(kind).second) {
      fBody << "<a class=\"target\" id=\"" << FindingsAnchor(kind) << "\"></a>\n";
    }
    fBody << "<div class=\"pivot\" id=\"" << anchor << "\" data-subtype=\"" << Escape(table.fSubtype) << "\">\n";
    // The split line appears only for a table that has split values.
    if (!table.fSplit.empty()) {
      fBody << "<p class=\"split\"><span class=\"split-label\">Split: " << Escape(table.fSplitText) << "</span></p>\n";
    }
    fBody << "<p class=\"title\">" << Escape(table.fTitle) << Markers(table.fTitleMarkers) << "</p>\n";
    if (table.fCaption) fBody << "<p class=\"caption\">" << Lines(*table.fCaption) << "</p>\n";
    fBody << "<div class=\"scroll\">\n<table class=\"grid\"";
    // The width feeds the CSS variable that the td.data rule reads as its minimum width.
    if (table.fMinDataColumnWidth > 0) fBody << " style=\"--min-data-width: " << table.fMinDataColumnWidth << "px\"";
    fBody << ">\n";
    WriteGrid(table);
    fBody << "</table>\n</div>\n";
    if (!table.fFootnotes.empty()) {
      fBody << "<ul class=\"footnotes\">\n";
      for (const TableView::Footnote& note : table.fFootnotes) {
        fBody << "<li><sup>" << Escape(note.fMarker) << "</sup>" << Lines(note.fText) << "</li>\n";
      }
      fBody << "</ul>\n";
    }
    fBody << "</div>\n";
  }

  // The page title puts the custom title before "Validation report", or else adds the dataset name
  // after it. The details list appears only if a dataset name, a date or a non-negative case count
  // is set, and a negative case count is left out.
  void Write(std::ostream& out, const HtmlOptions& options) const {
    std::string page_title = "Validation report";
    if (!options.fTitle.empty()) {
      page_title = options.fTitle + " – " + page_title;
    } else if (!options.fDatasetName.empty()) {
      page_title += " – " + options.fDatasetName;
    }
    out << "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
        << "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
        << "<title>" << Escape(page_title) << "</title>\n<style>" << kStyle << "</style>\n</head>\n<body>\n"
        << "<div class=\"page\">\n<header class=\"report\">\n<h1>"
        << Escape(options.fTitle.empty() ? std::string("Validation report") : options.fTitle) << "</h1>\n";
    if (!options.fDatasetName.empty() || !options.fDate.empty() || options.fCaseCount >= 0) {
      out << "<dl>\n";
      if (!options.fDatasetName.empty()) out << "<dt>Dataset</dt><dd>" << Escape(options.fDatasetName) << "</dd>\n";
      if (options.fCaseCount >= 0) out << "<dt>Cases</dt><dd>" << options.fCaseCount << "</dd>\n";
      if (!options.fDate.empty()) out << "<dt>Date</dt><dd>" << Escape(options.fDate) << "</dd>\n";
      out << "</dl>\n";
    }
    out << "</header>\n";
    WriteToc(out);
    out << "<main>\n" << fBody.str() << "</main>\n</div>\n</body>\n</html>\n";
  }

 private:
  // One counter serves every kind, so ids are unique and ascending across the page, for example
  // command-1, table-2, heading-3.
  std::string NextAnchor(const char* kind) { return fmt::format("{}-{}", kind, ++fAnchors); }

  // Uses the 1-based section number, so the variable-checks table of the first section gets
  // "s1-variable-checks". The link in the summary and the anchor at the table both call this with
  // the same fSection.
  std::string FindingsAnchor(const char* kind) const { return fmt::format("s{}-{}", fSection + 1, kind); }

  // What ran and what it found, each check with findings linked to the table listing them.
  void WriteSummary(const SummaryView& summary) {
    // A failed command still shows its status badge even when it recorded no checks.
    if (summary.fChecks.empty() && summary.fStatus != "failed") return;  // nothing was checked
    const char* status = SummaryStatusText(summary.fStatus);
    fBody << "<div class=\"summary status-" << Escape(summary.fStatus) << "\">\n<p class=\"title\">Summary: <span "
          << "class=\"badge\">" << status << "</span></p>\n";
    if (!summary.fChecks.empty()) {
      fBody << "<div class=\"scroll\">\n<table class=\"grid\">\n<thead><tr><th>Check</th><th>Findings</th>"
            << "<th>Counted</th><th>Result</th></tr></thead>\n<tbody>\n";
      for (const SummaryView::Check& check : summary.fChecks) {
        const bool found = check.fFindings > 0;
        std::string label = Escape(check.fLabel);
        // A label is linked only when its check found something and its check has a known table
        // kind.
        if (const char* kind = CheckKind(check.fCheck); found && kind != nullptr) {
          label = "<a href=\"#" + FindingsAnchor(kind) + "\">" + label + "</a>";
        }
        std::string counted = check.fUnit;
        if (check.fCases >= 0) counted += fmt::format(" ({} cases)", check.fCases);
        fBody << "<tr class=\"" << (found ? "found" : "passed") << "\"><th scope=\"row\">" << label
              << "</th><td class=\"num\">" << check.fFindings << "</td><td>" << Escape(counted) << "</td><td>"
              << (found ? "found problems" : "passed") << "</td></tr>\n";
      }
      fBody << "</tbody>\n</table>\n</div>\n";
    }
    fBody << "</div>\n";
  }

  // Headings are written outermost first, each at level depth + 2 capped at 6. Depth 1 becomes h3
  // under the section's h2, and depth 4 or more becomes h6.
  void WritePendingHeadings() {
    for (const auto& [title, depth] : fPendingHeadings) {
      std::string anchor = NextAnchor("heading");
      int level = std::min(6, depth + 2);
      fBody << "<h" << level << " id=\"" << anchor << "\">" << Escape(title) << "</h" << level << ">\n";
    }
    fPendingHeadings.clear();
  }

  // A new group starts only when the split label differs from the previous table's. For example,
  // labels A, A, B, A give three groups: A, B and then A again. Tables without a split share the
  // empty label.
  void AddToToc(const std::string& anchor, const TableView& table) {
    if (fToc.empty()) fToc.push_back({"", "Output", "", {}});  // a table before any section
    std::vector<TocSplit>& splits = fToc.back().fSplits;
    const std::string& label = table.fSplitText;
    if (splits.empty() || splits.back().fLabel != label) splits.push_back({label, {}});
    splits.back().fTables.push_back({anchor, table.fTitle});
  }

  // A single iterator walks fCells row by row, so fCells must be ordered by fRow. Header rows come
  // only from grid cells. Each body row is its grid cells, such as row labels, followed by the
  // data cells from fRows, which, like fRuleAbove, are indexed by the row minus the header row
  // count.
  void WriteGrid(const TableView& table) {
    const int rows = table.GridRows();
    auto cell = table.fCells.begin();
    for (int row = 0; row < rows; ++row) {
      bool header = row < table.fHeaderRows;
      // thead opens only when there are header rows, and tbody opens at the first body row. tbody
      // is closed only if some body row was opened.
      if (row == 0 && header) fBody << "<thead>\n";
      if (row == table.fHeaderRows) fBody << "<tbody>\n";
      bool group_start = !header && table.fRuleAbove[static_cast<std::size_t>(row - table.fHeaderRows)];
      fBody << (group_start ? "<tr class=\"group-start\">" : "<tr>");
      for (; cell != table.fCells.end() && cell->fRow == row; ++cell) WriteCell(*cell);
      if (!header) {
        const TableView::Row& data = table.fRows[static_cast<std::size_t>(row - table.fHeaderRows)];
        for (std::size_t col = 0; col < data.fCells.size(); ++col) {
          fBody << "<td class=\"data" << (data.fNumeric[col] ? " num" : "") << "\">"
                << (data.fCells[col] ? Lines(*data.fCells[col]) : std::string()) << "</td>";
        }
      }
      fBody << "</tr>\n";
      if (header && row + 1 == table.fHeaderRows) fBody << "</thead>\n";
    }
    if (rows > table.fHeaderRows) fBody << "</tbody>\n";
  }

  // A label that spans several columns or rows is scoped to a group rather than a single column or
  // row, so assistive technology relates it to every cell it covers.
  void WriteCell(const GridCell& cell) {
    std::string content = Lines(cell.fText) + Markers(cell.fMarkers);
    switch (cell.fRole) {
      case GridCell::Role::kCorner: fBody << "<th class=\"corner\"" << Span(cell) << ">" << content << "</th>"; break;
      case GridCell::Role::kColumnLabel:
        fBody << "<th scope=\"" << (cell.fColumnSpan > 1 ? "colgroup" : "col") << "\"" << Span(cell) << ">" << content
              << "</th>";
        break;
      case GridCell::Role::kRowLabel:
        fBody << "<th scope=\"" << (cell.fRowSpan > 1 ? "rowgroup" : "row") << "\""
              << (cell.fNumeric ? " class=\"num\"" : "") << Span(cell) << ">" << content << "</th>";
        break;
    }
  }

  // An entry with an empty anchor, made for tables before any section, is shown as plain text. The
  // separators between table links are hidden from screen readers.
  void WriteToc(std::ostream& out) const {
    if (fToc.empty()) return;
    out << "<nav class=\"toc\">\n<h2>Contents</h2>\n<ol>\n";
    for (const TocSection& section : fToc) {
      out << "<li>";
      if (section.fAnchor.empty()) {
        out << Escape(section.fTitle);
      } else {
        out << "<a href=\"#" << section.fAnchor << "\">" << Escape(section.fTitle) << "</a>";
      }
      if (!section.fFirstLine.empty()) {
        out << "<span class=\"command-line\">" << Escape(section.fFirstLine) << "</span>";
      }
      if (!section.fSplits.empty()) {
        out << "\n<ul class=\"tables\">\n";
        for (const TocSplit& split : section.fSplits) {
          out << "<li>";
          if (!split.fLabel.empty()) out << "<span class=\"split-label\">" << Escape(split.fLabel) << "</span>";
          out << "<span>";
          for (std::size_t i = 0; i < split.fTables.size(); ++i) {
            if (i > 0) out << " <span class=\"sep\" aria-hidden=\"true\">\u00b7</span> ";  // lines may break here
            out << "<a href=\"#" << split.fTables[i].fAnchor << "\" class=\"table-entry\">"
                << Escape(split.fTables[i].fTitle) << "</a>";
          }
          out << "</span></li>\n";
        }
        out << "</ul>\n";
      }
      out << "</li>\n";
    }
    out << "</ol>\n</nav>\n";
  }

  std::string fSaveDir;
  std::ostringstream fBody;
  std::vector<std::pair<std::string, int>> fPendingHeadings;  // (title, depth), outermost first
  std::vector<TocSection> fToc;
  int fAnchors = 0;
  std::size_t fSection = 0;
  std::set<std::string> fLinked;  // kinds of findings tables already given their anchor
};

}  // namespace

void RenderHtml(std::ostream& out, const Document& document, const HtmlOptions& options) {
  HtmlSink sink(options.fSaveDir);
  WalkDocument(document, sink);
  sink.Write(out, options);
}

void RenderHtml(std::ostream& out, const HtmlOptions& options) { RenderHtml(out, ActiveDocument(), options); }

}  // namespace host::output
