/*
 * Renders values for output: numbers by their variable's print format, with date, datetime and
 * time formats turned into calendar and clock text. Strings lose their trailing spaces, and value
 * labels are found by exact number or by trimmed text.
 */
#include "host/data/ValueFormat.h"

#include <fmt/format.h>

#include <cmath>
#include <cstdint>

#include "host/data/CivilTime.h"
#include "host/data/MCMissing.h"

namespace host {

namespace {

std::string FormatFixed(double value, int decimals) {
  if (decimals < 0) decimals = 0;
  if (decimals > 16) decimals = 16;
  std::string text = fmt::format("{:.{}f}", value, decimals);
  // A negative value that rounds to zero shows as zero, not "-0.00".
  if (text[0] == '-' && text.find_first_of("123456789") == std::string::npos) text.erase(0, 1);
  return text;
}

std::string FormatClock(int64_t seconds) {
  const char* sign = seconds < 0 ? "-" : "";
  const int64_t s = seconds < 0 ? -seconds : seconds;
  // Hours are not wrapped at 24: -3725 gives "-01:02:05", and 90000 gives "25:00:00".
  return fmt::format("{}{:02}:{:02}:{:02}", sign, s / 3600, (s / 60) % 60, s % 60);
}

std::string FormatDate(int64_t seconds, bool withTime) {
  int64_t days = seconds / 86400;
  int64_t rest = seconds % 86400;
  // C++ division truncates toward zero; this turns it into floor division, so -1 second becomes
  // day -1 at 23:59:59 rather than day 0 at -00:00:01.
  if (rest < 0) {
    rest += 86400;
    days -= 1;
  }
  int64_t year = 0;
  int month = 0;
  int day = 0;
  CivilFromDays(days, year, month, day);
  std::string text = fmt::format("{:04}-{:02}-{:02}", year, month, day);
  if (withTime) {
    text += ' ';
    text += FormatClock(rest);
  }
  return text;
}

// Beyond about +-30 million years a date has no sensible calendar text; such values are shown
// as plain numbers.
constexpr double kMaxDateSeconds = 1e15;

}  // namespace

std::string FormatNumber(const VariableInfo& variable, double value) {
  // System-missing is tested first, so it shows as "." whatever the format.
  if (value == MCMV::gMissingValue) return ".";
  if (!std::isfinite(value)) return std::isnan(value) ? "NaN" : (value > 0 ? "Inf" : "-Inf");
  const TimeClass time_class = TimeClassOf(variable.fPrint.fType);
  if (time_class != TimeClass::kNone && std::fabs(value) < kMaxDateSeconds) {
    // Rounds to the nearest second, with halves away from zero.
    const auto seconds = static_cast<int64_t>(std::llround(value));
    switch (time_class) {
      case TimeClass::kDate: return FormatDate(seconds, /*withTime=*/false);
      case TimeClass::kDateTime: return FormatDate(seconds, /*withTime=*/true);
      case TimeClass::kTime: return FormatClock(seconds);
      case TimeClass::kNone: break;
    }
  }
  // A time-format value too large for calendar text lands here and prints with no decimals.
  const int decimals = time_class == TimeClass::kNone ? variable.fPrint.fDecimals : 0;
  return FormatFixed(value, decimals);
}

std::string FormatString(std::string_view chars) {
  std::size_t end = chars.size();
  while (end > 0 && chars[end - 1] == ' ') --end;
  return std::string(chars.substr(0, end));
}

const std::string* FindValueLabel(const VariableInfo& variable, double value) {
  for (const auto& [code, label] : variable.fNumLabels) {
    // The comparison is exact; the first matching code wins, and the pointer refers into the
    // variable's label list.
    if (code == value) return &label;
  }
  return nullptr;
}

const std::string* FindValueLabel(const VariableInfo& variable, std::string_view chars) {
  auto trim = [](std::string_view text) {
    std::size_t end = text.size();
    while (end > 0 && text[end - 1] == ' ') --end;
    return text.substr(0, end);
  };
  const std::string_view value = trim(chars);
  for (const auto& [code, label] : variable.fStrLabels) {
    // Both sides drop trailing blanks, so the cell "ab   " matches the code "ab".
    if (trim(code) == value) return &label;
  }
  return nullptr;
}

}  // namespace host
