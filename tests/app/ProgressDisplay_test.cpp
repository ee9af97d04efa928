// The progress line: what it says, when it is drawn, how it is removed. Time comes from a clock
// the test moves by hand.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/ProgressDisplay.h"
#include "host/data/CommonArea.h"

namespace {

using Kind = host::ProgressEvent::Kind;

// Loading events carry only a count, so the group fields default to zero.
host::ProgressEvent Event(Kind kind, int64_t cases, int group = 0, int64_t groupCases = 0) {
  host::ProgressEvent event;
  event.fKind = kind;
  event.fCases = cases;
  event.fSplitGroup = group;
  event.fGroupCases = groupCases;
  return event;
}

// The display writes into fWritten and reads time from fNow, so a test moves the clock by adding
// to fNow. A width of 200 keeps lines uncut.
class ProgressDisplayTest : public testing::Test {
 protected:
  ProgressDisplayTest()
      : fDisplay([this](std::string_view text) { fWritten.emplace_back(text); }, [this] { return fNow; },
                 /*width=*/200) {}
  // The stop flag is process-wide and one test sets it; without this reset, later tests would read
  // "stopping" in their lines.
  void TearDown() override { pvGetCmnGlobal()->fStopFlag.store(0); }

  double fNow = 100.0;
  std::vector<std::string> fWritten;
  app::ProgressDisplay fDisplay;
};

// Digits are grouped by three from the right, with the sign kept in front of the first group.
TEST(GroupDigits, ThousandsSeparated) {
  struct Case {
    int64_t value;
    const char* text;
  };
  const Case cases[] = {{0, "0"},          {999, "999"},           {1000, "1,000"},      {65536, "65,536"},
                        {-1234, "-1,234"}, {1234567, "1,234,567"}, {-100000, "-100,000"}};
  for (const Case& c : cases) EXPECT_EQ(app::GroupDigits(c.value), c.text) << c.value;
}

// Both counts arrive at time 100 and are summed: 131,072 cases over the 2.0 s since the start
// gives 65,536 cases/s.
TEST_F(ProgressDisplayTest, LoadingCountsOfParallelReadersAddUp) {
  fDisplay.StartLoading("data.csv");
  fDisplay.OnEvent(Event(Kind::kLoading, 65536));  // one reader
  fDisplay.OnEvent(Event(Kind::kLoading, 65536));  // the other half of the file
  fNow += 2.0;
  EXPECT_EQ(fDisplay.Text(), "Reading data.csv: 131,072 cases (65,536 cases/s)");
}

TEST_F(ProgressDisplayTest, PassesAndSplitGroupsOfACommand) {
  fDisplay.StartCommand(2, 3, /*cases=*/200000, /*splitFile=*/true);
  EXPECT_EQ(fDisplay.Text(), "Command 2 of 3");
  // Pass 1: groups of 120000 and 80000 cases.
  fDisplay.OnEvent(Event(Kind::kSplit, 0, 1, 120000));
  fDisplay.OnEvent(Event(Kind::kPass, 65536, 1, 120000));
  fNow += 0.01;  // too short a time for a rate
  EXPECT_EQ(fDisplay.Text(), "Command 2 of 3, pass 1, split group 1: 65,536 of 200,000 cases");
  // Once group 2 starts, group 1 counts as its full 120,000, so the shown total is 120,000 +
  // 65,536 = 185,536; over 1.0 s that gives 185,536 cases/s.
  fDisplay.OnEvent(Event(Kind::kSplit, 0, 2, 80000));
  fDisplay.OnEvent(Event(Kind::kPass, 65536, 2, 80000));
  fNow += 0.99;
  EXPECT_EQ(fDisplay.Text(), "Command 2 of 3, pass 1, split group 2: 185,536 of 200,000 cases (185,536 cases/s)");
  // Group 1 again: the next pass, counted from its own start.
  fDisplay.OnEvent(Event(Kind::kSplit, 0, 1, 120000));
  fDisplay.OnEvent(Event(Kind::kPass, 65536, 1, 120000));
  fNow += 0.5;
  EXPECT_EQ(fDisplay.Text(), "Command 2 of 3, pass 2, split group 1: 65,536 of 200,000 cases (131,072 cases/s)");
}

// Without a split file, no group is named, and each group-1 event still starts a pass, so two of
// them give pass 2.
TEST_F(ProgressDisplayTest, WithoutSplitFileEachGroupOneStartsAPass) {
  fDisplay.StartCommand(1, 1, /*cases=*/70000, /*splitFile=*/false);
  fDisplay.OnEvent(Event(Kind::kSplit, 0, 1, 70000));
  fDisplay.OnEvent(Event(Kind::kSplit, 0, 1, 70000));
  fDisplay.OnEvent(Event(Kind::kPass, 65536, 1, 70000));
  EXPECT_EQ(fDisplay.Text(), "Command 1 of 1, pass 2: 65,536 of 70,000 cases");
}

// A Clear before anything is drawn writes nothing. The first draw comes at 0.125 s (20 cases,
// 160/s); at 0.1875 s only 0.0625 s have passed since, so nothing is drawn; the next draw is at
// 0.25 s (40 cases). Then one erase, since the second Clear finds nothing drawn.
TEST_F(ProgressDisplayTest, DrawsAtMostTenTimesASecondAndClearsOnlyWhatItDrew) {
  fDisplay.StartLoading("d.csv");
  fDisplay.Clear();
  fDisplay.OnEvent(Event(Kind::kLoading, 10));
  EXPECT_TRUE(fWritten.empty()) << "a run shorter than the redraw interval shows nothing";
  // Steps that binary fractions hold exactly.
  fNow += 0.125;
  fDisplay.OnEvent(Event(Kind::kLoading, 10));
  fNow += 0.0625;
  fDisplay.OnEvent(Event(Kind::kLoading, 10));
  fNow += 0.0625;
  fDisplay.OnEvent(Event(Kind::kLoading, 10));
  ASSERT_EQ(fWritten.size(), 2u);
  EXPECT_EQ(fWritten[0], "\rReading d.csv: 20 cases (160 cases/s)\033[K");
  EXPECT_EQ(fWritten[1], "\rReading d.csv: 40 cases (160 cases/s)\033[K");
  fDisplay.Clear();
  fDisplay.Clear();
  ASSERT_EQ(fWritten.size(), 3u);
  EXPECT_EQ(fWritten[2], "\r\033[K");
}

// Text() stays whole, but the drawn line is cut to width minus one, 15 characters counted as UTF-8
// characters rather than bytes. That cut drops the stopping notice.
TEST_F(ProgressDisplayTest, LineIsCutToTheTerminalWidthAndSaysWhenStopping) {
  app::ProgressDisplay narrow([this](std::string_view text) { fWritten.emplace_back(text); }, [this] { return fNow; },
                              /*width=*/16);
  narrow.StartLoading("d\xC3\xA4t\xC3\xA4.csv");  // two-byte characters stay whole
  pvGetCmnGlobal()->fStopFlag.store(1);
  EXPECT_EQ(narrow.Text(), "Reading d\xC3\xA4t\xC3\xA4.csv: 0 cases; stopping (Ctrl-C again ends at once)");
  fNow += 1.0;
  narrow.OnEvent(Event(Kind::kLoading, 1));
  ASSERT_EQ(fWritten.size(), 1u);
  EXPECT_EQ(fWritten[0], "\rReading d\xC3\xA4t\xC3\xA4.cs\033[K");  // 15 characters
}

}  // namespace
