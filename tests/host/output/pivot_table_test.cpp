// Building pivot tables through the handles: merging of groups and categories, cells placed
// through the most recently added categories, and the rows and columns that result.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "host/output/BpError.h"
#include "host/output/BpProcedure.h"
#include "host/output/Document.h"
#include "host/output/OutputApi.h"
#include "host/output/TableView.h"

namespace {

using host::output::TableView;
using Cells = std::vector<std::optional<std::string>>;
using Labels = std::vector<std::string>;

BpString Loc(const std::string& text) { return BpString(text, true); }
BpString Plain(const std::string& text) { return BpString(text, false); }
BpNumber Count(double value) { return BpNumber(value, BpNumberFormat::kCount); }

class PivotTableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host::output::ResetDocument();
    fProcedure = std::make_unique<BpProcedure>("ValidateData", 10);
  }
  void TearDown() override {
    fProcedure.reset();
    host::output::ResetDocument();
  }

  // The one table written so far, flattened.
  static TableView OnlyTable() {
    const auto& items = host::output::ActiveDocument().fSections.at(0)->fRoot.fChildren;
    for (const auto& item : items) {
      if (item->fpTable) return host::output::BuildTableView(*item->fpTable);
    }
    ADD_FAILURE() << "no table";
    return {};
  }

  std::unique_ptr<BpProcedure> fProcedure;
};

TEST_F(PivotTableTest, CellsFollowTheMostRecentCategoriesOfTwoRowDimensions) {
  // Violation counts by variable and rule, written the way the procedure writes them: per
  // variable a category of the outer dimension, then per rule a category of the inner one, and
  // the cell set through the single column category.
  auto table = fProcedure->PivotTable(Loc("Variable Summary"), "VariableSummary", true);
  auto rule = table->Dimension(Loc("Rule"), 2);
  rule->Position(0, 1, false, false);
  auto variable = table->Dimension(Loc("Variable"), 2);
  variable->Position(0, 2, true, false);
  auto summary = table->Dimension(Loc("Summary"), 2);
  summary->Position(1, 1, true, false);
  BpCategory* violations = summary->Category(Loc("Number of Violations"));

  struct Row {
    const char* fVariable;
    std::vector<std::pair<const char*, int>> fCounts;
  };
  const std::vector<Row> written = {
      {"age", {{"R2", 4}, {"R3", 1}}}, {"income", {{"R1", 2}, {"R3", 3}}}, {"weight", {}}};
  for (const Row& row : written) {
    variable->Category(Plain(row.fVariable));
    BpGroup* group = rule->Group(Plain("Rule"), /*showLabel=*/false, 2);
    int sum = 0;
    for (const auto& [label, count] : row.fCounts) {
      group->Category(Plain(label));
      violations->Cell(Count(count));
      sum += count;
    }
    if (sum > 0) {
      rule->Category(Loc("Total"));
      violations->Cell(Count(sum));
    }
  }

  TableView view = OnlyTable();
  ASSERT_EQ(view.fColumnPaths, (std::vector<Labels>{{"Number of Violations"}}));
  // Per variable its own rules in the order written (R1 of "income" after R3 of "age" in the
  // merged tree, but first in its own rows); a variable without cells keeps one row.
  const std::vector<std::pair<Labels, Cells>> expected = {
      {{"age", "R2"}, {"4"}},    {{"age", "R3"}, {"1"}},       {{"age", "Total"}, {"5"}},   {{"income", "R1"}, {"2"}},
      {{"income", "R3"}, {"3"}}, {{"income", "Total"}, {"5"}}, {{"weight"}, {std::nullopt}}};
  ASSERT_EQ(view.fRows.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(view.fRows[i].fLabels, expected[i].first) << "row " << i;
    EXPECT_EQ(view.fRows[i].fCells, expected[i].second) << "row " << i;
  }
}

TEST_F(PivotTableTest, PerRowGroupsMergeIntoOneColumnStructure) {
  auto table = fProcedure->PivotTable(Loc("Case Report"), "CaseReport", true);
  auto cases = table->Dimension(Loc("Case"), 2);
  cases->Position(0, 1, false, false);
  auto info = table->Dimension(Loc("Information"), 2);
  info->Position(1, 1, true, false);

  struct Row {
    int fCase;
    const char* fSingle;  // null: no cell
    const char* fCross;
    const char* fId;
  };
  const std::vector<Row> written = {{3, "R1 (1)", nullptr, "A7"}, {9, nullptr, "C1", "B2"}, {12, "R2 (2)", "C1", "C3"}};
  BpGroup* first_group = nullptr;
  for (const Row& row : written) {
    cases->Category(Count(row.fCase));
    BpGroup* group = info->Group(Loc("Validation Rule Violations"), true, 2);
    if (first_group == nullptr) first_group = group;
    EXPECT_EQ(group, first_group) << "asking again returns the same group";
    BpCategory* single = group->Category(Loc("Single-Variable"));
    single->Note(BpAnnotation(Loc("The number of variables follows..."), -1, 0));
    if (row.fSingle) single->Cell(Plain(row.fSingle));
    BpCategory* cross = group->Category(Loc("Cross-Variable"));
    if (row.fCross) cross->Cell(Plain(row.fCross));
    BpGroup* ids = info->Group(Loc("Identifier"), true, 2);
    ids->Category(Plain("id"))->Cell(Plain(row.fId));
  }

  TableView view = OnlyTable();
  EXPECT_EQ(view.fColumnPaths, (std::vector<Labels>{{"Validation Rule Violations", "Single-Variable"},
                                                    {"Validation Rule Violations", "Cross-Variable"},
                                                    {"Identifier", "id"}}));
  // The footnote added on every row is kept once.
  ASSERT_EQ(view.fColumnNotes.size(), 3u);
  EXPECT_EQ(view.fColumnNotes[0].size(), 1u);
  EXPECT_TRUE(view.fColumnNotes[1].empty());
  const std::vector<std::pair<Labels, Cells>> expected = {
      {{"3"}, {"R1 (1)", std::nullopt, "A7"}}, {{"9"}, {std::nullopt, "C1", "B2"}}, {{"12"}, {"R2 (2)", "C1", "C3"}}};
  ASSERT_EQ(view.fRows.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(view.fRows[i].fLabels, expected[i].first);
    EXPECT_EQ(view.fRows[i].fCells, expected[i].second);
  }
}

TEST_F(PivotTableTest, SameLabelUnderOtherParentOrOfOtherKindIsAnotherNode) {
  auto table = fProcedure->PivotTable(Loc("Variable Checks"), "VariableChecks", true);
  auto contents = table->Dimension(Loc("Contents"), 2);
  contents->Position(0, 1, true, false);
  BpGroup* categorical = contents->Group(Loc("Categorical"), true, 2);
  BpGroup* scale = contents->Group(Loc("Scale"), true, 2);
  BpCategory* cat_missing = categorical->Category(Loc("Cases Missing > 70"));
  BpCategory* scale_missing = scale->Category(Loc("Cases Missing > 70"));
  EXPECT_NE(cat_missing, scale_missing);
  // A group and a category may share a label; only the category makes a row.
  contents->Group(Loc("Total"), true, 2);
  contents->Category(Loc("Total"));
  // A localizable and a plain label of the same text are different labels.
  EXPECT_NE(categorical->Category(Plain("Cases Missing > 70")), cat_missing);
  scale_missing->Cell(Plain("income"));

  TableView view = OnlyTable();
  // No column dimension: one column without labels.
  EXPECT_EQ(view.fColumnPaths, (std::vector<Labels>{{}}));
  const std::vector<std::pair<Labels, Cells>> expected = {
      {{"Categorical", "Cases Missing > 70"}, {std::nullopt}},
      {{"Categorical", "Cases Missing > 70"}, {std::nullopt}},  // the plain-label twin
      {{"Scale", "Cases Missing > 70"}, {"income"}},
      {{"Total"}, {std::nullopt}}};
  ASSERT_EQ(view.fRows.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(view.fRows[i].fLabels, expected[i].first);
    EXPECT_EQ(view.fRows[i].fCells, expected[i].second);
  }
}

TEST_F(PivotTableTest, CellSetAgainIsReplacedInPlace) {
  auto table = fProcedure->PivotTable(Loc("T"), "T", true);
  auto rows = table->Dimension(Loc("Rows"), 2);
  auto columns = table->Dimension(Loc("Columns"), 2);
  columns->Position(1, 1, false, false);
  BpCategory* value = columns->Category(Loc("Value"));
  rows->Category(Plain("a"));
  value->Cell(Plain("first"));
  rows->Category(Plain("b"));
  value->Cell(Plain("b"));
  rows->Category(Plain("a"));  // asking again makes "a" the most recent row
  value->Cell(Plain("second"));

  TableView view = OnlyTable();
  ASSERT_EQ(view.fRows.size(), 2u);
  EXPECT_EQ(view.fRows[0].fCells, (Cells{"second"}));
  EXPECT_EQ(view.fRows[1].fCells, (Cells{"b"}));
}

TEST_F(PivotTableTest, HandlesMayGoAwayWithoutChangingTheTable) {
  {
    auto table = fProcedure->PivotTable(Loc("T"), "T", true);
    table->Caption(Loc("Rules violated at least once are displayed."));
    auto rows = table->Dimension(Loc("Rule"), 2);
    auto columns = table->Dimension(Loc("DescriptionColumn"), 2);
    columns->Position(1, 1, true, false);
    rows->Category(Plain("Age range"));
    columns->Category(Loc("Description"))->Cell(Plain("Ages 0 to 120"));
  }
  TableView view = OnlyTable();
  EXPECT_EQ(view.fCaption, "Rules violated at least once are displayed.");
  ASSERT_EQ(view.fRows.size(), 1u);
  EXPECT_EQ(view.fRows[0].fCells, (Cells{"Ages 0 to 120"}));
}

TEST_F(PivotTableTest, TablesAndMessagesRecordTheSplitInForce) {
  host::output::SetCurrentSplit({{"region", "North"}});
  auto table = fProcedure->PivotTable(Loc("T"), "T", true);
  BpError(Loc("Some output not displayed ..."), 2, 2);
  host::output::SetCurrentSplit({});
  BpError(Loc("No rule tables displayed..."), 2, 2);

  const auto& items = host::output::ActiveDocument().fSections.at(0)->fRoot.fChildren;
  ASSERT_EQ(items.size(), 3u);
  const host::output::SplitValues north = {{"region", "North"}};
  EXPECT_EQ(items[0]->fpTable->fSplit, north);
  EXPECT_EQ(items[1]->fpMessage->fSplit, north);
  EXPECT_TRUE(items[2]->fpMessage->fSplit.empty());
  EXPECT_EQ(host::output::CountMessages(host::output::Severity::kWarning), 2);
  EXPECT_EQ(host::output::CountMessages(host::output::Severity::kError), 0);
}

TEST_F(PivotTableTest, EndOfProcedureEndsTheSplit) {
  // A run stopped inside a split leaves the split set; the next command must not inherit it.
  host::output::SetCurrentSplit({{"region", "North"}});
  fProcedure.reset();
  EXPECT_TRUE(host::output::CurrentSplit().empty());
}

}  // namespace
