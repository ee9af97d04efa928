// The text renderer: the document as it reads on a terminal.
#include <algorithm>

#include "host/output/DocumentSink.h"
#include "host/output/OutputApi.h"
#include "host/output/TextGrid.h"

namespace host::output {

namespace {

std::string Repeat(const char* piece, std::size_t count) {
  std::string out;
  for (std::size_t i = 0; i < count; ++i) out += piece;
  return out;
}

class TextSink : public DocumentSink {
 public:
  TextSink(std::ostream& out, const TextOptions& options) : fOut(out), fOptions(options) {}

  void BeginSection(const SectionView& section) override {
    StartBlock();
    std::string title = section.fProcedure.empty() ? std::string("Output") : section.fProcedure;
    fOut << title << '\n' << Repeat(fOptions.fAscii ? "=" : "═", DisplayWidth(title)) << '\n';
    if (!section.fCommand.empty()) {
      for (const std::string& line : SplitLines(section.fCommand)) fOut << line << '\n';
    }
  }

  void EndSection(const SectionView& section) override {
    if (section.fSavedVariables.empty()) return;
    StartBlock();
    fOut << "Variables added to the dataset:\n";
    std::size_t width = 0;
    for (const auto& [name, label] : section.fSavedVariables) width = std::max(width, DisplayWidth(name));
    for (const auto& [name, label] : section.fSavedVariables) {
      fOut << "  " << name << std::string(width - DisplayWidth(name) + 2, ' ') << label << '\n';
    }
  }

  void BeginHeading(const std::string& title, int /*depth*/) override {
    StartBlock();
    fOut << title << '\n' << Repeat(fOptions.fAscii ? "-" : "─", DisplayWidth(title)) << '\n';
  }

  void EndHeading(int /*depth*/) override {}

  void OnMessage(const MessageView& message, int /*depth*/) override {
    StartBlock();
    const char* prefix = message.fLevel >= 3 ? "Error: " : message.fLevel == 2 ? "Warning: " : "Note: ";
    std::string indent(DisplayWidth(prefix), ' ');
    bool first = true;
    for (const std::string& line : SplitLines(message.fText)) {
      fOut << (first ? prefix : indent.c_str()) << line << '\n';
      first = false;
    }
  }

  void OnTable(const TableView& table, int /*depth*/) override {
    // A table without any cell is not shown; the procedure says why in a note of its own.
    bool has_cell = false;
    for (const TableView::Row& row : table.fRows) {
      for (const auto& cell : row.fCells) has_cell = has_cell || cell.has_value();
    }
    if (!has_cell) return;
    StartBlock();
    if (!table.fSplit.empty()) fOut << "Split: " << SplitText(table.fSplit) << '\n';
    fOut << table.fTitle;
    if (!table.fTitleMarkers.empty()) {
      std::string markers;
      for (const std::string& marker : table.fTitleMarkers) markers += (markers.empty() ? "" : ",") + marker;
      fOut << " [" << markers << "]";
    }
    fOut << '\n';
    if (table.fCaption) {
      for (const std::string& line : SplitLines(*table.fCaption)) fOut << line << '\n';
    }
    WriteGrid(fOut, table, fOptions.fAscii);
    for (const TableView::Footnote& note : table.fFootnotes) {
      std::string marker = "[" + note.fMarker + "] ";
      std::string indent(DisplayWidth(marker), ' ');
      bool first = true;
      for (const std::string& line : SplitLines(note.fText)) {
        fOut << (first ? marker : indent) << line << '\n';
        first = false;
      }
    }
  }

 private:
  void StartBlock() {
    if (fStarted) fOut << '\n';
    fStarted = true;
  }

  std::ostream& fOut;
  TextOptions fOptions;
  bool fStarted = false;
};

}  // namespace

void RenderText(std::ostream& out, const TextOptions& options) {
  TextSink sink(out, options);
  WalkDocument(ActiveDocument(), sink);
}

}  // namespace host::output
