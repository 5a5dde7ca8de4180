// Fuzzes the date and number conversions: text to number and date, and numbers and day
// numbers to text, with any width, decimals and value.
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "lib/datenum/datetext.h"
#include "lib/datenum/daynumber.h"
#include "vm/settings.h"
#include "lib/datenum/display.h"
#include "lib/datenum/numtext.h"
#include "lib/datenum/settings.h"
#include "tests/fuzz/item_input.h"

namespace {

using namespace tarn;

void check(bool ok) {
  if (!ok) std::abort();
}

void readNumber(std::string_view text) {
  double x = TextToNumber(text.data(), text.size());
  // Holds for any bytes, including text that is no number at all.
  check(std::isfinite(x) && std::fabs(x) < 1e64);
  NumberLayout layout = TextToNumberWithLayout(text.data(), text.size());
  // The width is the text's length capped at 65535, so 70000 bytes report 65535. Decimals may
  // equal the width but not exceed it.
  check(layout.width == std::min<size_t>(text.size(), 0xFFFF) && layout.decimals < layout.width + 1);
  Item v = ValueOfText(text.data(), text.size());
  // x is converted to int32_t only when the item is an integer, since converting a double outside
  // that range is undefined. A double item must match x exactly.
  check(isInteger(v) ? v.v.i == int32_t(x) : isDouble(v) && v.v.n == x);
}

void readDate(std::string_view text) {
  for (int32_t d : {TextToDate(text.data(), text.size()), SortableToDate(text.data(), text.size())}) {
    // Zero stands for text that gave no date, so there is nothing to convert back.
    if (d == 0) continue;
    CalendarDate date = SplitDayNumber(d);
    check(DayNumber(date.day, date.month, date.year) == d);
    char sortable[8];
    DateToSortable(d, sortable);
    check(SortableToDate(sortable, 8) == d);
  }
}

// Exactly width bytes, read back to the value rounded at decimals when it fits.
void writeNumber(int width, int decimals, double x) {
  // The buffer has exactly the field's size, so a sanitizer catches a write one byte past it. A
  // width of zero or less still gets one byte.
  std::unique_ptr<char[]> out(new char[size_t(width > 0 ? width : 1)]);
  NumberToText(out.get(), width, decimals, x);
  if (width <= 0) return;
  std::string_view text(out.get(), size_t(width));
  check(text.find_first_not_of(" -.0123456789*") == std::string_view::npos);
  if (text.find('*') != std::string_view::npos || width >= kNumberTextMax) return;
  int shown = decimals < 0 ? 0 : std::min(decimals, kNumberTextMax);
  double parsed = TextToNumber(text.data(), text.size());
  // Half a unit of the last decimal shown, plus slack for floating-point error. With 2 decimals
  // and x = 1.236 the limit is about 0.005: 1.24 is off by 0.004 and passes, 1.23 is off by 0.006
  // and aborts.
  double tolerance = 0.5 * std::pow(10.0, -shown) * (1 + 1e-9) + 1e-9 * std::max(1.0, std::fabs(x));
  check(std::fabs(parsed - x) <= tolerance);
}

void writeDate(int32_t d) {
  std::unique_ptr<char[]> out(new char[kDateFormatMax]);
  size_t n = DateToText(d, out.get());
  check(n <= size_t(kDateFormatMax));
  std::unique_ptr<char[]> sortable(new char[8]);
  DateToSortable(d, sortable.get());
  CalendarDate date = SplitDayNumber(d);
  // Zero and negative day numbers must split into all zeros.
  if (d <= 0) {
    check(date.day == 0 && date.month == 0 && date.year == 0);
    return;
  }
  check(date.day >= 1 && date.day <= 31 && date.month >= 1 && date.month <= 12);
  check(date.dayOfWeek >= 1 && date.dayOfWeek <= 7);
  // Years below 100 are left out because DayNumber adds the epoch year to them, as buildDate
  // expects.
  if (date.year >= 100 && date.year < 3000) {
    // A two-digit year would lose the century, so the round trip needs all four digits.
    SetDateFormat("DD/MM/YYYY");
    n = DateToText(d, out.get());
    check(TextToDate(out.get(), n) == d);
    check(SortableToDate(sortable.get(), 8) == d);
    // The format is a global setting that outlives this call, so later inputs would otherwise be
    // read and written with the four-digit one.
    SetDateFormat("MM/DD/YY");
  }
}

// Any day, month and year: a valid date's day number splits back into it.
void buildDate(int day, int month, int year) {
  int32_t d = DayNumber(day, month, year);
  if (d == 0) return;
  CalendarDate date = SplitDayNumber(d);
  // With an epoch year of 1900, year 26 must come back as 1926.
  int expectedYear = year < 100 ? year + runtimeSettings().epochYear : year;
  check(date.day == day && date.month == month && date.year == expectedYear);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzInput in(data, size);
  switch (in.byte() % 6) {
    case 0:
      readNumber(in.rest());
      break;
    case 1:
      readDate(in.rest());
      break;
    case 2: {
      // The remainder keeps the sign, so widths run from -399 to 399 and include zero.
      int width = in.raw<int16_t>() % 400;
      int decimals = in.raw<int16_t>();
      uint8_t special = in.byte();
      writeNumber(width, decimals, specialNumber(special, in.raw<double>()));
      break;
    }
    case 3:
      writeDate(in.raw<int32_t>());
      buildDate(in.raw<int32_t>(), in.raw<int32_t>(), in.raw<int32_t>());
      break;
    case 4: {
      FuzzText text;
      Item value = readItem(in, text);
      std::string out;
      DisplayText(value, in.byte() & 1, out);
      break;
    }
    default: {
      double x = specialNumber(in.byte(), in.raw<double>());
      // The result is not checked; this call is here for crashes and sanitizer reports.
      RoundNumber(x, in.raw<int16_t>());
      char hex[8];
      // 32 bits need at most eight hex digits, which fill the buffer with no room for a
      // terminator.
      check(IntegerToHex(in.raw<uint32_t>(), hex) <= 8);
      break;
    }
  }
  return 0;
}
