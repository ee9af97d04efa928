/*
 * Converts print format types to a display class and calendar dates to and from day counts since
 * 1970-01-01, using whole 400-year cycles of 146097 days so that any int64 year works, before 1970
 * as well.
 */
#include "host/data/CivilTime.h"

namespace host {

TimeClass TimeClassOf(int formatType) {
  switch (formatType) {
    case 20:
    case 23:
    case 24:
    case 25:
    case 26:
    case 27:
    case 28:
    case 29:
    case 30: return TimeClass::kDate;
    case 21:
    case 39: return TimeClass::kTime;
    case 22:
    case 38: return TimeClass::kDateTime;
    default: return TimeClass::kNone;
  }
}

int64_t DaysFromCivil(int64_t year, int month, int day) {
  // Years are counted from March, so a leap day falls at the end of its year; January and February
  // belong to the year before. The era uses floor division, so negative years land in the right
  // cycle.
  year -= month <= 2 ? 1 : 0;
  const int64_t era = (year >= 0 ? year : year - 399) / 400;
  const int64_t yoe = year - era * 400;                                               // [0, 399]
  const int64_t doy = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;  // [0, 365]
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;                          // [0, 146096]
  // For 1970-01-01 the shifted year is 1969, giving era 4, yoe 369, doy 306 and doe 135080; 4 *
  // 146097 + 135080 is 719468, so the result is 0.
  return era * 146097 + doe - 719468;
}

void CivilFromDays(int64_t days, int64_t& year, int& month, int& day) {
  days += 719468;
  const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  const int64_t doe = days - era * 146097;                                    // [0, 146096]
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;  // [0, 399]
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);                // [0, 365]
  const int64_t mp = (5 * doy + 2) / 153;                                     // [0, 11]
  day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  year = yoe + era * 400 + (month <= 2 ? 1 : 0);
}

}  // namespace host
