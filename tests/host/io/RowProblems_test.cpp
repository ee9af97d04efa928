#include <fmt/format.h>
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "host/Executor.h"
#include "host/data/MCMissing.h"
#include "host/data/ValueFormat.h"
#include "host/io/CsvRowGroups.h"
#include "host/io/CsvTable.h"
#include "host/io/DataPackage.h"
#include "tests/support/TempDir.h"

namespace {

// A row with too many or too few fields, and a cell of a declared field that does not read as its
// type, do not stop the load: the cells are read as missing, each problem is listed at the
// physical line of the file, and the rest of the table reads as it would without them.
struct Listed {
  int64_t fLine;
  std::string fColumn;
  std::string fValue;
  std::string fProblem;
  bool operator==(const Listed&) const = default;
};

void PrintTo(const Listed& listed, std::ostream* out) {
  *out << fmt::format("{{{}, '{}', '{}', '{}'}}", listed.fLine, listed.fColumn, listed.fValue, listed.fProblem);
}

std::vector<Listed> ListedOf(const host::io::RowProblems& problems) {
  std::vector<Listed> listed;
  for (const host::io::RowProblem& p : problems.Listed()) listed.push_back({p.fLine, p.fColumn, p.fValue, p.fProblem});
  return listed;
}

// A cell as a report shows it: "." for the system-missing value, "" for a blank text.
struct ShownCell {
  std::string fColumn;
  int fRow;
  std::string fText;
};

std::string Shown(const host::Dataset& data, const std::string& name, int row) {
  const host::Column& column = data.At(data.Find(name));
  if (column.fInfo.fWidth > 0) return std::string(host::FormatString(column.Text(row)));
  const double value = column.fNumbers[static_cast<std::size_t>(row)];
  return value == MCMV::gMissingValue ? "." : host::FormatNumber(column.fInfo, value);
}

struct ProblemCase {
  const char* fName;
  std::string fFields;  // the package's schema fields (JSON); empty: a bare CSV file
  std::string fCsv;
  std::vector<Listed> fListed;
  int64_t fCases;  // rows with a problem
  std::vector<ShownCell> fCells;
};

void PrintTo(const ProblemCase& c, std::ostream* out) { *out << c.fName; }

const std::string kIdAndCount = R"({"name": "id", "type": "integer"}, {"name": "n", "type": "integer"})";

const ProblemCase kProblemCases[] = {
    {"extra field in the middle",
     "",
     "id,a,b\n1,2,3\n2,3,4,5\n3,4,5\n",
     {{3, "field 4", "5", "row has 4 fields, expected 3"}},
     1,
     {{"b", 1, "4"}, {"a", 2, "4"}}},
    {"several extra fields, quoted, kept as written",
     "",
     "id,a\n1,2,\"x,y\",z\n2,3\n",
     {{2, "field 3", "\"x,y\",z", "row has 4 fields, expected 2"}},
     1,
     {{"a", 0, "2"}, {"a", 1, "3"}}},
    {"short row: the absent cells missing, a text blank",
     "",
     "id,a,s\n1,2,x\n2\n3,4,y\n",
     {{3, "a", "", "row has 1 fields, expected 3"}},
     1,
     {{"a", 1, "."}, {"s", 1, ""}, {"s", 2, "y"}}},
    {"bad integer cell in a data package",
     kIdAndCount,
     "id,n\n1,2\n2,abc\n3,4\n",
     {{3, "n", "abc", "expected an integer, found 'abc'"}},
     1,
     {{"n", 1, "."}, {"id", 1, "2"}, {"n", 2, "4"}}},
    // One row's problems in the order of its cells, the count of fields last; one row counted.
    {"a row of several problems",
     kIdAndCount,
     "id,n\nx,2.5,7\n",
     {{2, "id", "x", "expected an integer, found 'x'"},
      {2, "n", "2.5", "expected an integer, found '2.5'"},
      {2, "field 3", "7", "row has 3 fields, expected 2"}},
     1,
     {{"id", 0, "."}, {"n", 0, "."}}},
    // Lines are the file's: line breaks inside quoted fields, CRLF and blank lines count.
    {"lines after quoted line breaks",
     "",
     "id,s\r\n1,\"x\r\ny\"\r\n\r\n2,z,extra\r\n",
     {{5, "field 3", "extra", "row has 3 fields, expected 2"}},
     1,
     {{"s", 1, "z"}}},
    {"a bad date",
     R"({"name": "d", "type": "date"}, {"name": "k", "type": "integer"})",
     "d,k\n2024-01-01,1\n2023-02-29,2\n",
     {{3, "d", "2023-02-29", "expected a date (yyyy-mm-dd), found '2023-02-29'"}},
     1,
     {{"d", 1, "."}, {"k", 1, "2"}}},
    // A bare file's column turns into texts rather than refuse a cell: only its rows count.
    {"no cell problem in an inferred column",
     "",
     "id,a\n1,2\nx,3\n4\n",
     {{4, "a", "", "row has 1 fields, expected 2"}},
     1,
     {{"id", 1, "x"}, {"a", 2, "."}}},
};

class ReadAsMissing : public ::testing::TestWithParam<ProblemCase> {};

TEST_P(ReadAsMissing, ListedAtTheirLines) {
  const ProblemCase& c = GetParam();
  TempDir dir;
  const std::string csv = dir.Write("data.csv", c.fCsv);
  const std::string path = c.fFields.empty()
                               ? csv
                               : dir.Write("datapackage.json", R"({"resources": [{"name": "t", "path": "data.csv", )"
                                                               R"("schema": {"fields": [)" +
                                                                   c.fFields + "]}}]}");
  host::io::LoadReport report;
  auto loaded = host::io::LoadDataset(path, {}, &report);
  ASSERT_TRUE(loaded.ok()) << loaded.status().message();
  EXPECT_EQ(ListedOf(report.fRowProblems), c.fListed);
  EXPECT_EQ(report.fRowProblems.Count(), std::ssize(c.fListed));
  EXPECT_EQ(report.fRowProblems.Cases(), c.fCases);
  for (const ShownCell& cell : c.fCells) {
    EXPECT_EQ(Shown(**loaded, cell.fColumn, cell.fRow), cell.fText) << cell.fColumn << " " << cell.fRow;
  }
}

INSTANTIATE_TEST_SUITE_P(Table, ReadAsMissing, ::testing::ValuesIn(kProblemCases), [](const auto& info) {
  std::string name = info.param.fName;
  for (char& ch : name) {
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  }
  return name;
});

// The list is the same whichever way the file is read: in one piece, in small chunks on one
// thread or several, as row groups held or streamed; capped, it keeps the first problems of the
// file, and counts them all.
class ProblemsInEveryRead : public ::testing::Test {
 protected:
  void SetUp() override {
    // Problems every 37 rows, some chunks without any, a quoted line break now and then.
    std::string text = "id,x,s\n";
    for (int i = 0; i < 3000; ++i) {
      if (i % 37 == 5) {
        text += fmt::format("{},{},t,extra{}\n", i, i, i);
      } else if (i % 37 == 17) {
        text += fmt::format("{}\n", i);
      } else if (i % 37 == 29) {
        text += fmt::format("{},bad{},t\n", i, i);
      } else if (i % 101 == 0) {
        text += fmt::format("{},{},\"a\nb\"\n", i, i);
      } else {
        text += fmt::format("{},{}.5,t\n", i, i);
      }
    }
    fSpec.fPath = fDir.Write("data.csv", text);
    for (const auto& [name, kind] :
         {std::pair{"id", host::io::CellKind::kInteger}, std::pair{"x", host::io::CellKind::kNumber},
          std::pair{"s", host::io::CellKind::kString}}) {
      host::io::ColumnSpec column;
      column.fInfo.fName = name;
      column.fKind = kind;
      fSpec.fColumns.push_back(column);
    }
    fSpec.fCsv.fPartMinBytes = int64_t{1} << 40;
  }

  // The problems of a read with `spec`: in memory with `group_cases` (0: whole columns), or
  // streamed.
  static host::io::RowProblems Read(const host::io::TableSpec& spec, int32_t group_cases, bool stream) {
    host::io::LoadReport report;
    auto read = stream ? host::io::OpenCsvTableInRowGroups(spec, group_cases, &report)
                       : host::io::ReadCsvTable(spec, &report, group_cases);
    EXPECT_TRUE(read.ok()) << read.status().message();
    if (read.ok()) {
      EXPECT_EQ((*read)->CaseCount(), 3000);
    }
    return report.fRowProblems;
  }

  TempDir fDir;
  host::io::TableSpec fSpec;
};

TEST_F(ProblemsInEveryRead, SameList) {
  const host::io::RowProblems whole = Read(fSpec, 0, false);
  // 81 rows of each kind; lines shifted by the quoted line breaks before them.
  EXPECT_EQ(whole.Count(), 3 * 81);
  EXPECT_EQ(whole.Cases(), 3 * 81);
  ASSERT_EQ(whole.Listed().size(), 3 * 81);
  EXPECT_EQ(ListedOf(whole)[0], (Listed{8, "field 4", "extra5", "row has 4 fields, expected 3"}));
  EXPECT_EQ(ListedOf(whole).back(), (Listed{3018, "x", "bad2989", "expected a number, found 'bad2989'"}));

  for (const auto& [part_bytes, group_cases, stream] :
       {std::tuple{int64_t{300}, 0, false}, std::tuple{int64_t{4000}, 7, false}, std::tuple{int64_t{300}, 64, true},
        std::tuple{int64_t{1} << 40, 1000, true}}) {
    for (const int threads : {1, 3}) {
      SCOPED_TRACE(fmt::format("parts of {} bytes, row groups of {}, {}, {} threads", part_bytes, group_cases,
                               stream ? "streamed" : "in memory", threads));
      host::Executor executor(threads);
      host::io::TableSpec spec = fSpec;
      spec.fpExecutor = &executor;
      spec.fCsv.fPartMinBytes = 1;
      spec.fCsv.fPartBytes = part_bytes;
      const host::io::RowProblems problems = Read(spec, group_cases, stream);
      EXPECT_EQ(problems.Count(), whole.Count());
      EXPECT_EQ(problems.Cases(), whole.Cases());
      EXPECT_EQ(ListedOf(problems), ListedOf(whole));

      spec.fMaxListedProblems = 7;
      const host::io::RowProblems capped = Read(spec, group_cases, stream);
      EXPECT_EQ(capped.Count(), whole.Count());
      const std::vector<Listed> all = ListedOf(whole);
      EXPECT_EQ(ListedOf(capped), std::vector<Listed>(all.begin(), all.begin() + 7));
    }
  }
}

// --strict keeps the first problem an error, its message as a read without the list gives it,
// whichever chunk it lies in.
TEST_F(ProblemsInEveryRead, StrictStopsAtTheFirst) {
  fSpec.fStrict = true;
  for (const int64_t part_bytes : {int64_t{1} << 40, int64_t{300}}) {
    host::io::TableSpec spec = fSpec;
    spec.fCsv.fPartMinBytes = 1;
    spec.fCsv.fPartBytes = part_bytes;
    auto read = host::io::ReadCsvTable(spec);
    ASSERT_FALSE(read.ok());
    EXPECT_EQ(read.status().message(), fSpec.fPath + ":8:7: row has more than 3 fields, expected 3");
  }
}

}  // namespace
