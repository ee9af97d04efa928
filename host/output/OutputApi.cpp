#include "host/output/OutputApi.h"

#include "host/output/Document.h"

namespace host::output {

namespace {

int CountIn(const Item& item, int level) {
  int count = 0;
  if (item.fKind == ItemKind::kMessage && item.fpMessage && item.fpMessage->fLevel == level) ++count;
  for (const auto& child : item.fChildren) count += CountIn(*child, level);
  return count;
}

}  // namespace

void BeginCommand(const std::string& commandText) {
  auto section = std::make_unique<Section>();
  section->fCommand = commandText;
  ActiveDocument().fSections.push_back(std::move(section));
}

void ResetDocument() {
  Document& document = ActiveDocument();
  document.fSections.clear();
  document.fCurrentSplit.clear();
}

void SetCurrentSplit(const SplitValues& values) { ActiveDocument().fCurrentSplit = values; }

const SplitValues& CurrentSplit() { return ActiveDocument().fCurrentSplit; }

int CountMessages(int level) {
  int count = 0;
  for (const auto& section : ActiveDocument().fSections) count += CountIn(section->fRoot, level);
  return count;
}

}  // namespace host::output
