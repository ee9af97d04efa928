/*
 * Checks the text the value formatter gives for numbers, dates, times and the missing value under
 * several print types and decimal counts, and how strings are trimmed and value labels looked up.
 * Each case builds a fresh VariableInfo with only its print spec set, so nothing carries over from
 * one case to the next.
 */
#include "host/data/ValueFormat.h"

#include <gtest/gtest.h>

#include "host/data/MCMissing.h"

namespace {

struct FormatCase {
  int fType;
  int fDecimals;
  double fValue;
  const char* fText;
};

// Date and time values count seconds from 1970-01-01; for example, 951782400 is 946684800
// (2000-01-01) plus 59 days, which lands on 2000-02-29.
TEST(ValueFormat, NumbersDatesAndTimes) {
  const FormatCase cases[] = {
      {5, 2, 3.14159, "3.14"},
      {5, 0, 2.5, "2"},  // round half to even, as printf does
      {5, 2, -0.001, "0.00"},
      {5, 1, MCMV::gMissingValue, "."},
      {20, 0, 0, "1970-01-01"},
      {20, 0, 951782400, "2000-02-29"},
      {20, 0, -86400, "1969-12-31"},
      {20, 0, -2208988800.0, "1900-01-01"},
      {22, 0, 1700000000, "2023-11-14 22:13:20"},
      {38, 0, -1, "1969-12-31 23:59:59"},
      {21, 0, 45296, "12:34:56"},
      {21, 0, 90000, "25:00:00"},  // a duration beyond a day
      {21, 0, -61, "-00:01:01"},
      {24, 0, 86400, "1970-01-02"},  // the other date types show as dates
      {20, 0, 1e300, nullptr},       // far beyond any calendar: shown as a plain number
  };
  for (const FormatCase& c : cases) {
    host::VariableInfo info;
    info.fPrint = {c.fType, 8, c.fDecimals};
    const std::string text = host::FormatNumber(info, c.fValue);
    // 1e300 gives no calendar date, and the plain number it falls back to starts with a 1 followed
    // by zeros, so only its first ten characters are compared.
    if (c.fText == nullptr) {
      EXPECT_EQ(text.substr(0, 10), "1000000000");
      continue;
    }
    EXPECT_EQ(text, c.fText) << c.fType << " " << c.fValue;
  }
}

TEST(ValueFormat, StringsAndLabels) {
  // Only trailing blanks are dropped; the leading blank of " a b " stays.
  EXPECT_EQ(host::FormatString("abc   "), "abc");
  EXPECT_EQ(host::FormatString("   "), "");
  EXPECT_EQ(host::FormatString(" a b "), " a b");
  host::VariableInfo info;
  info.fNumLabels = {{1, "one"}};
  info.fStrLabels = {{"m", "male"}};
  ASSERT_NE(host::FindValueLabel(info, 1.0), nullptr);
  EXPECT_EQ(*host::FindValueLabel(info, 1.0), "one");
  EXPECT_EQ(host::FindValueLabel(info, 2.0), nullptr);
  // The looked-up text "m   " still finds the label stored under "m", because trailing blanks are
  // not part of the match.
  ASSERT_NE(host::FindValueLabel(info, std::string_view("m   ")), nullptr);
  EXPECT_EQ(*host::FindValueLabel(info, std::string_view("m   ")), "male");
}

}  // namespace
