// Day numbers: the Julian Day Number of a Gregorian date (1 January 2000 is 2451545), 0 empty.
#pragma once

#include <cstdint>

namespace tarn {

struct CalendarDate {
  int day = 0;
  int month = 0;
  int year = 0;
  int dayOfWeek = 0;  // 1 = Sunday .. 7 = Saturday
};

// 0 when the date is invalid; a year below 100 is taken relative to the epoch.
int32_t DayNumber(int day, int month, int year);
// All fields 0 when n <= 0.
CalendarDate SplitDayNumber(int32_t n);
// The local date.
int32_t Today();

}  // namespace tarn
