/*
 * Parses a date written to a format in which the letters yyyy, mm and dd, in any case, are
 * fixed-width digit fields and every other character must match literally. The result is the civil
 * date's host::DaysFromCivil value times 86400. ParseDateInFormat walks the format with one cursor
 * and the text with a second; IsField recognises a field, and ReadDigits consumes its digits and
 * moves the text cursor.
 */
#include "host/rules/DateFormat.h"

#include <cctype>

#include "host/data/CivilTime.h"

namespace host::rules {

namespace {

bool IsField(std::string_view format, std::size_t pos, std::string_view field) {
  if (format.size() - pos < field.size()) return false;
  for (std::size_t k = 0; k < field.size(); ++k) {
    if (std::tolower(static_cast<unsigned char>(format[pos + k])) != field[k]) return false;
  }
  return true;
}

// Takes exactly `count` digits, no fewer and no more. For "2024-03-05" and yyyy it reads 2024 and
// leaves pos at 4.
bool ReadDigits(std::string_view text, std::size_t& pos, std::size_t count, int& value) {
  value = 0;
  for (std::size_t k = 0; k < count; ++k, ++pos) {
    if (pos >= text.size() || !std::isdigit(static_cast<unsigned char>(text[pos]))) return false;
    value = value * 10 + (text[pos] - '0');
  }
  return true;
}

bool IsLeap(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

}  // namespace

bool ParseDateInFormat(std::string_view text, std::string_view format, double& seconds) {
  int year = -1;
  int month = -1;
  int day = -1;
  std::size_t at = 0;
  for (std::size_t pos = 0; pos < format.size();) {
    if (IsField(format, pos, "yyyy")) {
      if (!ReadDigits(text, at, 4, year)) return false;
      pos += 4;
    } else if (IsField(format, pos, "mm")) {
      if (!ReadDigits(text, at, 2, month)) return false;
      pos += 2;
    } else if (IsField(format, pos, "dd")) {
      if (!ReadDigits(text, at, 2, day)) return false;
      pos += 2;
    } else {
      if (at >= text.size() || text[at] != format[pos]) return false;
      ++at;
      ++pos;
    }
  }
  // Each field starts at -1, so a field missing from the format fails here. Text left over after
  // the format also fails.
  if (at != text.size() || year < 0 || month < 1 || month > 12 || day < 1) return false;
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // For February 2024 this gives 28 + 1 = 29.
  const int last = kDays[month - 1] + (month == 2 && IsLeap(year) ? 1 : 0);
  if (day > last) return false;
  seconds = static_cast<double>(host::DaysFromCivil(year, month, day)) * 86400.0;
  return true;
}

}  // namespace host::rules
