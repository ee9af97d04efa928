// The text renderer: the document as it reads on a terminal.
#include <algorithm>
#include <string>
#include <vector>

#include "host/Printable.h"
#include "host/output/DocumentSink.h"
#include "host/output/OutputApi.h"
#include "host/output/TextGrid.h"

namespace host::output {

namespace {

// Joins count copies of piece; the callers pass the display width of a title as count, so a
// multi-byte piece such as "═" still underlines one character per code point.
std::string Repeat(const char* piece, std::size_t count) {
  std::string out;
  for (std::size_t i = 0; i < count; ++i) out += piece;
  return out;
}

// Turns the document walk's callbacks into plain text, with one blank line between blocks and none
// before the first.
class TextSink : public DocumentSink {
 public:
  TextSink(std::ostream& out, const TextOptions& options) : fOut(out), fOptions(options) {}

  void BeginSection(const SectionView& section) override {
    StartBlock();
    std::string title = section.fProcedure.empty() ? std::string("Output") : host::Printable(section.fProcedure);
    fOut << title << '\n' << Repeat(fOptions.fAscii ? "=" : "═", DisplayWidth(title)) << '\n';
    if (!section.fCommand.empty()) {
      for (const std::string& line : SplitLines(section.fCommand)) fOut << line << '\n';
    }
    // What ran and what it found comes first; a check that found nothing shows as passed.
    if (!section.fSummary.fChecks.empty()) {
      // The summary table is written only when there are checks; with none, a "failed" status
      // still gets a one-line result and any other status writes nothing.
      WriteTable(SummaryTable(section.fSummary));
    } else if (section.fSummary.fStatus == "failed") {
      StartBlock();
      fOut << "Result: failed\n";
    }
  }

  void EndSection(const SectionView& section) override {
    if (section.fSavedVariables.empty()) return;
    StartBlock();
    // Names form a column padded to the widest printable name plus two spaces: for "a" and "abc"
    // the width is 3, so "a" gets 4 spaces and "abc" gets 2.
    fOut << SavedVariablesHeading(fOptions.fSaveDir) << ":\n";
    std::size_t width = 0;
    for (const auto& [name, label] : section.fSavedVariables) width = std::max(width, DisplayWidth(Printable(name)));
    for (const auto& [name, label] : section.fSavedVariables) {
      const std::string shown = Printable(name);
      fOut << "  " << shown << std::string(width - DisplayWidth(shown) + 2, ' ') << Printable(label) << '\n';
    }
  }

  // A heading shows only once something under it does: one over empty tables says nothing.
  void BeginHeading(const std::string& title, int /*depth*/) override { fPendingHeadings.push_back(Printable(title)); }

  void EndHeading(int /*depth*/) override {
    // Headings that were already written were removed by WritePendingHeadings, so the list may be
    // empty here; otherwise its last entry is this heading, the innermost one still unwritten.
    if (!fPendingHeadings.empty()) fPendingHeadings.pop_back();
  }

  void OnMessage(const MessageView& message, int /*depth*/) override {
    WritePendingHeadings();
    StartBlock();
    const std::string prefix = std::string(LevelLabel(message.fSeverity)) + ": ";
    // Continuation lines are indented by the prefix width, so a multi-line message stays aligned
    // under its first line.
    std::string indent(DisplayWidth(prefix), ' ');
    bool first = true;
    for (const std::string& line : SplitLines(message.fText)) {
      fOut << (first ? prefix : indent) << line << '\n';
      first = false;
    }
  }

  // Tables with no rows count as having no cell as well.
  void OnTable(const TableView& table, int /*depth*/) override {
    // A table without any cell is not shown; the procedure says why in a note of its own.
    bool has_cell = false;
    for (const TableView::Row& row : table.fRows) {
      for (const auto& cell : row.fCells) has_cell = has_cell || cell.has_value();
    }
    if (!has_cell) return;
    WriteTable(table);
  }

 private:
  // Each heading is flushed before the first content beneath it, outermost first, each as its own
  // block.
  void WritePendingHeadings() {
    for (const std::string& title : fPendingHeadings) {
      StartBlock();
      fOut << title << '\n' << Repeat(fOptions.fAscii ? "-" : "─", DisplayWidth(title)) << '\n';
    }
    fPendingHeadings.clear();
  }

  void WriteTable(const TableView& table) {
    WritePendingHeadings();
    StartBlock();
    // The split line appears only when split values exist; it uses fSplitText, which the document
    // walk fills.
    if (!table.fSplit.empty()) fOut << "Split: " << Printable(table.fSplitText) << '\n';
    fOut << Printable(table.fTitle);
    if (!table.fTitleMarkers.empty()) {
      std::string markers;
      // Markers a and b give " [a,b]" after the title.
      for (const std::string& marker : table.fTitleMarkers) markers += (markers.empty() ? "" : ",") + marker;
      fOut << " [" << markers << "]";
    }
    fOut << '\n';
    if (table.fCaption) {
      for (const std::string& line : SplitLines(*table.fCaption)) fOut << line << '\n';
    }
    WriteGrid(fOut, table, fOptions.fAscii);
    for (const TableView::Footnote& note : table.fFootnotes) {
      // Footnotes use a hanging indent: with "[a] " the following lines start four spaces in.
      std::string marker = "[" + note.fMarker + "] ";
      std::string indent(DisplayWidth(marker), ' ');
      bool first = true;
      for (const std::string& line : SplitLines(note.fText)) {
        fOut << (first ? marker : indent) << line << '\n';
        first = false;
      }
    }
  }

  void StartBlock() {
    if (fStarted) fOut << '\n';
    fStarted = true;
  }

  std::ostream& fOut;
  TextOptions fOptions;
  bool fStarted = false;
  std::vector<std::string> fPendingHeadings;  // open headings not written yet, outermost first
};

}  // namespace

// Each call gets a new sink, so the blank-line state and pending headings start empty for every
// render.
void RenderText(std::ostream& out, const Document& document, const TextOptions& options) {
  TextSink sink(out, options);
  WalkDocument(document, sink);
}

// Renders whatever ActiveDocument returns, with the same options.
void RenderText(std::ostream& out, const TextOptions& options) { RenderText(out, ActiveDocument(), options); }

}  // namespace host::output
