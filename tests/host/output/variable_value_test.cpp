// Variables and case values as cell texts, taken from a small dataset.
#include <gtest/gtest.h>

#include "host/data/Dataset.h"
#include "host/data/MCMissing.h"
#include "host/data/UACaseValueReader.h"
#include "host/data/VORN_InputCaseIterator.h"
#include "host/data/VORN_Variable.h"
#include "host/output/BpDataValue.h"
#include "host/output/BpVariable.h"
#include "host/output/CellTextRender.h"

namespace {

using host::output::RenderCellText;

class VariableValueTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fData.SetCaseCount(2);
    host::VariableInfo age;
    age.fName = "age";
    age.fLabel = "Age in years";
    age.fPrint = {5, 8, 0};
    age.fNumLabels = {{1, "One"}};
    fAge = fData.AddVariable(age);
    host::VariableInfo ratio;
    ratio.fName = "ratio";
    ratio.fPrint = {5, 8, 2};
    fRatio = fData.AddVariable(ratio);
    host::VariableInfo site;
    site.fName = "site";
    site.fWidth = 4;
    site.fPrint = {1, 4, 0};
    site.fStrLabels = {{"A", "Alpha"}};
    fSite = fData.AddVariable(site);
    // Case 1: age 1, site "A"; case 2: age missing, site "BC".
    fData.At(fAge).fNumbers = {1, MCMV::gMissingValue};
    fData.At(fSite).fStrings.Clear();
    fData.At(fSite).fStrings.Append("A");
    fData.At(fSite).fStrings.Append("BC");
    host::SetActiveDataset(&fData);
  }
  void TearDown() override { host::SetActiveDataset(nullptr); }

  VORN_Variable Var(int index) { return VORN_Variable(&fData, index); }

  host::Dataset fData;
  int fAge = -1;
  int fRatio = -1;
  int fSite = -1;
};

TEST_F(VariableValueTest, VariableShowsNameLabelOrBoth) {
  struct Case {
    int fShow;
    const char* fAge;
    const char* fRatio;  // no label: the name stands in
  };
  for (const Case& c :
       {Case{2, "age", "ratio"}, Case{1, "Age in years", "ratio"}, Case{3, "age (Age in years)", "ratio"}}) {
    EXPECT_EQ(RenderCellText(BpVariable(Var(fAge), c.fShow)), c.fAge) << c.fShow;
    EXPECT_EQ(RenderCellText(BpVariable(Var(fRatio), c.fShow)), c.fRatio) << c.fShow;
  }
}

TEST_F(VariableValueTest, NumberValueInTheVariableFormat) {
  struct Case {
    int fVariable;
    double fValue;
    int fPreference;
    const char* fExpected;
  };
  const Case cases[] = {{fAge, 1, 2, "1"},
                        {fAge, 1, 1, "One"},
                        {fAge, 1, 3, "1 (One)"},
                        {fAge, 2, 1, "2"},         // unlabelled: the value
                        {fRatio, 2.5, 2, "2.50"},  // two decimals of the print format
                        {fAge, MCMV::gMissingValue, 2, "."}};
  for (const Case& c : cases) {
    EXPECT_EQ(RenderCellText(BpDataValue(Var(c.fVariable), c.fValue, c.fPreference)), c.fExpected)
        << c.fValue << " " << c.fPreference;
  }
}

TEST_F(VariableValueTest, ReaderValueIsTakenWhenTheTextIsMade) {
  VORN_InputCaseIterator iterator(&fData);
  UACaseValueReader age(&iterator, fAge, false);
  UACaseValueReader site(&iterator, fSite, false);
  iterator.SetRow(0);
  BpDataValue age1(Var(fAge), age, 2);
  BpDataValue site1(Var(fSite), site, 1);
  BpDataValue site1_value(Var(fSite), site, 2);
  iterator.SetRow(1);
  BpDataValue age2(Var(fAge), age, 2);
  BpDataValue site2(Var(fSite), site, 3);
  EXPECT_EQ(RenderCellText(age1), "1");
  EXPECT_EQ(RenderCellText(site1), "Alpha");
  EXPECT_EQ(RenderCellText(site1_value), "A");  // padding removed
  EXPECT_EQ(RenderCellText(age2), ".");
  EXPECT_EQ(RenderCellText(site2), "BC");
}

// What a renderer that writes numbers as numbers takes from a case value: the value of a numeric
// variable, not rounded to its print format; nothing from a string, nor from a date or time,
// which shows as a calendar text rather than as the seconds behind it.
TEST_F(VariableValueTest, FigureOfACaseValue) {
  host::VariableInfo day;
  day.fName = "day";
  day.fPrint = {20, 10, 0};  // a date format
  const int day_index = fData.AddVariable(day);
  struct Case {
    const char* fWhy;
    BpDataValue fValue;
    bool fFigure;
    double fExpected;
    bool fMissing;
  };
  VORN_InputCaseIterator iterator(&fData);
  UACaseValueReader site(&iterator, fSite, false);
  UACaseValueReader age(&iterator, fAge, false);
  iterator.SetRow(1);
  const Case cases[] = {
      {"numeric, more digits than the format shows", BpDataValue(Var(fRatio), 2.345, 2), true, 2.345, false},
      {"numeric, shown by its value label", BpDataValue(Var(fAge), 1, 1), true, 1, false},
      {"system-missing from the reader", BpDataValue(Var(fAge), age, 2), true, MCMV::gMissingValue, true},
      {"a string", BpDataValue(Var(fSite), site, 2), false, 0, false},
      {"a date", BpDataValue(Var(day_index), 86400.0 * 365, 2), false, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fWhy);
    const std::optional<host::output::CellFigure> figure = host::output::FigureOf(c.fValue);
    ASSERT_EQ(figure.has_value(), c.fFigure);
    if (!figure) continue;
    EXPECT_EQ(figure->fValue, c.fExpected);
    EXPECT_EQ(figure->fMissing, c.fMissing);
    EXPECT_FALSE(figure->fCount);
  }
}

}  // namespace
