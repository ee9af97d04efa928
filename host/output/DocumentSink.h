#pragma once
// The one interface through which renderers see the document: a walk in output order that hands
// over texts already rendered and tables already flattened.
#include <string>
#include <utility>
#include <vector>

#include "host/output/Document.h"
#include "host/output/TableView.h"

namespace host::output {

struct SectionView {
  std::size_t fIndex = 0;  // 0-based position in the document
  std::string fProcedure;
  std::string fCommand;
  std::vector<std::pair<std::string, std::string>> fSavedVariables;  // (name, label)
};

struct MessageView {
  int fLevel = 1;  // 3 error, 2 warning, 1 note
  std::string fKey;
  std::string fText;
  SplitValues fSplit;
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

// "error", "warning" or "note".
const char* LevelName(int level);

}  // namespace host::output
