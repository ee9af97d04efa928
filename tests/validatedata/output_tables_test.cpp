// The table shells of a split and the tables filled case by case: Incomplete Identifiers,
// Duplicate Identifiers, Case Checks and Case Report.
#include <string>
#include <vector>

#include "host/data/UACaseValueReader.h"
#include "host/data/VORN_InputCaseIterator.h"
#include "output_fixture.h"

namespace output_test {
namespace {

using CaseIdValues = VDTOutput::CaseIdValues;

// A rule record made from a property list. A list without a domain fails to parse, but the
// record keeps its label and its domain stays 0: the only way to get a rule without a domain.
VDTRuleSpecs MakeRule(const std::string& properties, int number) {
  // The source is a local that ends when this function returns, so tests read only the label,
  // domain and name that LoadRule stored in the returned record.
  ProcedureDataSource source;
  VDTRuleSpecs rule(&source, /*isStandard=*/true, -1);
  rule.LoadRule(properties, number);
  return rule;
}

// Range-domain rule with Minimum=0 and all missing and blank flags off. Its label "Ranged" is the
// text tests look for in the rule columns.
const char* const kRangeRule =
    "Label=Ranged, Type=Numeric, Domain=Range, Minimum=0, FlagUserMissing=No, FlagSystemMissing=No, FlagBlank=No";
// List-domain rule over the values 1 and 2. Its label "Listed" marks list rules in the expected
// cell texts.
const char* const kListRule =
    "Label=Listed, Type=Numeric, Domain=List, List=1 2, CaseSensitive=No, FlagUserMissing=No, "
    "FlagSystemMissing=No, FlagBlank=No";
// Has no Domain key, so by MakeRule's rule it keeps domain 0. That is the case the Case Report
// sorts ahead of range and list rules.
const char* const kPlainRule = "Label=Plain, Type=Numeric";

// Builds on OutputFixture. AddIdentifiers must run before IdsAt, because IdsAt dereferences fIter
// and the two readers.
class OutputTablesTest : public OutputFixture {
 protected:
  // Identifier variables: a numeric "nid" and a string "sid" over three cases; case 2 holds no
  // numeric identifier and a blank string one.
  void AddIdentifiers() {
    // The case count is set first, so each value list given below must hold exactly three entries.
    SetCases(3);
    fNid = AddNumeric("nid", {11, kSysmis, 13});
    // String width 4. The empty second entry is the blank identifier of case 2.
    fSid = AddString("sid", 4, {"ab", "", "cd"});
    SetIds({fNid, fSid});
    // One iterator serves both readers, so a single SetRow moves the numeric and the string
    // identifier to the same case.
    fIter = std::make_unique<VORN_InputCaseIterator>(&fData);
    fNidReader = std::make_unique<UACaseValueReader>(fIter.get(), fNid, false);
    fSidReader = std::make_unique<UACaseValueReader>(fIter.get(), fSid, false);
  }
  // The identifier values of case `row` (0-based) as the adapter hands them over.
  CaseIdValues IdsAt(int row, bool nidHeld = true, bool sidHeld = true) {
    // Rows are 0-based, so IdsAt(1) reads case 2, the one with the system-missing nid and the
    // blank sid.
    fIter->SetRow(row);
    // A null reader tells the adapter the identifier is not held. The output then shows
    // system-missing for a numeric identifier and one blank for a string one, whatever the case
    // holds.
    return {nidHeld ? fNidReader.get() : nullptr, sidHeld ? fSidReader.get() : nullptr};
  }

  // A record that reports on rules: the Case Report exists only when some rule is linked.
  void LinkRules(std::vector<VDTRuleSpecs> rules) {
    // The rules, outcomes and labels live in fRules, which lasts as long as the fixture. So the
    // pointers handed to fSpecs below stay valid for the whole test.
    fRules.fLinked = std::move(rules);
    // One outcome slot per linked rule, all starting at zero.
    fRules.fLinkedOutcomes.assign(fRules.fLinked.size(), 0);
    // Labels are appended in the same order as the rules, so index k of each of the three lists
    // refers to the same rule.
    for (const VDTRuleSpecs& rule : fRules.fLinked) fRules.fLinkedLabels.push_back(rule.GetLabel());
    fSpecs.SetStandRules(&fRules.fLinked, &fRules.fLinkedOutcomes, &fRules.fLinkedLabels);
  }

  // Stays -1 until AddIdentifiers adds the variable.
  int fNid = -1;
  int fSid = -1;
  // Declared before the readers, which hold its raw pointer. Members are destroyed in reverse
  // order, so the readers go first and never outlive the iterator.
  std::unique_ptr<VORN_InputCaseIterator> fIter;
  std::unique_ptr<UACaseValueReader> fNidReader;
  std::unique_ptr<UACaseValueReader> fSidReader;
};

// Turns on every table at once so that one CreateTables call shows both the full order and the
// fixed text of each shell.
TEST_F(OutputTablesTest, ShellsFollowTheOutputOrderWithTheirFixedTexts) {
  SetCases(1);
  int v1 = AddNumeric("v1", {1});
  SetAnalysis({v1});
  LinkRules({MakeRule(kRangeRule, 1)});
  // Thresholds in the order percent missing, percent equal, percent unequal, coefficient of
  // variation and standard deviation, with the same values the varchecks tests use.
  fSpecs.SetVarChecks(true, 70, 95, 90, 0.001, 0);
  fSpecs.SetIdChecks(true, true);
  fSpecs.SetCaseChecks(true, true);
  fSpecs.SetRuleSummaries(true, true);
  // Case report on, minimum one violation, case limit 0. Elsewhere in these tests, 0 means every
  // case gets a row.
  fSpecs.SetCaseReport(true, 1, 0);
  std::vector<VDTRuleSpecs> noCustRules;
  std::vector<int> noOutcomes;
  std::vector<std::string> noLabels;
  fSpecs.SetCustRules(&noCustRules, &noOutcomes, &noLabels);  // an empty list still makes its table
  Start();
  Output().CreateTables();

  Json items = Items();
  // Ten tables, but two headings hold five of them: 5 loose tables plus 2 headings gives 7
  // top-level items.
  ASSERT_EQ(items.size(), 7u);
  EXPECT_EQ(items[0]["subtype"], "VariableChecks");
  EXPECT_EQ(items[1]["subtype"], "VariableCheckFigures");  // right after the table it explains
  EXPECT_EQ(items[2]["type"], "heading");
  ASSERT_EQ(items[2]["items"].size(), 2u);
  EXPECT_EQ(items[2]["items"][0]["subtype"], "IncompleteIdentifiers");
  EXPECT_EQ(items[2]["items"][1]["subtype"], "DuplicateIdentifiers");
  EXPECT_EQ(items[3]["subtype"], "CaseChecks");
  EXPECT_EQ(items[4]["type"], "heading");
  ASSERT_EQ(items[4]["items"].size(), 3u);
  EXPECT_EQ(items[4]["items"][0]["subtype"], "RuleDescriptions");
  EXPECT_EQ(items[4]["items"][1]["subtype"], "VariableSummary");
  EXPECT_EQ(items[4]["items"][2]["subtype"], "RuleSummary");
  EXPECT_EQ(items[5]["subtype"], "CrossVariableRules");
  EXPECT_EQ(items[6]["subtype"], "CaseReport");

  // Titles, captions and widths exactly as handed over, titles and captions to be translated.
  const auto& root = host::output::ActiveDocument().fSections.front()->fRoot;
  EXPECT_EQ(root.fChildren[2]->fTitle.GetText(), "Identifier Checks");
  EXPECT_EQ(root.fChildren[4]->fTitle.GetText(), "Single-Variable Rules");
  struct Expected {
    std::string subtype, title, caption;
    int width;
  };
  const Expected expected[] = {
      {"VariableChecks", "Variable Checks", "Each variable is reported with every check it fails.", 150},
      {"VariableCheckFigures", "Variable Check Figures",
       "The figure each failed check measured, next to the threshold it crossed.", 0},
      {"IncompleteIdentifiers", "Incomplete Identifiers", "", 0},
      {"DuplicateIdentifiers", "Duplicate Identifiers", "", 0},
      {"CaseChecks", "Case Checks", "Cases with all variables with exceptions missing or blank...", 0},
      {"RuleDescriptions", "Rule Descriptions", "Rules violated at least once are displayed.", 151},
      {"VariableSummary", "Variable Summary", "", 0},
      {"RuleSummary", "Rule Summary", "", 0},
      {"CrossVariableRules", "Cross-Variable Rules", "", 200},
      {"CaseReport", "Case Report", "", 120},  // set to 100 first, then widened
  };
  // Each subtype must appear as exactly one model. A table missing or made twice stops that
  // iteration at the ASSERT.
  for (const Expected& e : expected) {
    SCOPED_TRACE(e.subtype);
    auto models = Models(e.subtype);
    ASSERT_EQ(models.size(), 1u);
    const host::output::Table& table = *models.front();
    EXPECT_EQ(table.fTitle.GetText(), e.title);
    EXPECT_TRUE(table.fTitle.IsLocalizable());
    // An empty expected caption means the table has no caption at all. An empty caption text would
    // not pass.
    if (e.caption.empty()) {
      EXPECT_FALSE(table.fCaption.has_value());
    } else {
      ASSERT_TRUE(table.fCaption.has_value());
      EXPECT_EQ(table.fCaption->GetText(), e.caption);
      EXPECT_TRUE(table.fCaption->IsLocalizable());
    }
    EXPECT_EQ(table.fMinDataColumnWidth, e.width);
  }
}

// Only analysis variables are set and no check is switched on. Even so, both heading nodes are
// created, each with no items.
TEST_F(OutputTablesTest, HeadingsAreMadeEvenWithNothingUnderThem) {
  SetCases(1);
  SetAnalysis({AddNumeric("v1", {1})});
  Start();
  Output().CreateTables();

  Json items = Items();
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0]["type"], "heading");
  EXPECT_TRUE(items[0]["items"].empty());
  EXPECT_EQ(items[1]["type"], "heading");
  EXPECT_TRUE(items[1]["items"].empty());
}

TEST_F(OutputTablesTest, CaseChecksCaptionFollowsTheScope) {
  const struct {
    bool scopeAllVars;
    const char* caption;
  } cases[] = {
      {true, "Cases with all variables with exceptions missing or blank..."},
      {false, "Cases with analysis variables missing or blank..."},
  };
  SetCases(1);
  SetAnalysis({AddNumeric("v1", {1})});
  // Restart between passes gives each scope a fresh document. models.back() is still used, so the
  // newest table is the one checked.
  for (const auto& c : cases) {
    fSpecs.SetCaseChecks(true, c.scopeAllVars);
    Start();
    Output().CreateTables();
    auto models = Models("CaseChecks");
    ASSERT_FALSE(models.empty());
    EXPECT_EQ(models.back()->fCaption->GetText(), c.caption);
    Restart();
  }
}

// The case report is requested, but LinkRules is never called. Without a linked rule, no Case
// Report shell is made.
TEST_F(OutputTablesTest, CaseReportNeedsARule) {
  SetCases(1);
  SetAnalysis({AddNumeric("v1", {1})});
  fSpecs.SetCaseReport(true, 1, 0);
  Start();
  Output().CreateTables();
  EXPECT_TRUE(Models("CaseReport").empty());
}

TEST_F(OutputTablesTest, IncompleteIdentifierRowsShowEveryIdentifier) {
  AddIdentifiers();
  // Incomplete-identifier check only, with no duplicate check.
  fSpecs.SetIdChecks(true, false);
  Start();
  Output().CreateTables();
  // Case 2 (row 1) with neither identifier held. The second argument, 2, becomes the row label.
  Output().AddIncompleteIdRow(IdsAt(1, /*nidHeld=*/false, /*sidHeld=*/false), 2);
  // Case 3 with only nid held, so its first cell shows 13 and its sid cell is a blank.
  Output().AddIncompleteIdRow(IdsAt(2, /*nidHeld=*/true, /*sidHeld=*/false), 3);

  Json table = Table("IncompleteIdentifiers");
  EXPECT_EQ(table["columns"], Json::parse(R"([["nid"], ["sid"]])"));
  EXPECT_EQ(RowLabels(table), (std::vector<std::vector<std::string>>{{"2"}, {"3"}}));
  EXPECT_EQ(table["rows"][0]["cells"][0], NumberCell(".", nullptr));  // system-missing
  EXPECT_EQ(table["rows"][1]["cells"][0], NumberCell("13", 13));

  // A value that is not held: the system-missing number for a numeric identifier, one blank for
  // a string identifier.
  const host::output::Table& model = *Models("IncompleteIdentifiers").front();
  int missing_numbers = 0, blanks = 0;
  for (const host::output::Cell& cell : model.fCells) {
    const BpCellText& text = cell.fText;
    // -1.7976931348623157e308 is the lowest finite double. Here it is the number stored for a
    // numeric identifier that is not held, in general statistical format.
    if (text.GetKind() == BpCellText::Kind::kNumber && text.GetValue() == -1.7976931348623157e308 &&
        text.GetFormat() == BpNumberFormat::kGeneralStat) {
      ++missing_numbers;
    }
    if (text.GetKind() == BpCellText::Kind::kString && text.GetText() == " " && !text.IsLocalizable()) ++blanks;
  }
  // Only row 0's nid was not held, so one number. Both rows lack sid, so two blanks.
  EXPECT_EQ(missing_numbers, 1);
  EXPECT_EQ(blanks, 2);
}

// Runs 2, 25 and 26 duplicate cases through the same group. Only 26 exceeds the limit of 25 listed
// cases and earns the footnote.
TEST_F(OutputTablesTest, DuplicateGroupsListAtMost25Cases) {
  const struct {
    int nCases;
    bool footnote;
    std::string listTail;
  } cases[] = {
      {2, false, "1, 2"}, {25, false, "24, 25"}, {26, true, "24, 25..."},  // the 26th case is left out
  };
  AddIdentifiers();
  // Duplicate check only.
  fSpecs.SetIdChecks(false, true);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.nCases);
    Start();
    Output().CreateTables();
    std::vector<int32_t> numbers;
    for (int k = 1; k <= c.nCases; ++k) numbers.push_back(k);
    // The last argument, 4, becomes the row label. The duplicate count column instead shows how
    // many case numbers were passed, so the two values are independent.
    Output().AddDuplicateIdGroup(IdsAt(0), numbers, 4);

    Json table = Table("DuplicateIdentifiers");
    EXPECT_EQ(table["columns"],
              Json::parse(R"([["Number of Duplicates"], ["Cases with Duplicate Identifiers"], ["Identifier", "nid"],
                              ["Identifier", "sid"]])"));
    ASSERT_EQ(table["rows"].size(), 1u);
    EXPECT_EQ(RowLabels(table)[0], std::vector<std::string>{"4"});
    EXPECT_EQ(CellOf(table, 0, "Number of Duplicates"), NumberCell(std::to_string(c.nCases), c.nCases));
    std::string list = CellOf(table, 0, "Cases with Duplicate Identifiers");
    // rfind with position 0 checks that the list starts with "1, 2".
    EXPECT_EQ(list.rfind("1, 2", 0), 0u) << list;
    EXPECT_EQ(list.substr(list.size() - c.listTail.size()), c.listTail) << list;
    // For n = 26 this shows that the 26th case is cut off rather than listed. For 2 and 25 there
    // is no 26 to find.
    EXPECT_EQ(list.find("26"), std::string::npos);
    EXPECT_EQ(CellOf(table, 0, "nid"), NumberCell("11", 11));
    EXPECT_EQ(CellOf(table, 0, "sid"), "ab");

    const host::output::Table& model = *Models("DuplicateIdentifiers").front();
    int noted = 0;
    for (const host::output::Node& node : model.fNodes) {
      for (const BpCellText& note : node.fNotes) {
        EXPECT_EQ(note.GetText(), "Only first 25 cases displayed...");
        EXPECT_TRUE(note.IsLocalizable());
        ++noted;
      }
    }
    // Exactly one footnote across all nodes, and only when more than 25 cases were passed.
    EXPECT_EQ(noted, c.footnote ? 1 : 0);
    Restart();
  }
}

// An empty case list adds no row. The table then counts as empty, so the split notes report that
// output was not displayed.
TEST_F(OutputTablesTest, DuplicateGroupWithoutCasesAddsNothing) {
  AddIdentifiers();
  fSpecs.SetIdChecks(false, true);
  Start();
  Output().CreateTables();
  Output().AddDuplicateIdGroup(IdsAt(0), {}, 1);
  EXPECT_TRUE(ShowsNoValue(Table("DuplicateIdentifiers")));
  Output().WriteSplitNotes();  // the table counts as empty
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_EQ(Messages()[0]["key"], "Some output not displayed ...");
}

// Two splits in one run. Row labels restart at 1 in each split, while the Case column keeps the
// case number that was passed.
TEST_F(OutputTablesTest, CaseChecksNumbersRowsWithinEachSplit) {
  AddIdentifiers();
  SetAnalysis({AddNumeric("v1", {kSysmis, kSysmis, kSysmis})});
  fSpecs.SetCaseChecks(true, false);
  Start();
  Output().CreateTables();
  Output().AddEmptyCaseRow(IdsAt(0), 7);
  // Row 2 (case 3) supplies the identifiers, so this row's sid is "cd".
  Output().AddEmptyCaseRow(IdsAt(2), 9);
  // Writing the split's tables and notes closes the first split. The second CreateTables then
  // starts fresh tables for the next split.
  Output().WriteSplitTables();
  Output().WriteSplitNotes();
  Output().CreateTables();
  // Case 12 in the second split, with no identifier held.
  Output().AddEmptyCaseRow(IdsAt(1, false, false), 12);

  std::vector<Json> tables = Tables("CaseChecks");
  ASSERT_EQ(tables.size(), 2u);
  EXPECT_EQ(RowLabels(tables[0]), (std::vector<std::vector<std::string>>{{"1"}, {"2"}}));
  EXPECT_EQ(CellOf(tables[0], 0, "Case"), NumberCell("7", 7));
  EXPECT_EQ(CellOf(tables[0], 1, "Case"), NumberCell("9", 9));
  EXPECT_EQ(CellOf(tables[0], 1, "sid"), "cd");
  EXPECT_EQ(RowLabels(tables[1]), (std::vector<std::vector<std::string>>{{"1"}}));
  EXPECT_EQ(CellOf(tables[1], 0, "Case"), NumberCell("12", 12));
  EXPECT_EQ(tables[0]["columns"], Json::parse(R"([["Case"], ["Identifier", "nid"], ["Identifier", "sid"]])"));
}

// No identifier variables exist and an empty CaseIdValues is passed. The "Identifier" column group
// is still added exactly once.
TEST_F(OutputTablesTest, CaseChecksAddsTheIdentifierGroupWithoutIdentifiers) {
  SetCases(1);
  SetAnalysis({AddNumeric("v1", {kSysmis})});
  fSpecs.SetCaseChecks(true, false);
  Start();
  Output().CreateTables();
  Output().AddEmptyCaseRow({}, 1);
  const host::output::Table& model = *Models("CaseChecks").front();
  int groups = 0;
  for (const host::output::Node& node : model.fNodes) {
    // Counts non-category nodes that have a parent and the label "Identifier", which is the column
    // group itself and not one of its columns.
    if (!node.fIsCategory && node.fParent >= 0 && node.fLabel.GetText() == "Identifier") ++groups;
  }
  EXPECT_EQ(groups, 1);
  EXPECT_EQ(CellOf(Table("CaseChecks"), 0, "Case"), NumberCell("1", 1));
}

class CaseReportTest : public OutputTablesTest {
 protected:
  void SetUp() override {
    OutputTablesTest::SetUp();
    // Identifiers are in place before any test body calls IdsAt.
    AddIdentifiers();
    // Slot order differs from the display order: list rule, range rule, rule without a domain.
    fSlots = {MakeRule(kListRule, 1), MakeRule(kRangeRule, 2), MakeRule(kPlainRule, 3)};
    fCrossRules = {MakeRule(kRangeRule, 1)};
    // A linked single-variable rule makes the Case Report exist and makes its Single-Variable
    // column carry a footnote.
    LinkRules({MakeRule(kRangeRule, 2)});
  }
  // Hides OutputFixture::Start so each test passes only the case limit. The minimum of one
  // violation is fixed.
  void Start(int32_t caseLimit) {
    fSpecs.SetCaseReport(true, 1, caseLimit);
    OutputFixture::Start();
    Output().CreateTables();
  }
  // A row with every single-variable rule violated on 1, 2 and 3 variables.
  void AddFullRow(int32_t caseNumber) {
    // The counts 1, 2 and 3 pair with the slots by position and appear as "(n)" after each rule
    // label. No cross-variable rules are passed, and case 1's identifiers are used.
    Output().AddCaseReportRow({&fSlots[0], &fSlots[1], &fSlots[2]}, {1, 2, 3}, {}, IdsAt(0), caseNumber);
  }

  std::vector<VDTRuleSpecs> fSlots;
  std::vector<VDTRuleSpecs> fCrossRules;
};

TEST_F(CaseReportTest, RulesAreListedByDomainKindThenSlot) {
  Start(0);
  AddFullRow(5);
  Json table = Table("CaseReport");
  // The counts trace back to their slots: plain is slot 2 with 3, range is slot 1 with 2, list is
  // slot 0 with 1.
  EXPECT_EQ(CellOf(table, 0, "Single-Variable"), "Plain (3)\nRanged (2)\nListed (1)");
  EXPECT_EQ(RowLabels(table)[0], std::vector<std::string>{"5"});
  EXPECT_EQ(CellOf(table, 0, "nid"), NumberCell("11", 11));
  EXPECT_EQ(CellOf(table, 0, "sid"), "ab");
}

TEST_F(CaseReportTest, CrossVariableRulesAndMissingIdentifiers) {
  Start(0);
  VDTRuleSpecs crossA = MakeRule(kRangeRule, 1);
  VDTRuleSpecs crossB = MakeRule(kListRule, 2);
  // Null cross-variable entries are skipped, and cross-variable labels carry no count. So the cell
  // is "Ranged\nListed".
  Output().AddCaseReportRow({nullptr, nullptr, nullptr}, {0, 0, 0}, {&crossA, nullptr, &crossB}, IdsAt(1, false, false),
                            2);
  Json table = Table("CaseReport");
  EXPECT_EQ(CellOf(table, 0, "Cross-Variable"), "Ranged\nListed");
  EXPECT_TRUE(CellOf(table, 0, "Single-Variable").is_null());
  EXPECT_EQ(CellOf(table, 0, "nid"), NumberCell(".", nullptr));  // system-missing
  // The footnote on "Single-Variable" is there because the run has single-variable rules.
  const host::output::Table& model = *Models("CaseReport").front();
  bool noted = false;
  for (const host::output::Node& node : model.fNodes) {
    if (node.fLabel.GetText() == "Single-Variable") {
      ASSERT_EQ(node.fNotes.size(), 1u);
      EXPECT_EQ(node.fNotes[0].GetText(), "The number of variables follows...");
      noted = true;
    }
  }
  EXPECT_TRUE(noted);
}

// With no single or cross rule passed, the call still adds a case: one row whose cells are all
// null and no Identifier columns. It is not counted as content.
TEST_F(CaseReportTest, CallWithoutRulesAddsACaseButNoRow) {
  Start(0);
  Output().AddCaseReportRow({nullptr, nullptr, nullptr}, {0, 0, 0}, {}, IdsAt(0), 3);
  Json table = Table("CaseReport");
  ASSERT_EQ(table["rows"].size(), 1u);
  for (const Json& cell : table["rows"][0]["cells"]) EXPECT_TRUE(cell.is_null());
  for (const Json& column : table["columns"]) EXPECT_NE(column.front(), "Identifier");
  // Not counted as a row: the split's note says the report stayed empty.
  Output().WriteSplitNotes();
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_EQ(Messages()[0]["key"], "Some output not displayed ...");
}

// With FIRSTN(2) and four cases, only two rows are shown. The fifth would-be row becomes a table
// footnote whose wording depends on whether split variables are set.
TEST_F(CaseReportTest, FirstNShowsNRowsAndTurnsTheNextIntoAFootnote) {
  const struct {
    bool splitFiles;
    const char* footnote;
  } cases[] = {
      {false, "More than ^1 cases with violations. ^2 displayed..."},
      {true, "More than ^1 cases with violations in splits. ^2 displayed..."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.footnote);
    // Split variables are set directly on the dataset, since the wording of the footnote depends
    // on them.
    fData.fSplitVars = c.splitFiles ? std::vector<int>{fNid} : std::vector<int>{};
    Start(2);
    // The adapter hands over at most FIRSTN + 1 cases per split; more would be ignored too.
    for (int32_t k = 1; k <= 4; ++k) AddFullRow(k);

    Json table = Table("CaseReport");
    EXPECT_EQ(RowLabels(table), (std::vector<std::vector<std::string>>{{"1"}, {"2"}}));
    const host::output::Table& model = *Models("CaseReport").front();
    ASSERT_EQ(model.fNotes.size(), 1u);
    const BpCellText& note = model.fNotes[0];
    EXPECT_EQ(note.GetText(), c.footnote);
    EXPECT_TRUE(note.IsLocalizable());
    // Both placeholders ^1 and ^2 take the case limit, 2, formatted as counts.
    ASSERT_EQ(note.GetArgs().size(), 2u);
    for (const BpCellText& arg : note.GetArgs()) {
      EXPECT_EQ(arg.GetValue(), 2);
      EXPECT_EQ(arg.GetFormat(), BpNumberFormat::kCount);
    }
    Restart();
  }
}

// A case limit of 0 lists all 30 cases and adds no footnote.
TEST_F(CaseReportTest, WithoutFirstNEveryCaseGetsARow) {
  Start(0);
  for (int32_t k = 1; k <= 30; ++k) AddFullRow(k);
  EXPECT_EQ(Table("CaseReport")["rows"].size(), 30u);
  EXPECT_TRUE(Models("CaseReport").front()->fNotes.empty());
}

}  // namespace
}  // namespace output_test
