/*
 * Turns cell texts into numbers and into seconds for dates, date-times and times, and writes such
 * seconds back as ISO texts. Dates count days since 1970-01-01 through DaysFromCivil and become
 * seconds at 86400 a day. Date-times add the clock and subtract any zone offset, so the value is
 * UTC. Times are seconds since midnight, or signed durations. The parsers share helpers that read
 * fixed digit runs and check ranges, and the writers split seconds into whole seconds and
 * microseconds before formatting.
 */
#include "host/io/CsvValues.h"

#include <fmt/format.h>

#include <charconv>
#include <cmath>
#include <cstdint>

#include "host/data/CivilTime.h"

namespace host::io {

namespace {

constexpr double kSecondsPerDay = 86400.0;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Reads exactly `count` digits at `pos`.
bool Digits(std::string_view text, std::size_t pos, std::size_t count, int& value) {
  // Checked before any index is read, so a short text fails instead of reading past its end.
  if (pos + count > text.size()) return false;
  value = 0;
  for (std::size_t i = pos; i < pos + count; ++i) {
    if (!IsDigit(text[i])) return false;
    value = value * 10 + (text[i] - '0');
  }
  return true;
}

int DaysInMonth(int64_t year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  // February has 29 days in Gregorian leap years: 2000 is one, 1900 is not.
  return month == 2 && leap ? 29 : kDays[month - 1];
}

// "yyyy-mm-dd" at the start of text; the day count since 1970-01-01.
bool DatePart(std::string_view text, int64_t& days) {
  int year = 0;
  int month = 0;
  int day = 0;
  // The size test comes before text[4] and text[7] are read; `Digits` checks its own bounds.
  if (!Digits(text, 0, 4, year) || text.size() < 10 || text[4] != '-' || !Digits(text, 5, 2, month) || text[7] != '-' ||
      !Digits(text, 8, 2, day)) {
    return false;
  }
  // Rejects impossible dates such as 2023-02-29 or month 13.
  if (month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month)) return false;
  days = host::DaysFromCivil(year, month, day);
  return true;
}

// "hh:mm:ss[.fff]" taking all of text; hours may have more digits when `anyHours`.
bool ClockPart(std::string_view text, bool anyHours, double& seconds) {
  std::size_t colon = text.find(':');
  // The hour field ends at the first colon: exactly two digits for a clock, at least two for a
  // duration ("123:00:00").
  if (colon == std::string_view::npos || colon < 2 || (!anyHours && colon != 2)) return false;
  int64_t hours = 0;
  for (std::size_t i = 0; i < colon; ++i) {
    // This bound keeps `hours` from overflowing in the multiplication below and in hours * 3600.
    if (!IsDigit(text[i]) || hours > 1000000000) return false;
    hours = hours * 10 + (text[i] - '0');
  }
  int minutes = 0;
  int secs = 0;
  // ":mm:ss" must follow the hours: six characters counted from the colon.
  if (text.size() < colon + 6 || !Digits(text, colon + 1, 2, minutes) || text[colon + 3] != ':' ||
      !Digits(text, colon + 4, 2, secs)) {
    return false;
  }
  // Hours above 23 pass only for durations, and a second of 60 is refused.
  if ((!anyHours && hours > 23) || minutes > 59 || secs > 59) return false;
  double fraction = 0.0;
  std::size_t pos = colon + 6;
  if (pos < text.size()) {
    // Anything after the seconds must be a '.' with at least one digit, so "12:00:00." fails.
    if (text[pos] != '.' || pos + 1 == text.size()) return false;
    double scale = 0.1;
    for (++pos; pos < text.size(); ++pos) {
      if (!IsDigit(text[pos])) return false;
      fraction += (text[pos] - '0') * scale;
      scale /= 10;
    }
  }
  // Example: "01:02:03.5" gives 3600 + 120 + 3 + 0.5 = 3723.5.
  seconds = static_cast<double>(hours * 3600 + minutes * 60 + secs) + fraction;
  return true;
}

// Takes a zone off the end of a clock "hh:mm:ss[.fff]": "Z", or an offset "+hh:mm", "-hh:mm",
// "+hhmm", whose seconds east of UTC go to `offset_seconds`. False for a malformed offset;
// `zoned` says whether there was a zone.
bool TakeZone(std::string_view& clock, int64_t& offset_seconds, bool& zoned) {
  offset_seconds = 0;
  zoned = false;
  if (!clock.empty() && (clock.back() == 'Z' || clock.back() == 'z')) {
    clock.remove_suffix(1);
    zoned = true;
    return true;
  }
  // A bare "hh:mm:ss" has 8 characters, so a clock no longer than that has no offset.
  if (clock.size() <= 8) return true;
  const std::size_t sign = clock.find_last_of("+-");
  // Only a sign after the seconds opens an offset; in "10:00:00.5-05:00" the last sign is the
  // offset's.
  if (sign == std::string_view::npos || sign < 8) return true;
  std::string_view zone = clock.substr(sign + 1);
  int hours = 0;
  int minutes = 0;
  const bool with_colon = zone.size() == 5 && zone[2] == ':';
  if (!(zone.size() == 4 || with_colon) || !Digits(zone, 0, 2, hours) ||
      !Digits(zone, with_colon ? 3 : 2, 2, minutes) || hours > 23 || minutes > 59) {
    return false;
  }
  // The result is seconds east of UTC: "-05:30" gives -19800.
  offset_seconds = (hours * 3600 + minutes * 60) * (clock[sign] == '-' ? -1 : 1);
  clock = clock.substr(0, sign);
  zoned = true;
  return true;
}

}  // namespace

bool ParseDate(std::string_view text, double& seconds) {
  int64_t days = 0;
  if (text.size() != 10 || !DatePart(text, days)) return false;
  seconds = static_cast<double>(days) * kSecondsPerDay;
  return true;
}

bool ParseDateTime(std::string_view text, double& seconds) {
  int64_t days = 0;
  // Requires at least "yyyy-mm-ddThh:mm:ss", 19 characters, which also makes text[10] safe to
  // read.
  if (text.size() < 19 || !DatePart(text, days) || (text[10] != 'T' && text[10] != ' ')) return false;
  std::string_view clock = text.substr(11);
  int64_t offset_seconds = 0;
  bool zoned = false;
  if (!TakeZone(clock, offset_seconds, zoned)) return false;
  double time_of_day = 0;
  if (!ClockPart(clock, /*anyHours=*/false, time_of_day)) return false;
  // Subtracting the offset gives UTC: "2020-01-01T01:00:00+01:00" is 2020-01-01T00:00:00 UTC.
  seconds = static_cast<double>(days) * kSecondsPerDay + time_of_day - static_cast<double>(offset_seconds);
  return true;
}

bool ParseTime(std::string_view text, double& seconds) {
  const bool negative = !text.empty() && text[0] == '-';
  if (negative) text.remove_prefix(1);
  int64_t offset_seconds = 0;
  bool zoned = false;
  // With a zone, ClockPart caps the hours at 23, and a leading '-' is refused.
  if (!TakeZone(text, offset_seconds, zoned)) return false;
  // A zone belongs to a time of day, converted to UTC as a date-time's is, and kept within the
  // day ("00:30:00+01:00" is 23:30:00).
  if (!ClockPart(text, /*anyHours=*/!zoned, seconds) || (zoned && negative)) return false;
  // Adding a day before fmod keeps the result non-negative: 00:30:00+01:00 gives (1800 - 3600 +
  // 86400) mod 86400 = 84600.
  if (zoned) seconds = std::fmod(seconds - static_cast<double>(offset_seconds) + kSecondsPerDay, kSecondsPerDay);
  if (negative) seconds = -seconds;
  return true;
}

std::string_view PlainNumberText(std::string_view text, const NumberStyle& style, char* buffer, bool* grouped) {
  // "x" fails ParseNumber, so a refused text reads as no number rather than as a blank.
  constexpr std::string_view kNoNumber = "x";
  std::string_view number = TrimBlanks(text);
  if (number.empty()) return number;
  const char decimal = style.fDecimalComma ? ',' : '.';
  // Unless the number is bare, the leading characters before the first digit, sign or decimal mark
  // are dropped, and so are the characters after the last digit: "$ 12" gives "12".
  if (!style.fBareNumber) {
    std::size_t begin = 0;
    std::size_t end = number.size();
    auto starts = [decimal](char c) { return IsDigit(c) || c == '-' || c == '+' || c == decimal; };
    while (begin < end && !starts(number[begin])) ++begin;
    while (end > begin && !IsDigit(number[end - 1])) --end;
    number = number.substr(begin, end - begin);
    if (number.empty()) return kNoNumber;
  }
  // A longer text would overrun the caller's buffer of kMaxStyledNumber bytes.
  if (number.size() > kMaxStyledNumber) return kNoNumber;

  // The whole part runs from the sign to the decimal mark or the exponent; group chars may stand
  // only there, after one to three digits and then between groups of exactly three.
  std::size_t size = 0;
  bool whole = true;
  bool any_group = false;
  int group_digits = 0;
  for (std::size_t i = 0; i < number.size(); ++i) {
    const char c = number[i];
    if (whole && style.fGroupChar != '\0' && c == style.fGroupChar) {
      // The first group holds one to three digits and each later one exactly three; zero digits
      // also refuses a leading or doubled group char.
      if (group_digits == 0 || group_digits > 3 || (any_group && group_digits != 3)) return kNoNumber;
      any_group = true;
      group_digits = 0;
      continue;
    }
    // The first char that is neither a digit nor a leading sign ends the whole part, and an open
    // group must have three digits: under kCommaDecimal, "1.23,4" fails here.
    if (whole && !IsDigit(c) && !(i == 0 && (c == '-' || c == '+'))) {
      whole = false;
      if (any_group && group_digits != 3) return kNoNumber;
    }
    if (whole && IsDigit(c)) ++group_digits;
    // A group char reaches this line only past the whole part, so it is refused there; under a
    // decimal comma, a '.' that is not the group char is refused anywhere.
    if (c == style.fGroupChar || (style.fDecimalComma && c == '.')) return kNoNumber;
    // The decimal mark becomes '.', so "1.234,5" under kCommaDecimal gives "1234.5".
    buffer[size++] = c == decimal ? '.' : c;
  }
  if (whole && any_group && group_digits != 3) return kNoNumber;
  // `grouped` is only ever raised, so across a column's cells it tells whether any of them used a
  // group char.
  if (grouped != nullptr) *grouped = *grouped || any_group;
  return {buffer, size};
}

std::string UnreadDirective(std::string_view pattern) {
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] != '%') continue;
    if (i + 1 == pattern.size()) return "%";
    const char directive = pattern[++i];
    // Returns the first directive outside the set ParseWithPattern reads, together with its '%'.
    if (std::string_view("YymdHMSf%").find(directive) == std::string_view::npos) return {'%', directive};
  }
  return "";
}

bool ParseWithPattern(std::string_view text, std::string_view pattern, bool timeOfDay, double& seconds) {
  int year = 1900;
  int month = 1;
  int day = 1;
  int hour = 0;
  int minute = 0;
  int second = 0;
  double fraction = 0;
  std::size_t t = 0;
  // From `least` to `most` digits at t.
  auto number = [&](std::size_t least, std::size_t most, int& value) {
    std::size_t n = 0;
    value = 0;
    // Reads greedily up to `most` digits, so "%m%d" on "1231" takes "12" and then "31".
    for (; n < most && t < text.size() && IsDigit(text[t]); ++n, ++t) value = value * 10 + (text[t] - '0');
    return n >= least;
  };
  for (std::size_t p = 0; p < pattern.size(); ++p) {
    // A literal char, or a '%' at the end of the pattern, must match the next char of the text
    // exactly.
    if (pattern[p] != '%' || p + 1 == pattern.size()) {
      if (t == text.size() || text[t++] != pattern[p]) return false;
      continue;
    }
    bool ok = true;
    switch (pattern[++p]) {
      case 'Y': ok = number(4, 4, year); break;
      case 'y':
        ok = number(2, 2, year);
        // Example: "69" gives 1969 and "68" gives 2068.
        year += year >= 69 ? 1900 : 2000;
        break;
      case 'm': ok = number(1, 2, month) && month >= 1 && month <= 12; break;
      // The day is checked only against 31 here and against its month at the end, since %d may
      // come before %m and %Y.
      case 'd': ok = number(1, 2, day) && day >= 1 && day <= 31; break;
      case 'H': ok = number(1, 2, hour) && hour <= 23; break;
      case 'M': ok = number(1, 2, minute) && minute <= 59; break;
      case 'S': ok = number(1, 2, second) && second <= 59; break;
      case 'f': {
        const std::size_t start = t;
        int digits = 0;
        ok = number(1, 6, digits);
        // The scale follows the digits actually read: "5" is 0.5, "050" is 0.05.
        fraction = digits / std::pow(10.0, static_cast<double>(t - start));
        break;
      }
      case '%': ok = t < text.size() && text[t++] == '%'; break;
      default: return false;
    }
    if (!ok) return false;
  }
  // The text must be used up completely.
  if (t != text.size() || day > DaysInMonth(year, month)) return false;
  const double clock = hour * 3600.0 + minute * 60.0 + second + fraction;
  seconds = timeOfDay ? clock : static_cast<double>(host::DaysFromCivil(year, month, day)) * kSecondsPerDay + clock;
  return true;
}

std::string NumberText(double value) {
  char buffer[32];
  // to_chars with no format gives the shortest round-tripping text, which fits in 32 bytes.
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

namespace {

// Splits seconds into whole seconds and microseconds, rounding to the microsecond.
void SplitSeconds(double seconds, int64_t& whole, int64_t& micros) {
  // Rounding the total microseconds first lets 59.9999996 s carry into the next second instead of
  // becoming 1000000 micros.
  const auto total = static_cast<int64_t>(std::llround(seconds * 1e6));
  // Floor division keeps micros non-negative: -1.5 s gives whole -2 and micros 500000.
  whole = total >= 0 ? total / 1000000 : -((-total + 999999) / 1000000);
  micros = total - whole * 1000000;
}

std::string Clock(int64_t seconds, int64_t micros) {
  // Hours are not taken modulo 24, so a duration of 90000 s shows as "25:00:00".
  std::string text = fmt::format("{:02}:{:02}:{:02}", seconds / 3600, (seconds / 60) % 60, seconds % 60);
  if (micros != 0) {
    std::string fraction = fmt::format("{:06}", micros);
    while (fraction.back() == '0') fraction.pop_back();
    text += "." + fraction;
  }
  return text;
}

}  // namespace

std::string DateText(double seconds) {
  int64_t year = 0;
  int month = 0;
  int day = 0;
  // floor puts times before 1970 on the right day: -1 s is day -1, which is 1969-12-31.
  host::CivilFromDays(static_cast<int64_t>(std::floor(seconds / kSecondsPerDay)), year, month, day);
  return fmt::format("{:04}-{:02}-{:02}", year, month, day);
}

std::string DateTimeText(double seconds) {
  int64_t whole = 0;
  int64_t micros = 0;
  SplitSeconds(seconds, whole, micros);
  int64_t days = whole / 86400;
  int64_t rest = whole % 86400;
  // A negative remainder borrows a day: -1 s becomes day -1 with 86399 s, which is
  // 1969-12-31T23:59:59Z.
  if (rest < 0) {
    rest += 86400;
    --days;
  }
  int64_t year = 0;
  int month = 0;
  int day = 0;
  host::CivilFromDays(days, year, month, day);
  return fmt::format("{:04}-{:02}-{:02}T{}Z", year, month, day, Clock(rest, micros));
}

std::string TimeText(double seconds) {
  const bool negative = seconds < 0;
  int64_t whole = 0;
  int64_t micros = 0;
  // The sign is written separately, so Clock only sees non-negative seconds: -90 s gives
  // "-00:01:30".
  SplitSeconds(std::fabs(seconds), whole, micros);
  std::string text = negative ? "-" : "";
  text += Clock(whole, micros);
  return text;
}

}  // namespace host::io
