// The Variable Checks table: the variables that screening deleted, by level and check.
#include <string>
#include <vector>

#include "output_fixture.h"

namespace output_test {
namespace {

class VariableChecksTest : public OutputFixture {
 protected:
  // 25 cases. Reasons the screening gives with the default thresholds (70, 95, 90, 0.001, 0):
  //   cm categorical: 19 missing (76 %) and 6 valid values all different -> 3 and 5
  //   cc categorical: 24 of 25 in one category (96 %)                   -> 4
  //   sm scale: 20 missing (80 %)                                       -> 3
  //   sc scale: 1000 and 1000.001 alternating, CV about 5e-7            -> 7
  //   ok scale: 1 to 25                                                 -> kept
  void AddData() {
    SetCases(25);
    std::vector<double> cm(25, kSysmis), cc(25, 1), sm(25, kSysmis), sc(25), ok(25);
    for (int k = 0; k < 6; ++k) cm[static_cast<std::size_t>(k)] = k + 1;
    cc[24] = 2;
    for (int k = 0; k < 5; ++k) sm[static_cast<std::size_t>(k)] = k + 1;
    for (int k = 0; k < 25; ++k) {
      sc[static_cast<std::size_t>(k)] = k % 2 == 0 ? 1000 : 1000.001;
      ok[static_cast<std::size_t>(k)] = k + 1;
    }
    int cm_var = AddNumeric("cm", cm);
    int cc_var = AddNumeric("cc", cc);
    int sm_var = AddNumeric("sm", sm);
    int sc_var = AddNumeric("sc", sc);
    int ok_var = AddNumeric("ok", ok);
    SetAnalysis({cm_var, cc_var, sm_var, sc_var, ok_var}, {true, true, false, false, false});
    fSpecs.SetVarChecks(true, 70, 95, 90, 0.001, 0);
  }

  // The row categories of the model in creation order, with the group each sits in.
  static std::vector<std::pair<std::string, const BpCellText*>> RowCategories(const host::output::Table& table) {
    std::vector<std::pair<std::string, const BpCellText*>> rows;
    for (const host::output::Node& node : table.fNodes) {
      if (node.fIsCategory)
        rows.emplace_back(table.fNodes[static_cast<std::size_t>(node.fParent)].fLabel.GetText(), &node.fLabel);
    }
    return rows;
  }
};

TEST_F(VariableChecksTest, ListsEachVariableUnderEveryCheckItFails) {
  AddData();
  Start();
  RunPasses();

  Json table = Table("VariableChecks");
  ASSERT_EQ(table["rows"].size(), 6u);
  // Rows in fixed order, all six even where nothing failed; the standard deviation check is off
  // with a minimum of 0.
  const std::vector<Json> cells = {"cm", "cc", "cm", "sm", nullptr, "sc"};
  for (std::size_t row = 0; row < cells.size(); ++row) EXPECT_EQ(table["rows"][row]["cells"][0], cells[row]) << row;
  EXPECT_EQ(table["rows"][0]["labels"][0], "Categorical");
  EXPECT_EQ(table["rows"][3]["labels"][0], "Scale");

  const host::output::Table& model = *Models("VariableChecks").front();
  const struct {
    const char* group;
    const char* label;
    double threshold;
    BpNumberFormat format;
  } expected[] = {
      {"Categorical", "Cases Missing > ^1", 70, BpNumberFormat::kPercent},
      {"Categorical", "Cases Constant > ^1", 95, BpNumberFormat::kPercent},
      {"Categorical", "Categories Containing One Case > ^1", 90, BpNumberFormat::kPercent},
      {"Scale", "Cases Missing > ^1", 70, BpNumberFormat::kPercent},
      {"Scale", "Standard Deviation < ^1", 0, BpNumberFormat::kCoefficient},
      {"Scale", "Coefficient Of Variation < ^1", 0.001, BpNumberFormat::kCoefficient},
  };
  auto rows = RowCategories(model);
  ASSERT_EQ(rows.size(), 6u);
  for (std::size_t k = 0; k < 6; ++k) {
    SCOPED_TRACE(expected[k].label);
    EXPECT_EQ(rows[k].first, expected[k].group);
    const BpCellText& label = *rows[k].second;
    EXPECT_EQ(label.GetText(), expected[k].label);
    EXPECT_TRUE(label.IsLocalizable());
    ASSERT_EQ(label.GetArgs().size(), 1u);
    EXPECT_EQ(label.GetArgs()[0].GetKind(), BpCellText::Kind::kNumber);
    EXPECT_EQ(label.GetArgs()[0].GetValue(), expected[k].threshold);
    EXPECT_EQ(label.GetArgs()[0].GetFormat(), expected[k].format);
  }
  EXPECT_TRUE(Messages().empty());
}

TEST_F(VariableChecksTest, ThresholdsTypedByTheUserAreShownAsTyped) {
  AddData();
  fSpecs.SetVarCheckTexts("70,0", "", "", "0,001", "");
  Start();
  RunPasses();

  auto rows = RowCategories(*Models("VariableChecks").front());
  ASSERT_EQ(rows.size(), 6u);
  const struct {
    std::size_t row;
    const char* text;
  } typed[] = {{0, "70,0%"}, {3, "70,0%"}, {5, "0,001"}};  // a typed percentage keeps its unit
  for (const auto& t : typed) {
    const BpCellText& arg = rows[t.row].second->GetArgs().at(0);
    EXPECT_EQ(arg.GetKind(), BpCellText::Kind::kString);
    EXPECT_EQ(arg.GetText(), t.text);
    EXPECT_FALSE(arg.IsLocalizable());
  }
  EXPECT_EQ(rows[1].second->GetArgs().at(0).GetKind(), BpCellText::Kind::kNumber);
}

TEST_F(VariableChecksTest, NothingDeletedLeavesTheTableEmptyWithOneNote) {
  SetCases(4);
  int a = AddNumeric("a", {1, 2, 3, 4});
  int b = AddNumeric("b", {4, 3, 2, 1});
  int id = AddNumeric("id", {1, 2, 3, 4});
  SetAnalysis({a, b});
  fSpecs.SetVarChecks(true, 70, 95, 90, 0.001, 0);
  fSpecs.SetIdChecks(true, false);  // empty too, but the split gets one note only
  SetIds({id});
  Start();
  RunPasses();

  EXPECT_TRUE(ShowsNoValue(Table("VariableChecks")));
  std::vector<Json> messages = Messages();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0]["key"], "Some output not displayed ...");
}

}  // namespace
}  // namespace output_test
