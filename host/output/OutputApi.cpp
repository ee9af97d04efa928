/*
 * Gives the program small entry points onto the active document. They start and reset sections,
 * hold the current split group and its value labels, and record a command's outcome. Two recursive
 * walkers over each section's item tree count messages or collect their sentences. HasFindings and
 * CountMessages look at every section. LastSectionMessages looks only at the last section in the
 * list.
 */
#include "host/output/OutputApi.h"

#include "host/output/Document.h"

namespace host::output {

namespace {

// Counts message items whose severity equals the given one exactly, recursing through all
// children. A message item without a message object is not counted.
int CountIn(const Item& item, Severity severity) {
  int count = 0;
  if (item.fKind == ItemKind::kMessage && item.fpMessage && item.fpMessage->fSeverity == severity) ++count;
  for (const auto& child : item.fChildren) count += CountIn(*child, severity);
  return count;
}

// Pre-order walk, so a parent's message comes before its children's, matching output order. The >=
// test relies on the enumerator codes, note 1 < warning 2 < error 3: a minimum of warning collects
// warnings and errors.
void CollectMessages(const Item& item, Severity minSeverity, std::vector<std::pair<Severity, std::string>>& messages) {
  if (item.fKind == ItemKind::kMessage && item.fpMessage && item.fpMessage->fSeverity >= minSeverity) {
    messages.emplace_back(item.fpMessage->fSeverity, item.fpMessage->Sentence());
  }
  for (const auto& child : item.fChildren) CollectMessages(*child, minSeverity, messages);
}

}  // namespace

// Appends a new section marked as begun by a command, holding the command text. Sections already
// in the document are left untouched.
void BeginCommand(const std::string& commandText) {
  auto section = std::make_unique<Section>();
  section->fCommand = commandText;
  section->fBegunByCommand = true;
  ActiveDocument().fSections.push_back(std::move(section));
}

// Clears the sections together with the split group and its value labels, so no split state
// carries into the next document.
void ResetDocument() {
  Document& document = ActiveDocument();
  document.fSections.clear();
  document.fCurrentSplit.clear();
  document.fSplitValueLabels.clear();
}

void SetCurrentSplit(const SplitValues& values) { ActiveDocument().fCurrentSplit = values; }

const SplitValues& CurrentSplit() { return ActiveDocument().fCurrentSplit; }

void SetSplitValueLabel(const std::string& variable, const std::string& value, const std::string& label) {
  ActiveDocument().fSplitValueLabels[{variable, value}] = label;
}

std::string SavedVariablesHeading(const std::string& saveDir) {
  if (saveDir.empty()) return "Variables computed (--save DIR writes them with the dataset)";
  return "Variables added to the dataset saved in " + saveDir;
}

// Passing false marks the section completed, so a later call can overturn an earlier failure.
void SetCommandFailed(bool failed) {
  Section& section = ActiveDocument().CurrentSection();
  section.fOutcome = failed ? Section::Outcome::kFailed : Section::Outcome::kCompleted;
}

// Stops at the first check, in any section, that has more than zero findings. With no sections or
// no checks the answer is false.
bool HasFindings() {
  for (const auto& section : ActiveDocument().fSections) {
    for (const SummaryCheck& check : section->fSummary) {
      if (check.fFindings > 0) return true;
    }
  }
  return false;
}

int CountMessages(Severity severity) {
  int count = 0;
  for (const auto& section : ActiveDocument().fSections) count += CountIn(section->fRoot, severity);
  return count;
}

// The sentences come from each message object's Sentence(), in walk order. With no sections the
// result is empty rather than an error.
std::vector<std::pair<Severity, std::string>> LastSectionMessages(Severity minSeverity) {
  std::vector<std::pair<Severity, std::string>> messages;
  const Document& document = ActiveDocument();
  if (!document.fSections.empty()) CollectMessages(document.fSections.back()->fRoot, minSeverity, messages);
  return messages;
}

}  // namespace host::output
