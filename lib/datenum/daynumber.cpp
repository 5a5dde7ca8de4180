#include "lib/datenum/daynumber.h"

#include <ctime>

#include "lib/datenum/settings.h"

namespace tarn {

static bool isLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

static int daysInMonth(int month, int year) {
  static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && isLeapYear(year) ? 29 : kDays[month - 1];
}

int32_t DayNumber(int day, int month, int year) {
  if (year <= 0 || year >= 3000 || month <= 0 || month >= 13 || day <= 0) return 0;
  if (year < 100) year += conversionSettings().epochYear;
  if (day > daysInMonth(month, year)) return 0;
  int64_t early = month <= 2 ? 1 : 0;
  int64_t y = year - early;
  int64_t n = (1461 * y + 7012800) / 4 + (367 * month - 734 + (early ? 4404 : 0)) / 12 + day -
              3 * ((y + 4900) / 100) / 4 - 32075;
  return int32_t(n);
}

CalendarDate SplitDayNumber(int32_t n) {
  CalendarDate date;
  if (n <= 0) return date;
  int64_t a = int64_t(n) + 68569;
  int64_t b = 4 * a / 146097;
  a -= (146097 * b + 3) / 4;
  int64_t g = 4000 * (a + 1) / 1461001;
  a = a + 31 - 1461 * g / 4;
  int64_t j = 80 * a / 2447;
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

int32_t Today() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return DayNumber(local.tm_mday, local.tm_mon + 1, local.tm_year + 1900);
}

}  // namespace tarn
