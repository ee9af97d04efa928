/*
 * Checks that ApplyCsvReadFlags turns CSV reading flags into load options or rejects them with an
 * exact message. A table of cases covers the delimiter, the decimal mark, the thousands separator
 * and the encoding. For each case the status message, empty when accepted, is compared, and only
 * accepted cases go on to check the delimiter and decimal-comma choice. A final case checks that
 * an encoding name and missing-value tokens reach the options.
 */
#include "app/CsvReadFlags.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(CsvReadFlags, CheckedIntoLoadOptions) {
  struct Case {
    const char* what;
    app::CsvReadFlags flags;
    std::string error;  // "" accepted
    // 0 where no delimiter is set, as in the first case, which leaves it to detection.
    char delimiter;
    bool decimalComma;
  };
  // Rejected cases expect exact messages. These include a line end shown as an escape and a
  // 300-byte text cut to 200 bytes plus its length. A thousands separator can also imply a decimal
  // comma, or clash with the decimal mark or the delimiter.
  const Case cases[] = {
      {"nothing given: detected, point", {}, "", 0, false},
      {"semicolon", {";", "", {}, false, ""}, "", ';', false},
      {"tab by name", {"tab", "", {}, false, ""}, "", '\t', false},
      {"decimal comma", {";", ",", {}, false, ""}, "", ';', true},
      {"two characters",
       {";;", "", {}, false, ""},
       "--delimiter: ';;' is not a delimiter (one character other than a quote or a line end, or 'tab')",
       0,
       false},
      {"a quote",
       {"\"", "", {}, false, ""},
       "--delimiter: '\"' is not a delimiter (one character other than a quote or a line end, or 'tab')",
       0,
       false},
      {"decimal mark", {"", "x", {}, false, ""}, "--decimal: 'x' is not a decimal mark ('.' or ',')", 0, false},
      {"comma twice",
       {",", ",", {}, false, ""},
       "--decimal ,: the delimiter is a comma too; give another --delimiter",
       0,
       false},
      {"point twice",
       {".", ".", {}, false, ""},
       "--decimal .: the delimiter is a point too; give another --delimiter",
       0,
       false},
      {"an empty delimiter, given",
       {"", "", {}, false, "", true},
       "--delimiter: '' is not a delimiter (one character other than a quote or a line end, or 'tab')",
       0,
       false},
      {"a line end, shown escaped",
       {"\n", "", {}, false, ""},
       "--delimiter: '\\x0a' is not a delimiter (one character other than a quote or a line end, or 'tab')",
       0,
       false},
      {"a long text, cut",
       {std::string(300, ';'), "", {}, false, ""},
       "--delimiter: '" + std::string(200, ';') +
           "... (300 bytes)' is not a delimiter (one character other than a quote or a line end, or 'tab')",
       0,
       false},
      {"points grouping digits: a decimal comma", {";", "", {}, false, "", false, "."}, "", ';', true},
      {"commas grouping digits: a decimal point", {"", "", {}, false, "", false, ","}, "", 0, false},
      {"a blank groups digits", {";", ",", {}, false, "", false, " "}, "", ';', true},
      {"groups and decimals by one char",
       {";", ",", {}, false, "", false, ","},
       "--thousands ,: that is the decimal mark; give --decimal .",
       0,
       false},
      {"groups by the delimiter",
       {";", "", {}, false, "", false, ";"},
       "--thousands ;: the delimiter is that character too; give another --delimiter",
       0,
       false},
      {"a digit cannot group",
       {"", "", {}, false, "", false, "0"},
       "--thousands: '0' cannot group digits (one character other than a digit, a sign, a quote or a line end)",
       0,
       false},
      {"encoding",
       {"", "", {}, false, "cp1252"},
       "--encoding: 'cp1252' is not supported (utf-8 or latin1; UTF-16 is found by its byte-order mark)",
       0,
       false},
  };
  for (const Case& c : cases) {
    host::io::LoadOptions options;
    const host::Status status = app::ApplyCsvReadFlags(c.flags, options);
    // Comparing the message text rather than only ok() pins each error's wording, and an
    // unexpected success shows up as an empty message.
    EXPECT_EQ(status.ok() ? std::string() : status.message(), c.error) << c.what;
    if (!status.ok()) continue;
    EXPECT_EQ(options.fDelimiter, c.delimiter) << c.what;
    EXPECT_EQ(options.fDecimalComma, c.decimalComma) << c.what;
  }
  app::CsvReadFlags latin;
  // A spelling other than the names in the encoding message; it is expected to map to kLatin1.
  latin.fEncoding = "ISO-8859-1";
  latin.fMissing = {"-", "?"};
  // fMissingGiven is set alongside fMissing, and the tokens are expected to come through unchanged
  // and in order.
  latin.fMissingGiven = true;
  host::io::LoadOptions options;
  ASSERT_TRUE(app::ApplyCsvReadFlags(latin, options).ok());
  EXPECT_EQ(options.fEncoding, host::io::TextEncoding::kLatin1);
  EXPECT_EQ(options.fMissingTokens, (std::vector<std::string>{"-", "?"}));
}

}  // namespace
