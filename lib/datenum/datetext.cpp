/*
 * Converts day numbers to text in the configured date format and back. Writing copies the format
 * and overwrites its day, month and year letters with digits; reading ranks the three parts by
 * where they first appear in the format and assigns the digit groups in that order.
 */
#include "lib/datenum/datetext.h"

#include <cstring>

#include "lib/datenum/daynumber.h"
#include "lib/datenum/settings.h"
#include "vm/settings.h"

namespace tarn {

// Fills from the right with leading zeros and drops higher digits: 7 in two places gives "07".
static void putDigits(char* out, int value, int count) {
  for (int i = count - 1; i >= 0; --i) {
    out[i] = char('0' + value % 10);
    value /= 10;
  }
}

static const char* findIn(const char* format, const char* what) {
  return std::strstr(format, what);
}

size_t DateToText(int32_t dayNumber, char* out) {
  const ConversionSettings& s = conversionSettings();
  std::memcpy(out, s.dateFormat, size_t(s.dateFormatLength));
  CalendarDate date = SplitDayNumber(dayNumber);
  // a date before year 1 (reached only by arithmetic) has no digits to show
  bool empty = date.day == 0 || date.month == 0 || date.year <= 0;
  auto place = [&](const char* at, int value, int count) {
    if (!at) return;
    // The copy in out has the same layout as the format, so an offset in one is valid in the
    // other.
    char* dst = out + (at - s.dateFormat);
    if (empty) std::memset(dst, ' ', size_t(count));
    else putDigits(dst, value, count);
  };
  place(findIn(s.dateFormat, "DD"), date.day, 2);
  place(findIn(s.dateFormat, "MM"), date.month, 2);
  if (const char* at = findIn(s.dateFormat, "YYYY")) place(at, date.year, 4);
  else place(findIn(s.dateFormat, "YY"), date.year % 100, 2);
  return size_t(s.dateFormatLength);
}

size_t DateTemplate(char* out) {
  size_t n = DateToText(0, out);
  for (size_t i = 0; i < n; ++i)
    if (out[i] == ' ') out[i] = '9';
  return n;
}

enum DatePart { PART_DAY, PART_MONTH, PART_YEAR };

// Component order of the format: the order of its first D, M and Y.
static void formatOrder(DatePart order[3]) {
  const ConversionSettings& s = conversionSettings();
  struct Found {
    int at;
    DatePart part;
  } found[3] = {{99, PART_DAY}, {99, PART_MONTH}, {99, PART_YEAR}};
  // Scanning backwards leaves the first occurrence of each letter in place; a missing letter keeps
  // 99 and sorts last.
  for (int i = s.dateFormatLength - 1; i >= 0; --i) {
    char c = s.dateFormat[i];
    if (c == 'D' || c == 'd') found[0].at = i;
    if (c == 'M' || c == 'm') found[1].at = i;
    if (c == 'Y' || c == 'y') found[2].at = i;
  }
  for (int i = 0; i < 3; ++i)
    for (int j = i + 1; j < 3; ++j)
      if (found[j].at < found[i].at) {
        Found t = found[i];
        found[i] = found[j];
        found[j] = t;
      }
  for (int i = 0; i < 3; ++i) order[i] = found[i].part;
}

int32_t TextToDate(const char* text, size_t length) {
  DatePart order[3];
  formatOrder(order);
  int value[3] = {0, 0, 0};  // by DatePart
  int turn = 0;
  bool digitSeen = false;
  for (size_t i = 0; i < length && turn < 3; ++i) {
    char c = text[i];
    if (c >= '0' && c <= '9') {
      int& v = value[order[turn]];
      // Digits are ignored once the value reaches 100000, so it stays below a million and cannot
      // overflow.
      if (v < 100000) v = v * 10 + (c - '0');  // large enough to stay invalid
      digitSeen = true;
    } else if (c != ' ' && digitSeen) {
      // Only a non-blank separator after a digit ends a group, so "1 2/3" reads as 12 and then 3.
      ++turn;
      digitSeen = false;
    }
  }
  const ConversionSettings& s = conversionSettings();
  int& year = value[PART_YEAR];
  int epoch = runtimeSettings().epochYear;
  // For an eight-byte format, short years fall in the hundred years from the epoch: with 1930, 30
  // becomes 1930 and 29 becomes 2029.
  if (year < 100 && s.dateFormatLength == 8)
    year += year >= epoch % 100 ? epoch / 100 * 100 : epoch / 100 * 100 + 100;
  return DayNumber(value[PART_DAY], value[PART_MONTH], year);
}

}  // namespace tarn
