/*
 * Checks the value readers and writers in CsvValues against fixed expectations. ParseShortDecimal
 * must match std::from_chars bit for bit. ParseNumber must accept or refuse each text as listed.
 * PlainNumberText must rewrite styled numbers into plain text. ParseWithPattern and
 * UnreadDirective handle strptime-like patterns, and the ISO readers for dates, date-times and
 * times are checked together with their writers. The pattern test takes its expected seconds from
 * the ISO readers, so it depends on those readers being right, which the last test checks.
 */
#include "host/io/CsvValues.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cstring>
#include <random>
#include <string>

namespace {

// The short-decimal path must give exactly what from_chars gives, bit for bit.
TEST(CsvValues, ShortDecimalsAgreeWithFromChars) {
  // Fixed cases cover a signed zero, a trailing point ("1."), a leading point (".5"), fifteen
  // digits, and decimals such as 0.1 that binary cannot hold exactly.
  const char* fixed[] = {"0",
                         "-0",
                         "1",
                         "12.5",
                         "-0.001",
                         "999999999999999",
                         "0.1",
                         "0.30000000000000",
                         "1.",
                         ".5",
                         "123456.789012",
                         "-99999.9999999999"};
  std::mt19937_64 random(20240917);  // fixed seed: the same numbers every run
  std::vector<std::string> texts(std::begin(fixed), std::end(fixed));
  // 200000 random texts, each with 1 to 15 digits, an optional minus sign and at most one point,
  // all in the short form the fast path is meant to take.
  for (int n = 0; n < 200000; ++n) {
    // random() % 15 lies in 0..14, so a text has 1 to 15 digits; a draw of 14 gives 15 digits.
    const int digits = 1 + static_cast<int>(random() % 15);
    // Each random() draw comes in a fixed order, so with the fixed seed the sequence of texts is
    // the same on every run.
    std::string text = random() % 2 ? "-" : "";
    // point lies in 0..digits, and a point is only inserted before digit d with 0 < d < digits, so
    // 0 and digits give no point; digits 3 with point 2 gives a text shaped like "12.3".
    const int point = static_cast<int>(random() % (digits + 1));
    for (int d = 0; d < digits; ++d) {
      if (d == point && d > 0) text += '.';
      text += static_cast<char>('0' + random() % 10);
    }
    texts.push_back(text);
  }
  for (const std::string& text : texts) {
    double fast = 0;
    // Every generated text is in the short form, so a false return from the fast path fails the
    // test at once.
    ASSERT_TRUE(host::io::ParseShortDecimal(text, fast)) << text;
    double reference = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), reference);
    // from_chars has to consume the whole text; otherwise the reference would describe a prefix
    // and not the same number.
    ASSERT_EQ(result.ptr, text.data() + text.size()) << text;
    // The bits are compared instead of using ==, because == treats -0.0 and 0.0 as equal and "-0"
    // must give a negative zero.
    ASSERT_EQ(std::memcmp(&fast, &reference, sizeof fast), 0) << text << " " << fast << " " << reference;
  }
}

// An exponent, a leading '+' (which std::from_chars itself refuses) and 19 digits are accepted;
// lone signs, doubled signs, nan, inf, an overflowing exponent, a decimal comma, hex and trailing
// letters are refused.
TEST(CsvValues, NumbersOutsideTheShortPathStillRead) {
  struct Case {
    const char* fText;
    bool fOk;
    double fValue;
  };
  const Case cases[] = {
      {"1e3", true, 1000}, {"+3", true, 3},   {"1234567890123456789", true, 1234567890123456789.0},
      {"-", false, 0},     {".", false, 0},   {"++3", false, 0},
      {"+-3", false, 0},   {"nan", false, 0}, {"inf", false, 0},
      {"1e999", false, 0}, {"1,5", false, 0}, {"0x10", false, 0},
      {"", false, 0},      {"12a", false, 0},
  };
  for (const Case& c : cases) {
    double value = 0;
    EXPECT_EQ(host::io::ParseNumber(c.fText, value), c.fOk) << c.fText;
    // The value is checked only on success; the test makes no claim about what a refused text
    // leaves in value.
    if (c.fOk) {
      EXPECT_EQ(value, c.fValue) << c.fText;
    }
  }
}

// Numbers written with a decimal comma, group chars or text around them, as plain numbers; "x"
// for a text that cannot be a number so written.
TEST(CsvValues, StyledNumbersAsPlainNumbers) {
  using host::io::NumberStyle;
  // Going by the cases, the three fields are: decimal comma or not, the group char ('\0' for
  // none), and whether the number must stand bare with no text around it.
  const NumberStyle comma{true, '\0', true};
  const NumberStyle comma_points{true, '.', true};
  const NumberStyle point_commas{false, ',', true};
  const NumberStyle spaces{false, ' ', true};
  const NumberStyle not_bare{false, '\0', false};
  const NumberStyle not_bare_commas{false, ',', false};
  // plain is the expected output text, and "x" marks a refusal. grouped says whether a group char
  // was removed: "1234,5" under comma_points has none, so it is false.
  struct Case {
    const char* what;
    const char* text;
    NumberStyle style;
    const char* plain;
    bool grouped;
  } const cases[] = {
      {"decimal comma", " -1,5 ", comma, "-1.5", false},
      {"a point under a decimal comma", "1.5", comma, "x", false},
      {"grouped by points", "1.234.567,25", comma_points, "1234567.25", true},
      {"grouped, no decimals", "-1.234", comma_points, "-1234", true},
      {"not grouped at all", "1234,5", comma_points, "1234.5", false},
      {"a first group of four", "1234.567", comma_points, "x", false},
      {"a later group of two", "1.23,4", comma_points, "x", false},
      {"a later group of four", "12.3456", comma_points, "x", false},
      {"a group char first", ".123,4", comma_points, "x", false},
      {"two group chars in a row", "1..234", comma_points, "x", false},
      {"a group char after the decimal mark", "1,234.5", comma_points, "x", false},
      {"a date is no number", "12.03.2024", comma_points, "x", false},
      {"grouped by commas", "+12,345.5", point_commas, "+12345.5", true},
      {"grouped by commas, exponent", "1,000e3", point_commas, "1000e3", true},
      {"grouped by spaces", "1 000 000", spaces, "1000000", true},
      {"currency and percent", "$ 1200.50", not_bare, "1200.50", false},
      {"percent", "-95 %", not_bare, "-95", false},
      {"currency and groups", "EUR 1,234", not_bare_commas, "1234", true},
      {"no digit in it", "n/a", not_bare, "x", false},
      {"blank", "  ", comma_points, "", false},
      {"too long", "1,00000000000000000000000000000000000000000000000000000000000000000000", comma, "x", false},
  };
  // Taken together, the cases give these rules for groups. The first group has one to three digits
  // and every later group exactly three. A group char may not come first, twice in a row, or after
  // the decimal mark, which is how "12.03.2024" is refused.
  for (const Case& c : cases) {
    // The buffer holds kMaxStyledNumber chars; the "too long" case shows that a longer text is
    // refused rather than written past the end.
    char buffer[host::io::kMaxStyledNumber];
    bool grouped = false;
    // grouped is reset to false before each call, so a refused text has to leave it false as well.
    EXPECT_EQ(host::io::PlainNumberText(c.text, c.style, buffer, &grouped), c.plain) << c.what;
    EXPECT_EQ(grouped, c.grouped) << c.what;
  }
}

// Dates and times written by a strptime pattern; seconds as the ISO readers give them.
TEST(CsvValues, DatesAndTimesByPattern) {
  // time_of_day asks for the text to be read as a time of day, and it also decides which ISO
  // reader supplies the expected value.
  struct Case {
    const char* pattern;
    const char* text;
    bool time_of_day;
    const char* iso;  // what the same value reads as in ISO form; nullptr: no value
  } const cases[] = {
      {"%d.%m.%Y", "13.12.2026", false, "2026-12-13"},
      {"%d.%m.%Y", "1.2.2026", false, "2026-02-01"},
      {"%m/%d/%y", "2/29/24", false, "2024-02-29"},
      {"%m/%d/%y", "2/29/23", false, nullptr},
      {"%m/%d/%y", "12/31/69", false, "1969-12-31"},
      {"%d.%m.%Y", "32.01.2026", false, nullptr},
      {"%d.%m.%Y", "13.12.26", false, nullptr},
      {"%d.%m.%Y", "13.12.2026 ", false, nullptr},
      {"%d.%m.%Y", "13-12-2026", false, nullptr},
      {"%Y%m%d", "20261213", false, "2026-12-13"},
      {"%d/%m/%Y %H:%M", "13/12/2026 09:05", false, "2026-12-13T09:05:00Z"},
      {"%Y-%m-%dT%H:%M:%S.%fZ", "2026-12-13T23:59:59.25Z", false, "2026-12-13T23:59:59.25Z"},
      {"%d.%m.%Y %H:%M", "13.12.2026 24:00", false, nullptr},
      {"%H.%M", "7.30", true, "07:30:00"},
      {"%H:%M:%S", "23:59:60", true, nullptr},
      {"100%% at %H", "100% at 5", true, "05:00:00"},
  };
  // From the cases: %d and %m take one or two digits, %y 69 maps to 1969, %Y needs four digits,
  // trailing blanks and other separators are refused, 24:00 and second 60 are refused, and %%
  // matches a literal percent sign.
  for (const Case& c : cases) {
    double seconds = 0;
    const bool read = host::io::ParseWithPattern(c.text, c.pattern, c.time_of_day, seconds);
    EXPECT_EQ(read, c.iso != nullptr) << c.pattern << " " << c.text;
    if (!read || c.iso == nullptr) continue;
    double expected = 0;
    const std::string_view iso = c.iso;
    // The expected value is chosen by shape: a time of day goes to ParseTime, a 10-char text such
    // as "2026-12-13" to ParseDate, and anything longer to ParseDateTime.
    ASSERT_TRUE(c.time_of_day      ? host::io::ParseTime(iso, expected)
                : iso.size() == 10 ? host::io::ParseDate(iso, expected)
                                   : host::io::ParseDateTime(iso, expected))
        << c.iso;
    EXPECT_EQ(seconds, expected) << c.pattern << " " << c.text;
  }
  // UnreadDirective returns a directive the pattern reader cannot handle, or empty when it handles
  // them all; "%Y-%" shows that a lone trailing percent comes back as "%".
  EXPECT_EQ(host::io::UnreadDirective("%d.%m.%Y %H:%M:%S.%f %%"), "");
  EXPECT_EQ(host::io::UnreadDirective("%d %b %Y"), "%b");
  EXPECT_EQ(host::io::UnreadDirective("%Y-%"), "%");
}

// Each text is read to seconds since 1970-01-01 and written back; it must come back unchanged, or
// as the fWritten form where one is given.
TEST(CsvValues, DatesAndTimesBothWays) {
  struct Case {
    const char* fText;
    double fSeconds;
    const char* fWritten;  // null: as read
  };
  // 2000-02-29 is 10957 days (1970 to 1999) plus 59 days, which is 11016 days; 11016 × 86400 =
  // 951782400. 1900 is not a leap year, so 1900-03-01 lands right after 02-28.
  const Case dates[] = {
      {"1970-01-01", 0, nullptr}, {"2000-02-29", 951782400, nullptr}, {"1900-03-01", -2203891200.0, nullptr}};
  for (const Case& c : dates) {
    double seconds = 0;
    ASSERT_TRUE(host::io::ParseDate(c.fText, seconds)) << c.fText;
    EXPECT_EQ(seconds, c.fSeconds) << c.fText;
    EXPECT_EQ(host::io::DateText(seconds), c.fText);
  }
  // Four spellings of the instant 1700000000 (a Z suffix, a space separator, a +02:00 offset and a
  // -0500 offset) all convert to UTC and are written back in the T…Z form.
  const Case datetimes[] = {
      {"2023-11-14T22:13:20Z", 1700000000, nullptr},
      {"2023-11-14 22:13:20", 1700000000, "2023-11-14T22:13:20Z"},
      {"2023-11-15T00:13:20+02:00", 1700000000, "2023-11-14T22:13:20Z"},
      {"2023-11-14T17:13:20-0500", 1700000000, "2023-11-14T22:13:20Z"},
      {"1969-12-31T23:59:59.5Z", -0.5, nullptr},
  };
  for (const Case& c : datetimes) {
    double seconds = 0;
    ASSERT_TRUE(host::io::ParseDateTime(c.fText, seconds)) << c.fText;
    EXPECT_EQ(seconds, c.fSeconds) << c.fText;
    EXPECT_EQ(host::io::DateTimeText(seconds), c.fWritten ? c.fWritten : c.fText);
  }
  // A zone makes a time of day, converted to UTC as a date-time's is and kept within the day.
  const Case times[] = {{"00:00:00", 0, nullptr},
                        {"23:59:59.25", 86399.25, nullptr},
                        {"25:00:00", 90000, nullptr},
                        {"-00:01:01", -61, nullptr},
                        {"06:00:00Z", 21600, "06:00:00"},
                        {"06:00:00+01:00", 18000, "05:00:00"},
                        {"06:00:00-0130", 27000, "07:30:00"},
                        {"00:30:00+01:00", 84600, "23:30:00"},
                        {"23:30:00.5-01:00", 1800.5, "00:30:00.5"}};
  // Without a zone a time may go past 24 hours or below zero. With a zone it wraps into the day:
  // 00:30+01:00 is 1800 − 3600 = −1800, plus 86400 gives 84600, which is 23:30. Likewise
  // 23:30:00.5−01:00 is 88200.5 − 86400 = 1800.5.
  for (const Case& c : times) {
    double seconds = 0;
    ASSERT_TRUE(host::io::ParseTime(c.fText, seconds)) << c.fText;
    EXPECT_EQ(seconds, c.fSeconds) << c.fText;
    EXPECT_EQ(host::io::TimeText(seconds), c.fWritten ? c.fWritten : c.fText);
  }
  // Refused: Feb 29 in a non-leap year, month 13, a one-digit month, digits without dashes, and
  // trailing text.
  const char* bad[] = {"2023-02-29", "2023-13-01", "2023-1-01", "20230101", "2023-01-01x"};
  for (const char* text : bad) {
    double seconds = 0;
    EXPECT_FALSE(host::io::ParseDate(text, seconds)) << text;
  }
  // A date-time needs a time part with seconds, an hour below 24, and an offset with two hour
  // digits.
  const char* bad_datetimes[] = {"2023-01-01", "2023-01-01T24:00:00", "2023-01-01T10:00", "2023-01-01T10:00:00+2"};
  for (const char* text : bad_datetimes) {
    double seconds = 0;
    EXPECT_FALSE(host::io::ParseDateTime(text, seconds)) << text;
  }
  // As Table Schema's reference implementation refuses them: an offset of one hour digit, a
  // time without seconds; and a zone on what can only be a duration.
  const char* bad_times[] = {"06:00:00+1:00", "09:00", "25:00:00Z", "-01:00:00+01:00", "06:00:00+24:00"};
  for (const char* text : bad_times) {
    double seconds = 0;
    EXPECT_FALSE(host::io::ParseTime(text, seconds)) << text;
  }
}

}  // namespace
