/*
 * Converts between day numbers, calendar fields and eight-digit text in integer arithmetic. The
 * text functions only handle digits and leave the calendar to the two converters. Zero stands for
 * an empty or refused date throughout.
 */
#include "vm/calendar.h"

#include <cstring>

#include "vm/settings.h"

namespace tarn {
namespace {

bool isLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int daysInMonth(int month, int year) {
  static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && isLeapYear(year) ? 29 : kDays[month - 1];
}

void putDigits(char* out, int value, int count) {
  for (int i = count - 1; i >= 0; --i) {
    out[i] = char('0' + value % 10);
    value /= 10;
  }
}

int digitsValue(const char* text, int count) {
  int value = 0;
  for (int i = 0; i < count; ++i) {
    char c = text[i];
    // A character that is no digit counts as 0, so blank text yields month 0, which DayNumber
    // refuses.
    value = value * 10 + (c >= '0' && c <= '9' ? c - '0' : 0);
  }
  return value;
}

}  // namespace

int32_t DayNumber(int day, int month, int year) {
  if (year <= 0 || year > kLastYear || month <= 0 || month >= 13 || day <= 0) return 0;
  // The epoch is added before the day is checked, because the length of February depends on the
  // full year.
  if (year < kFirstYear) year += runtimeSettings().epochYear;
  if (year > kLastYear || day > daysInMonth(month, year)) return 0;
  // January and February count with the previous year, which puts the leap day at the end of the
  // counted year.
  int64_t early = month <= 2 ? 1 : 0;
  int64_t y = year - early;
  // For 1 January 2000, y is 1999 and the terms are 2483334 + 336 + 1 - 51 - 32075 = 2451545.
  int64_t n = (1461 * y + 7012800) / 4 + (367 * month - 734 + (early ? 4404 : 0)) / 12 + day -
              3 * ((y + 4900) / 100) / 4 - 32075;
  return int32_t(n);
}

CalendarDate SplitDayNumber(int32_t n) {
  CalendarDate date;
  if (n <= 0) return date;
  int64_t a = int64_t(n) + 68569;
  // 400 Gregorian years have 146097 days, so b counts centuries; g then counts years within the
  // century.
  int64_t b = 4 * a / 146097;
  a -= (146097 * b + 3) / 4;
  int64_t g = 4000 * (a + 1) / 1461001;
  a = a + 31 - 1461 * g / 4;
  int64_t j = 80 * a / 2447;
  // k is 1 for January and February, which moves them into the next year. Day 2451545 gives j = 11
  // and k = 1, hence month 1.
  int64_t k = j / 11;
  date.day = int(a - 2447 * j / 80);
  date.month = int(j + 2 - 12 * k);
  date.year = int(100 * (b - 49) + g + k);
  int64_t m = date.month >= 3 ? date.month + 1 : date.month + 13;
  int64_t y = date.month >= 3 ? date.year : date.year - 1;
  int64_t w = (y + date.day + 26 * m / 10 + y / 4 + y / 400 - y / 100 + 6) % 7;
  date.dayOfWeek = int(w < 0 ? w + 8 : w + 1);  // years before 0 only
  return date;
}

void DateToSortable(int32_t dayNumber, char* out) {
  CalendarDate date = SplitDayNumber(dayNumber);
  if (dayNumber <= 0 || date.year <= 0 || date.year > kLastYear) {
    std::memset(out, ' ', 8);
    return;
  }
  putDigits(out, date.year, 4);
  putDigits(out + 4, date.month, 2);
  putDigits(out + 6, date.day, 2);
}

int32_t SortableToDate(const char* text, size_t length) {
  // Characters after the eighth are ignored.
  if (!text || length < 8) return 0;
  return DayNumber(digitsValue(text + 6, 2), digitsValue(text + 4, 2), digitsValue(text, 4));
}

}  // namespace tarn
