/*
 * Tests CsvReader by writing text to temporary files and reading it back. ReadAll sets the buffer
 * size and then drives the reader through Open, Next, FieldCount and Field, and finally takes the
 * status message. Table cases are checked against fixed expected records and against libcsv, at
 * one large buffer and several small ones. The other tests cover dialect options, a byte order
 * mark, buffer growth, field positions, line:column error messages, a missing file, the record
 * estimate, and fields past the expected count.
 */
#include "host/io/CsvReader.h"

#include <csv.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/TempDir.h"

namespace {

using Records = std::vector<std::vector<std::string>>;

// options is taken by value, so the buffer size set here never reaches the caller's copy.
Records ReadAll(const std::string& path, std::size_t buffer_size, std::string* error = nullptr,
                host::io::CsvOptions options = {}) {
  options.fBufferSize = buffer_size;
  host::io::CsvReader reader(path, options);
  Records records;
  // A failed Open returns no records and leaves *error as the caller set it.
  if (!reader.Open().ok()) return records;
  while (reader.Next()) {
    records.emplace_back();
    for (int i = 0; i < reader.FieldCount(); ++i) records.back().emplace_back(reader.Field(i));
  }
  // The status is read only after Next returns false. An empty message marks a clean end, and
  // every success case here expects exactly that.
  if (error != nullptr) *error = reader.status().message();
  return records;
}

// libcsv, the reference: RFC 4180 with spaces kept, empty lines skipped.
Records ReadWithLibcsv(const std::string& text) {
  // Fields gather in row, and each row end moves row into records.
  struct Sink {
    Records records;
    std::vector<std::string> row;
  } sink;
  csv_parser parser;
  csv_init(&parser, CSV_STRICT_FINI);
  // The space function returns 0 for every byte, so libcsv trims nothing and matches the "spaces
  // kept" case.
  csv_set_space_func(&parser, [](unsigned char) { return 0; });
  auto on_field = [](void* data, std::size_t size, void* user) {
    static_cast<Sink*>(user)->row.emplace_back(static_cast<const char*>(data), size);
  };
  auto on_row = [](int, void* user) {
    auto* s = static_cast<Sink*>(user);
    // The row is cleared after the move because a moved-from vector is left in an unspecified
    // state.
    s->records.push_back(std::move(s->row));
    s->row.clear();
  };
  csv_parse(&parser, text.data(), text.size(), on_field, on_row, &sink);
  // csv_fini flushes the last field and row when the text has no final line end.
  csv_fini(&parser, on_field, on_row, &sink);
  csv_free(&parser);
  return sink.records;
}

struct TokenCase {
  const char* fName;
  std::string fText;
  Records fExpected;
};

// Each fExpected must be what both libcsv and CsvReader produce.
const TokenCase kTokenCases[] = {
    {"plain", "a,b\n1,2\n", {{"a", "b"}, {"1", "2"}}},
    {"no final line end", "a,b\n1,2", {{"a", "b"}, {"1", "2"}}},
    {"crlf", "a,b\r\n1,2\r\n", {{"a", "b"}, {"1", "2"}}},
    {"quoted comma", "a,b\n\"x,y\",2\n", {{"a", "b"}, {"x,y", "2"}}},
    {"doubled quotes", "a\n\"say \"\"hi\"\"\"\n", {{"a"}, {"say \"hi\""}}},
    {"line break in quotes", "a,b\n\"one\ntwo\",3\n", {{"a", "b"}, {"one\ntwo", "3"}}},
    {"crlf in quotes kept", "a,b\r\n\"one\r\ntwo\",3\r\n", {{"a", "b"}, {"one\r\ntwo", "3"}}},
    {"empty fields", ",,\n", {{"", "", ""}}},
    {"trailing delimiter", "a,b,\n", {{"a", "b", ""}}},
    {"quoted empty", "\"\",x\n", {{"", "x"}}},
    {"blank lines skipped", "a\n\n\r\nb\n", {{"a"}, {"b"}}},
    {"spaces kept", " a , b \n", {{" a ", " b "}}},
    {"quote inside unquoted field", "5'11\",x\n", {{"5'11\"", "x"}}},
    {"utf8", "naïve,日本\n", {{"naïve", "日本"}}},
};

class CsvTokenTest : public ::testing::TestWithParam<TokenCase> {};

TEST_P(CsvTokenTest, MatchesExpectedAndLibcsvAtEveryBufferSize) {
  const TokenCase& c = GetParam();
  TempDir dir;
  const std::string path = dir.Write("t.csv", c.fText);
  // The table is checked against the reference first, so a bad table entry shows apart from a
  // reader fault.
  EXPECT_EQ(ReadWithLibcsv(c.fText), c.fExpected) << "reference disagrees with the table";
  // Small buffers make records straddle refills at every possible place.
  for (std::size_t size : {std::size_t{1} << 20, std::size_t{16}, std::size_t{17}, std::size_t{19}}) {
    std::string error;
    // Sizes of 16, 17 and 19 shift every refill boundary by one or three bytes against the same
    // text.
    EXPECT_EQ(ReadAll(path, size, &error), c.fExpected) << "buffer " << size;
    EXPECT_EQ(error, "");
  }
}

// gtest names may hold only letters, digits and underscores, so "no final line end" becomes
// "no_final_line_end".
INSTANTIATE_TEST_SUITE_P(Table, CsvTokenTest, ::testing::ValuesIn(kTokenCases), [](const auto& info) {
  std::string name = info.param.fName;
  for (char& ch : name) {
    // The byte is cast to unsigned char before std::isalnum, which takes only unsigned-char values
    // or EOF.
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  }
  return name;
});

// A data package's dialect: another quote character, comment lines, blanks after delimiters.
TEST(CsvReader, DialectsOfDataPackagesAtEveryBufferSize) {
  // Cases without comment lines pass '\0' as the comment character.
  struct Case {
    const char* what;
    char quote;
    char comment;
    bool skip_space;
    std::string text;
    Records expected;
  } const cases[] = {
      {"single quotes",
       '\'',
       '\0',
       false,
       "a,b\n'x,y',\"z\"\n'it''s',2\n",
       {{"a", "b"}, {"x,y", "\"z\""}, {"it's", "2"}}},
      {"comment lines anywhere",
       '"',
       '#',
       false,
       "# made by hand\na,b\n#1,2\n3,#4\r\n# last",
       {{"a", "b"}, {"3", "#4"}}},
      {"a comment char inside a quoted field is text", '"', '#', false, "a\n\"x\n# y\"\n", {{"a"}, {"x\n# y"}}},
      {"CRLF comment lines", '"', ';', false, ";c\r\n;d\r\na\r\n1\r\n", {{"a"}, {"1"}}},
      {"blanks after delimiters",
       '"',
       '\0',
       true,
       "a, b,  \"c, d\"\n 1,   ,x \n",
       {{"a", "b", "c, d"}, {"1", "", "x "}}},
  };
  // In the comment case, only a line starting with '#' is dropped: "3,#4" keeps "#4", and the
  // unterminated "# last" is dropped too.
  for (const Case& c : cases) {
    TempDir dir;
    const std::string path = dir.Write("t.csv", c.text);
    host::io::CsvOptions options;
    options.fQuote = c.quote;
    options.fComment = c.comment;
    options.fSkipInitialSpace = c.skip_space;
    for (std::size_t size : {std::size_t{1} << 20, std::size_t{16}, std::size_t{17}, std::size_t{19}}) {
      std::string error;
      EXPECT_EQ(ReadAll(path, size, &error, options), c.expected) << c.what << ", buffer " << size;
      EXPECT_EQ(error, "") << c.what;
    }
  }
}

// The three leading bytes must not become part of the first header name "id".
TEST(CsvReader, SkipsByteOrderMark) {
  TempDir dir;
  const std::string path = dir.Write("t.csv",
                                     "\xEF\xBB\xBF"
                                     "id,x\n1,2\n");
  EXPECT_EQ(ReadAll(path, 1 << 20), (Records{{"id", "x"}, {"1", "2"}}));
}

TEST(CsvReader, LongRecordGrowsTheBuffer) {
  TempDir dir;
  const std::string big(5000, 'z');
  // Each 5000-byte field, one quoted and one plain, is far longer than the 16-byte buffer, so the
  // buffer has to grow.
  const std::string path = dir.Write("t.csv", "a,b\n\"" + big + "\"," + big + "\n");
  EXPECT_EQ(ReadAll(path, 16), (Records{{"a", "b"}, {big, big}}));
}

TEST(CsvReader, FieldPositionsCountLinesInsideQuotesAndCharacters) {
  TempDir dir;
  // Line 2 holds a quoted field that runs onto line 3; the fields after it are on line 3.
  const std::string path = dir.Write("t.csv", "a,b,c\r\n\"x\ny\",é,z\n\n1,2,3\n");
  // Default options are used, so the whole file fits in one buffer.
  host::io::CsvReader reader(path);
  ASSERT_TRUE(reader.Open().ok());
  ASSERT_TRUE(reader.Next());
  ASSERT_TRUE(reader.Next());
  EXPECT_EQ(reader.FieldPosition(0).fLine, 2);
  EXPECT_EQ(reader.FieldPosition(0).fColumn, 1);
  EXPECT_EQ(reader.FieldPosition(1).fLine, 3);
  EXPECT_EQ(reader.FieldPosition(1).fColumn, 4);
  EXPECT_EQ(reader.FieldPosition(2).fColumn, 6);  // 'é' is one character of two bytes
  ASSERT_TRUE(reader.Next());
  EXPECT_EQ(reader.FieldPosition(2).fLine, 5);  // after the blank line 4
  // In "1,2,3" the third field starts at column 5.
  EXPECT_EQ(reader.FieldPosition(2).fColumn, 5);
  // After the header and two data records, the third Next gives RecordNumber 2.
  EXPECT_EQ(reader.RecordNumber(), 2);
}

struct ErrorCase {
  std::string fText;
  std::string fMessage;  // after "<path>:"
};

// In "1,\"open" the opening quote is at column 3. In "\"x\"y" the stray 'y' is at column 4.
TEST(CsvReader, MalformedQuotingIsReportedWhereItStarts) {
  const ErrorCase cases[] = {
      {"a,b\n1,\"open\n2,3\n", "2:3: unterminated quoted field (the closing quote is missing)"},
      {"a,b\n\"x\"y,2\n", "2:4: unexpected 'y' after the closing quote of a field"},
      // Bytes that are no character: at most four shown, however much of the file is read.
      {"a,b\n\"x\"" + std::string(40, '\xa6') + ",2\n",
       "2:4: unexpected '\\xa6\\xa6\\xa6\\xa6' after the closing quote of a field"},
  };
  for (const ErrorCase& c : cases) {
    TempDir dir;
    const std::string path = dir.Write("t.csv", c.fText);
    // The 16-byte buffer makes the reader refill before it reaches the bad bytes, yet the message
    // must not change.
    for (std::size_t size : {std::size_t{1} << 20, std::size_t{16}}) {
      std::string error;
      ReadAll(path, size, &error);
      EXPECT_EQ(error, path + ":" + c.fMessage) << c.fText;
    }
  }
}

TEST(CsvReader, MissingFileIsAnIoError) {
  host::io::CsvReader reader("/nonexistent/x.csv");
  const host::Status status = reader.Open();
  EXPECT_EQ(status.code(), host::StatusCode::kIoError);
  // The message joins the path, "cannot open" and the system's error text.
  EXPECT_EQ(status.message(), "/nonexistent/x.csv: cannot open: No such file or directory");
}

// The text is 6004 bytes. Its first 64 bytes hold the header and exactly ten rows, and the partial
// estimate must fall between 1001 and 1300.
TEST(CsvReader, EstimateRecordsFromTheFirstBuffer) {
  TempDir dir;
  std::string text = "a,b\n";
  for (int i = 0; i < 1000; ++i) text += "12,34\n";
  const std::string path = dir.Write("t.csv", text);
  {
    host::io::CsvReader whole(path);  // the file fits the buffer: the line ends, exactly
    ASSERT_TRUE(whole.Open().ok());
    EXPECT_EQ(whole.EstimateRecords(), 1002);
  }
  host::io::CsvOptions options;
  options.fBufferSize = 64;  // the first 64 bytes stand for the rest of the file
  host::io::CsvReader part(path, options);
  ASSERT_TRUE(part.Open().ok());
  const int64_t estimate = part.EstimateRecords();
  EXPECT_GE(estimate, 1001);
  EXPECT_LE(estimate, 1300);
}

}  // namespace

namespace {

// Past the fields a record should have, a reader that reads on counts the fields and keeps the
// first of them: a wide ragged row reads like a good one, at every buffer size, doubled quotes
// among the extra fields too; the most fields any record may have still stops it.
TEST(CsvReader, FieldsPastTheExpectedAreCountedNotKept) {
  TempDir dir;
  // The first data record has five fields. Field 2 starts at byte 9, after "a," and the six bytes
  // of "b""c" and its comma.
  const std::string path = dir.Write("t.csv", "a,\"b\"\"c\",x,\"y\"\"\",z\n1,2\n1,2,3,4,5,6\n");
  for (const std::size_t size : {std::size_t{1} << 20, std::size_t{16}}) {
    host::io::CsvOptions options;
    options.fBufferSize = size;
    host::io::CsvReader reader(path, options);
    ASSERT_TRUE(reader.Open().ok());
    // Two fields are expected, but refuse_more=false lets the reader count the extra ones instead
    // of failing.
    reader.ExpectFields(2, /*refuse_more=*/false);
    ASSERT_TRUE(reader.Next());
    EXPECT_EQ(reader.FieldCount(), 5);
    EXPECT_EQ(reader.Field(1), "b\"c");
    EXPECT_EQ(reader.Field(2), "x");
    // RestOfRecord returns the raw text from field 2 on, with the doubled quotes left undecoded.
    EXPECT_EQ(reader.RestOfRecord(2), "x,\"y\"\"\",z");
    EXPECT_EQ(reader.FieldOffset(2), 9);
    ASSERT_TRUE(reader.Next());
    EXPECT_EQ(reader.FieldCount(), 2);
    EXPECT_EQ(reader.Field(1), "2");

    // Five fields are allowed: the first record has exactly five and passes, while "1,2,3,4,5,6"
    // fails at its sixth field, column 11.
    options.fMaxFields = 5;
    host::io::CsvReader limited(path, options);
    ASSERT_TRUE(limited.Open().ok());
    limited.ExpectFields(2, /*refuse_more=*/false);
    EXPECT_TRUE(limited.Next());
    EXPECT_TRUE(limited.Next());
    EXPECT_FALSE(limited.Next());
    EXPECT_EQ(limited.status().message(), path + ":3:11: row has more than 5 fields (the most this program reads)");
  }
}

}  // namespace
