/*
 * Turns the document tree into a sequence of sink calls in output order, so that every renderer
 * receives the same rendered texts and flattened tables. WalkDocument visits the sections in order
 * and builds a SectionView for each, including its summary. It then runs the recursive WalkItems
 * between BeginSection and EndSection. WalkItems likewise places each heading's children between
 * BeginHeading and EndHeading, so the sink always receives begin and end calls in nested pairs.
 * The summary helpers work out a section's status from its checks and its recorded outcome, and
 * SummaryTable lays that summary out as a table.
 */
#include "host/output/DocumentSink.h"

#include "host/output/CellTextRender.h"

namespace host::output {

namespace {

// Depth counts enclosing headings. The root's direct items are reported at 0, and a heading's
// children one level deeper, so a heading directly under the procedure reaches the sink as depth
// 1.
void WalkItems(const Document& document, const Item& parent, int depth, DocumentSink& sink) {
  for (const auto& item : parent.fChildren) {
    switch (item->fKind) {
      case ItemKind::kHeading:
        sink.BeginHeading(RenderCellText(item->fTitle), depth + 1);
        WalkItems(document, *item, depth + 1, sink);
        sink.EndHeading(depth + 1);
        break;
      case ItemKind::kMessage: {
        const Message& message = *item->fpMessage;
        std::vector<std::string> args;
        // Only a composite text carries arguments. Each one is rendered on its own, so args holds
        // the filled-in values in order. Any other kind of text leaves args empty.
        if (message.fText.GetKind() == BpCellText::Kind::kComposite) {
          for (const BpCellText& arg : message.fText.GetArgs()) args.push_back(RenderCellText(arg));
        }
        sink.OnMessage({message.fSeverity, MessageKey(message.fText), message.Sentence(), std::move(args),
                        message.fSplit, message.fPlace},
                       depth);
        break;
      }
      case ItemKind::kTable: {
        // A table marked as dropped is skipped here, so no sink ever sees it.
        if (item->fpTable->fDropped) break;
        TableView view = BuildTableView(*item->fpTable);
        // The split label text needs the document's value labels, which the table does not hold,
        // so it is filled in after flattening.
        view.fSplitText = SplitText(view.fSplit, document.fSplitValueLabels);
        sink.OnTable(view, depth);
        break;
      }
    }
  }
}

// Depth-first search that returns true as soon as any message in the subtree has error severity.
// The fpMessage check keeps a message item without a message from being dereferenced.
bool HasErrors(const Item& item) {
  if (item.fKind == ItemKind::kMessage && item.fpMessage && item.fpMessage->fSeverity == Severity::kError) return true;
  for (const auto& child : item.fChildren) {
    if (HasErrors(*child)) return true;
  }
  return false;
}

}  // namespace

// Each check reads "findings" if it counted at least one, else "passed". The section then ranks
// failed above findings above passed. For example, checks with 0 and 3 findings in a section that
// did not fail give "findings". No checks and no failure give "passed".
SummaryView MakeSummaryView(const Section& section) {
  SummaryView summary;
  bool found = false;
  for (const SummaryCheck& check : section.fSummary) {
    SummaryView::Check view;
    view.fCheck = check.fCheck;
    view.fLabel = RenderCellText(check.fLabel);
    view.fUnit = check.fUnit;
    view.fFindings = check.fFindings;
    view.fCases = check.fCases;
    view.fStatus = check.fFindings > 0 ? "findings" : "passed";
    found = found || check.fFindings > 0;
    summary.fChecks.push_back(std::move(view));
  }
  // The command's own outcome where its runner recorded it, so that the summary and the exit
  // status agree (a command can fail on a warning); else an error message. A section that ran no
  // command, such as the loading notes', has not failed.
  const bool failed = section.fOutcome == Section::Outcome::kUnknown ? HasErrors(section.fRoot)
                                                                     : section.fOutcome == Section::Outcome::kFailed;
  // Failure wins even when no check found anything, so a failed section with zero findings still
  // reads "failed".
  summary.fStatus = failed ? "failed" : found ? "findings" : "passed";
  return summary;
}

// Builds a table with checks as one dimension and the results as the other, with both dimension
// labels hidden. For each check it adds a row and fills its findings count, the counted text and
// the result text.
TableView SummaryTable(const SummaryView& summary) {
  Table table;
  table.fTitle = BpString("Summary", false);
  table.fSubtype = "Summary";
  table.fCaption = BpString(std::string("Result: ") + SummaryStatusText(summary.fStatus), false);
  const int checks = table.AddDimension(BpString("Check", false));
  table.fDimensions[0].fHideLabel = true;
  const int columns = table.AddDimension(BpString("Result", false));
  table.fDimensions[1].fPlace = 1;
  table.fDimensions[1].fHideLabel = true;
  for (const SummaryView::Check& check : summary.fChecks) {
    table.AddChild(checks, BpString(check.fLabel, false), /*isCategory=*/true, /*showLabel=*/true);
    const int findings = table.AddChild(columns, BpString("Findings", false), true, true);
    table.SetCell(findings, BpNumber(static_cast<double>(check.fFindings), BpNumberFormat::kCount));
    std::string counted = check.fUnit;
    // A negative case count means the cases were not counted, so only the unit shows. For example,
    // unit "values" with 120 cases gives "values (120 cases)".
    if (check.fCases >= 0) counted += " (" + std::to_string(check.fCases) + " cases)";
    const int unit = table.AddChild(columns, BpString("Counted", false), true, true);
    table.SetCell(unit, BpString(counted, false));
    const int result = table.AddChild(columns, BpString("Result", false), true, true);
    table.SetCell(result, BpString(check.fStatus == "passed" ? "passed" : "found problems", false));
  }
  return BuildTableView(table);
}

// Any status other than "failed" or "findings", including an empty one, reads as "passed".
const char* SummaryStatusText(const std::string& status) {
  if (status == "failed") return "failed";
  if (status == "findings") return "found problems";
  return "passed";
}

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
    view.fSummary = MakeSummaryView(section);
    // A section with no procedure, and not begun by a command, holds the notes made while loading.
    view.fLoadNotes = !section.fHasProcedure && !section.fBegunByCommand;
    sink.BeginSection(view);
    WalkItems(document, section.fRoot, 0, sink);
    sink.EndSection(view);
  }
}

}  // namespace host::output
