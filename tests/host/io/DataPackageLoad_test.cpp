/*
 * Writes CSV files and data-package descriptors (JSON or YAML) into temporary directories, loads
 * them with LoadCsv, LoadDataPackage or LoadDataset, and checks the resulting Dataset: widths,
 * measures, labels, missing values, attributes, keys, and split and weight variables. Cell turns a
 * cell into text so expectations can read as the file wrote them. Two parameterized tables finish
 * the file. WrittenCase covers packages that load, with renames reported as notes in a LoadReport.
 * ErrorCase covers loads that must fail with one exact message, where "{dir}" stands for the
 * temporary directory.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/data/MCMissing.h"
#include "host/data/ValueFormat.h"
#include "host/io/CsvValues.h"
#include "host/io/DataPackage.h"
#include "tests/support/TempDir.h"

namespace {

// The system-missing value that empty or unreadable numeric cells are expected to hold.
constexpr double kSysmis = MCMV::gMissingValue;

// Formats row `row` of the named variable. A numeric column (width 0) goes through FormatNumber
// with its print format, a string column through FormatString. An unknown name fails the
// expectation and gives "?"; row must be below CaseCount.
std::string Cell(const host::Dataset& data, const std::string& name, int row) {
  const int index = data.Find(name);
  EXPECT_GE(index, 0) << name;
  if (index < 0) return "?";
  const host::Column& column = data.At(index);
  if (column.fInfo.fWidth == 0) return host::FormatNumber(column.fInfo, column.fNumbers[static_cast<std::size_t>(row)]);
  return host::FormatString(column.Text(row));
}

// A package with one resource "data.csv" and the given schema fields (JSON text) and extras.
std::string Package(const std::string& fields, const std::string& resource_extra = "",
                    const std::string& schema_extra = "") {
  // resource_extra is pasted just before "schema", so it must end with ", "; schema_extra follows
  // the closing bracket of fields, so it must start with ", ". For example, Package(R"({"name":
  // "a"})") gives a package with one resource whose schema has the single field a.
  return R"({"name": "t", "resources": [{"name": "t", "path": "data.csv", )" + resource_extra +
         R"("schema": {"fields": [)" + fields + "]" + schema_extra + "}}]}";
}

// A bare CSV has no schema, so each column's type and width come from its values alone.
TEST(LoadCsv, InfersTypesAndWidths) {
  TempDir dir;
  // "zip" turns into a string at its third row, after two rows that read as numbers: their texts
  // ("00123" keeps its zeros) come from a second read of the file.
  const std::string path = dir.Write("s.csv",
                                     "id,zip,name,score,empty\n"
                                     "1,00123,Ann,1.5,\n"
                                     "2,4567,\"Smith, Bo\",,\n"
                                     "3,AB-1,Cy,-2e3,\n");
  auto loaded = host::io::LoadCsv(path);
  ASSERT_TRUE(loaded.ok()) << loaded.status().message();
  const host::Dataset& data = **loaded;
  ASSERT_EQ(data.CaseCount(), 3);
  ASSERT_EQ(data.ColumnCount(), 5);
  EXPECT_EQ(data.fName, "s.csv");
  // A string width is the longest text in the column: 5 for "00123" and 9 for "Smith, Bo" once its
  // quotes are removed.
  const int widths[] = {0, 5, 9, 0, 0};  // an all-empty column is numeric
  for (int c = 0; c < 5; ++c) EXPECT_EQ(data.At(c).fInfo.fWidth, widths[c]) << c;
  EXPECT_EQ(Cell(data, "zip", 0), "00123");
  EXPECT_EQ(Cell(data, "zip", 2), "AB-1");
  EXPECT_EQ(Cell(data, "name", 1), "Smith, Bo");
  // The empty score cell in row 1 reads as system-missing.
  EXPECT_EQ(data.At(3).fNumbers[1], kSysmis);
  EXPECT_EQ(data.At(3).fNumbers[2], -2000.0);
  EXPECT_EQ(data.At(3).fInfo.fPrint.fDecimals, 1);  // the most decimals written in the column
  // Text columns are nominal: no numeric check applies to them.
  const int measures[] = {host::kScale, host::kNominal, host::kNominal, host::kScale, host::kScale};
  for (int c = 0; c < 5; ++c) EXPECT_EQ(data.At(c).fInfo.fMeasure, measures[c]) << c;
  // A bare CSV sets no split variables, and a weight index of −1 means no weight.
  EXPECT_TRUE(data.fSplitVars.empty());
  EXPECT_EQ(data.fWeightVar, -1);
}

// Column b holds "x" in the first data row, so it is a string from the start; its width of 2 comes
// from "yy", and its empty cell in row 1 stays empty text.
TEST(LoadCsv, StringColumnFromTheFirstRowNeedsNoSecondRead) {
  TempDir dir;
  const std::string path = dir.Write("s.csv", "a,b\n,x\n,\n7,yy\n");
  auto loaded = host::io::LoadCsv(path);
  ASSERT_TRUE(loaded.ok()) << loaded.status().message();
  EXPECT_EQ((*loaded)->At(1).fInfo.fWidth, 2);
  EXPECT_EQ(Cell(**loaded, "b", 1), "");
  EXPECT_EQ(Cell(**loaded, "a", 2), "7");  // decimals as written: none
}

// Every field descriptor property shown here is carried onto a variable. The data also test CRLF
// line ends, a quoted cell holding a CRLF, and doubled quotes inside a quoted cell.
TEST(LoadDataPackage, FieldDescriptorsBecomeVariables) {
  TempDir dir;
  dir.Write("data.csv",
            "\xEF\xBB\xBF"
            "id,sex,age,when,t,ok,note\r\n"
            "1,m,34,2024-02-29,12:30:05,true,\"line one\r\nline two\"\r\n"
            "2,f,-9,,23:59:59,0,\"say \"\"no\"\"\"\r\n"
            "3,x,NA,1969-12-31,,FALSE,\r\n");
  dir.Write("datapackage.json",
            Package(R"(
      {"name": "id", "type": "integer"},
      {"name": "sex", "type": "string", "title": "Sex of respondent",
       "categories": [{"value": "m", "label": "male"}, {"value": "f", "label": "female"}],
       "missingValues": ["", "x"]},
      {"name": "age", "type": "number", "width": 5, "decimals": 1, "measure": "ordinal",
       "attributes": {"$VD.SRuleRef": ["Rule=$VD.SRule[1], OutcomeVar=ok", "", "third"]}},
      {"name": "when", "type": "date"},
      {"name": "t", "type": "time"},
      {"name": "ok", "type": "boolean"},
      {"name": "note", "type": "string", "constraints": {"maxLength": 20}})",
                    R"("attributes": {"$VD.SRule": ["", "Label=x"]}, )", R"(, "missingValues": ["", "-9", "NA"])"));
  auto loaded = host::io::LoadDataPackage(dir.Path("datapackage.json"));
  ASSERT_TRUE(loaded.ok()) << loaded.status().message();
  const host::Dataset& data = **loaded;
  ASSERT_EQ(data.CaseCount(), 3);

  const host::VariableInfo& sex = data.At(1).fInfo;
  EXPECT_EQ(sex.fWidth, 1);
  EXPECT_EQ(sex.fLabel, "Sex of respondent");
  EXPECT_EQ(sex.fMeasure, host::kNominal);
  EXPECT_EQ(sex.fStrLabels, (std::vector<std::pair<std::string, std::string>>{{"m", "male"}, {"f", "female"}}));
  EXPECT_EQ(sex.fStrMissing, std::vector<std::string>{"x"});  // field level replaces schema level
  EXPECT_EQ(Cell(data, "sex", 2), "x");                       // user-missing codes stay in the data

  const host::Column& age = data.At(2);
  EXPECT_EQ(age.fInfo.fPrint.fWidth, 5);
  EXPECT_EQ(age.fInfo.fPrint.fDecimals, 1);
  EXPECT_EQ(age.fInfo.fMeasure, host::kOrdinal);
  // Of the schema-level missingValues "", "-9" and "NA", only "-9" reads as a number, and it alone
  // becomes the numeric missing code.
  EXPECT_EQ(age.fInfo.fNumMissing, std::vector<double>{-9});
  EXPECT_EQ(age.fNumbers[1], -9);       // a user-missing code, kept
  EXPECT_EQ(age.fNumbers[2], kSysmis);  // "NA" is no number: system-missing
  EXPECT_EQ(age.fInfo.fAttributes.size(), 1u);
  EXPECT_EQ(age.fInfo.fAttributes[0].second,
            (std::vector<std::string>{"Rule=$VD.SRule[1], OutcomeVar=ok", "", "third"}));

  EXPECT_EQ(data.At(3).fInfo.fPrint.fType, 20);
  EXPECT_EQ(Cell(data, "when", 0), "2024-02-29");
  // 1969-12-31 is one day before 1970-01-01, which gives −86400.
  EXPECT_EQ(data.At(3).fNumbers[2], -86400.0);
  EXPECT_EQ(data.At(3).fNumbers[1], kSysmis);
  // 12:30:05 is 12 × 3600 + 30 × 60 + 5 = 45005 seconds after midnight.
  EXPECT_EQ(data.At(4).fNumbers[0], 12 * 3600 + 30 * 60 + 5);
  // "true", "0" and "FALSE" read as 1, 0 and 0: booleans take more than one spelling and ignore
  // case.
  EXPECT_EQ(data.At(5).fNumbers, (std::vector<double>{1, 0, 0}));
  EXPECT_EQ(data.At(6).fInfo.fWidth, 20);  // maxLength, though no value is that long
  EXPECT_EQ(Cell(data, "note", 0), "line one\r\nline two");
  EXPECT_EQ(Cell(data, "note", 1), "say \"no\"");
  EXPECT_EQ(data.At(0).fInfo.fMeasure, host::kScale);
  // The package's own attribute, then the rule of note's maxLength constraint.
  ASSERT_EQ(data.fFileAttributes.size(), 2u);
  EXPECT_EQ(data.fFileAttributes[0].second, (std::vector<std::string>{"", "Label=x"}));
  // The second attribute takes its name from note's maxLength constraint.
  EXPECT_EQ(data.fFileAttributes[1].first, "$VD.CRule");
}

// The package's splitBy names "G", and this resolves to field g (index 0), so the name is matched
// regardless of case. Options given to LoadDataset then replace both the package's split and its
// weight.
TEST(LoadDataPackage, SplitAndWeightFromPackageAndOptions) {
  TempDir dir;
  dir.Write("data.csv", "g,h,w\n1,a,2\n1,b,1\n2,b,1\n");
  dir.Write("datapackage.json",
            Package(R"({"name": "g", "type": "integer"}, {"name": "h"}, {"name": "w", "type": "number"})",
                    R"("splitBy": ["G"], "weightBy": "w", )"));
  auto from_package = host::io::LoadDataset(dir.Path());  // a directory holding datapackage.json
  ASSERT_TRUE(from_package.ok()) << from_package.status().message();
  EXPECT_EQ((*from_package)->fSplitVars, std::vector<int>{0});
  EXPECT_EQ((*from_package)->fWeightVar, 2);

  host::io::LoadOptions options;
  options.fSplitBy = {"h"};
  options.fWeightBy = "g";
  auto overridden = host::io::LoadDataset(dir.Path("datapackage.json"), options);
  ASSERT_TRUE(overridden.ok()) << overridden.status().message();
  EXPECT_EQ((*overridden)->fSplitVars, std::vector<int>{1});
  EXPECT_EQ((*overridden)->fWeightVar, 0);
}

// Table Schema's decimalChar, groupChar and bareNumber: numbers as spreadsheets and reports write
// them, missing values and categories written the same way.
TEST(LoadDataPackage, NumbersWrittenWithGroupsAndAroundText) {
  TempDir dir;
  dir.Write("datapackage.json", Package(R"({"name": "eu", "type": "number", "decimalChar": ",", "groupChar": ".",
                                            "missingValues": ["", "-9.999,5"]},
                                           {"name": "us", "type": "integer", "groupChar": ",", "bareNumber": false,
                                            "categories": [{"value": "1,000", "label": "round"}]},
                                           {"name": "pct", "type": "number", "bareNumber": false})",
                                        R"("dialect": {"delimiter": ";"}, )"));
  // "1.234,5" gives 1234.5. "$1,000" and "USD 12,345,678" give their numbers because us is not
  // bare. "(3.5%)" gives 3.5, positive. The missing code "-9.999,5" and the category "1,000" are
  // written in their field's style and read the same way.
  dir.Write("data.csv", "eu;us;pct\n1.234,5;$1,000;95 %\n-9.999,5;\"USD 12,345,678\";(3.5%)\n;7;\n");
  auto loaded = host::io::LoadDataset(dir.Path("datapackage.json"));
  ASSERT_TRUE(loaded.ok()) << loaded.status().message();
  const host::Dataset& data = **loaded;
  const std::vector<double> eu = {1234.5, -9999.5, kSysmis};
  const std::vector<double> us = {1000, 12345678, 7};
  const std::vector<double> pct = {95, 3.5, kSysmis};
  EXPECT_EQ(data.At(0).fNumbers, eu);
  EXPECT_EQ(data.At(0).fInfo.fNumMissing, std::vector<double>{-9999.5});
  EXPECT_EQ(data.At(1).fNumbers, us);
  EXPECT_EQ(data.At(1).fInfo.fNumLabels, (std::vector<std::pair<double, std::string>>{{1000, "round"}}));
  EXPECT_EQ(data.At(2).fNumbers, pct);
}

// Table Schema's other types: a year is an integer, the others are read as texts.
TEST(LoadDataPackage, OtherTypesAsIntegersOrTexts) {
  TempDir dir;
  dir.Write("datapackage.json", Package(R"({"name": "y", "type": "year"}, {"name": "m", "type": "yearmonth"},
                                           {"name": "g", "type": "geopoint"}, {"name": "x", "type": "any"},
                                           {"name": "d", "type": "duration"})"));
  dir.Write("data.csv", "y,m,g,x,d\n2024,2024-03,\"46.9,7.4\",12,P1D\n1999,1999-12,\"0,0\",abc,PT2H\n");
  auto loaded = host::io::LoadDataset(dir.Path("datapackage.json"));
  ASSERT_TRUE(loaded.ok()) << loaded.status().message();
  const host::Dataset& data = **loaded;
  EXPECT_EQ(data.At(0).fInfo.fWidth, 0);
  EXPECT_EQ(data.At(0).fNumbers, (std::vector<double>{2024, 1999}));
  for (int c = 1; c < 5; ++c) {
    EXPECT_GT(data.At(c).fInfo.fWidth, 0) << c;
    EXPECT_EQ(data.At(c).fInfo.fMeasure, host::kNominal) << c;
  }
  EXPECT_EQ(Cell(data, "g", 0), "46.9,7.4");
  EXPECT_EQ(Cell(data, "x", 0), "12");
}

// Dates and times written by a strptime pattern, as Table Schema's format gives it.
TEST(LoadDataPackage, DatesAndTimesByPattern) {
  TempDir dir;
  // The datetime format carries a "fmt:" prefix, which is accepted before the pattern.
  // "00.00.0000" is a listed missing text, so it gives system-missing and raises no read error, as
  // do the empty cells.
  dir.Write("datapackage.json",
            Package(R"({"name": "d", "type": "date", "format": "%d.%m.%Y", "missingValues": ["", "00.00.0000"]},
                       {"name": "t", "type": "datetime", "format": "fmt:%m/%d/%Y %H:%M"},
                       {"name": "c", "type": "time", "format": "%H.%M"})"));
  dir.Write("data.csv", "d,t,c\n13.12.2026,12/13/2026 09:05,7.30\n00.00.0000,,\n");
  auto loaded = host::io::LoadDataset(dir.Path("datapackage.json"));
  ASSERT_TRUE(loaded.ok()) << loaded.status().message();
  const host::Dataset& data = **loaded;
  double date = 0;
  double datetime = 0;
  double time = 0;
  ASSERT_TRUE(host::io::ParseDate("2026-12-13", date));
  ASSERT_TRUE(host::io::ParseDateTime("2026-12-13T09:05:00", datetime));
  ASSERT_TRUE(host::io::ParseTime("07:30:00", time));
  EXPECT_EQ(data.At(0).fNumbers, (std::vector<double>{date, kSysmis}));
  EXPECT_EQ(data.At(1).fNumbers, (std::vector<double>{datetime, kSysmis}));
  EXPECT_EQ(data.At(2).fNumbers, (std::vector<double>{time, kSysmis}));
}

// A dialect beyond the delimiter: single quotes, comment lines, blanks after delimiters.
TEST(LoadDataPackage, DialectWithQuoteCommentAndInitialSpace) {
  // The comment lines, one before the header and one between rows, are skipped. skipInitialSpace
  // removes the blank after each ';', and the single quotes keep the ';' inside "Bern; Mitte" as
  // text.
  TempDir dir;
  dir.Write("datapackage.json",
            Package(R"({"name": "id", "type": "integer"}, {"name": "city"}, {"name": "score", "type": "number"})",
                    R"("dialect": {"delimiter": ";", "quoteChar": "'", "commentChar": "#", "skipInitialSpace": true,
                                   "doubleQuote": true, "lineTerminator": "\r\n", "headerRows": [1]}, )"));
  dir.Write("data.csv",
            "# exported 2026-12-01\r\nid; city; score\r\n1; 'Bern; Mitte'; 2.5\r\n# a note\r\n2; Chur;\r\n");
  auto loaded = host::io::LoadDataset(dir.Path("datapackage.json"));
  ASSERT_TRUE(loaded.ok()) << loaded.status().message();
  const host::Dataset& data = **loaded;
  ASSERT_EQ(data.CaseCount(), 2);
  EXPECT_EQ(Cell(data, "city", 0), "Bern; Mitte");
  EXPECT_EQ(Cell(data, "city", 1), "Chur");
  EXPECT_EQ(data.At(2).fNumbers, (std::vector<double>{2.5, kSysmis}));
}

// Packages as people write them: names a command cannot write, keys over renamed fields, the
// header a little off the schema, descriptors in YAML. What matters of each load, in one line.
struct WrittenCase {
  const char* fName;
  const char* fFile;  // the descriptor's file name
  std::string fDescriptor;
  std::string fCsv;
  std::string fLoaded;  // variables ("name (label)"), then "key ...", "unique ...", "split ..."
  // The notes the load is expected to report for the descriptor's file, in order; empty when
  // nothing is renamed.
  std::vector<std::string> fNotes;
};

// Lets gtest print a parameter by its case name.
void PrintTo(const WrittenCase& written_case, std::ostream* out) { *out << written_case.fName; }

// Builds the one-line form compared with fLoaded: names with their labels in parentheses, then ";
// key …", one "; unique …" per unique key, and one "; split …" per split variable, e.g.
// "Country_Code (Country Code), Year; key Country_Code Year; unique Year".
std::string Summary(const host::Dataset& data) {
  std::string text;
  for (int index = 0; index < data.ColumnCount(); ++index) {
    const host::VariableInfo& info = data.At(index).fInfo;
    text += (index == 0 ? "" : ", ") + info.fName + (info.fLabel.empty() ? "" : " (" + info.fLabel + ")");
  }
  const auto list = [](const std::vector<std::string>& names) {
    std::string joined;
    for (const std::string& name : names) joined += " " + name;
    return joined;
  };
  if (!data.fPrimaryKey.empty()) text += "; key" + list(data.fPrimaryKey);
  for (const std::vector<std::string>& key : data.fUniqueKeys) text += "; unique" + list(key);
  for (int index : data.fSplitVars) text += "; split " + data.At(index).fInfo.fName;
  return text;
}

// A field name containing a blank, which the loader renames, and a year field whose unique
// constraint becomes a unique key.
const char kPopulationFields[] =
    R"({"name": "Country Code", "type": "string"}, {"name": "Year", "type": "year", "constraints": {"unique": true}})";
const char kPopulationCsv[] = "Country Code,Year\nABW,1960\nAFG,1960\n";
const char kRenamedCode[] =
    "datapackage.json: field 1 'Country Code' is named Country_Code (the original name is its label)";

// In "a key checked once", a's unique constraint, the uniqueKeys entry ["a"] and the second ["b",
// "c"] repeat keys already present, so only "key a" and one "unique b c" appear. The UTF-16 text
// is given an explicit length of 10 because it contains zero bytes.
const WrittenCase kWrittenCases[] = {
    {"blank in a primary key",
     "datapackage.json",
     Package(kPopulationFields, "", R"(, "primaryKey": ["Country Code", "Year"])"),
     kPopulationCsv,
     "Country_Code (Country Code), Year; key Country_Code Year; unique Year",
     {kRenamedCode}},
    {"the same in YAML",
     "datapackage.yaml",
     "name: t\nresources:\n  - name: t\n    path: data.csv\n    schema:\n      fields:\n"
     "        - {name: Country Code, type: string}\n        - name: Year\n          type: year\n"
     "          constraints: {unique: true}\n      primaryKey: [Country Code, Year]\n",
     kPopulationCsv,
     "Country_Code (Country Code), Year; key Country_Code Year; unique Year",
     {"datapackage.yaml: field 1 'Country Code' is named Country_Code (the original name is its label)"}},
    {"a key checked once",
     "datapackage.json",
     Package(R"({"name": "a", "constraints": {"unique": true}}, {"name": "b"}, {"name": "c"})", "",
             R"(, "primaryKey": "a", "uniqueKeys": [["b", "c"], ["a"], ["b", "c"]])"),
     "a,b,c\n1,2,3\n",
     "a, b, c; key a; unique b c",
     {}},
    {"splitBy names a renamed field",
     "datapackage.json",
     Package(kPopulationFields, R"("splitBy": "Country Code", )"),
     kPopulationCsv,
     "Country_Code (Country Code), Year; unique Year; split Country_Code",
     {kRenamedCode}},
    // A title says what the field is better than its name: it stays the label.
    {"title kept",
     "datapackage.json",
     Package(R"({"name": "first name", "title": "Given name"})"),
     "first name\nAnn\n",
     "first_name (Given name)",
     {"datapackage.json: field 1 'first name' is named first_name (its title is its label)"}},
    // Table Schema's names may differ in case only; the syntax's may not.
    {"names differing in case",
     "datapackage.json",
     Package(R"({"name": "Age"}, {"name": "age"})"),
     "Age,age\n1,2\n",
     "Age, age_2 (age)",
     {"datapackage.json: field 2 'age' is named age_2 (the original name is its label)"}},
    {"header one name short, as R writes row names",
     "datapackage.json",
     Package(R"({"name": "column1"}, {"name": "a"}, {"name": "b"})"),
     "a,b\n1,2,3\n",
     "column1, a, b",
     {}},
    {"a column without a name in the header",
     "datapackage.json",
     Package(R"({"name": "row"}, {"name": "a"})"),
     ",a\n1,2\n",
     "row, a",
     {}},
    {"UTF-16 declared and marked",
     "datapackage.json",
     Package(R"({"name": "a"})", R"("encoding": "UTF-16", )"),
     std::string("\xFF\xFE"
                 "a\0\n\0"
                 "1\0\n\0",
                 10),
     "a",
     {}},
};

class WrittenPackage : public ::testing::TestWithParam<WrittenCase> {};

TEST_P(WrittenPackage, LoadsWithItsNamesAndKeys) {
  const WrittenCase& c = GetParam();
  TempDir dir;
  dir.Write("data.csv", c.fCsv);
  host::io::LoadReport report;
  // Write returns the path of the descriptor, which is loaded with default options while the
  // report collects notes.
  auto loaded = host::io::LoadDataset(dir.Write(c.fFile, c.fDescriptor), {}, &report);
  ASSERT_TRUE(loaded.ok()) << loaded.status().message();
  EXPECT_EQ(Summary(**loaded), c.fLoaded);
  // Notes are looked up by the descriptor's file name, which is also the prefix of each expected
  // note.
  EXPECT_EQ(report.Notes(c.fFile), c.fNotes);
}

// gtest parameter names may hold only letters, digits and underscores, so every other char of the
// case name becomes '_'.
INSTANTIATE_TEST_SUITE_P(Table, WrittenPackage, ::testing::ValuesIn(kWrittenCases), [](const auto& info) {
  std::string name = info.param.fName;
  for (char& ch : name) {
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  }
  return name;
});

// One load that must fail, with the exact status message it must give.
struct ErrorCase {
  const char* fName;
  std::string fDescriptor;  // empty: load data.csv as a bare CSV file
  std::string fCsv;
  std::string fMessage;  // "{dir}" stands for the package directory
  // Default options unless the case gives its own; the positional LoadOptions in some cases list
  // split names and weight first, then the delimiter, as the "bare-file option" message shows.
  host::io::LoadOptions fOptions = {};
};

// Test logs name the case instead of dumping its bytes.
void PrintTo(const ErrorCase& error_case, std::ostream* out) { *out << error_case.fName; }

// A number field then an integer field, shared by the ragged-row and type-error cases.
const std::string kTwoNumbers = R"({"name": "a", "type": "number"}, {"name": "b", "type": "integer"})";

// --strict: a malformed row or a cell that does not read as its field's type stops the load.
host::io::LoadOptions Strict() {
  host::io::LoadOptions options;
  options.fStrict = true;
  return options;
}

const ErrorCase kErrorCases[] = {
    {"malformed json", "{\n  \"resources\": [\n    {\"path\": }\n", "",
     "{dir}/datapackage.json:3:14: malformed JSON: syntax error while parsing value - unexpected '}'; "
     "expected '[', '{', or a literal"},
    {"unknown type", Package(R"({"name": "a", "type": "decimal"})"), "a\n1\n",
     "{dir}/datapackage.json: field 'a': unknown type 'decimal' (expected string, number, integer, boolean, date, "
     "datetime, time, year, yearmonth, duration, geopoint, geojson, object, array, list or any)"},
    {"duplicate field name", Package(R"({"name": "Age"}, {"name": "Age"})"), "Age,Age\n",
     "{dir}/datapackage.json: field 'Age': duplicate field name: field 1 has it too"},
    {"primaryKey names no field", Package(kPopulationFields, "", R"(, "primaryKey": ["Country Code", "Yr"])"),
     kPopulationCsv, "{dir}/datapackage.json: primaryKey names 'Yr', which is not a field"},
    {"primaryKey names a renamed field's variable", Package(kPopulationFields, "", R"(, "primaryKey": "Country_Code")"),
     kPopulationCsv,
     "{dir}/datapackage.json: primaryKey names 'Country_Code', which is not a field (it is the variable of field "
     "'Country Code'; a key names fields)"},
    {"uniqueKeys not a list of lists", Package(kPopulationFields, "", R"(, "uniqueKeys": ["Year"])"), kPopulationCsv,
     "{dir}/datapackage.json: 'uniqueKeys' must be a list of lists of field names"},
    {"UTF-16 declared, not marked", Package(R"({"name": "a"})", R"("encoding": "utf-16", )"), "a\n1\n",
     "{dir}/datapackage.json: resource 't': encoding 'utf-16': {dir}/data.csv does not start with a UTF-16 "
     "byte-order mark"},
    {"header one name short, not of the first column", Package(R"({"name": "a"}, {"name": "b"}, {"name": "c"})"),
     "a,b\n1,2,3\n", "{dir}/data.csv:1:1: the header has 2 columns, but {dir}/datapackage.json describes 3 fields"},
    {"ragged row, too few", Package(kTwoNumbers), "a,b\n1,2\n3\n", "{dir}/data.csv:3:2: row has 1 fields, expected 2",
     Strict()},
    {"ragged row, too many", Package(kTwoNumbers), "a,b\n1,2,3\n",
     "{dir}/data.csv:2:5: row has more than 2 fields, expected 2", Strict()},
    {"not a number", Package(kTwoNumbers), "a,b\n1,2\n12.5,abc\n",
     "{dir}/data.csv:3:6: field 'b': expected an integer, found 'abc'", Strict()},
    {"not an integer", Package(kTwoNumbers), "a,b\n1,2.5\n",
     "{dir}/data.csv:2:3: field 'b': expected an integer, found '2.5'", Strict()},
    {"not finite", Package(kTwoNumbers), "a,b\ninf,2\n",
     "{dir}/data.csv:2:1: field 'a': expected a number, found 'inf'", Strict()},
    {"bad date", Package(R"({"name": "d", "type": "date"})"), "d\n2023-02-29\n",
     "{dir}/data.csv:2:1: field 'd': expected a date (yyyy-mm-dd), found '2023-02-29'", Strict()},
    {"unterminated quote", Package(kTwoNumbers), "a,b\n1,\"2\n",
     "{dir}/data.csv:2:3: unterminated quoted field (the closing quote is missing)"},
    {"header does not match", Package(kTwoNumbers), "a,c\n1,2\n",
     "{dir}/data.csv:1:3: column 2 of the header is 'c', but field 2 of {dir}/datapackage.json is 'b'"},
    {"not grouped", Package(kTwoNumbers, R"("splitBy": ["b"], )"), "a,b\n1,1\n2,2\n3,1\n",
     "{dir}/data.csv:4:3: the data are not grouped by the split variable 'b': value '1' appears again after "
     "other values"},
    {"not grouped, two variables", "", "g,h\n1,x\n1,y\n1,x\n",
     "{dir}/data.csv:4:1: the data are not grouped by the split variables 'g', 'h': values '1', 'x' appear "
     "again after other values",
     host::io::LoadOptions{{"g", "h"}, "", 0, false, std::nullopt, host::io::TextEncoding::kUtf8}},
    {"unknown split variable", Package(kTwoNumbers, R"("splitBy": ["zz"], )"), "a,b\n",
     "{dir}/datapackage.json: resource 't': splitBy: no variable named 'zz'"},
    {"string weight", "", "w\nx\n", "--weight: 'w' is a string variable; a weight must be numeric",
     host::io::LoadOptions{{}, "w", 0, false, std::nullopt, host::io::TextEncoding::kUtf8}},
    {"missing data file", Package(kTwoNumbers, R"("dialect": {"delimiter": ";"}, )"), "",
     "{dir}/data.csv: cannot open: No such file or directory"},
    {"path outside the package", R"({"resources": [{"name": "t", "path": "../x.csv", "schema": {"fields": []}}]})", "",
     "{dir}/datapackage.json: resource 't': '../x.csv' must be a path relative to the package, inside it"},
    {"empty file", "", "", "{dir}/data.csv: the file is empty: it has no header row"},
    {"text too wide for a variable", "", "s\n" + std::string(40000, 'x') + "\n",
     "{dir}/data.csv:2:1: field 's': a text of 40000 bytes is longer than a string variable can be (32767 bytes)"},
    // Properties of the wrong JSON type get messages, not exceptions.
    {"type not a text", Package(R"({"name": "a", "type": 7})"), "a\n1\n",
     "{dir}/datapackage.json: field 'a': 'type' must be a text"},
    {"width out of range", Package(R"({"name": "a", "type": "number", "width": 0})"), "a\n1\n",
     "{dir}/datapackage.json: field 'a': 'width' must be a whole number from 1 to 40"},
    {"nested missing value", Package(R"({"name": "a", "missingValues": [[1]]})"), "a\n1\n",
     "{dir}/datapackage.json: field 'a': the values in 'missingValues' must be texts or numbers"},
    // Text that is not UTF-8 is refused where it is, unless the file is declared Latin-1.
    {"header not UTF-8", "", "a,b\xE9\n1,2\n",
     "{dir}/data.csv:1:3: column 2 of the header: byte 0xE9 at byte offset 3 is not UTF-8 text (give --encoding "
     "latin1 for a Latin-1 file)"},
    {"value not UTF-8", "", "a,s\n1,ok\n2,\"\"\"caf\xE9\"\n",
     "{dir}/data.csv:3:3: field 's' at byte offset 17: byte 0xE9 is not UTF-8 text (give --encoding latin1 for a "
     "Latin-1 file)"},
    {"value not UTF-8 after numbers, read again", "", "a\n1\nx\xFF\n",
     "{dir}/data.csv:3:1: field 'a' at byte offset 5: byte 0xFF is not UTF-8 text (give --encoding latin1 for a "
     "Latin-1 file)"},
    {"UTF-16 with a lone surrogate", "",
     std::string("\xFF\xFE"
                 "a\0\n\0\x00\xDC",
                 8),
     "{dir}/data.csv: byte offset 6: not valid UTF-16LE (a lone surrogate)"},
    {"declared integer beyond 2^53", Package(R"({"name": "id", "type": "integer"})"),
     "id\n12345678901234567\n12345678901234568\n",
     "{dir}/data.csv:2:1: field 'id': the integer '12345678901234567' is too large to be held exactly (beyond 2^53); "
     "declare the field a string",
     Strict()},
    {"string field declared scale", Package(R"({"name": "s", "type": "string", "measure": "scale"})"), "s\nx\n",
     "{dir}/datapackage.json: field 's': a string field cannot be 'scale' (its values are texts: nominal or "
     "ordinal)"},
    {"decimalChar of an integer", Package(R"({"name": "a", "type": "integer", "decimalChar": ","})"), "a\n1\n",
     "{dir}/datapackage.json: field 'a': 'decimalChar' may be '.' or ',' and only for a number field"},
    {"groupChar of a string", Package(R"({"name": "a", "type": "string", "groupChar": ","})"), "a\n1\n",
     "{dir}/datapackage.json: field 'a': 'groupChar' must be one character other than a digit, a sign or the "
     "decimal mark, and only for a number or integer field"},
    {"groupChar the decimal mark", Package(R"({"name": "a", "type": "number", "groupChar": "."})"), "a\n1\n",
     "{dir}/datapackage.json: field 'a': 'groupChar' must be one character other than a digit, a sign or the "
     "decimal mark, and only for a number or integer field"},
    {"bareNumber not a boolean", Package(R"({"name": "a", "type": "number", "bareNumber": "no"})"), "a\n1\n",
     "{dir}/datapackage.json: field 'a': 'bareNumber' must be true or false, and only for a number or integer field"},
    {"a group out of place",
     Package(R"({"name": "a", "type": "number", "decimalChar": ",", "groupChar": "."})",
             R"("dialect": {"delimiter": ";"}, )"),
     "a\n1.234,5\n12.34,5\n",
     "{dir}/data.csv:3:1: field 'a': expected a number with a decimal comma, digits grouped in threes by '.', "
     "found '12.34,5'",
     Strict()},
    {"text around an integer that is not bare", Package(R"({"name": "a", "type": "integer", "bareNumber": false})"),
     "a\n$5\n5.5 %\n",
     "{dir}/data.csv:3:1: field 'a': expected an integer with a decimal point, text around it allowed, found "
     "'5.5 %'",
     Strict()},
    {"escape character", Package(kTwoNumbers, R"("dialect": {"escapeChar": "\\"}, )"), "a,b\n1,2\n",
     "{dir}/datapackage.json: resource 't': the dialect's doubleQuote false and escapeChar are not supported: a quote "
     "inside a quoted field must be written twice"},
    {"null sequence", Package(kTwoNumbers, R"("dialect": {"nullSequence": "\\N"}, )"), "a,b\n1,2\n",
     "{dir}/datapackage.json: resource 't': the dialect's 'nullSequence' is not supported; list its text in the "
     "schema's missingValues instead"},
    {"header on a later row", Package(kTwoNumbers, R"("dialect": {"headerRows": [2]}, )"), "x\na,b\n1,2\n",
     "{dir}/datapackage.json: resource 't': the dialect's 'headerRows' is not supported: the header is the first "
     "line (or none, with header false)"},
    {"quote char the delimiter", Package(kTwoNumbers, R"("dialect": {"quoteChar": ","}, )"), "a,b\n1,2\n",
     "{dir}/datapackage.json: resource 't': the dialect's delimiter, quoteChar and commentChar must be three "
     "different characters"},
    {"two-character quote", Package(kTwoNumbers, R"("dialect": {"quoteChar": "''"}, )"), "a,b\n1,2\n",
     "{dir}/datapackage.json: resource 't': the dialect's 'quoteChar' must be one character, not a line end"},
    {"date pattern with a directive not read", Package(R"({"name": "d", "type": "date", "format": "%d %b %Y"})"),
     "d\n1 Jan 2026\n",
     "{dir}/datapackage.json: field 'd': format '%d %b %Y' is not supported: dates and times are read in ISO 8601 "
     "form (format 'default') or by a pattern of %Y %y %m %d %H %M %S %f (not %b)"},
    {"date not as its pattern", Package(R"({"name": "d", "type": "date", "format": "%d.%m.%Y"})"),
     "d\n28.02.2026\n29.02.2026\n", "{dir}/data.csv:3:1: field 'd': expected a date (%d.%m.%Y), found '29.02.2026'",
     Strict()},
    {"bare-file option with a package", Package(R"({"name": "a"})"), "a\n1\n",
     "{dir}/datapackage.json: --delimiter applies to a bare CSV file; a data package says how its file is read "
     "(dialect, missingValues, decimalChar)",
     host::io::LoadOptions{{}, "", ';', false, std::nullopt, host::io::TextEncoding::kUtf8}},
    {"odd resource properties",
     R"({"resources": [{"name": 5, "type": 1, "path": "data.csv", "schema": {"fields": [{"name": "a"}]},
         "weightBy": 3}]})",
     "a\n1\n", "{dir}/datapackage.json: resource '(unnamed)': weightBy: must be a variable name"},
};

class LoadErrorTest : public ::testing::TestWithParam<ErrorCase> {};

// An empty descriptor means a bare CSV, and data.csv is written even when it is empty, as the
// "empty file" case needs. With a descriptor, data.csv is written only when it has content, so
// "missing data file" finds no file.
TEST_P(LoadErrorTest, NamesTheFileAndThePlace) {
  const ErrorCase& c = GetParam();
  TempDir dir;
  std::string path;
  if (c.fDescriptor.empty()) {
    path = dir.Write("data.csv", c.fCsv);
  } else {
    path = dir.Write("datapackage.json", c.fDescriptor);
    if (!c.fCsv.empty()) dir.Write("data.csv", c.fCsv);
  }
  auto loaded = host::io::LoadDataset(path, c.fOptions);
  ASSERT_FALSE(loaded.ok());
  std::string expected = c.fMessage;
  // Each five-char "{dir}" placeholder is replaced with the temporary directory, with the search
  // restarting from the beginning each time.
  for (std::size_t at; (at = expected.find("{dir}")) != std::string::npos;) expected.replace(at, 5, dir.Path());
  EXPECT_EQ(loaded.status().message(), expected);
}

// The same renaming of case names into valid gtest parameter names as for WrittenPackage.
INSTANTIATE_TEST_SUITE_P(Table, LoadErrorTest, ::testing::ValuesIn(kErrorCases), [](const auto& info) {
  std::string name = info.param.fName;
  for (char& ch : name) {
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  }
  return name;
});

}  // namespace
