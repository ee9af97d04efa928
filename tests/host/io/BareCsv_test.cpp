// How a bare CSV file is read as users' files come: delimiters, missing-value tokens, decimal
// commas, names a command cannot write, encodings, identifiers of many digits.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/data/MCMissing.h"
#include "host/data/ValueFormat.h"
#include "host/io/CsvDialect.h"
#include "host/io/CsvTable.h"
#include "host/io/DataPackage.h"
#include "host/io/NameRepair.h"
#include "host/io/TextEncoding.h"
#include "tests/support/TempDir.h"

namespace {

// The system-missing value; Cell shows it as ".", and the load tests compare numeric cells against
// it directly.
constexpr double kSysmis = MCMV::gMissingValue;

// The cases expect comma, semicolon, tab, pipe or, when none of those splits the lines, a blank.
// Quoted text is skipped. The candidate that gives every line the same field count wins, and among
// several such candidates the one with the most fields wins. When nothing is consistent, or the
// text is empty, the answer is comma. A header one field short of its rows still counts as
// consistent.
TEST(DetectDelimiter, TheCandidateThatSplitsEveryLineAlike) {
  struct Case {
    const char* what;
    std::string head;
    // True when the head is the whole file, so a last line without a line end is still counted;
    // when false, "3;4;5;6" is dropped and ';' splits both remaining lines in two.
    bool whole;
    char expected;
  };
  const Case cases[] = {
      {"comma", "a,b,c\n1,2,3\n", true, ','},
      {"semicolon with decimal commas", "mpg;cyl\n21,0;6\n22,8;4\n", true, ';'},
      {"tab", "a\tb\n1\t2\n", true, '\t'},
      {"pipe", "a|b|c\n1|2|3\n", true, '|'},
      {"quoted semicolons do not count", "a,b\n\"x;y\",1\n\"z;w\",2\n", true, ','},
      {"quoted line end inside a field", "a;b\n\"x\ny\";1\n2;3\n", true, ';'},
      {"one column: comma", "a\n1\n2\n", true, ','},
      {"lines differ for every candidate: comma", "a;b\n1;2;3;4\n", true, ','},
      {"the most fields wins among consistent ones", "a;b,c;d\n1;2,3;4\n", true, ';'},
      {"a cut-off last line is left out", "a;b\n1;2\n3;4;5;6", false, ';'},
      {"one line without a line end, whole file", "a|b", true, '|'},
      {"CRLF line ends", "a\tb\r\n1\t2\r\n", true, '\t'},
      {"nothing", "", true, ','},
      {"a header one short (R's row names)", "a,b\n\"1\",2,3\n\"2\",4,5\n", true, ','},
      {"R's write.table: blanks when nothing else splits", "\"x\" \"s\"\n\"1\" 2.5 \"New York\"\n", true, ' '},
      {"blanks are not taken when a comma splits", "a b c,d\n1 2 3,4\n", true, ','},
      {"words are no table", "just some words\nand more of them here\n", true, ','},
  };
  for (const Case& c : cases) EXPECT_EQ(host::io::DetectDelimiter(c.head, c.whole), c.expected) << c.what;
}

// True when the header has exactly one field fewer than every data row, as when row names have no
// header name. write.csv's quoted empty first name counts as a name. A delimiter at the end of
// every row is taken as an empty last field, so that file answers false. Rows that mix an empty
// end with a real third field answer true.
TEST(HeaderOneShort, RowNamesWithoutAHeader) {
  struct Case {
    const char* what;
    std::string head;
    char delimiter;
    bool one_short;
  } const cases[] = {
      {"R's write.table", "\"x\" \"y\"\n\"1\" 2 3\n\"2\" 4 5\n", ' ', true},
      {"R's write.csv names its row names \"\"", "\"\",\"x\"\n\"1\",2\n", ',', false},
      {"as many names as fields", "a,b\n1,2\n", ',', false},
      {"a delimiter too many at the end of every row", "a,b\n1,2,\n3,4,\n", ',', false},
      {"some rows end empty, some do not", "a,b\n1,2,\n3,4,5\n", ',', true},
      {"rows of different lengths", "a,b\n1,2,3\n4,5,6,7\n", ',', false},
      {"a header only", "a,b\n", ',', false},
  };
  for (const Case& c : cases) EXPECT_EQ(host::io::HeaderOneShort(c.head, true, c.delimiter), c.one_short) << c.what;
}

// True only when some data field is a number written with a decimal comma and no number field in
// the head has a decimal point. The header row is skipped, blanks, signs and quotes around a
// number are allowed, and a comma-delimited file never answers true.
TEST(DetectDecimalComma, SomeNumberWithACommaAndNoneWithAPoint) {
  struct Case {
    const char* what;
    std::string head;
    bool whole;
    char delimiter;
    // Points that group digits in threes before the comma keep a field a number ("1.234,5");
    // points alone or out of place make it neither. The "1.5" inside a quoted text is no number,
    // so it does not rule the comma out.
    bool expected;
  };
  const Case cases[] = {
      {"R's write.csv2", "\"\";\"wt\";\"g\"\n\"1\";2,62;\"a\"\n\"2\";3,215;\"b\"\n", true, ';', true},
      {"negative, signs and blanks", "a;b\n -0,25 ;1\n+3,5;2\n", true, ';', true},
      {"quoted number", "a;b\n\"72,5\";x\n", true, ';', true},
      {"tab-separated", "a\tb\n1,5\t2\n", true, '\t', true},
      {"a point anywhere wins", "a;b\n1,5;2.5\n", true, ';', false},
      {"a point in a later row", "a;b\n1,5;2\n3;4.25\n", true, ';', false},
      {"whole numbers only", "a;b\n1;2\n", true, ';', false},
      {"comma-separated file", "a,b\n1,5\n", true, ',', false},
      {"the header is not looked at", "1,5;2,5\nx;y\n", true, ';', false},
      {"texts with commas are no numbers", "a;b\nred, green;1,2,3\n,5;5,\n", true, ';', false},
      {"grouped digits and a decimal comma", "a;b\n1.234,5;x\n", true, ';', true},
      {"grouped digits alone are neither", "a;b\n1.234.567;x\n", true, ';', false},
      {"groups out of place are neither", "a;b\n1.23,5;x\n", true, ';', false},
      {"a cut-off last field is left out", "a;b\nx;1,5", false, ';', false},
      {"the whole file's last field counts", "a;b\nx;1,5", true, ';', true},
      {"quoted delimiter and line end", "a;b\n\"x;\n1.5\";2,5\n", true, ';', true},
      {"nothing", "", true, ';', false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(host::io::DetectDecimalComma(c.head, c.whole, c.delimiter), c.expected) << c.what;
  }
}

// The result is the byte length of a leading "sep=X" line including its line end, or 0 when there
// is none. For example, "sep=," plus CRLF is 5 + 2 = 7. Only lower-case "sep=" followed by exactly
// one character other than a quote counts.
TEST(SepLineLength, ASpreadsheetsDelimiterLineBeforeTheHeader) {
  struct Case {
    const char* what;
    std::string text;
    bool whole_file;
    // When the text is not the whole file, a line with no end, or one ending in a CR that an LF
    // may still follow, gives 0 because its end is not known yet; the same bytes as a whole file
    // count.
    std::size_t length;
  } const cases[] = {
      {"semicolon", "sep=;\na;b\n", true, 6},
      {"CRLF", "sep=,\r\na,b\r\n", true, 7},
      {"lone CR", "sep=|\ra|b", true, 6},
      {"tab", "sep=\t\na\tb\n", true, 6},
      {"the whole file", "sep=;", true, 5},
      {"cut off before its line end", "sep=;", false, 0},
      {"cut off between CR and LF", "sep=;\r", false, 0},
      {"CR at the end of the file", "sep=;\r", true, 6},
      {"more than one character", "sep=;;\na\n", true, 0},
      {"a quote is no delimiter", "sep=\"\na\n", true, 0},
      {"no delimiter", "sep=\na\n", true, 0},
      {"upper case is a header", "SEP=;\na\n", true, 0},
      {"a header that starts so", "sep=;x\n1\n", true, 0},
      {"a plain header", "a;b\n1;2\n", true, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(host::io::SepLineLength(c.text, c.whole_file), c.length) << c.what;
}

// Each name that must change gets one Renaming. Blanks around a name are trimmed and other
// unwritable characters become underscores. A leading digit, underscore or period gets a "v" in
// front. A trailing period, and a reserved word, get an underscore. An empty name becomes "column"
// plus its 1-based position. Names longer than 64 bytes are cut.
TEST(RepairNames, WritableNamesWithTheOriginalsListed) {
  struct Case {
    const char* what;
    std::vector<std::string> names;
    std::vector<std::string> expected;
    int renamed;
  };
  // Clashes are found without regard to case, and names kept as they were hold their place first.
  // A renamed clash takes the first free suffix counting from _2. For example, "X" finds x_2 taken
  // and becomes X_3; the repeated "x" then finds _2 and _3 taken and becomes x_4.
  const Case cases[] = {
      {"writable names stay", {"a", "Solar.R", "x_1", "@b", "café"}, {"a", "Solar.R", "x_1", "@b", "café"}, 0},
      {"R's row names", {"", "Ozone"}, {"column1", "Ozone"}, 1},
      {"blanks and other characters", {"first name", "age (years)", "a-b"}, {"first_name", "age__years_", "a_b"}, 3},
      {"leading digit, underscore, period", {"2nd", "_x", ".y"}, {"v2nd", "v_x", "v.y"}, 3},
      {"trailing period, reserved word", {"total.", "by", "TO"}, {"total_", "by_", "TO_"}, 3},
      {"a new name never takes a kept one",
       {"first name", "first_name", "FIRST_NAME_2"},
       {"first_name_3", "first_name", "FIRST_NAME_2"},
       1},
      {"two repairs to one name", {"a b", "a-b", "a+b"}, {"a_b", "a_b_2", "a_b_3"}, 3},
      {"blanks around a name", {" Total ", "\tx y", "  "}, {"Total", "x_y", "column3"}, 3},
      {"a name twice, or in another case", {"x", "y", "X", "x", "x_2"}, {"x", "y", "X_3", "x_4", "x_2"}, 2},
      {"an empty header at column 3 is column3 unless taken", {"column3", "x", ""}, {"column3", "x", "column3_2"}, 1},
      {"cut to 64 bytes", {std::string(70, 'x') + " y"}, {std::string(64, 'x')}, 1},
  };
  for (const Case& c : cases) {
    std::vector<host::io::Renaming> renamings;
    EXPECT_EQ(host::io::RepairNames(c.names, renamings), c.expected) << c.what;
    EXPECT_EQ(static_cast<int>(renamings.size()), c.renamed) << c.what;
  }
}

// The result is the offset where the first invalid sequence begins, not the byte inside it that
// fails; for example, "x" followed by an encoded surrogate gives 1. For valid text it is npos.
TEST(FindInvalidUtf8, FirstBadByte) {
  const struct {
    std::string text;
    std::size_t expected;
  } cases[] = {
      {"plain", std::string::npos},
      {"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80", std::string::npos},
      {"caf\xE9", 3},             // Latin-1 e-acute
      {"a\xC3", 1},               // cut short
      {"\xC0\xAF", 0},            // overlong
      {"x\xED\xA0\x80", 1},       // a surrogate
      {"ab\xF4\x90\x80\x80", 2},  // beyond U+10FFFF
      {"\x80", 0},                // a lone continuation byte
  };
  for (const auto& c : cases) EXPECT_EQ(host::io::FindInvalidUtf8(c.text), c.expected) << c.text;
}

// A width of 0 marks a numeric column. Its system-missing value is shown as "." before the
// formatter sees it. Text cells go through FormatString, so a blank or empty text compares as "".
std::string Cell(const host::Dataset& data, int index, int row) {
  const host::Column& column = data.At(index);
  if (column.fInfo.fWidth == 0) {
    const double value = column.fNumbers[static_cast<std::size_t>(row)];
    return value == kSysmis ? "." : host::FormatNumber(column.fInfo, value);
  }
  return host::FormatString(column.Text(row));
}

// Every cell of the dataset, row by row, each column's kind first ("n" numeric, "s" string).
std::vector<std::string> Cells(const host::Dataset& data) {
  // The kinds of all columns come before any cell, so whether a column ended up numeric or text is
  // checked even where the two would print the same cell texts.
  std::vector<std::string> cells;
  for (int c = 0; c < data.ColumnCount(); ++c) cells.push_back(data.At(c).fInfo.fWidth == 0 ? "n" : "s");
  for (int row = 0; row < data.CaseCount(); ++row) {
    for (int c = 0; c < data.ColumnCount(); ++c) cells.push_back(Cell(data, c, row));
  }
  return cells;
}

// Every options object built here sets fDecimalGiven, so the decimal mark is stated rather than
// found. A null tokens pointer leaves the default missing tokens in place. The cases pass a
// delimiter of 0 and still get their delimiter found from the file.
host::io::LoadOptions Options(char delimiter, bool decimalComma, std::vector<std::string>* tokens = nullptr,
                              host::io::TextEncoding encoding = host::io::TextEncoding::kUtf8) {
  host::io::LoadOptions options;
  options.fDelimiter = delimiter;
  options.fDecimalComma = decimalComma;
  options.fDecimalGiven = true;
  if (tokens != nullptr) options.fMissingTokens = *tokens;
  options.fEncoding = encoding;
  return options;
}

// Unquoted missing tokens become system-missing in numeric columns and empty texts in text
// columns, while quoted ones stay texts. A token that is itself a number, such as -9, stays a
// value in a numeric column (shown "-9.0") but is missing when bare in a text column. Replacing
// the tokens with "-" makes NA an ordinary text, so its column becomes text.
TEST(LoadBareCsv, FilesAsUsersWriteThem) {
  std::vector<std::string> only_minus = {"-"};
  std::vector<std::string> codes = {"-9", "n.a.", "zz"};
  struct Case {
    const char* what;
    std::string bytes;
    host::io::LoadOptions options;
    std::vector<std::string> expected;       // kinds, then the cells row by row
    std::vector<std::string> missing_found;  // of column 0
  };
  // Identifiers past 2^53 would lose digits as doubles, so such a column stays text.
  // 9007199254740991 is 2^53 - 1, so it is exact and the column is numeric. The byte counts given
  // to the UTF-16 strings keep their embedded zero bytes.
  const Case cases[] = {
      {"R's NA, unquoted, is missing in a numeric and a text column",
       "x,y\n1,NA\nNA,b\n3,c\n",
       {},
       {"n", "s", "1", "", ".", "b", "3", "c"},
       {"NA"}},
      {"R's write.csv: a quoted NA is a text",
       "\"s\",\"x\"\n\"a\",1\nNA,NA\n\"NA\",3\n",
       {},
       {"s", "n", "a", "1", "", ".", "NA", "3"},
       {"NA"}},
      {"every default token",
       "x\nNA\nN/A\nNaN\nnan\nnull\nNULL\n#N/A\n.\n\n7\n",
       {},
       {"n", ".", ".", ".", ".", ".", ".", ".", ".", "7"},
       {"NA", "N/A", "NaN", "nan", "null", "NULL", "#N/A", "."}},
      {"tokens before a text are missing texts", "x\nNA\nabc\n", {}, {"s", "", "abc"}, {"NA"}},
      {"quoted tokens before a text are texts again", "x\n\"NA\"\n.\nabc\n", {}, {"s", "NA", "", "abc"}, {"NA", "."}},
      {"a tab read as blank before a text is a text again", "x\n\t\n \nabc\n", {}, {"s", "\t", "", "abc"}, {}},
      {"--missing replaces the tokens", "x\n-\n2\n", Options(0, false, &only_minus), {"n", ".", "2"}, {"-"}},
      {"a token that is a number is a code: kept in a numeric column, missing unquoted in a text column",
       "x,y\n-9,-9\n3.5,\"-9\"\nn.a.,abc\n",
       Options(0, false, &codes),
       {"n", "s", "-9.0", "", "3.5", "-9", ".", "abc"},
       {"-9", "n.a."}},
      {"--missing replaces the tokens: NA is a text",
       "x\nNA\n2\n",
       Options(0, false, &only_minus),
       {"s", "NA", "2"},
       {}},
      {"semicolons and decimal commas",
       "a;b\n1,5;x\n-2,25;y\n",
       Options(0, true),
       {"n", "s", "1.50", "x", "-2.25", "y"},
       {}},
      {"decimal commas found in a semicolon file",
       "a;b\n1,5;x\n-2,25;y\n",
       {},
       {"n", "s", "1.50", "x", "-2.25", "y"},
       {}},
      {"--decimal . keeps them texts", "a;b\n1,5;x\n", Options(0, false), {"s", "s", "1,5", "x"}, {}},
      {"under a decimal comma, points group digits in threes",
       "a;b\n1.234,5;x\n-2.000.000;y\n",
       Options(0, true),
       {"n", "s", "1234.5", "x", "-2000000.0", "y"},
       {}},
      {"a decimal comma text with a point out of place is text",
       "a;b\n1.23,5;x\n",
       Options(0, true),
       {"s", "s", "1.23,5", "x"},
       {}},
      {"given delimiter", "a|b\n1|2\n", Options('|', false), {"n", "n", "1", "2"}, {}},
      {"tab found", "a\tb\n1\t2\n", {}, {"n", "n", "1", "2"}, {}},
      {"UTF-16LE with its mark",
       std::string("\xFF\xFE"
                   "a\0,\0b\0\n\0"
                   "1\0,\0\xE9\0\n\0",
                   18),
       {},
       {"n", "s", "1", "\xC3\xA9"},
       {}},
      {"UTF-16BE with its mark",
       std::string("\xFE\xFF"
                   "\0a\0;\0b\0\n"
                   "\0"
                   "1\0;\xD8\x3D\xDE\x00",
                   18),
       {},
       {"n", "s", "1", "\xF0\x9F\x98\x80"},
       {}},
      {"Latin-1 when asked",
       "a,b\n1,caf\xE9\n",
       Options(0, false, nullptr, host::io::TextEncoding::kLatin1),
       {"n", "s", "1", "caf\xC3\xA9"},
       {}},
      {"identifiers beyond 2^53 stay as written",
       "id\n12345678901234567\n12345678901234568\n",
       {},
       {"s", "12345678901234567", "12345678901234568"},
       {}},
      {"2^53 - 1 is exact",
       "id\n9007199254740991\n-9007199254740991\n",
       {},
       {"n", "9007199254740991", "-9007199254740991"},
       {}},
      {"R's write.table with row names",
       "\"x\" \"s\"\n\"r1\" 2.5 \"New York\"\n\"r2\" NA \"Bern\"\n",
       {},
       {"s", "n", "s", "r1", "2.5", "New York", "r2", ".", "Bern"},
       {}},
      {"a spreadsheet's sep= line names the delimiter", "sep=;\na;b\n1,5;x\n", {}, {"n", "s", "1.5", "x"}, {}},
      {"a sep= line after a byte-order mark, CRLF",
       "\xEF\xBB\xBFsep=|\r\na|b\r\n1|2\r\n",
       {},
       {"n", "n", "1", "2"},
       {}},
      {"a given delimiter wins over the sep= line", "sep=,\na;b\n1;2\n", Options(';', false), {"n", "n", "1", "2"}, {}},
      {"a large round number is exact", "x\n1e20\n", {}, {"n", "100000000000000000000"}, {}},
  };
  // Each case writes its bytes to a fresh temporary directory, so no file is left over from an
  // earlier case.
  for (const Case& c : cases) {
    TempDir dir;
    const std::string path = dir.Write("data.csv", c.bytes);
    host::io::LoadReport report;
    auto loaded = host::io::LoadDataset(path, c.options, &report);
    ASSERT_TRUE(loaded.ok()) << c.what << ": " << loaded.status().message();
    EXPECT_EQ(Cells(**loaded), c.expected) << c.what;
    // The report holds one list per column; the list for column 0 must be there even when a case
    // expects it empty.
    ASSERT_FALSE(report.fMissingFound.empty()) << c.what;
    EXPECT_EQ(report.fMissingFound[0], c.missing_found) << c.what;
  }
}

// R's quoted empty first name becomes column1 with no label. "first name" is repaired to
// first_name and keeps the header as its label. An unchanged name has an empty label. Notes count
// columns from 1.
TEST(LoadBareCsv, RenamingsKeepTheHeaderAsLabelAndAreReported) {
  TempDir dir;
  const std::string path = dir.Write("r.csv", "\"\",\"first name\",x\n\"1\",Ann,2\n");
  host::io::LoadReport report;
  auto loaded = host::io::LoadDataset(path, {}, &report);
  ASSERT_TRUE(loaded.ok()) << loaded.status().message();
  const host::Dataset& data = **loaded;
  EXPECT_EQ(data.At(0).fInfo.fName, "column1");
  EXPECT_EQ(data.At(0).fInfo.fLabel, "");
  EXPECT_EQ(data.At(1).fInfo.fName, "first_name");
  EXPECT_EQ(data.At(1).fInfo.fLabel, "first name");
  EXPECT_EQ(data.At(2).fInfo.fLabel, "");
  EXPECT_EQ(report.Notes("r.csv"),
            (std::vector<std::string>{"r.csv: column 1 has no name; it is named column1",
                                      "r.csv: column 2 'first name' is named first_name (the original name is its "
                                      "label)"}));
}

// A spreadsheet's two columns of one name are both read, the second renamed with a note.
TEST(LoadBareCsv, ANameTwiceIsRenamedNotRefused) {
  // Here no x_2 is taken, so the case-insensitive clash of X with x gives X_2, unlike in the
  // RepairNames cases.
  TempDir dir;
  const std::string path = dir.Write("t.csv", "x,y,X\n1,2,3\n");
  host::io::LoadReport report;
  auto loaded = host::io::LoadDataset(path, {}, &report);
  ASSERT_TRUE(loaded.ok()) << loaded.status().message();
  EXPECT_EQ(Cells(**loaded), (std::vector<std::string>{"n", "n", "n", "1", "2", "3"}));
  EXPECT_EQ((*loaded)->At(2).fInfo.fName, "X_2");
  EXPECT_EQ((*loaded)->At(2).fInfo.fLabel, "X");
  EXPECT_EQ(report.Notes("t.csv"),
            std::vector<std::string>{"t.csv: column 3 'X' is named X_2 (the original name is its label)"});
}

// The first load finds both the delimiter and the decimal comma and says each was found. The
// second load states both, so fDecimalComma is still true but only a plain delimiter note is left.
// The reused report shows only the second load's notes.
TEST(LoadBareCsv, NotesSayTheDecimalCommaOnlyWhenFound) {
  TempDir dir;
  const std::string path = dir.Write("d.csv", "a;b\n1,5;2\n");
  host::io::LoadReport report;
  ASSERT_TRUE(host::io::LoadDataset(path, {}, &report).ok());
  EXPECT_TRUE(report.fDecimalComma);
  EXPECT_EQ(report.Notes("d.csv"),
            (std::vector<std::string>{"d.csv: fields are separated by ';' (found from the first lines)",
                                      "d.csv: numbers are written with a decimal comma (found from the first "
                                      "lines; --decimal . reads them otherwise)"}));
  ASSERT_TRUE(host::io::LoadDataset(path, Options(';', true), &report).ok());
  EXPECT_TRUE(report.fDecimalComma);
  EXPECT_EQ(report.Notes("d.csv"), std::vector<std::string>{"d.csv: fields are separated by ';'"});
}

// What the missing-value tokens did that the user may not have meant is said: a text column that
// quotes nothing read its bare tokens as missing, a token given matched nothing. A token that is a
// number is a user-missing code of the numeric columns.
TEST(LoadBareCsv, NotesSayWhatTheMissingTokensDid) {
  // Column a is numeric: -9 keeps its value there and is listed as a user-missing code. Column s
  // quotes none of its texts, so its two bare NA cells are read as missing and noted. Column q
  // quotes its texts, so its bare NA gets no note. The token n.a. matches no cell and is noted.
  TempDir dir;
  const std::string path = dir.Write("m.csv", "a,s,q\n-9,NA,\"x\"\n2,y,NA\n-9,NA,\"z\"\n");
  std::vector<std::string> tokens = {"NA", "-9", "n.a."};
  host::io::LoadReport report;
  auto loaded = host::io::LoadDataset(path, Options(0, false, &tokens), &report);
  ASSERT_TRUE(loaded.ok()) << loaded.status().message();
  EXPECT_EQ((*loaded)->At(0).fInfo.fNumMissing, std::vector<double>{-9.0});
  EXPECT_EQ((*loaded)->At(0).fNumbers[0], -9.0);
  EXPECT_EQ(report.Notes("m.csv"),
            (std::vector<std::string>{"m.csv: column s holds texts, none of them quoted; its 2 cells NA are read as "
                                      "missing (--missing without it keeps them as texts)",
                                      "m.csv: the missing-value token 'n.a.' given by --missing matched no cell"}));
}

// How a column writes its numbers is found from all its cells, not from the first lines only: a
// decimal comma or grouped digits first met far down make the column numbers, read anew, and a
// column that holds texts because of a few cells says which. The same however the file is cut.
TEST(LoadBareCsv, NumberStylesAreFoundFromTheWholeColumn) {
  const auto many = [](const char* header, const char* row, int rows, const std::string& tail) {
    std::string text = std::string(header) + "\n";
    for (int k = 0; k < rows; ++k) text += row + std::string("\n");
    return text + tail;
  };
  struct Case {
    const char* what;
    std::string bytes;
    bool numbers;              // column 1 ends up numeric
    int last_row_offset;       // which row from the end to look at (1: the last)
    std::string value;         // its cell as read
    std::string note;          // the note on column 1, "" none
    bool comma_first = false;  // the first lines showed a decimal comma
  };
  const Case cases[] = {
      {"a decimal comma first seen far down", many("u;r", "1;5", 400, "2;4,5\n"), true, 1, "4.5",
       "d.csv: column r writes its numbers with a decimal comma (first on line 402: '4,5'); they are read as "
       "numbers"},
      {"points that group digits and a decimal comma", many("u;r", "1;54.681", 300, "2;1.234,5\n"), true, 2, "54681.0",
       "d.csv: column r writes its numbers with a decimal comma (first on line 302: '1.234,5'); they are read as "
       "numbers"},
      {"a decimal point rules the comma out", many("u;r", "1;5.5", 300, "2;4,5\n"), false, 1, "4,5",
       "d.csv: column r is read as texts because 1 of its cells is not a number (the first on line 302: '4,5'); "
       "300 are numbers"},
      {"commas grouping digits in quotes", many("u,r", "1,12", 300, "2,\"100,000\"\n3,\"1,234.5\"\n"), true, 2,
       "100000.0",
       "d.csv: column r writes its numbers with commas grouping the digits (first on line 302: '100,000'); they are "
       "read as numbers"},
      {"a few texts among numbers", many("u,r", "1,12", 300, "2,abc\n3,n/a?\n"), false, 1, "n/a?",
       "d.csv: column r is read as texts because 2 of its cells are not a number (the first on line 302: 'abc'); "
       "300 are numbers"},
      {"texts are not noted", many("u,r", "1,abc", 30, "2,12\n"), false, 1, "12", ""},
      {"a point far down in a column of decimal commas", many("u;r", "1;4,5", 300, "2;1.5\n"), false, 1, "1.5",
       "d.csv: column r is read as texts because 1 of its cells is not a number (the first on line 302: '1.5'); "
       "300 are numbers",
       true},
  };
  // Each case is read twice: in parts of 8 MiB, far larger than these files, and in parts of 64
  // bytes with a 1-byte minimum, so the file is cut into many small parts. The cell and the note
  // must be the same both times.
  for (const Case& c : cases) {
    for (const int64_t part_bytes : {int64_t{8} << 20, int64_t{64}}) {
      TempDir dir;
      host::io::TableSpec spec;
      spec.fPath = dir.Write("d.csv", c.bytes);
      // Each header here is "u", then the delimiter, then "r", so the second byte is the
      // delimiter.
      spec.fCsv.fDelimiter = c.bytes[1];
      spec.fCsv.fShownName = "d.csv";
      spec.fCsv.fPartMinBytes = part_bytes == 64 ? 1 : spec.fCsv.fPartMinBytes;
      spec.fCsv.fPartBytes = part_bytes;
      spec.fInferredMissing = host::io::kMissingTokens;
      spec.fFindNumberStyles = true;
      spec.fInferredDecimalComma = c.comma_first;
      host::io::LoadReport report;
      auto loaded = host::io::ReadCsvTable(spec, &report);
      ASSERT_TRUE(loaded.ok()) << c.what << ": " << loaded.status().message();
      const host::Dataset& data = **loaded;
      EXPECT_EQ(data.At(1).fInfo.fWidth == 0, c.numbers) << c.what;
      // Counted from the end: with grouping points read under a decimal comma, offset 2 reaches a
      // "54.681" row, read as 54681.
      EXPECT_EQ(Cell(data, 1, static_cast<int>(data.CaseCount()) - c.last_row_offset), c.value) << c.what;
      std::vector<std::string> notes = report.Notes("d.csv");
      // Only notes that name column r are compared, so notes on the delimiter or on column u do
      // not affect the result.
      notes.erase(std::remove_if(notes.begin(), notes.end(),
                                 [](const std::string& note) { return note.find("column r") == std::string::npos; }),
                  notes.end());
      EXPECT_EQ(notes, c.note.empty() ? std::vector<std::string>() : std::vector<std::string>{c.note})
          << c.what << ", parts of " << part_bytes;
    }
  }
}

// The line a spreadsheet writes before the header is said, and messages count it as line 1.
TEST(LoadBareCsv, ASepLineIsNotedAndCountedInLineNumbers) {
  TempDir dir;
  const std::string path = dir.Write("s.csv", "sep=;\na;b\n1;2\n3;4;5\n");
  host::io::LoadReport report;
  ASSERT_TRUE(host::io::LoadDataset(path, {}, &report).ok());
  ASSERT_EQ(report.fRowProblems.Listed().size(), 1U);
  EXPECT_EQ(report.fRowProblems.Listed()[0].fLine, 4);
  host::io::LoadOptions strict;
  strict.fStrict = true;
  auto loaded = host::io::LoadDataset(path, strict, &report);
  ASSERT_FALSE(loaded.ok());
  EXPECT_EQ(loaded.status().message(), path + ":4:5: row has more than 2 fields, expected 2");
  const std::string fine = dir.Write("f.csv", "sep=;\na;b\n1;2\n");
  ASSERT_TRUE(host::io::LoadDataset(fine, {}, &report).ok());
  EXPECT_EQ(report.Notes("f.csv"),
            std::vector<std::string>{"f.csv: its first line, sep=;, names the delimiter and is not read as data"});
  const std::string given = dir.Write("g.csv", "sep=;\na|b\n1|2\n");
  ASSERT_TRUE(host::io::LoadDataset(given, Options('|', false), &report).ok());
  EXPECT_EQ(report.Notes("g.csv"),
            std::vector<std::string>{"g.csv: its first line, sep=;, names the delimiter and is "
                                     "not read as data (fields are separated by '|', as given)"});
}

// The byte count keeps the zero bytes of the UTF-16LE text. The encoding note comes before the
// delimiter note.
TEST(LoadBareCsv, NotesSayTheDelimiterAndTheEncoding) {
  TempDir dir;
  const std::string path = dir.Write("d.csv", std::string("\xFF\xFE"
                                                          "a\0;\0b\0\n\0",
                                                          10));
  host::io::LoadReport report;
  ASSERT_TRUE(host::io::LoadDataset(path, {}, &report).ok());
  EXPECT_EQ(report.Notes("d.csv"), (std::vector<std::string>{"d.csv: the text was read as UTF-16LE",
                                                             "d.csv: fields are separated by ';' (found from the "
                                                             "first lines)"}));
}

// A large file is read in two halves; the tokens met in either half are reported.
TEST(LoadBareCsv, TwoHalvesReportTheTokensOfBoth) {
  // Rows whose index ends in 3 are NA, so row 3 is missing while row 1999 holds 1999. With
  // fPartMinBytes at 1 the file may be split. The tokens found in column x are merged in the order
  // first met, NA before the final #N/A.
  TempDir dir;
  std::string text = "x;y\n";
  for (int row = 0; row < 2000; ++row) text += row % 10 == 3 ? "NA;a\n" : std::to_string(row) + ";b\n";
  text += "#N/A;c\n";  // met in the second half only
  host::io::TableSpec spec;
  spec.fPath = dir.Write("big.csv", text);
  spec.fCsv.fDelimiter = ';';
  spec.fCsv.fPartMinBytes = 1;
  spec.fInferredMissing = host::io::kMissingTokens;
  host::io::LoadReport report;
  auto loaded = host::io::ReadCsvTable(spec, &report);
  ASSERT_TRUE(loaded.ok()) << loaded.status().message();
  const host::Dataset& data = **loaded;
  ASSERT_EQ(data.CaseCount(), 2001);
  EXPECT_EQ(data.At(0).fInfo.fWidth, 0);
  EXPECT_EQ(data.At(0).fNumbers[3], kSysmis);
  EXPECT_EQ(data.At(0).fNumbers[1999], 1999.0);
  EXPECT_EQ(data.At(0).fNumbers[2000], kSysmis);
  EXPECT_EQ(report.fMissingFound[0], (std::vector<std::string>{"NA", "#N/A"}));
}

}  // namespace
