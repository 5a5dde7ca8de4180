// The calendar: day numbers are Julian Day Numbers of Gregorian dates (1 January
// 2000 is 2451545) and 0 is the empty date. Valid dates lie between the years 100
// and 2999; a year below 100 is taken relative to the epoch. The interpreter, the
// native interface and the date functions all convert through here.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tarn {

inline constexpr int kFirstYear = 100;
inline constexpr int kLastYear = 2999;

struct CalendarDate {
  int day = 0;
  int month = 0;
  int year = 0;
  int dayOfWeek = 0;  // 1 = Sunday .. 7 = Saturday
};

// 0 when the date is invalid.
int32_t DayNumber(int day, int month, int year);
// All fields 0 when n <= 0. Arithmetic can reach days outside the valid years;
// they split all the same.
CalendarDate SplitDayNumber(int32_t n);

// Writes 8 bytes YYYYMMDD, or 8 blanks for the empty date and for days whose
// year lies outside 1..2999 (no text that the reading side would refuse).
void DateToSortable(int32_t dayNumber, char* out);
// 0 when length is below 8 or the date is invalid.
int32_t SortableToDate(const char* text, size_t length);

}  // namespace tarn
