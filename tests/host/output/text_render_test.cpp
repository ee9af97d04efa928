// The text rendering of the document: grids, multi-line cells, footnotes, messages.
#include <gtest/gtest.h>

#include <sstream>

#include "host/output/BpComposite.h"
#include "host/output/BpError.h"
#include "host/output/BpProcedure.h"
#include "host/output/OutputApi.h"

namespace {

// A localizable text is looked up in the message catalogue when rendered: the warning key below
// comes out as a full sentence. A plain text is shown as written.
BpString Loc(const std::string& text) { return BpString(text, true); }
BpString Plain(const std::string& text) { return BpString(text, false); }
BpNumber Count(double value) { return BpNumber(value, BpNumberFormat::kCount); }

// Renders whatever document is active, with the chosen character set and an empty save directory.
std::string Rendered(bool ascii) {
  std::ostringstream out;
  host::output::RenderText(out, host::output::TextOptions{ascii, /*fSaveDir=*/""});
  return out.str();
}

// Each test starts and ends with an empty active document, so output from one test never shows up
// in another's rendering.
class TextRenderTest : public ::testing::Test {
 protected:
  void SetUp() override { host::output::ResetDocument(); }
  void TearDown() override { host::output::ResetDocument(); }

  // A Case Report of two rows, the first with a cell of two lines.
  static void WriteCaseReport() {
    BpProcedure procedure("ValidateData", 10);
    auto table = procedure.PivotTable(Loc("Case Report"), "CaseReport", true);
    auto cases = table->Dimension(Loc("Case"), 2);
    // The case dimension keeps its label, which fills the corner cell as "Case". The information
    // dimension hides its label, so "Information" never appears.
    cases->Position(0, 1, false, false);
    auto info = table->Dimension(Loc("Information"), 2);
    info->Position(1, 1, true, false);
    struct Row {
      int fCase;
      std::vector<std::pair<std::string, int>> fRules;
    };
    // Case 4 has two rules, so its cell spans two lines; case 17 has one.
    for (const Row& row : {Row{4, {{"Age range", 2}, {"Sex list", 1}}}, Row{17, {{"Sex list", 1}}}}) {
      cases->Category(Count(row.fCase));
      // Asking for a group with the same label on each row returns the same group, so both rows
      // fill one shared column structure.
      BpCategory* single = info->Group(Loc("Validation Rule Violations"), true, 2)->Category(Loc("Single-Variable"));
      // The note is added on every row but the footnote appears once. Its marker "[a]" follows the
      // category label, and its sentence is printed below the grid.
      single->Note(BpAnnotation(Loc("The number of variables follows..."), -1, 0));
      // Going by the expected output, each label and count pair added inside the sublist becomes
      // one line "label (count)".
      BpComposite cell("[%1 (%2):\n^1 (^2):]1", false);
      cell.Sublist();
      for (const auto& [label, count] : row.fRules) {
        cell.Add(Plain(label));
        cell.Add(Count(count));
      }
      // The list group is closed and the composite finished before it is handed to Cell.
      cell.EndSublist();
      cell.Finish();
      single->Cell(cell);
      // The identifier cell is the case number times 100 (4 gives 400, 17 gives 1700),
      // right-aligned like every count.
      info->Group(Loc("Identifier"), true, 2)->Category(Plain("id"))->Cell(Count(row.fCase * 100));
    }
    // The warning is written after the table, so it is printed after the footnote.
    BpError(Loc("Some output not displayed ..."), 2, 2);
  }
};

TEST_F(TextRenderTest, MultiLineCellKeepsItsLinesInBoxCharacters) {
  WriteCaseReport();
  // Expected output written by hand: the two-line cell makes its row two lines high, the group
  // label spans its column, the number column and the case numbers are right-aligned, the footnote marker follows the
  // category label and the footnote text follows the grid.
  const std::string expected =
      "ValidateData\n"
      "════════════\n"
      "\n"
      "Case Report\n"
      "┌──────┬────────────────────────────┬────────────┐\n"
      "│      │ Validation Rule Violations │ Identifier │\n"
      "│      ├────────────────────────────┼────────────┤\n"
      "│ Case │ Single-Variable [a]        │ id         │\n"
      "├──────┼────────────────────────────┼────────────┤\n"
      "│    4 │ Age range (2)              │        400 │\n"
      "│      │ Sex list (1)               │            │\n"
      "│   17 │ Sex list (1)               │       1700 │\n"
      "└──────┴────────────────────────────┴────────────┘\n"
      "[a] The number in parentheses after each rule is the number of variables on which the case "
      "violates that rule.\n"
      "\n"
      "Warning: Some requested output is not displayed because there is nothing to report.\n";
  // Passing false selects box-drawing characters.
  EXPECT_EQ(Rendered(/*ascii=*/false), expected);
}

TEST_F(TextRenderTest, AsciiUsesPlainCharacters) {
  WriteCaseReport();
  const std::string ascii = Rendered(/*ascii=*/true);
  EXPECT_NE(ascii.find("+------+----------------------------+------------+\n"
                       "|      | Validation Rule Violations | Identifier |\n"
                       "|      +----------------------------+------------+\n"),
            std::string::npos)
      << ascii;
  // Checking every byte below 0x80 ensures no UTF-8 box character is left in ASCII mode.
  for (unsigned char c : ascii) EXPECT_LT(c, 0x80) << ascii;
}

TEST_F(TextRenderTest, SummaryFirstSplitLabelsAndNoEmptyHeadings) {
  // The command text is echoed under the procedure's underlined title.
  host::output::BeginCommand("VALIDATEDATA VARIABLES=age ID=id.");
  {
    BpProcedure procedure("ValidateData", 10);
    host::output::SetCurrentSplit({{"site", "1"}});
    // The split and its value label are set before the tables, so those tables record it. The
    // label is printed in parentheses after the value.
    host::output::SetSplitValueLabel("site", "1", "North clinic");
    // A heading whose only table stays empty is not shown; one with a message under it is.
    auto ids = procedure.Heading(Loc("Identifier Checks"));
    // The heading's only table gets no cells, so neither the table nor the heading is printed.
    ids->PivotTable(Loc("Incomplete Identifiers"), "IncompleteIdentifiers", true);
    auto checks = procedure.PivotTable(Loc("Case Checks"), "CaseChecks", true);
    auto rows = checks->Dimension(Loc("Number"), 2);
    // With the label hidden and no column dimension, the grid has no header row, only "| 1 | 12
    // |".
    rows->Position(0, 1, true, true);
    rows->Category(Count(1))->Cell(Count(12));
    host::output::SetCurrentSplit({});
    // Findings under the same key add up: 2 + 1 gives 3 groups and 5 + 2 gives 7 cases. A count of
    // zero shows "passed", and any nonzero count makes the overall result "found problems". The
    // summary is printed before the split output even though it is added last.
    procedure.AddSummaryFindings("incompleteIdentifiers", Loc("Incomplete Identifiers"), "cases", 0);
    procedure.AddSummaryFindings("duplicateIdentifiers", Loc("Duplicate Identifiers"), "groups", 2, 5);
    procedure.AddSummaryFindings("duplicateIdentifiers", Loc("Duplicate Identifiers"), "groups", 1, 2);
  }
  const std::string expected =
      "ValidateData\n"
      "============\n"
      "VALIDATEDATA VARIABLES=age ID=id.\n"
      "\n"
      "Summary\n"
      "Result: found problems\n"
      "+------------------------+----------+------------------+----------------+\n"
      "|                        | Findings | Counted          | Result         |\n"
      "+------------------------+----------+------------------+----------------+\n"
      "| Incomplete Identifiers |        0 | cases            | passed         |\n"
      "| Duplicate Identifiers  |        3 | groups (7 cases) | found problems |\n"
      "+------------------------+----------+------------------+----------------+\n"
      "\n"
      "Split: site = 1 (North clinic)\n"
      "Case Checks\n"
      "+---+----+\n"
      "| 1 | 12 |\n"
      "+---+----+\n";
  EXPECT_EQ(Rendered(/*ascii=*/true), expected);
}

TEST_F(TextRenderTest, SplitCaptionAndSavedVariables) {
  host::output::BeginCommand("VALIDATEDATA VARIABLES=age\n  /CASECHECKS REPORTEMPTY=YES.");
  {
    BpProcedure procedure("ValidateData", 10);
    host::output::SetCurrentSplit({{"region", "North"}});
    auto table = procedure.PivotTable(Loc("Case Checks"), "CaseChecks", true);
    // The caption key is printed as its catalogue sentence between the title and the grid.
    table->Caption(Loc("Cases with analysis variables missing or blank..."));
    auto rows = table->Dimension(Loc("Number"), 2);
    rows->Position(0, 1, true, true);
    auto info = table->Dimension(Loc("Information"), 2);
    info->Position(1, 1, true, false);
    rows->Category(Count(1));
    info->Category(Loc("Case"))->Cell(Count(12));
    host::output::SetCurrentSplit({});
    // The variable's name and its translated label are listed after the tables under "Variables
    // computed".
    procedure.AddNotes(3, Plain("EmptyCase"), Loc("Empty Case Indicator"));
    // A table without cells is not shown.
    procedure.PivotTable(Loc("Incomplete Identifiers"), "IncompleteIdentifiers", true);
  }
  const std::string expected =
      "ValidateData\n"
      "============\n"
      "VALIDATEDATA VARIABLES=age\n"
      "  /CASECHECKS REPORTEMPTY=YES.\n"
      "\n"
      "Split: region = North\n"
      "Case Checks\n"
      "Cases in which every analysis variable is missing or blank.\n"
      "+---+------+\n"
      "|   | Case |\n"
      "+---+------+\n"
      "| 1 |   12 |\n"
      "+---+------+\n"
      "\n"
      "Variables computed (--save DIR writes them with the dataset):\n"
      "  EmptyCase  Empty Case Indicator\n";
  EXPECT_EQ(Rendered(/*ascii=*/true), expected);
}

}  // namespace

namespace {

// The expected "a b" shows the tab printed as one space, so the cell is three characters wide and
// the borders stay aligned.
TEST(TextRenderControlCharacters, TabInACellKeepsTheGridAligned) {
  host::output::ResetDocument();
  {
    BpProcedure procedure("ValidateData", 10);
    auto table = procedure.PivotTable(BpString("T", false), "T", true);
    auto rows = table->Dimension(BpString("Rows", false), 2);
    rows->Position(0, 1, true, false);
    rows->Category(BpString("r", false))->Cell(BpString("a\tb", false));
  }
  std::ostringstream out;
  host::output::RenderText(out, host::output::TextOptions{/*fAscii=*/true, /*fSaveDir=*/""});
  // This test sits outside the fixture, so it resets the document itself after rendering.
  host::output::ResetDocument();
  EXPECT_NE(out.str().find("+---+-----+\n| r | a b |\n+---+-----+\n"), std::string::npos) << out.str();
}

}  // namespace
