#pragma once
// Dates and times as numbers: seconds since 1970-01-01 00:00:00 UTC for dates and date-times,
// seconds since midnight for times (proleptic Gregorian calendar, no leap seconds).
#include <cstdint>

namespace host {

// Which of the three displays a print format type gives: 20, 23-30 date; 22, 38 date-time;
// 21, 39 time; anything else none (a plain number).
enum class TimeClass { kNone, kDate, kTime, kDateTime };
TimeClass TimeClassOf(int formatType);

// Day count since 1970-01-01 of a calendar date, and back (H. Hinnant's civil-from-days).
int64_t DaysFromCivil(int64_t year, int month, int day);
void CivilFromDays(int64_t days, int64_t& year, int& month, int& day);

}  // namespace host
