#include <gtest/gtest.h>

#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "host/Executor.h"
#include "host/data/MCMissing.h"
#include "host/io/CsvRowGroups.h"
#include "host/io/CsvTable.h"
#include "tests/support/TempDir.h"

namespace {

// A table read a row group at a time must hold, window after window, what the whole-file read
// holds: the same variables, widths and formats, and the same cells, whatever the row groups cut,
// first read in one piece or in two parts, with the groups read ahead by one or more workers or
// each read when asked for.
struct RowGroupCase {
  const char* fName;
  std::string fText;
  int32_t fGroupCases;
};

std::string Lines(int count, const std::string& (*row)(int), const char* header = "id,x,s\n") {
  std::string text = header;
  for (int i = 0; i < count; ++i) text += row(i);
  return text;
}

class CsvRowGroupsTest : public ::testing::TestWithParam<RowGroupCase> {};

void ExpectSameAsWhole(host::Result<std::unique_ptr<host::Dataset>>& whole,
                       host::Result<std::unique_ptr<host::Dataset>> groups, int32_t group_cases);

TEST_P(CsvRowGroupsTest, WindowsHoldWhatTheWholeReadHolds) {
  TempDir dir;
  host::io::TableSpec spec;
  spec.fPath = dir.Write("data.csv", GetParam().fText);
  spec.fInferredMissing = {"NA"};

  auto whole = host::io::ReadCsvTable(spec);
  for (const int threads : {1, 2, 3}) {
    host::Executor executor(threads);
    spec.fpExecutor = &executor;
    for (const int64_t two_parts_from : {int64_t{1} << 40, int64_t{1}}) {
      SCOPED_TRACE(std::string(two_parts_from == 1 ? "two parts" : "one piece") + ", threads " +
                   std::to_string(threads));
      spec.fCsv.fPartMinBytes = two_parts_from;
      ExpectSameAsWhole(whole, host::io::OpenCsvTableInRowGroups(spec, GetParam().fGroupCases), GetParam().fGroupCases);
    }
  }
}

void ExpectSameAsWhole(host::Result<std::unique_ptr<host::Dataset>>& whole,
                       host::Result<std::unique_ptr<host::Dataset>> groups, int32_t group_cases) {
  ASSERT_EQ(whole.ok(), groups.ok()) << (whole.ok() ? groups.status().message() : whole.status().message());
  if (!whole.ok()) {
    EXPECT_EQ(groups.status().message(), whole.status().message());
    return;
  }
  host::Dataset& e = *whole.value();
  host::Dataset& a = *groups.value();
  ASSERT_TRUE(a.IsStreamed());
  ASSERT_EQ(a.CaseCount(), e.CaseCount());
  ASSERT_EQ(a.ColumnCount(), e.ColumnCount());
  for (int c = 0; c < e.ColumnCount(); ++c) {
    const host::VariableInfo& ai = a.At(c).fInfo;
    const host::VariableInfo& ei = e.At(c).fInfo;
    EXPECT_EQ(ai.fWidth, ei.fWidth) << ei.fName;
    EXPECT_EQ(ai.fPrint.fWidth, ei.fPrint.fWidth) << ei.fName;
    EXPECT_EQ(ai.fPrint.fDecimals, ei.fPrint.fDecimals) << ei.fName;
    EXPECT_EQ(ai.fMeasure, ei.fMeasure) << ei.fName;
  }
  // Twice through, as two passes go, the second from the start again.
  for (int pass = 0; pass < 2; ++pass) {
    host::DatasetScan scan(a, {});
    for (int32_t row = 0; row < e.CaseCount(); ++row) {
      ASSERT_TRUE(scan.Seek(row)) << a.ReadError();
      ASSERT_LE(a.WindowBegin(), row);
      ASSERT_LT(row, a.WindowEnd());
      ASSERT_LE(a.WindowCases(), group_cases);
      const int32_t cell = row - a.WindowBegin();
      for (int c = 0; c < e.ColumnCount(); ++c) {
        if (e.At(c).fInfo.fWidth == 0) {
          ASSERT_EQ(a.At(c).fNumbers[static_cast<std::size_t>(cell)], e.At(c).fNumbers[static_cast<std::size_t>(row)])
              << "pass " << pass << ", row " << row << ", column " << c;
        } else {
          ASSERT_EQ(a.At(c).Text(cell), e.At(c).Text(row)) << "pass " << pass << ", row " << row << ", column " << c;
        }
      }
    }
  }
  EXPECT_TRUE(a.ReadError().empty()) << a.ReadError();
}

const std::string& PlainRow(int i) {
  static std::string row;
  row = std::to_string(i) + "," + std::to_string(i % 7) + ".5,abc\n";
  return row;
}
// Numbers, blanks and missing-value tokens in the first row groups, a shorter text in the last row:
// the column turns into a string column after its first rows are gone, and its width is still
// their longest.
const std::string& TurnsToTextRow(int i) {
  static std::string row;
  row = std::to_string(i) + "," +
        (i == 99      ? "late text"
         : i % 3 == 0 ? "   "
         : i % 5 == 0 ? "NA"
                      : "12345678.125") +
        ",s\n";
  return row;
}
// Only blanks and empty cells before the text: the rows before it hold no value.
const std::string& BlanksThenTextRow(int i) {
  static std::string row;
  row = std::to_string(i) + "," + (i == 40 ? "t" : i % 2 == 0 ? "      " : "") + ",s\n";
  return row;
}
// Tabs, which read as blank in a number column, before the text: a text column keeps them.
const std::string& TabsThenTextRow(int i) {
  static std::string row;
  row = std::to_string(i) + "," + (i == 40 ? "t" : i % 2 == 0 ? " \t " : "") + ",s\n";
  return row;
}
// Texts in both halves, the second half turning later than the first, after nothing but blanks,
// ever wider, over the middle: a whole-file read counts those blanks, as it had turned before.
const std::string& TextInBothHalvesRow(int i) {
  static std::string row;
  row = std::to_string(i) + "," +
        (i == 10 || i == 80  ? "tx"
         : i >= 30 && i < 80 ? std::string(static_cast<std::size_t>(i - 29), ' ')
                             : "7") +
        ",s\n";
  return row;
}
// Texts in the second half only: one part reads numbers, the other texts.
const std::string& TextInSecondHalfRow(int i) {
  static std::string row;
  row = std::to_string(i) + "," + (i == 90 ? "late" : "12.5") + ",s\n";
  return row;
}
const std::string& LongTextLateRow(int i) {
  static std::string row;
  row = std::to_string(i) + ",1," + (i == 77 ? std::string(300, 'w') : "x") + "\n";
  return row;
}
const std::string& QuotedBreakRow(int i) {
  static std::string row;
  row = std::to_string(i) + ",2,\"a\nb, c\"\n";
  return row;
}

INSTANTIATE_TEST_SUITE_P(Table, CsvRowGroupsTest,
                         ::testing::Values(RowGroupCase{"plain", Lines(100, PlainRow), 7},
                                           RowGroupCase{"one_group", Lines(100, PlainRow), 1000},
                                           RowGroupCase{"groups_of_one", Lines(20, PlainRow), 1},
                                           RowGroupCase{"exact_multiple", Lines(96, PlainRow), 8},
                                           RowGroupCase{"number_column_turns_to_text", Lines(100, TurnsToTextRow), 8},
                                           RowGroupCase{"blanks_then_text", Lines(60, BlanksThenTextRow), 16},
                                           RowGroupCase{"tabs_then_text", Lines(60, TabsThenTextRow), 16},
                                           RowGroupCase{"long_text_in_a_late_group", Lines(100, LongTextLateRow), 10},
                                           RowGroupCase{"text_in_both_halves", Lines(100, TextInBothHalvesRow), 8},
                                           RowGroupCase{"text_in_the_second_half", Lines(100, TextInSecondHalfRow), 8},
                                           RowGroupCase{"quoted_line_breaks", Lines(30, QuotedBreakRow), 4},
                                           RowGroupCase{"no_cases", "id,x,s\n", 4},
                                           RowGroupCase{"ragged_row_is_the_same_error", Lines(50, PlainRow) + "1,2\n",
                                                        8}),
                         [](const auto& info) { return std::string(info.param.fName); });

// Where each split group starts is found while the file is first read; read in two parts, the
// groups of the second are stitched to those of the first, and a group that comes back in the
// second part is found there too (the starts are then left to the loader's own read).
TEST(CsvRowGroups, SplitGroupsFoundInTwoPartsAreThoseOfOnePiece) {
  const struct Case {
    const char* what;
    std::vector<std::string> groups;  // the split value of each row, in order (numbers: a column
                                      // that turns into texts is left to the loader's own read)
  } cases[] = {
      {"a group runs over the middle", {"1", "1", "1", "2", "2", "2", "2", "2", "3", "3"}},
      {"every row its own group", {"1", "2", "3", "4", "5", "6", "7", "8"}},
      {"one group", {"1", "1", "1", "1", "1", "1"}},
      {"a group comes back in the second half", {"1", "1", "2", "2", "2", "1", "3", "3"}},
      {"the first half's last group comes back later", {"1", "2", "2", "2", "3", "3", "2", "2"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string text = "g,x\n";
    for (std::size_t i = 0; i < c.groups.size(); ++i) text += c.groups[i] + "," + std::to_string(i) + "\n";
    TempDir dir;
    host::io::TableSpec spec;
    spec.fPath = dir.Write("data.csv", text);
    spec.fSplitBy = {"g"};
    std::vector<int32_t> starts[2];
    for (const int parts : {1, 2}) {
      spec.fCsv.fPartMinBytes = parts == 2 ? 1 : int64_t{1} << 40;
      auto opened = host::io::OpenCsvTableInRowGroups(spec, 2);
      ASSERT_TRUE(opened.ok()) << opened.status().message();
      starts[parts - 1] = opened.value()->fSplitStarts;
    }
    EXPECT_EQ(starts[1], starts[0]);
    EXPECT_EQ(starts[0].empty(), std::string(c.what).find("comes back") != std::string::npos);
  }
}

// `rows` plain rows in dir/data.csv, opened in row groups of `group_cases`, the first one read.
std::unique_ptr<host::Dataset> OpenPlainRows(const TempDir& dir, int rows, int32_t group_cases) {
  host::io::TableSpec spec;
  spec.fPath = dir.Write("data.csv", Lines(rows, PlainRow));
  auto opened = host::io::OpenCsvTableInRowGroups(spec, group_cases);
  if (!opened.ok()) return nullptr;
  std::unique_ptr<host::Dataset> data = std::move(opened).value();
  host::DatasetScan(*data, {}).Seek(0);
  return data;
}

// A sweep that reads a few variables parses only those (and what the computed variables read);
// once all are read again, every window holds every variable, the one in place included, and no
// row group read ahead with fewer variables is handed out.
TEST(CsvRowGroups, ASweepOfSomeVariablesLeavesTheOthersEmptyUntilAllAreReadAgain) {
  const struct Case {
    const char* what;
    int rows;
    int32_t group_cases;
  } cases[] = {{"many row groups", 40, 8}, {"two row groups", 16, 8}, {"one row group", 5, 8}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    std::unique_ptr<host::Dataset> opened = OpenPlainRows(dir, c.rows, c.group_cases);
    ASSERT_TRUE(opened);
    host::Dataset& data = *opened;
    int hooked = 0;
    ASSERT_TRUE(data.AddComputed({}, {1}, [&hooked](host::Dataset& window) {
      ++hooked;
      EXPECT_EQ(window.At(1).fNumbers.size(), static_cast<std::size_t>(window.WindowCases()));
    }));

    host::ScanColumns some;
    some.fReads = {0};
    auto scan = std::make_unique<host::DatasetScan>(data, some);
    int32_t seen = 0;
    ASSERT_TRUE(scan->ForEachWindow([&data, &seen] {
      for (int32_t cell = 0; cell < data.WindowCases(); ++cell) {
        EXPECT_EQ(data.At(0).fNumbers[static_cast<std::size_t>(cell)], data.WindowBegin() + cell);
      }
      EXPECT_EQ(data.At(2).fStrings.Size(), 0) << "not read, so not parsed";
      seen += data.WindowCases();
    }));
    EXPECT_EQ(seen, c.rows);
    EXPECT_EQ(hooked, (c.rows + c.group_cases - 1) / c.group_cases);

    // Backwards first: the row group in place at the end of the sweep is asked for again.
    scan.reset();
    host::DatasetScan all(data, {});
    for (int pass = 0; pass < 2; ++pass) {
      for (int32_t k = 0; k < c.rows; ++k) {
        const int32_t row = pass == 0 ? c.rows - 1 - k : k;
        ASSERT_TRUE(all.Seek(row)) << data.ReadError();
        const auto cell = static_cast<std::size_t>(row - data.WindowBegin());
        ASSERT_EQ(data.At(1).fNumbers.size(), static_cast<std::size_t>(data.WindowCases()));
        ASSERT_EQ(data.At(2).fStrings.Size(), data.WindowCases()) << row;
        EXPECT_EQ(data.At(0).fNumbers[cell], row);
        EXPECT_EQ(data.At(1).fNumbers[cell], row % 7 + 0.5);
        EXPECT_EQ(data.At(2).Text(static_cast<int32_t>(cell)), "abc");
      }
    }
    EXPECT_TRUE(data.ReadError().empty()) << data.ReadError();
  }
}

// The file is read again for every pass: one changed meanwhile stops the reading with a message
// instead of mixing two files' cases.
TEST(CsvRowGroups, AFileChangedBetweenPassesIsAReadError) {
  TempDir dir;
  std::unique_ptr<host::Dataset> opened = OpenPlainRows(dir, 40, 8);
  ASSERT_TRUE(opened);
  host::Dataset& data = *opened;
  ASSERT_EQ(data.WindowEnd(), 8);

  ::usleep(20000);  // a later time of change, on file systems that keep coarse times
  dir.Write("data.csv", Lines(40, PlainRow) + "41,1,more\n");
  EXPECT_FALSE(host::DatasetScan(data, {}).Seek(20));
  EXPECT_EQ(data.WindowCases(), 0);
  EXPECT_NE(data.ReadError().find("the file changed while it was being checked"), std::string::npos)
      << data.ReadError();
}

// What a procedure writes into a variable it adds is kept while the window stands elsewhere;
// a row group never written stays missing.
TEST(CsvRowGroups, NewVariablesKeepTheirValuesAcrossRowGroups) {
  TempDir dir;
  std::unique_ptr<host::Dataset> opened = OpenPlainRows(dir, 50, 6);
  ASSERT_TRUE(opened);
  host::Dataset& data = *opened;
  host::VariableInfo info;
  info.fName = "flag";
  info.fIsNew = true;
  const int flag = data.AddVariable(info);

  host::ScanColumns writes;
  writes.fWritesNewVariables = true;
  host::DatasetScan pass(data, writes);
  for (int32_t row = 0; row < 50; ++row) {
    if (row >= 12 && row < 24) continue;  // two row groups skipped, as a pass skips a group's rest
    ASSERT_TRUE(pass.Seek(row));
    data.At(flag).fNumbers[static_cast<std::size_t>(row - data.WindowBegin())] = row * 10.0;
  }
  ASSERT_TRUE(pass.Finish()) << data.ReadError();
  host::DatasetScan read(data, {});
  for (int32_t row = 0; row < 50; ++row) {
    ASSERT_TRUE(read.Seek(row));
    const double value = data.At(flag).fNumbers[static_cast<std::size_t>(row - data.WindowBegin())];
    EXPECT_EQ(value, row >= 12 && row < 24 ? MCMV::gMissingValue : row * 10.0) << row;
  }
  EXPECT_TRUE(data.ReadError().empty()) << data.ReadError();
}

}  // namespace
