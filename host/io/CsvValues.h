#pragma once
// Cell texts to values and back: numbers, ISO 8601 dates, date-times and times (as seconds,
// see host/data/CivilTime.h).
#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <system_error>

namespace host::io {

// Inline: these run once per cell of a numeric column.

// Every integer of smaller magnitude is held exactly by a double; from 2^53 on, neighbours merge.
inline constexpr double kMaxExactInteger = 9007199254740992.0;  // 2^53

// A whole number that a double holds exactly, so that it reads and writes back unchanged.
inline bool IsExactInteger(double value) { return std::trunc(value) == value && std::fabs(value) < kMaxExactInteger; }

// Blanks and tabs around a cell do not belong to a number or a date.
inline std::string_view TrimBlanks(std::string_view text) {
  std::size_t begin = 0;
  std::size_t end = text.size();
  while (begin < end && (text[begin] == ' ' || text[begin] == '\t')) ++begin;
  while (end > begin && (text[end - 1] == ' ' || text[end - 1] == '\t')) --end;
  return text.substr(begin, end - begin);
}

// Plain decimals of at most 15 digits ("-12.5", "3", "0.001") without a library call: the digits
// as an integer and the power of ten are both exact doubles, so one division rounds correctly
// (Clinger's fast path) and the result equals what from_chars gives. False for anything else.
inline bool ParseShortDecimal(std::string_view text, double& value, int* decimalsOut = nullptr) {
  static constexpr double kPowers[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                       1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
  const std::size_t size = text.size();
  std::size_t i = 0;
  const bool negative = size > 0 && text[0] == '-';
  i += negative ? 1 : 0;
  const std::size_t first_digit = i;
  uint64_t mantissa = 0;
  auto digit = [&text](std::size_t k) { return static_cast<unsigned>(text[k] - '0'); };
  while (i < size && digit(i) < 10) mantissa = mantissa * 10 + digit(i++);
  std::size_t digits = i - first_digit;
  std::size_t decimals = 0;
  if (i < size && text[i] == '.') {
    const std::size_t first_decimal = ++i;
    while (i < size && digit(i) < 10) mantissa = mantissa * 10 + digit(i++);
    decimals = i - first_decimal;
    digits += decimals;
  }
  if (i != size || digits == 0 || digits > 15) return false;
  value = static_cast<double>(mantissa) / kPowers[decimals];
  if (negative) value = -value;
  if (decimalsOut != nullptr) *decimalsOut = static_cast<int>(decimals);
  return true;
}

// A finite decimal number ("12", "-0.5", "+3", "1e-3"); the text must be trimmed already.
inline bool ParseNumber(std::string_view text, double& value) {
  if (ParseShortDecimal(text, value)) return true;
  if (!text.empty() && text[0] == '+') {
    text.remove_prefix(1);
    if (text.empty() || text[0] == '-' || text[0] == '+') return false;
  }
  if (text.empty()) return false;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  // from_chars also reads "inf" and "nan": data values must be finite.
  return ec == std::errc() && ptr == end && std::isfinite(value);
}

// How a number field writes its numbers beyond the plain form ("-1234.5").
struct NumberStyle {
  bool fDecimalComma = false;  // "1,5" is 1.5; a '.' is then no decimal point
  char fGroupChar = '\0';      // digits before the decimal mark grouped by threes: "1.234.567,5"
                               // (an integer may group by points: "1.234")
  bool fBareNumber = true;     // false: what surrounds the number is dropped ("$ 12", "95 %")
  bool Plain() const { return !fDecimalComma && fGroupChar == '\0' && fBareNumber; }
};

// The two other ways a column of a bare file may write its numbers, found from the whole column:
// a decimal comma (points grouping the digits, "1.234,5"), or a decimal point with commas
// grouping them ("100,000").
inline constexpr NumberStyle kCommaDecimal{true, '.', true};
inline constexpr NumberStyle kCommaGroups{false, ',', true};
inline constexpr NumberStyle kOtherStyles[2] = {kCommaDecimal, kCommaGroups};

inline constexpr std::size_t kMaxStyledNumber = 64;

// `text` of a number in `style` written as a plain number in `buffer` (kMaxStyledNumber bytes):
// "1.234,5" as "1234.5". A text that cannot be a number of the style gives "x", which reads as no
// number: a group char out of place ("1.23,4", "12.3456"), a '.' under a decimal comma that is no
// group char, more than kMaxStyledNumber bytes, nothing left once what surrounds a number is
// dropped. A blank text gives "". `grouped` (may be null) is set when a group char was dropped.
std::string_view PlainNumberText(std::string_view text, const NumberStyle& style, char* buffer,
                                 bool* grouped = nullptr);

// Digits after the decimal point of a number text, or -1 when it has an exponent.
inline int CountDecimals(std::string_view text) {
  int digits = 0;
  for (std::size_t i = text.size(); i > 0; --i) {
    const char c = text[i - 1];
    if (c == '.') return digits;
    if (c == 'e' || c == 'E') return -1;
    ++digits;
  }
  return 0;
}

// "yyyy-mm-dd".
bool ParseDate(std::string_view text, double& seconds);
// "yyyy-mm-ddThh:mm:ss" (or a blank for the 'T'), optional fraction of a second, optional "Z" or
// offset "+hh:mm" / "-hh:mm" (the value is converted to UTC).
bool ParseDateTime(std::string_view text, double& seconds);
// "hh:mm:ss" with an optional fraction; more hours than 23 and a leading '-' are accepted, so
// that durations written by WriteDataPackage read back.
bool ParseTime(std::string_view text, double& seconds);

// Date and time patterns as Table Schema writes them after C's strptime ("%d.%m.%Y",
// "%m/%d/%y %H:%M"). The directives read: %Y (four digits), %y (two: 69 to 99 are 1969 to 1999,
// the others 2000 to 2068), %m %d %H %M %S (one or two digits), %f (a fraction of a second, one
// to six digits), %% (a '%'); every other character stands for itself. The first directive of
// `pattern` this reader does not read ("%b"), or "" when it reads them all.
std::string UnreadDirective(std::string_view pattern);
// `text` read as `pattern` says, all of it: seconds since 1970-01-01 00:00 UTC (the date parts
// default to 1900-01-01, as strptime's), or with `timeOfDay` the seconds since midnight.
bool ParseWithPattern(std::string_view text, std::string_view pattern, bool timeOfDay, double& seconds);

// Shortest text that reads back as the same double.
std::string NumberText(double value);
// ISO texts as the parsers above read them; fractions of a second to the microsecond.
std::string DateText(double seconds);
std::string DateTimeText(double seconds);
std::string TimeText(double seconds);

}  // namespace host::io
