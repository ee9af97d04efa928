#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "host/io/CsvTable.h"
#include "tests/support/TempDir.h"

namespace {

// A table read in two halves on two threads must equal the same table read in one piece,
// whatever lies at the middle of the file.
struct TwoPartCase {
  const char* fName;
  std::string fText;
};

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
  whole.fCsv.fTwoPartMinBytes = int64_t{1} << 40;
  host::io::TableSpec halves = whole;
  halves.fCsv.fTwoPartMinBytes = 1;

  auto expected = host::io::ReadCsvTable(whole);
  auto actual = host::io::ReadCsvTable(halves);
  ASSERT_EQ(expected.ok(), actual.ok());
  if (!expected.ok()) {
    EXPECT_EQ(actual.status().message(), expected.status().message());
    return;
  }
  const host::Dataset& a = *actual.value();
  const host::Dataset& e = *expected.value();
  ASSERT_EQ(a.CaseCount(), e.CaseCount());
  ASSERT_EQ(a.ColumnCount(), e.ColumnCount());
  for (int c = 0; c < e.ColumnCount(); ++c) {
    EXPECT_EQ(a.At(c).fInfo.fWidth, e.At(c).fInfo.fWidth) << c;
    EXPECT_EQ(a.At(c).fNumbers, e.At(c).fNumbers) << c;
    EXPECT_TRUE(a.At(c).fStrings == e.At(c).fStrings) << c;
    EXPECT_EQ(a.At(c).fInfo.fPrint.fDecimals, e.At(c).fInfo.fPrint.fDecimals) << c;
  }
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

INSTANTIATE_TEST_SUITE_P(Table, CsvTwoPartTest,
                         ::testing::Values(TwoPartCase{"plain", Rows(5000, ",1.25,abc\n")},
                                           TwoPartCase{
                                               "strings_longer_in_second_half",
                                               Rows(3000, ",1,a\n") + Rows(3000, ",2,a much longer text\n").substr(7)},
                                           TwoPartCase{"numbers_turn_to_text_in_second_half",
                                                       Rows(3000, ",1,a\n") + Rows(3000, ",x,b\n").substr(7)},
                                           TwoPartCase{"quoted_line_break_at_middle", QuotedBreakAtMiddle()},
                                           TwoPartCase{"ragged_row_in_second_half",
                                                       Rows(3000, ",1,a\n") + "5,6\n" + Rows(10, ",1,a\n").substr(7)},
                                           TwoPartCase{"crlf",
                                                       [] {
                                                         std::string text;
                                                         for (int i = 0; i < 4000; ++i)
                                                           text += std::to_string(i) + ",0.5,q\r\n";
                                                         return "id,x,s\r\n" + text;
                                                       }()}),
                         [](const auto& info) { return std::string(info.param.fName); });

}  // namespace
