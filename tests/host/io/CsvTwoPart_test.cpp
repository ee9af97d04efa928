#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "host/Executor.h"
#include "host/data/UAProcDataSourceIter.h"
#include "host/io/CsvChunks.h"
#include "host/io/CsvTable.h"
#include "host/output/OutputApi.h"
#include "tests/support/TempDir.h"

namespace {

// A table read in chunks must equal the same table read in one piece, whatever lies where a chunk
// starts (a quoted line break, a column that turns into texts, an error) and however many threads
// take the chunks: joined into whole columns, or held as row groups.
struct TwoPartCase {
  const char* fName;
  std::string fText;
};

// A column's cells gathered window by window.
struct Cells {
  std::vector<double> fNumbers;
  host::StringColumn fStrings;
};

std::vector<Cells> GatherWindows(host::Dataset& data) {
  std::vector<Cells> cells(static_cast<std::size_t>(data.ColumnCount()));
  host::DatasetScan(data, {}).ForEachWindow([&] {
    for (int c = 0; c < data.ColumnCount(); ++c) {
      Cells& into = cells[static_cast<std::size_t>(c)];
      const host::Column& column = data.At(c);
      into.fNumbers.insert(into.fNumbers.end(), column.fNumbers.begin(), column.fNumbers.end());
      into.fStrings.Append(column.fStrings);
    }
  });
  return cells;
}

std::string Rows(int count, const std::string& row) {
  std::string text = "id,x,s\n";
  for (int i = 0; i < count; ++i) text += std::to_string(i) + row;
  return text;
}

class CsvTwoPartTest : public ::testing::TestWithParam<TwoPartCase> {};

TEST_P(CsvTwoPartTest, EqualsTheOnePieceRead) {
  TempDir dir;
  const std::string path = dir.Path() + "/data.csv";
  std::ofstream(path, std::ios::binary) << GetParam().fText;

  host::io::TableSpec whole;
  whole.fPath = path;
  whole.fCsv.fPartMinBytes = int64_t{1} << 40;
  host::io::TableSpec halves = whole;
  halves.fCsv.fPartMinBytes = 1;

  auto expected = host::io::ReadCsvTable(whole);
  // Whole columns joined from the row groups, then row groups of 7 cases held as they are; the
  // file in two halves, then in parts of 300 bytes that the threads take in turn. The row groups
  // come out the same with any number of threads.
  constexpr int64_t kHalves = int64_t{1} << 40;
  const std::vector<std::pair<int64_t, int32_t>> reads = {{kHalves, 0}, {kHalves, 7}, {300, 0}, {300, 7}};
  for (const auto& [part_bytes, group_cases] : reads) {
    std::vector<int32_t> one_thread_windows;
    for (const int threads : {1, 2, 3}) {
      SCOPED_TRACE(
          fmt::format("parts of {} bytes, row groups of {} cases, {} threads", part_bytes, group_cases, threads));
      host::Executor executor(threads);
      halves.fpExecutor = &executor;
      halves.fCsv.fPartBytes = part_bytes;
      auto actual = host::io::ReadCsvTable(halves, nullptr, group_cases);
      ASSERT_EQ(expected.ok(), actual.ok());
      if (!expected.ok()) {
        EXPECT_EQ(actual.status().message(), expected.status().message());
        return;
      }
      host::Dataset& a = *actual.value();
      const host::Dataset& e = *expected.value();
      ASSERT_EQ(a.CaseCount(), e.CaseCount());
      ASSERT_EQ(a.ColumnCount(), e.ColumnCount());
      EXPECT_FALSE(a.IsStreamed());
      host::DatasetScan(a, {}).Seek(0);
      // A chunk's last row group may be short.
      if (group_cases > 0) {
        EXPECT_LE(a.WindowCases(), std::min(group_cases, a.CaseCount()));
      } else {
        EXPECT_EQ(a.WindowCases(), a.CaseCount());
      }
      const std::vector<Cells> cells = GatherWindows(a);
      std::vector<int32_t> windows;
      host::DatasetScan(a, {}).ForEachWindow([&] { windows.push_back(a.WindowCases()); });
      if (threads == 1) one_thread_windows = windows;
      EXPECT_EQ(windows, one_thread_windows);
      for (int c = 0; c < e.ColumnCount(); ++c) {
        EXPECT_EQ(a.At(c).fInfo.fWidth, e.At(c).fInfo.fWidth) << c;
        EXPECT_EQ(cells[static_cast<std::size_t>(c)].fNumbers, e.At(c).fNumbers) << c;
        EXPECT_TRUE(cells[static_cast<std::size_t>(c)].fStrings == e.At(c).fStrings) << c;
        EXPECT_EQ(a.At(c).fInfo.fPrint.fDecimals, e.At(c).fInfo.fPrint.fDecimals) << c;
      }
    }
  }
}

// Tables read in parts into row groups of 8 cases held in memory.
class CsvRowGroupsInMemory : public ::testing::Test {
 protected:
  // `text` as data.csv in the test's folder, read so; null, the test failed, when it cannot be.
  host::Dataset* ReadInGroupsOfEight(const std::string& text) {
    fSpec.fPath = fDir.Path() + "/data.csv";
    std::ofstream(fSpec.fPath, std::ios::binary) << text;
    fSpec.fCsv.fPartMinBytes = 1;
    auto read = host::io::ReadCsvTable(fSpec, nullptr, 8);
    if (!read.ok()) {
      ADD_FAILURE() << read.status().message();
      return nullptr;
    }
    fpData = std::move(read.value());
    return fpData.get();
  }

  TempDir fDir;
  host::io::TableSpec fSpec;
  std::unique_ptr<host::Dataset> fpData;
};

// Values a sweep writes into a window held in memory (a new variable's, a file column's) stay
// with their row group.
TEST_F(CsvRowGroupsInMemory, WrittenValuesStayWithTheirRowGroup) {
  host::Dataset* read = ReadInGroupsOfEight(Rows(100, ",1,a\n"));
  ASSERT_NE(read, nullptr);
  host::Dataset& data = *read;
  host::DatasetScan(data, {}).Seek(50);
  host::VariableInfo info;
  info.fName = "twice";
  const int added = data.AddVariable(info);
  const auto write = [&data](int column, double offset, double factor) {
    host::ScanColumns writes;
    writes.fWrites = {column};
    host::DatasetScan scan(data, writes);
    scan.ForEachWindow([&] {
      for (int32_t cell = 0; cell < data.WindowCases(); ++cell) {
        data.At(column).fNumbers[static_cast<std::size_t>(cell)] = offset + factor * (data.WindowBegin() + cell);
      }
    });
    EXPECT_TRUE(scan.Finish()) << data.ReadError();
  };
  write(added, 0.0, 2.0);
  // A column read from the file (packed: whole numbers).
  write(1, 0.5, 1.0);
  host::DatasetScan check(data, {});
  for (const int32_t row : {99, 0, 57, 8, 7}) {
    ASSERT_TRUE(check.Seek(row));
    const auto cell = static_cast<std::size_t>(row - data.WindowBegin());
    EXPECT_EQ(data.At(added).fNumbers[cell], 2.0 * row) << row;
    EXPECT_EQ(data.At(0).fNumbers[cell], row) << row;
    EXPECT_EQ(data.At(1).fNumbers[cell], 0.5 + row) << row;
  }
  check.Finish();
  // Written again, with values that pack, twice, a sweep that only reads in between: each time
  // the last values written stay.
  for (const double offset : {1000.0, 7.0}) {
    write(1, offset, 1.0);
    host::DatasetScan(data, {}).ForEachWindow([&] {
      for (int32_t cell = 0; cell < data.WindowCases(); ++cell) {
        EXPECT_EQ(data.At(1).fNumbers[static_cast<std::size_t>(cell)], offset + data.WindowBegin() + cell);
      }
    });
    host::DatasetScan again(data, {});
    for (const int32_t row : {99, 0, 57, 8, 7}) {
      ASSERT_TRUE(again.Seek(row));
      EXPECT_EQ(data.At(1).fNumbers[static_cast<std::size_t>(row - data.WindowBegin())], offset + row) << row;
    }
  }
}

// A sweep that reads a few variables of a dataset held in memory takes only those into its
// windows; the others stay in their row groups as they were: numbers packed or not, texts, and
// values written into a new variable before the sweep.
TEST_F(CsvRowGroupsInMemory, ASweepOfSomeVariablesLeavesTheOthersInTheirRowGroups) {
  std::string text = "id,third,price,s\n";
  for (int i = 0; i < 100; ++i) {
    // A third does not pack (too many digits); a price with two decimals does.
    text += fmt::format("{},{:.15f},{}.{:02d},t{}\n", i, i / 3.0, i, i % 100, i % 4);
  }
  host::Dataset* read = ReadInGroupsOfEight(text);
  ASSERT_NE(read, nullptr);
  host::Dataset& data = *read;
  auto whole = host::io::ReadCsvTable(fSpec);
  ASSERT_TRUE(whole.ok());
  const host::Dataset& expected = *whole.value();
  host::VariableInfo info;
  info.fName = "added";
  info.fIsNew = true;
  const int added = data.AddVariable(info);
  host::ScanColumns writes;
  writes.fWritesNewVariables = true;
  host::DatasetScan(data, writes).ForEachWindow([&] {
    for (int32_t cell = 0; cell < data.WindowCases(); ++cell) {
      data.At(added).fNumbers[static_cast<std::size_t>(cell)] = 0.25 + data.WindowBegin() + cell;
    }
  });
  host::DatasetScan(data, {}).Seek(50);  // a window in place, with every variable, when the sweep starts

  host::ScanColumns some;
  some.fReads = {0};
  auto sweep = std::make_unique<host::DatasetScan>(data, some);
  int32_t seen = 0;
  ASSERT_TRUE(sweep->ForEachWindow([&] {
    for (int32_t cell = 0; cell < data.WindowCases(); ++cell) {
      EXPECT_EQ(data.At(0).fNumbers[static_cast<std::size_t>(cell)], data.WindowBegin() + cell);
    }
    EXPECT_TRUE(data.At(1).fNumbers.empty());
    EXPECT_TRUE(data.At(2).fNumbers.empty());
    EXPECT_EQ(data.At(3).fStrings.Size(), 0);
    EXPECT_TRUE(data.At(added).fNumbers.empty());
    seen += data.WindowCases();
  }));
  EXPECT_EQ(seen, 100);

  sweep.reset();
  host::DatasetScan all(data, {});
  for (const int32_t row : {99, 0, 57, 8, 7, 96, 50}) {
    ASSERT_TRUE(all.Seek(row));
    const auto cell = static_cast<std::size_t>(row - data.WindowBegin());
    for (int column = 0; column < 3; ++column) {
      EXPECT_EQ(data.At(column).fNumbers[cell], expected.At(column).fNumbers[static_cast<std::size_t>(row)])
          << row << " " << column;
    }
    EXPECT_EQ(data.At(3).Text(static_cast<int32_t>(cell)), expected.At(3).Text(row)) << row;
    EXPECT_EQ(data.At(added).fNumbers[cell], 0.25 + row) << row;
  }
}

// An adapter of a pass that reads only the first column (an identifiers-only pass): at each
// case it notes whether the window holds each column's cells.
class FirstColumnAdapter : public UAInputAdapter {
 public:
  using UAInputAdapter::UAInputAdapter;
  const std::vector<int>* VariablesRead() const override { return &fRead; }
  bool ProcessCase(int) override {
    const host::Dataset& data = GetDataSource().GetDataset();
    for (int c = 0; c < data.ColumnCount(); ++c) {
      const host::Column& column = data.At(c);
      const int32_t held =
          column.fInfo.fWidth > 0 ? column.fStrings.Size() : static_cast<int32_t>(column.fNumbers.size());
      if (held == data.WindowCases()) fHeld.insert(c);
    }
    return true;
  }
  std::vector<int> fRead = {0};
  std::set<int> fHeld;  // the columns whose cells some window held
};

// A pass whose adapter reads only some variables finds only those (and the split variables) in
// its windows; the others stay in their row groups and are all there after it. Reading its
// record, whose fields the windows lack, fails the pass instead of reading what is not there.
TEST_F(CsvRowGroupsInMemory, APassThatReadsSomeVariablesHoldsOnlyThoseInItsWindows) {
  host::Dataset* read = ReadInGroupsOfEight(Rows(100, ",1.5,a\n"));
  ASSERT_NE(read, nullptr);
  host::Dataset& data = *read;
  const std::vector<Cells> before = GatherWindows(data);
  data.fSplitVars = {1};
  host::SetActiveDataset(&data);
  ProcedureDataSource source;
  for (const bool read_record : {false, true}) {
    SCOPED_TRACE(read_record);
    UAVarValidSpecs specs(true, true, true);
    std::vector<int> components;
    specs.AddVariables({2}, {true}, components);
    FirstColumnAdapter adapter(&specs, source);
    {
      UAProcDataSourceIter iter(&adapter, true);
      int32_t cases = 0;
      while (iter.GetFailReason() == UAProcDataSourceIter::kNoFailure && iter.NewSplit()) {
        while (iter.HasMore()) {
          const MCCommon::Record* record = iter.Next();
          if (read_record && record != nullptr) record->GetAll();
          if (iter.GetFailReason() != UAProcDataSourceIter::kNoFailure) break;
          ++cases;
        }
      }
      if (read_record) {
        EXPECT_EQ(iter.GetFailReason(), UAProcDataSourceIter::kReadFailed);
      } else {
        EXPECT_EQ(cases, 100);
        EXPECT_EQ(adapter.fHeld, (std::set<int>{0, 1}));
      }
    }
    const std::vector<Cells> after = GatherWindows(data);
    for (std::size_t c = 0; c < before.size(); ++c) {
      EXPECT_EQ(after[c].fNumbers, before[c].fNumbers) << c;
      EXPECT_TRUE(after[c].fStrings == before[c].fStrings) << c;
    }
  }
  host::SetActiveDataset(nullptr);
  host::output::SetCurrentSplit({});
}

std::string QuotedBreakAtMiddle() {
  // A quoted field with a line break spans the middle of the file.
  std::string head = Rows(400, ",1.5,a\n");
  std::string tail = Rows(400, ",2.25,b\n").substr(7);
  std::string middle = "9999,3,\"line one\nline two\nline three\nline four\nline five\"\n";
  std::string text = head;
  // Put the quoted field so that the file's middle falls inside it.
  const std::size_t total = head.size() + middle.size() + tail.size();
  while (text.size() + middle.size() / 2 < total / 2) text += "7,0,pad\n";
  return text + middle + tail;
}

INSTANTIATE_TEST_SUITE_P(
    Table, CsvTwoPartTest,
    ::testing::Values(
        TwoPartCase{"plain", Rows(5000, ",1.25,abc\n")},
        TwoPartCase{"strings_longer_in_second_half",
                    Rows(3000, ",1,a\n") + Rows(3000, ",2,a much longer text\n").substr(7)},
        TwoPartCase{"numbers_turn_to_text_in_second_half", Rows(3000, ",1,a\n") + Rows(3000, ",x,b\n").substr(7)},
        TwoPartCase{"numbers_turn_to_text_in_a_later_row_group", Rows(20, ",1,a\n") + Rows(3000, ",x,b\n").substr(7)},
        TwoPartCase{"blanks_then_texts_in_the_first_row_group", Rows(3, ",,a\n") + Rows(3000, ",x,b\n").substr(7)},
        TwoPartCase{"no_rows_in_the_second_part", "id,x,s\n1,2,\"" + std::string(200, 'y') + "\"\n"},
        TwoPartCase{"quoted_line_break_at_middle", QuotedBreakAtMiddle()},
        // Read as missing, and listed alike (RowProblems_test).
        TwoPartCase{"ragged_row_in_second_half", Rows(3000, ",1,a\n") + "5,6\n" + Rows(10, ",1,a\n").substr(7)},
        // Most cuts fall inside a quoted field: the chunk after each is read again from its record.
        TwoPartCase{"quoted_line_breaks_everywhere", Rows(2000, ",1,\"a\nb,\n\"\"c\"\"\n\"\n")},
        // The error of a late chunk, at its line, lines inside quoted fields counted.
        TwoPartCase{"error_after_quoted_line_breaks",
                    Rows(2000, ",1,\"a\r\nb\rc\"\r\n") + "1,2,\"3\"4\n" + Rows(10, ",1,a\n").substr(7)},
        TwoPartCase{"blanks_then_text_in_a_later_chunk",
                    Rows(2000, ",  ,a\n") + Rows(2000, ",NA,a\n").substr(7) + "1,text,a\n"},
        // The header starts past the first chunks' cuts (after blank lines), or runs past them: it
        // is read all the same, and those chunks are empty.
        TwoPartCase{"header_after_the_first_cuts", std::string(700, '\n') + Rows(100, ",1,a\n")},
        TwoPartCase{"header_longer_than_a_chunk",
                    "id,x,\"" + std::string(700, 'h') + "\"\n" + Rows(100, ",1,a\n").substr(7)},
        TwoPartCase{
            "crlf",
            [] {
              std::string text;
              for (int i = 0; i < 4000; ++i) text += std::to_string(i) + ",0.5,q\r\n";
              return "id,x,s\r\n" + text;
            }()}),
    [](const auto& info) { return std::string(info.param.fName); });

}  // namespace

// Where the parts of a file start: each just after a line end, in order, about a part apart; a
// line longer than a part makes the parts around it one.
TEST(CsvParts, StartAfterALineEndInOrder) {
  struct Case {
    const char* fName;
    std::string fText;
    int64_t fPartBytes;
    std::size_t fStarts;
  };
  const std::string long_line = "1,2,\"" + std::string(1000, 'z') + "\"\n";
  const std::vector<Case> cases = {
      {"two_halves", Rows(100, ",1,a\n"), int64_t{1} << 40, 1},
      {"parts_of_100_bytes", Rows(100, ",1,a\n"), 100, 5},
      {"a_line_longer_than_parts", Rows(20, ",1,a\n") + long_line + Rows(20, ",1,a\n").substr(7), 100, 3},
      {"no_line_end_after_the_middle", "id,x,s\n" + std::string(200, 'q'), 50, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fName);
    TempDir dir;
    const std::string path = dir.Path() + "/data.csv";
    std::ofstream(path, std::ios::binary) << c.fText;
    host::io::CsvOptions options;
    options.fPartMinBytes = 1;
    options.fPartBytes = c.fPartBytes;
    const std::vector<int64_t> starts = host::io::ChunkStarts(path, options);
    EXPECT_EQ(starts.size(), c.fStarts);
    for (std::size_t k = 0; k < starts.size(); ++k) {
      EXPECT_EQ(c.fText[static_cast<std::size_t>(starts[k] - 1)], '\n') << k;
      if (k > 0) {
        EXPECT_GT(starts[k], starts[k - 1]) << k;
      }
    }
  }
}
