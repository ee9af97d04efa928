#include "host/data/UAProcDataSourceIter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "host/data/MCMissing.h"
#include "host/output/OutputApi.h"

namespace {

constexpr double kSysmis = MCMV::gMissingValue;

// Records what the iterator asks of the adapter.
class RecordingAdapter : public UAInputAdapter {
 public:
  using UAInputAdapter::UAInputAdapter;
  bool ProcessCase(int) override {
    fSeen.push_back({GetSplitGroupNumber(), GetNCasesTaken(), GetCaseIterator()->GetCaseNumber()});
    return true;
  }
  void PrepareNewSplit() override { ++fSplitsPrepared; }

  struct Seen {
    int fGroup;
    int32_t fTaken;
    int32_t fCaseNumber;
    bool operator==(const Seen&) const = default;
  };
  std::vector<Seen> fSeen;
  int fSplitsPrepared = 0;
};

class IterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fData.SetCaseCount(5);
    host::VariableInfo region;
    region.fName = "region";
    region.fPrint = {5, 8, 0};
    fData.AddVariable(region);
    fData.At(0).fNumbers = {1, 1, 2, 2, 2};
    host::VariableInfo x;
    x.fName = "x";
    x.fNumMissing = {-9};
    fData.AddVariable(x);
    fData.At(1).fNumbers = {2.5, -9, kSysmis, -1, 3e9};
    host::VariableInfo s;
    s.fName = "s";
    s.fWidth = 10;
    s.fStrMissing = {"n/a"};
    fData.AddVariable(s);
    const char* texts[] = {"blue", "n/a", "a longer s", "blue", ""};
    fData.At(2).fStrings.Clear();
    for (const char* text : texts) fData.At(2).fStrings.Append(text);
    host::SetActiveDataset(&fData);
  }
  void TearDown() override {
    host::SetActiveDataset(nullptr);
    host::output::SetCurrentSplit({});
  }

  host::Dataset fData;
};

TEST_F(IterTest, SplitGroupsAreRunsOfEqualValues) {
  fData.fSplitVars = {0};
  ProcedureDataSource source;
  UAVarValidSpecs specs(true, true, true);
  RecordingAdapter adapter(&specs, source);
  UAProcDataSourceIter iter(&adapter, true);
  EXPECT_EQ(iter.GetFailReason(), UAProcDataSourceIter::kNoFailure);

  ASSERT_TRUE(iter.NewSplit());
  EXPECT_EQ(host::output::CurrentSplit(), (host::output::SplitValues{{"region", "1"}}));
  while (iter.HasMore()) ASSERT_NE(iter.Next(), nullptr);
  ASSERT_TRUE(iter.NewSplit());
  EXPECT_EQ(host::output::CurrentSplit(), (host::output::SplitValues{{"region", "2"}}));
  ASSERT_NE(iter.Next(), nullptr);  // the rest of this group is skipped by the next NewSplit
  EXPECT_FALSE(iter.NewSplit());
  EXPECT_FALSE(iter.HasMore());
  EXPECT_EQ(iter.Next(), nullptr);
  EXPECT_TRUE(host::output::CurrentSplit().empty());

  using Seen = RecordingAdapter::Seen;
  EXPECT_EQ(adapter.fSeen, (std::vector<Seen>{{1, 0, 1}, {1, 1, 2}, {2, 0, 3}}));
  EXPECT_EQ(adapter.fSplitsPrepared, 2);
  EXPECT_EQ(adapter.GetNCasesTaken(), 1);
}

TEST_F(IterTest, WithoutSplitVariablesTheDatasetIsOneGroup) {
  ProcedureDataSource source;
  UAVarValidSpecs specs(true, true, true);
  RecordingAdapter adapter(&specs, source);
  UAProcDataSourceIter iter(&adapter, true);
  ASSERT_TRUE(iter.NewSplit());
  int cases = 0;
  while (iter.HasMore()) {
    const MCCommon::Record* record = iter.Next();
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->Size(), 0);  // no variables asked for, no fields
    ++cases;
  }
  EXPECT_EQ(cases, 5);
  EXPECT_FALSE(iter.NewSplit());
}

TEST_F(IterTest, RecordsEncodeContinuousAndCategoricalFields) {
  ProcedureDataSource source;
  UAVarValidSpecs specs(true, true, true);
  std::vector<int> components;
  specs.AddVariables({1, 1, 2}, {false, true, true}, components);
  EXPECT_EQ(components, (std::vector<int>{0, 1, 2}));
  RecordingAdapter adapter(&specs, source);
  UAProcDataSourceIter iter(&adapter, true);
  ASSERT_TRUE(iter.NewSplit());
  std::vector<std::vector<double>> rows;
  while (iter.HasMore()) {
    const MCCommon::Record* record = iter.Next();
    rows.emplace_back(record->GetAll(), record->GetAll() + record->Size());
  }
  ASSERT_EQ(rows.size(), 5u);
  constexpr double kFirstCode = 1073741825.0;  // 2^30 + 1: the first dictionary code
  // Continuous x: the value, or missing when invalid (user-missing -9, system-missing).
  const double continuous[] = {2.5, kSysmis, kSysmis, -1, 3e9};
  // Categorical x: integral values within +-2^30 stand for themselves, except -1; the others
  // (2.5, -1, 3e9) get dictionary codes in order of appearance; missing is -1.
  const double categorical[] = {kFirstCode, -1, -1, kFirstCode + 1, kFirstCode + 2};
  // Categorical s: every string through the dictionary; "n/a" is user-missing, and the blank
  // string missing too, as the identifier and empty-case checks take it.
  const double strings[] = {kFirstCode, -1, kFirstCode + 1, kFirstCode, -1};
  for (std::size_t row = 0; row < 5; ++row) {
    EXPECT_EQ(rows[row][0], continuous[row]) << row;
    EXPECT_EQ(rows[row][1], categorical[row]) << row;
    EXPECT_EQ(rows[row][2], strings[row]) << row;
  }
}

// Fields are filled only when read; a record read after others were skipped still holds its own
// case, and a skipped case takes no dictionary code.
TEST_F(IterTest, RecordsSkippedUnreadDoNotShiftLaterOnes) {
  ProcedureDataSource source;
  UAVarValidSpecs specs(true, true, true);
  std::vector<int> components;
  specs.AddVariables({1, 1}, {false, true}, components);
  RecordingAdapter adapter(&specs, source);
  UAProcDataSourceIter iter(&adapter, true);
  ASSERT_TRUE(iter.NewSplit());
  std::vector<std::vector<double>> read;
  for (int row = 0; iter.HasMore(); ++row) {
    const MCCommon::Record* record = iter.Next();
    if (row == 3 || row == 4) read.emplace_back(record->GetAll(), record->GetAll() + record->Size());
  }
  constexpr double kFirstCode = 1073741825.0;
  ASSERT_EQ(read.size(), 2u);
  EXPECT_EQ(read[0], (std::vector<double>{-1, kFirstCode}));  // -1 is the first value read
  EXPECT_EQ(read[1], (std::vector<double>{3e9, kFirstCode + 1}));
  EXPECT_EQ(adapter.fSeen.size(), 5u);  // every case was still processed
}

TEST_F(IterTest, IntegralCategoriesKeepTheirValues) {
  fData.At(1).fNumbers = {0, 7, -1073741824.0, 1073741824.0, 1073741825.0};
  ProcedureDataSource source;
  UAVarValidSpecs specs(true, true, true);
  std::vector<int> components;
  specs.AddVariables({1}, {true}, components);
  RecordingAdapter adapter(&specs, source);
  UAProcDataSourceIter iter(&adapter, true);
  ASSERT_TRUE(iter.NewSplit());
  std::vector<double> codes;
  while (iter.HasMore()) codes.push_back((*iter.Next())[0]);
  // 2^30 + 1 is outside the range and takes the first dictionary code, which is its own value.
  EXPECT_EQ(codes, (std::vector<double>{0, 7, -1073741824.0, 1073741824.0, 1073741825.0}));
}

TEST(UAProcDataSourceIterEmpty, NoCasesIsFailReasonOne) {
  host::Dataset data;
  host::VariableInfo info;
  info.fName = "x";
  data.AddVariable(info);
  host::SetActiveDataset(&data);
  ProcedureDataSource source;
  UAVarValidSpecs specs(true, true, true);
  UAInputAdapter adapter(&specs, source);
  UAProcDataSourceIter iter(&adapter, true);
  EXPECT_EQ(iter.GetFailReason(), UAProcDataSourceIter::kNoCases);
  EXPECT_FALSE(iter.NewSplit());
  EXPECT_FALSE(iter.HasMore());
  host::SetActiveDataset(nullptr);
}

}  // namespace
