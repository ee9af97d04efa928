/*
 * Tests the data services built on host::Dataset. Adding a variable sizes its storage to the case
 * count, and names are found regardless of case. A ProcedureDataSource creates and edits variables
 * in whatever dataset SetActiveDataset registered. An input case iterator writes only into new
 * numeric variables, and a case value reader judges user-missing codes. Tests that register a
 * local dataset clear the registration before it goes out of scope.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "host/data/Dataset.h"
#include "host/data/MCMissing.h"
#include "host/data/ProcedureDataSource.h"
#include "host/data/UACaseValueReader.h"
#include "host/data/VORN_InputCaseIterator.h"
#include "host/data/VORN_Variable.h"

namespace {

constexpr double kSysmis = MCMV::gMissingValue;

// Adds a string variable of the given width, fills it with the given values from row 0 and pads it
// with blanks up to the case count, so an empty list still yields one blank cell per case; returns
// the new variable's index.
int AddString(host::Dataset& data, const std::string& name, int width, const std::vector<std::string>& values) {
  host::VariableInfo info;
  info.fName = name;
  info.fWidth = width;
  const int index = data.AddVariable(info);
  host::StringColumn& cells = data.At(index).fStrings;
  // Cleared first so the given values start at row 0, whatever AddVariable left in the column.
  cells.Clear();
  for (const std::string& value : values) cells.Append(value);
  cells.AppendBlanks(data.CaseCount() - cells.Size());
  return index;
}

TEST(Dataset, AddVariableSizesStorageAndFindIgnoresCase) {
  host::Dataset data;
  data.SetCaseCount(3);
  host::VariableInfo numeric;
  numeric.fName = "Age";
  // Indices follow the order of addition: the first variable is 0 and the string added next is 1.
  EXPECT_EQ(data.AddVariable(numeric), 0);
  EXPECT_EQ(data.At(0).fNumbers, (std::vector<double>{kSysmis, kSysmis, kSysmis}));
  EXPECT_EQ(AddString(data, "name", 4, {}), 1);
  ASSERT_EQ(data.At(1).fStrings.Size(), 3);
  for (int32_t row = 0; row < 3; ++row) EXPECT_EQ(data.At(1).Text(row), "");
  EXPECT_EQ(data.Find("AGE"), 0);
  EXPECT_EQ(data.Find("nAmE"), 1);
  EXPECT_EQ(data.Find("other"), -1);
  // After a rename the old name no longer resolves, so Find looks up the current name only.
  data.Rename(0, "years");
  EXPECT_EQ(data.Find("age"), -1);
  EXPECT_EQ(data.Find("YEARS"), 0);
}

TEST(ProcedureDataSource, MakeVariableAndRenameThroughTheHandle) {
  host::Dataset data;
  data.SetCaseCount(2);
  host::VariableInfo info;
  info.fName = "$NEW2";  // taken: the provisional name must step past it
  data.AddVariable(info);
  host::SetActiveDataset(&data);
  ProcedureDataSource source;
  int index = -1;
  // The new variable is appended after the one already there, so it gets index 1.
  ASSERT_TRUE(source.MakeVariable(0, index));
  EXPECT_EQ(index, 1);
  EXPECT_TRUE(data.At(1).fInfo.fIsNew);
  EXPECT_NE(data.At(1).fInfo.fName, "$NEW2");
  VORN_Variable variable = source.GetVariable(index);
  variable.SetName("Flag");
  variable.SetFormat(5, 8, 0);
  variable.SetLabel("A flag");
  VORN_ValueLabelMap labels(0);
  labels.AddPair(0.0, "no");
  variable.SetValueLabels(labels);
  EXPECT_EQ(source.FindVarIndex("FLAG"), 1);
  // SetFormat's third argument is the decimals read back here.
  EXPECT_EQ(variable.GetFormat().fDecimals, 0);
  EXPECT_EQ(variable.GetLabel(), "A flag");
  EXPECT_EQ(data.At(1).fInfo.fNumLabels.size(), 1u);
  EXPECT_EQ(source.GetNSplitFileVars(), 0);
  EXPECT_FALSE(source.MakeVariable(-1, index));
  // Cleared because the dataset is a local of this test; a registration left behind would point at
  // destroyed storage.
  host::SetActiveDataset(nullptr);
}

TEST(VORN_InputCaseIterator, WritesOnlyNewNumericVariables) {
  host::Dataset data;
  data.SetCaseCount(2);
  host::VariableInfo original;
  original.fName = "x";
  data.AddVariable(original);
  host::VariableInfo added;
  added.fName = "flag";
  added.fIsNew = true;
  data.AddVariable(added);
  VORN_InputCaseIterator iterator(&data);
  iterator.SetRow(1);
  // Case numbers count from one, so row 1 is case 2.
  EXPECT_EQ(iterator.GetCaseNumber(), 2);
  iterator.SetColumnValue(0, 5.0);  // original data: ignored
  iterator.SetColumnValue(1, 1.0);
  iterator.SetColumnValue(7, 1.0);  // no such variable: ignored
  EXPECT_EQ(data.At(0).fNumbers[1], kSysmis);
  EXPECT_EQ(data.At(1).fNumbers[1], 1.0);
  // Only the row set is written; row 0 of the new variable keeps system-missing.
  EXPECT_EQ(data.At(1).fNumbers[0], kSysmis);
}

TEST(UACaseValueReader, UserMissingCodesMakeValuesInvalid) {
  host::Dataset data;
  data.SetCaseCount(5);
  host::VariableInfo numeric;
  numeric.fName = "n";
  numeric.fNumMissing = {-9, 99};
  data.AddVariable(numeric);
  data.At(0).fNumbers = {1, -9, 99, kSysmis, 0};
  AddString(data, "s", 6, {"NA", "NA x", "  ", "na", "abcdef"});
  data.At(1).fInfo.fStrMissing = {"NA", "abcdef  "};  // a code wider than the variable, padded

  VORN_InputCaseIterator iterator(&data);
  UACaseValueReader number(&iterator, 0, false);
  UACaseValueReader text(&iterator, 1, false);
  EXPECT_EQ(text.GetWidth(), 6);
  // Numbers: -9 and 99 are user-missing codes and system-missing is invalid too; 1 and 0 are
  // valid.
  const bool numeric_valid[] = {true, false, false, false, true};
  // A blank string is valid for the reader: blankness is judged by the caller.
  const bool string_valid[] = {false, true, true, true, false};
  // Strings: "NA" matches a code, while "na" differs in case and stays valid; "abcdef" matches the
  // wider code "abcdef  ", so trailing blanks do not keep them apart.
  for (int row = 0; row < 5; ++row) {
    iterator.SetRow(row);
    EXPECT_EQ(number.IsValid(), numeric_valid[row]) << row;
    EXPECT_EQ(text.IsValid(), string_valid[row]) << row;
  }
}

}  // namespace
