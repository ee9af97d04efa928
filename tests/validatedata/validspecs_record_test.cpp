// The validation specification record: defaults, setters and the settings it prepares.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "featureselection/FSSettings.h"
#include "host/data/ProcedureDataSource.h"
#include "validatedata/VDTValidSpecs.h"

namespace {

TEST(ValidSpecsRecord, FreshRecordHoldsTheDefaults) {
  const VDTValidSpecs specs;
  EXPECT_TRUE(specs.GetVarChecks());
  EXPECT_EQ(specs.GetPctMissing(), 70);
  EXPECT_EQ(specs.GetPctEqual(), 95);
  EXPECT_EQ(specs.GetPctUnequal(), 90);
  EXPECT_EQ(specs.GetCV(), 0.001);
  EXPECT_EQ(specs.GetStdDev(), 0);
  for (const std::string* text : {&specs.GetPctMissingText(), &specs.GetPctEqualText(), &specs.GetPctUnequalText(),
                                  &specs.GetCVText(), &specs.GetStdDevText()}) {
    EXPECT_TRUE(text->empty());
  }
  EXPECT_TRUE(specs.GetIncompleteIdCheck());
  EXPECT_TRUE(specs.GetDuplicIdCheck());
  EXPECT_TRUE(specs.GetReportEmpty());
  EXPECT_TRUE(specs.GetScopeAllVars());
  EXPECT_TRUE(specs.GetSummaryByVariable());
  EXPECT_FALSE(specs.GetSummaryByRule());
  EXPECT_TRUE(specs.GetCaseReport());
  EXPECT_EQ(specs.GetMinViolations(), 1);
  EXPECT_EQ(specs.GetCaseLimit(), 500);
  EXPECT_EQ(specs.GetSplitFileVarList(), nullptr);
  EXPECT_EQ(specs.GetAnalysVarList(), nullptr);
  EXPECT_EQ(specs.GetAnalysCatVarList(), nullptr);
  EXPECT_EQ(specs.GetAllVarList(), nullptr);
  EXPECT_EQ(specs.GetCaseIdVarList(), nullptr);
  EXPECT_EQ(specs.GetStandRuleList(), nullptr);
  EXPECT_EQ(specs.GetAllStandRuleList(), nullptr);
  EXPECT_EQ(specs.GetCustRuleList(), nullptr);
  EXPECT_EQ(specs.GetNSplitFileVars() + specs.GetNAnalysVars() + specs.GetNAllVars() + specs.GetNCaseIdVars() +
                specs.GetNStandRules() + specs.GetNAllStandRules() + specs.GetNCustRules(),
            0);
  for (const VornVarName* name : {&specs.GetEmptyCaseVarName(), &specs.GetIncompleteIdVarName(),
                                  &specs.GetDuplicIdVarName(), &specs.GetRuleViolationVarName()}) {
    EXPECT_TRUE(name->empty());
  }
  EXPECT_FALSE(specs.GetEmptyCaseVarDefault());
  EXPECT_EQ(specs.GetVarValidSpecs(), nullptr);
  EXPECT_EQ(specs.GetFSSettings(), nullptr);
}

// The setter arguments are chosen so that each value can be told apart from its default when read
// back. A case limit of 0 is stored as given and not replaced by the default of 500.
TEST(ValidSpecsRecord, SettersStoreTheirArguments) {
  VDTValidSpecs specs;
  specs.SetVarChecks(false, 1, 2, 3, 4, 5);
  // The texts come back exactly as they were passed, so "2.0" and "5e0" are not rewritten from the
  // numbers 3 and 5 that SetVarChecks stored.
  specs.SetVarCheckTexts("1", "2.0", "3", "4", "5e0");
  specs.SetIdChecks(false, true);
  // The second argument of SetCaseChecks sets the scope of the empty-case check. Passing false
  // here is what makes GetScopeAllVars read false below.
  specs.SetCaseChecks(false, false);
  specs.SetRuleSummaries(false, true);
  // The arguments are, in order, the case report flag, the minimum number of violations and the
  // case limit. The getters below read back 7 and 0.
  specs.SetCaseReport(false, 7, 0);
  specs.SetEmptyCaseVarName(VornVarName("e"), true);
  specs.SetIncompleteIdVarName(VornVarName("i"), false);
  specs.SetDuplicIdVarName(VornVarName("d"), true);
  specs.SetRuleViolationVarName(VornVarName("r"), false);
  EXPECT_FALSE(specs.GetVarChecks());
  EXPECT_EQ(specs.GetPctMissing(), 1);
  EXPECT_EQ(specs.GetStdDev(), 5);
  EXPECT_EQ(specs.GetPctEqualText(), "2.0");
  EXPECT_EQ(specs.GetStdDevText(), "5e0");
  EXPECT_FALSE(specs.GetIncompleteIdCheck());
  EXPECT_TRUE(specs.GetDuplicIdCheck());
  EXPECT_FALSE(specs.GetScopeAllVars());
  EXPECT_TRUE(specs.GetSummaryByRule());
  EXPECT_EQ(specs.GetMinViolations(), 7);
  EXPECT_EQ(specs.GetCaseLimit(), 0);
  EXPECT_EQ(specs.GetEmptyCaseVarName().str(), "e");
  EXPECT_TRUE(specs.GetEmptyCaseVarDefault());
  EXPECT_FALSE(specs.GetIncompleteIdVarDefault());
  EXPECT_EQ(specs.GetDuplicIdVarName().str(), "d");
  EXPECT_EQ(specs.GetRuleViolationVarName().str(), "r");

  // The record keeps the pointer it is given, as the address comparison below shows, so the vector
  // must outlive the record. Each count is the size of its vector, 2 here. The unsorted order {3,
  // 1} is stored as given.
  const std::vector<int> vars = {3, 1};
  specs.SetSplitFileVars(&vars);
  specs.SetAllVars(&vars);
  specs.SetCaseIdVars(&vars);
  EXPECT_EQ(specs.GetSplitFileVarList(), &vars);
  EXPECT_EQ(specs.GetNSplitFileVars(), 2);
  EXPECT_EQ(specs.GetNAllVars(), 2);
  EXPECT_EQ(specs.GetNCaseIdVars(), 2);
}

// The first call to SetAnalysisVars sets the scope from whether the list is empty. The
// two-variable list turns the scope off, and the empty list in the second block turns it on. A
// later SetCaseChecks call can still set the scope again.
TEST(ValidSpecsRecord, FirstAnalysisListSetsTheEmptyCaseScope) {
  const std::vector<int> none;
  const std::vector<bool> noFlags;
  const std::vector<int> two = {0, 1};
  const std::vector<bool> twoFlags = {true, false};
  {
    VDTValidSpecs specs;
    specs.SetAnalysisVars(&two, &twoFlags);
    EXPECT_FALSE(specs.GetScopeAllVars());
    EXPECT_EQ(specs.GetNAnalysVars(), 2);
    EXPECT_EQ(specs.GetAnalysCatVarList(), &twoFlags);
    // Only the first list decides the scope.
    specs.SetCaseChecks(true, true);
    specs.SetAnalysisVars(&none, &noFlags);
    EXPECT_TRUE(specs.GetScopeAllVars());
  }
  {
    VDTValidSpecs specs;
    specs.SetCaseChecks(true, false);
    specs.SetAnalysisVars(&none, &noFlags);
    EXPECT_TRUE(specs.GetScopeAllVars());
  }
}

// The result is true only when at least one of the by-variable summary, the by-rule summary or the
// case report is asked for. It must also be true that no variable check, id check, empty-case
// report, linked rule or custom rule is present. If any of these is switched on, the result is
// false.
TEST(ValidSpecsRecord, NoRuleTablesDisplayed) {
  ProcedureDataSource source;
  // The single rule, outcome and label serve as both the linked rule list and the custom rule
  // list, since each row only needs one of these lists to be non-empty.
  const std::vector<VDTRuleSpecs> rules = {VDTRuleSpecs(&source, false, -1)};
  const std::vector<int> outcome = {0};
  const std::vector<std::string> labels = {"L"};
  struct Case {
    bool fVarChecks, fIncomplete, fDuplicate, fReportEmpty, fByVar, fByRule, fCaseReport, fStandRule, fCustRule;
    bool fExpected;
  };
  const Case cases[] = {
      {false, false, false, false, true, false, false, false, false, true},
      {false, false, false, false, false, true, false, false, false, true},
      {false, false, false, false, false, false, true, false, false, true},
      {false, false, false, false, false, false, false, false, false, false},  // nothing is asked for
      {true, false, false, false, true, true, true, false, false, false},
      {false, true, false, false, true, true, true, false, false, false},
      {false, false, true, false, true, true, true, false, false, false},
      {false, false, false, true, true, true, true, false, false, false},
      {false, false, false, false, true, true, true, true, false, false},  // a single linked rule
      {false, false, false, false, true, true, true, false, true, false},  // a single custom rule
  };
  for (const Case& c : cases) {
    VDTValidSpecs specs;
    specs.SetVarChecks(c.fVarChecks, 70, 95, 90, 0.001, 0);
    specs.SetIdChecks(c.fIncomplete, c.fDuplicate);
    specs.SetCaseChecks(c.fReportEmpty, false);
    specs.SetRuleSummaries(c.fByVar, c.fByRule);
    specs.SetCaseReport(c.fCaseReport, 1, 500);
    if (c.fStandRule) specs.SetStandRules(&rules, &outcome, &labels);
    if (c.fCustRule) specs.SetCustRules(&rules, &outcome, &labels);
    // Streaming the row's index into the failure message names the row of the table that failed.
    EXPECT_EQ(specs.NoRuleTablesDisplayed(), c.fExpected) << &c - cases;
  }
}

// PrepareInputSpecs turns the analysis variable list and the check thresholds into a variable
// validation spec and a feature selection settings object.
TEST(ValidSpecsRecord, PrepareInputSpecsWithVariableChecks) {
  host::Dataset data;
  for (const char* name : {"a", "b", "c"}) {
    host::VariableInfo info;
    info.fName = name;
    data.AddVariable(info);
  }
  // The three named variables let indices 0 and 2 resolve in the active dataset. The dataset is
  // cleared at the end so that later tests do not see it.
  host::SetActiveDataset(&data);
  const std::vector<int> vars = {2, 0};
  const std::vector<bool> catFlags = {true, false};
  VDTValidSpecs specs;
  specs.SetAnalysisVars(&vars, &catFlags);
  specs.SetVarChecks(true, 50, 80, 60, 0.5, 2);
  specs.PrepareInputSpecs();
  ASSERT_NE(specs.GetVarValidSpecs(), nullptr);
  EXPECT_EQ(specs.GetVarValidSpecs()->GetNVariables(), 2);
  // List position 0 maps to dataset index 2, which shows that the analysis list keeps its given
  // order.
  EXPECT_EQ(specs.GetVarValidSpecs()->GetVORNVarIndex(0), 2);
  // GetVORNCatVar takes a dataset index rather than a list position. Index 2 carries the first
  // flag, true, and index 0 carries the second, false.
  EXPECT_TRUE(specs.GetVarValidSpecs()->GetVORNCatVar(2));
  EXPECT_FALSE(specs.GetVarValidSpecs()->GetVORNCatVar(0));
  const FSSettings* settings = specs.GetFSSettings();
  ASSERT_NE(settings, nullptr);
  // The five thresholds pass unchanged into the settings as percentages, the coefficient of
  // variation and the standard deviation. The predictor types are the same flags the record was
  // given.
  EXPECT_EQ(settings->GetNumberOfPredictors(), 2);
  EXPECT_EQ(settings->GetPredictorTypes(), catFlags);
  EXPECT_TRUE(settings->GetTargetIsCategorical());
  EXPECT_DOUBLE_EQ(settings->GetMaxMissingPercent(), 50);
  EXPECT_DOUBLE_EQ(settings->GetMaxSingleCategoryPercent(), 80);
  EXPECT_DOUBLE_EQ(settings->GetMaxCategoriesPercent(), 60);
  EXPECT_DOUBLE_EQ(settings->GetMinCoefficientOfVariation(), 0.5);
  EXPECT_DOUBLE_EQ(settings->GetMinStandardDeviation(), 2);
  EXPECT_EQ(settings->GetFrequencyWeightPosition(), -1);
  host::SetActiveDataset(nullptr);
}

// With variable checks off, PrepareInputSpecs still builds a variable spec, but with zero
// variables and no settings object. It runs here without any active dataset being set.
TEST(ValidSpecsRecord, PrepareInputSpecsWithoutVariableChecks) {
  const std::vector<int> vars = {0};
  const std::vector<bool> catFlags = {true};
  VDTValidSpecs specs;
  specs.SetAnalysisVars(&vars, &catFlags);
  specs.SetVarChecks(false, 70, 95, 90, 0.001, 0);
  specs.PrepareInputSpecs();
  ASSERT_NE(specs.GetVarValidSpecs(), nullptr);
  EXPECT_EQ(specs.GetVarValidSpecs()->GetNVariables(), 0);
  EXPECT_EQ(specs.GetFSSettings(), nullptr);
}

}  // namespace
