#pragma once
// The output document: what the procedures of a run wrote, kept as data so that every renderer
// (text, JSON, HTML) works from the same content. One section per command.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/output/BpCellText.h"
#include "host/output/BpPivotTable.h"
#include "host/output/MessageText.h"
#include "host/output/OutputApi.h"

namespace host::output {

enum class ItemKind { kHeading, kMessage, kTable };

// One node of a dimension tree: the dimension itself, a group or a category.
struct Node {
  BpCellText fLabel = BpString("", false);
  bool fIsCategory = false;
  bool fShowLabel = true;  // groups made with showLabel=false keep their label out of paths
  int fParent = -1;
  int fDimension = 0;
  std::vector<int> fChildren;              // in creation order
  std::map<std::string, int> fChildByKey;  // merge key -> child node
  std::vector<BpCellText> fNotes;          // category footnotes, each text once
};

struct Dimension {
  int fRoot = 0;            // node index
  int fPlace = 0;           // 0 rows, 1 columns
  int fOrdinal = 1;         // 2 = outer
  bool fHideLabel = false;  // first Position flag: the dimension's own label stays out of the grid
  int fLastCategory = -1;   // most recently added (or asked for) category
};

struct Cell {
  std::vector<int> fCoords;  // one category node per dimension (index as in fDimensions), -1 none
  BpCellText fText;
};

struct Table {
  BpCellText fTitle = BpString("", false);
  std::string fSubtype;
  std::optional<BpCellText> fCaption;
  std::vector<BpCellText> fNotes;  // table footnotes, each text once
  int fMinDataColumnWidth = 0;
  SplitValues fSplit;     // the split group the table was made in
  bool fDropped = false;  // let go during a stop: not shown

  std::vector<Node> fNodes;
  std::vector<Dimension> fDimensions;  // in creation order
  std::vector<Cell> fCells;            // in the order first set
  std::map<std::vector<int>, std::size_t> fCellByCoords;

  // Handles handed out by BpGroup::Group / Category, one per node, owned here so that the raw
  // pointers stay valid as long as the document holds the table.
  std::vector<std::unique_ptr<BpGroup>> fGroupHandles;
  std::vector<std::unique_ptr<BpCategory>> fCategoryHandles;

  // Adds a node under `parent`, or returns the existing child with the same kind and label.
  int AddChild(int parent, const BpCellText& label, bool isCategory, bool showLabel);
  int AddDimension(const BpCellText& label);
  void SetCell(int category, const BpCellText& text);
  const BpCellText* FindCell(const std::vector<int>& coords) const;
};

struct Message {
  Severity fSeverity = Severity::kNote;
  BpCellText fText = BpString("", false);
  SplitValues fSplit;
  MessagePlace fPlace;

  // The message as a reader sees it: its place, then the sentence.
  std::string Sentence() const;
};

struct Item {
  ItemKind fKind = ItemKind::kHeading;
  BpCellText fTitle = BpString("", false);  // headings
  std::vector<std::unique_ptr<Item>> fChildren;
  std::unique_ptr<Message> fpMessage;
  std::unique_ptr<Table> fpTable;

  Item* AddHeading(const BpCellText& title);
  Table* AddTable(const BpCellText& title, const std::string& subtype);
  void AddMessage(Severity severity, const BpCellText& text, const MessagePlace& place = {});
};

struct SavedVariable {
  BpCellText fName = BpString("", false);
  BpCellText fLabel = BpString("", false);
};

// One check of a command's summary, its findings summed over the split groups. A check that ran
// and found nothing is recorded with 0 findings.
struct SummaryCheck {
  std::string fCheck;  // stable identifier for pipelines
  BpCellText fLabel = BpString("", false);
  std::string fUnit;  // what the findings count: "variables", "cases", "groups", "violations"
  long long fFindings = 0;
  long long fCases = -1;  // cases within the findings, where they differ from them; -1 none
};

struct Section {
  std::string fProcedure;
  std::string fCommand;
  Item fRoot;
  std::vector<SavedVariable> fSavedVariables;
  std::vector<SummaryCheck> fSummary;  // in the order the checks were first reported
  bool fHasProcedure = false;          // a BpProcedure filled it
  bool fBegunByCommand = false;        // BeginCommand opened it; else it holds what the load noted
  // How its command ended, as the program that ran it knows: unknown where nobody said, and then
  // an error message in the section counts as a failure.
  enum class Outcome { kUnknown, kCompleted, kFailed };
  Outcome fOutcome = Outcome::kUnknown;
};

// (split variable, value as displayed) -> the value's label.
using SplitValueLabels = std::map<std::pair<std::string, std::string>, std::string>;

struct Document {
  std::vector<std::unique_ptr<Section>> fSections;
  SplitValues fCurrentSplit;
  SplitValueLabels fSplitValueLabels;

  // The section that messages go to now; made when there is none.
  Section& CurrentSection();
  // The section a new procedure fills: the one BeginCommand opened, else a new one.
  Section& SectionForProcedure();
  Section* FindSectionOf(const Item* root);
};

// The document of the running program.
Document& ActiveDocument();

// A canonical text of a cell text: equal for texts that show the same thing the same way.
std::string CellTextKey(const BpCellText& text);

}  // namespace host::output
