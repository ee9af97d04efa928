#pragma once
// The one interface through which renderers see the document: a walk in output order that hands
// over texts already rendered and tables already flattened.
#include <string>
#include <utility>
#include <vector>

#include "host/output/Document.h"
#include "host/output/Severity.h"
#include "host/output/TableView.h"

namespace host::output {

// What a command ran and found, for the top of its section.
struct SummaryView {
  struct Check {
    std::string fCheck;  // stable identifier
    std::string fLabel;
    std::string fUnit;
    long long fFindings = 0;
    long long fCases = -1;  // -1: not counted
    std::string fStatus;    // "passed" or "findings"
  };
  std::string fStatus;  // "passed", "findings" or "failed" (the command did not run to its end)
  std::vector<Check> fChecks;
};

struct SectionView {
  std::size_t fIndex = 0;  // 0-based position in the document
  std::string fProcedure;
  std::string fCommand;
  std::vector<std::pair<std::string, std::string>> fSavedVariables;  // (name, label)
  SummaryView fSummary;
  bool fLoadNotes = false;  // what the load noted, made before any command rather than by one
};

struct MessageView {
  Severity fSeverity = Severity::kNote;
  std::string fKey;
  std::string fText;
  std::vector<std::string> fArgs;  // the filled-in ^1, ^2, ... in order; a list argument joined
  SplitValues fSplit;
  MessagePlace fPlace;  // fText begins with its prefix
};

class DocumentSink {
 public:
  virtual ~DocumentSink() = default;
  virtual void BeginSection(const SectionView& section) = 0;
  virtual void EndSection(const SectionView& section) = 0;
  // depth 1 is a heading directly under the procedure.
  virtual void BeginHeading(const std::string& title, int depth) = 0;
  virtual void EndHeading(int depth) = 0;
  virtual void OnMessage(const MessageView& message, int depth) = 0;
  virtual void OnTable(const TableView& table, int depth) = 0;
};

void WalkDocument(const Document& document, DocumentSink& sink);

// The summary of one section, as every renderer reports it.
SummaryView MakeSummaryView(const Section& section);

// The summary as a table for text and HTML: one row per check with its findings and result.
TableView SummaryTable(const SummaryView& summary);

// The sentence form of a summary status: "passed", "found problems", "failed".
const char* SummaryStatusText(const std::string& status);

}  // namespace host::output
