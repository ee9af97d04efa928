#include "host/output/DocumentSink.h"

#include "host/output/CellTextRender.h"

namespace host::output {

namespace {

void WalkItems(const Item& parent, int depth, DocumentSink& sink) {
  for (const auto& item : parent.fChildren) {
    switch (item->fKind) {
      case ItemKind::kHeading:
        sink.BeginHeading(RenderCellText(item->fTitle), depth + 1);
        WalkItems(*item, depth + 1, sink);
        sink.EndHeading(depth + 1);
        break;
      case ItemKind::kMessage: {
        const Message& message = *item->fpMessage;
        sink.OnMessage(
            {message.fLevel, MessageKey(message.fText), RenderCellText(message.fText), message.fSplit},
            depth);
        break;
      }
      case ItemKind::kTable:
        if (!item->fpTable->fDropped) sink.OnTable(BuildTableView(*item->fpTable), depth);
        break;
    }
  }
}

}  // namespace

void WalkDocument(const Document& document, DocumentSink& sink) {
  for (std::size_t index = 0; index < document.fSections.size(); ++index) {
    const Section& section = *document.fSections[index];
    SectionView view;
    view.fIndex = index;
    view.fProcedure = section.fProcedure;
    view.fCommand = section.fCommand;
    for (const SavedVariable& saved : section.fSavedVariables) {
      view.fSavedVariables.emplace_back(RenderCellText(saved.fName), RenderCellText(saved.fLabel));
    }
    sink.BeginSection(view);
    WalkItems(section.fRoot, 0, sink);
    sink.EndSection(view);
  }
}

const char* LevelName(int level) {
  if (level >= 3) return "error";
  if (level == 2) return "warning";
  return "note";
}

}  // namespace host::output
