// The tables written at the end of a split from the violation counts: Rule Descriptions,
// Variable Summary, Rule Summary and Cross-Variable Rules.
#include <string>
#include <vector>

#include "host/data/CommonArea.h"
#include "output_fixture.h"

namespace output_test {
namespace {

using Rows = std::vector<std::vector<std::string>>;

class OutputSummaryTest : public OutputFixture {
 protected:
  // Four cases. Standard rules, numbered as in $VD.SRule (3 is an empty element):
  //   1 InList  numeric list       v1 (cases 1, 2)
  //   2 Upper   numeric range      v1 (case 1), v2 (cases 1, 2, 3)
  //   4 Described range with a stored description   v2 (case 4)
  //   5 Codes   string list        s1 (case 2)
  //   6 Quiet   range, never violated                v1
  // v3 has no rule. Cross-variable rule 1 is violated by cases 1 and 4, rule 2 never.
  // The sequence order (1, 2, 4, 5, 6) differs from the display order (range before list).
  void AddData() {
    SetCases(4);
    int v1 = AddNumeric("v1", {1, 2, 3, 4},
                        {{"$VD.SRuleRef",
                          {"Rule=$VD.SRule[1], OutcomeVar=o11", "Rule=$VD.SRule[2], OutcomeVar=o12",
                           "Rule=$VD.SRule[6], OutcomeVar=o16"}}});
    int v2 = AddNumeric("v2", {1, 2, 3, 4},
                        {{"$VD.SRuleRef", {"Rule=$VD.SRule[2], OutcomeVar=o22", "Rule=$VD.SRule[4], OutcomeVar=o24"}}});
    int s1 = AddString("s1", 4, {"AB", "x", "AB", "AB"});
    fData.At(s1).fInfo.fAttributes = {{"$VD.SRuleRef", {"Rule=$VD.SRule[5], OutcomeVar=o35"}}};
    int v3 = AddNumeric("v3", {1, 2, 3, 4});
    AddOutcome("o11", {1, 1, 0, 0});
    AddOutcome("o12", {1, 0, 0, 0});
    AddOutcome("o16", {0, 0, 0, 0});
    AddOutcome("o22", {1, 1, 1, 0});
    AddOutcome("o24", {0, 0, 0, 1});
    AddOutcome("o35", {0, 1, 0, 0});
    AddOutcome("c1", {1, 0, 0, 1});
    AddOutcome("c2", {0, 0, 0, 0});
    fData.fFileAttributes = {
        {"$VD.SRule",
         {"Label=InList, Type=Numeric, Domain=List, List=1 2.5 '', CaseSensitive=No, FlagUserMissing=Yes, "
          "FlagSystemMissing=No, FlagBlank=No, FlagNoninteger=Yes",
          "Label=Upper, Type=Numeric, Domain=Range, Maximum=9.5, FlagUserMissing=No, FlagSystemMissing=Yes, "
          "FlagBlank=No, FlagUnlabeled=Yes, FlagNoninteger=No",
          "",
          "Label=Described, Type=Numeric, Domain=Range, Minimum=0, FlagUserMissing=No, FlagSystemMissing=No, "
          "FlagBlank=No, Description='Stored text'",
          "Label=Codes, Type=String, Domain=List, List=AB 'C D', CaseSensitive=Yes, FlagUserMissing=No, "
          "FlagSystemMissing=No, FlagBlank=Yes",
          "Label=Quiet, Type=Numeric, Domain=Range, Minimum=0, FlagUserMissing=No, FlagSystemMissing=No, "
          "FlagBlank=No"}},
        {"$VD.CRule",
         {"Label=Cross1, Expression='v1 > v2', OutcomeVar=c1", "Label=Cross2, Expression=never, OutcomeVar=c2"}}};
    SetAnalysis({v1, v2, s1, v3});
    AssembleRules({1, 2});
  }
};

TEST_F(OutputSummaryTest, VariableSummaryListsRulesByDomainKindWithTotals) {
  AddData();
  fSpecs.SetRuleSummaries(true, false);
  Start();
  RunPasses();

  Json table = Table("VariableSummary");
  EXPECT_EQ(RowLabels(table), (Rows{{"v1", "Upper"},
                                    {"v1", "InList"},
                                    {"v1", "Total"},
                                    {"v2", "Upper"},
                                    {"v2", "Described"},
                                    {"v2", "Total"},
                                    {"s1", "Codes"},
                                    {"s1", "Total"},
                                    {"v3"}}));  // no violation: the variable shows, nothing else
  EXPECT_EQ(table["columns"], Json::parse(R"([["Number of Violations"]])"));
  const std::vector<Json> counts = {NumberCell("1", 1), NumberCell("2", 2), NumberCell("3", 3),
                                    NumberCell("3", 3), NumberCell("1", 1), NumberCell("4", 4),
                                    NumberCell("1", 1), NumberCell("1", 1), nullptr};
  for (std::size_t row = 0; row < counts.size(); ++row) EXPECT_EQ(table["rows"][row]["cells"][0], counts[row]) << row;
  EXPECT_TRUE(Messages().empty());
}

TEST_F(OutputSummaryTest, RuleSummaryListsVariablesPerViolatedRule) {
  AddData();
  fSpecs.SetRuleSummaries(false, true);
  Start();
  RunPasses();

  Json table = Table("RuleSummary");
  EXPECT_EQ(RowLabels(table), (Rows{{"Upper", "v1"},
                                    {"Upper", "v2"},
                                    {"Upper", "Total"},
                                    {"Described", "v2"},
                                    {"Described", "Total"},
                                    {"InList", "v1"},
                                    {"InList", "Total"},
                                    {"Codes", "s1"},
                                    {"Codes", "Total"}}));  // Quiet was never violated
  const std::vector<int> counts = {1, 3, 4, 1, 1, 2, 2, 1, 1};
  for (std::size_t row = 0; row < counts.size(); ++row) {
    EXPECT_EQ(table["rows"][row]["cells"][0], NumberCell(std::to_string(counts[row]), counts[row])) << row;
  }
}

TEST_F(OutputSummaryTest, CrossVariableRulesShowViolatedRulesWithTheirExpression) {
  AddData();
  fSpecs.SetRuleSummaries(true, false);  // violations are counted only when rule output is asked for
  Start();
  RunPasses();

  Json table = Table("CrossVariableRules");
  EXPECT_EQ(table["columns"], Json::parse(R"([["Number of Violations"], ["Rule Expression"]])"));
  EXPECT_EQ(RowLabels(table), (Rows{{"Cross1"}}));
  EXPECT_EQ(table["rows"][0]["cells"], Json::parse(R"([{"text": "2", "value": 2}, "v1 > v2"])"));
}

TEST_F(OutputSummaryTest, CrossVariableRulesWithoutViolationGetTheNote) {
  AddData();
  fData.At(fData.Find("c1")).fNumbers = {0, 0, 0, 0};
  fSpecs.SetCaseReport(true, 1, 0);
  Start();
  RunPasses();
  EXPECT_TRUE(ShowsNoValue(Table("CrossVariableRules")));
  std::vector<Json> messages = Messages();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0]["key"], "Some output not displayed ...");
}

TEST_F(OutputSummaryTest, RuleDescriptionsComposeWhatTheRuleChecks) {
  AddData();
  fSpecs.SetRuleSummaries(true, false);
  const char saved_separator = pvGetCmnLoc()->fListSeparator;
  pvGetCmnLoc()->fListSeparator = ';';  // the locale's list separator joins list values
  Start();
  RunPasses();
  pvGetCmnLoc()->fListSeparator = saved_separator;

  Json table = Table("RuleDescriptions");
  EXPECT_EQ(table["columns"], Json::parse(R"([["Description"]])"));
  EXPECT_EQ(RowLabels(table), (Rows{{"Upper"}, {"Described"}, {"InList"}, {"Codes"}}));
  const std::vector<std::string> descriptions = {
      // Range rule without a minimum: no "Minimum" line.
      "Type: Numeric\nDomain: Range\nFlag user-missing values: No\nFlag system-missing values: Yes\n"
      "Maximum: 9.5\nFlag unlabeled values within range: Yes\nFlag noninteger values within range: No\n"
      "Rule: $VD.SRule[2]",
      "Stored text",
      // The empty list value is left out; noninteger belongs to range rules only.
      "Type: Numeric\nDomain: List\nFlag user-missing values: Yes\nFlag system-missing values: No\n"
      "List: 1; 2.5\nRule: $VD.SRule[1]",
      // A string rule flags blanks instead of system-missing values and says whether case counts.
      "Type: String\nDomain: List\nFlag user-missing values: No\nFlag blank values: Yes\nList: AB; C D\n"
      "Case sensitive: Yes\nRule: $VD.SRule[5]",
  };
  for (std::size_t row = 0; row < descriptions.size(); ++row) {
    EXPECT_EQ(table["rows"][row]["cells"][0], descriptions[row]) << row;
  }

  // Composed descriptions are already translated: nothing in them is looked up again.
  const host::output::Table& model = *Models("RuleDescriptions").front();
  for (const host::output::Cell& cell : model.fCells) {
    EXPECT_FALSE(cell.fText.IsLocalizable());
    for (const BpCellText& arg : cell.fText.GetArgs()) {
      for (const BpCellText& entry : arg.GetArgs()) EXPECT_FALSE(entry.IsLocalizable());
    }
  }
}

TEST_F(OutputSummaryTest, SplitsAreCountedSeparately) {
  AddData();
  int grp = AddNumeric("grp", {1, 1, 2, 2});
  fData.fSplitVars = {grp};
  fSpecs.SetRuleSummaries(true, false);
  Start();
  RunPasses();

  std::vector<Json> tables = Tables("VariableSummary");
  ASSERT_EQ(tables.size(), 2u);
  // Cases 1 and 2 (first split): v1 Upper 1, InList 2; v2 Upper 2; s1 Codes 1.
  EXPECT_EQ(RowLabels(tables[0]), (Rows{{"v1", "Upper"},
                                        {"v1", "InList"},
                                        {"v1", "Total"},
                                        {"v2", "Upper"},
                                        {"v2", "Total"},
                                        {"s1", "Codes"},
                                        {"s1", "Total"},
                                        {"v3"}}));
  EXPECT_EQ(tables[0]["rows"][3]["cells"][0], NumberCell("2", 2));
  // Cases 3 and 4: v2 Upper 1, Described 1.
  EXPECT_EQ(RowLabels(tables[1]),
            (Rows{{"v1"}, {"v2", "Upper"}, {"v2", "Described"}, {"v2", "Total"}, {"s1"}, {"v3"}}));
  EXPECT_EQ(tables[1]["rows"][3]["cells"][0], NumberCell("2", 2));
}

}  // namespace
}  // namespace output_test
