/*
 * Converts between day numbers and YYYYMMDD text in the Gregorian calendar, using integer
 * arithmetic alone. Day 0 stands for the empty date in both directions.
 */
#include "vm/daytext.h"

#include <cstring>

namespace tarn {
namespace {

// Years are counted from March, which puts the leap day last: January 2000 is month 10 of year
// 6799 (1999 + 4800), and its first day gives 2451545.
int32_t toDay(int y, int m, int d) {
  int a = (14 - m) / 12;
  int yy = y + 4800 - a;
  int mm = m + 12 * a - 3;
  return d + (153 * mm + 2) / 5 + 365 * yy + yy / 4 - yy / 100 + yy / 400 - 32045;
}

bool leap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int monthDays(int y, int m) {
  static const int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && leap(y) ? 29 : days[m - 1];
}

}  // namespace

void dayToSortable(int32_t day, char out[9]) {
  if (day <= 0) {
    std::memcpy(out, "        ", 9);
    return;
  }
  // The reverse of toDay, peeling off 400-year cycles (146097 days), then four-year ones (1461).
  // The 64-bit type keeps 4 * a from overflowing.
  int64_t a = int64_t(day) + 32044;
  int64_t b = (4 * a + 3) / 146097;
  int64_t c = a - 146097 * b / 4;
  int64_t d = (4 * c + 3) / 1461;
  int64_t e = c - 1461 * d / 4;
  int64_t m = (5 * e + 2) / 153;
  int dd = int(e - (153 * m + 2) / 5 + 1);
  int mm = int(m + 3 - 12 * (m / 10));
  int yy = int(100 * b + d - 4800 + m / 10);
  if (yy < 0 || yy > 9999) {
    std::memcpy(out, "        ", 9);
    return;
  }
  out[0] = char('0' + yy / 1000);
  out[1] = char('0' + yy / 100 % 10);
  out[2] = char('0' + yy / 10 % 10);
  out[3] = char('0' + yy % 10);
  out[4] = char('0' + mm / 10);
  out[5] = char('0' + mm % 10);
  out[6] = char('0' + dd / 10);
  out[7] = char('0' + dd % 10);
  out[8] = 0;
}

int32_t sortableToDay(const char* text, uint32_t len) {
  if (!text || len < 8) return 0;
  int v[8];
  for (int i = 0; i < 8; ++i) {
    // Blanks fail here, so an empty date comes back as 0.
    if (text[i] < '0' || text[i] > '9') return 0;
    v[i] = text[i] - '0';
  }
  int y = v[0] * 1000 + v[1] * 100 + v[2] * 10 + v[3];
  int m = v[4] * 10 + v[5];
  int d = v[6] * 10 + v[7];
  // The month is checked before monthDays uses it as an index.
  if (y < 100 || m < 1 || m > 12 || d < 1 || d > monthDays(y, m)) return 0;
  return toDay(y, m, d);
}

}  // namespace tarn
