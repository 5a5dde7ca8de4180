/*
 * Converts numbers to and from decimal text, rounds them and writes hexadecimal. Parsing yields a
 * value, then a width and decimals taken from the text, from which ValueOfText picks an integer or
 * double Item. NumberToText builds its digits backwards from the end of a work buffer and
 * right-aligns them in the field. Output carries no terminating NUL.
 */
#include "lib/datenum/numtext.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace tarn {

static bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Stops at the first character that does not fit, so "12abc" gives 12 and "+5" gives 0. Text of
// kNumberTextMax bytes or more also gives 0.
double TextToNumber(const char* text, size_t length) {
  if (length >= size_t(kNumberTextMax)) return 0;
  size_t i = 0;
  while (i < length && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = i < length && text[i] == '-';
  if (negative) ++i;
  double whole = 0;
  for (; i < length && isDigit(text[i]); ++i) whole = whole * 10 + (text[i] - '0');
  double fraction = 0;
  double scale = 1;
  if (i < length && text[i] == '.') {
    for (++i; i < length && isDigit(text[i]); ++i) {
      fraction = fraction * 10 + (text[i] - '0');
      scale *= 10;
    }
  }
  double value = whole + fraction / scale;
  return negative ? -value : value;
}

NumberLayout TextToNumberWithLayout(const char* text, size_t length) {
  NumberLayout layout;
  layout.value = TextToNumber(text, length);
  layout.width = uint16_t(length > 0xFFFF ? 0xFFFF : length);
  const void* point = length > 0 ? std::memchr(text, '.', length) : nullptr;
  if (point) {
    // For "12.50" the point is at 2 and the length is 5, which leaves 2 decimals.
    size_t after = length - size_t(static_cast<const char*>(point) - text) - 1;
    layout.decimals = uint16_t(after > 0xFFFF ? 0xFFFF : after);
  }
  return layout;
}

Item ValueOfText(const char* text, size_t length) {
  NumberLayout layout = TextToNumberWithLayout(text, length);
  // At most nine characters means at most 999999999, which fits an int32_t.
  if (layout.decimals == 0 && layout.width < 10) return intItem(int32_t(layout.value), 10);
  return doubleItem(layout.value, layout.width, layout.decimals);
}

// Writes the digits of a non-negative integral value ending at end; returns the new start.
static char* putInteger(char* end, double q) {
  // Below this limit the value fits a uint64_t; larger ones go through snprintf, whose 400 bytes
  // hold the 301 digits possible below 1e300.
  if (q < 1e18) {
    auto v = uint64_t(q);
    do {
      *--end = char('0' + v % 10);
      v /= 10;
    } while (v);
    return end;
  }
  char digits[400];
  int n = std::snprintf(digits, sizeof digits, "%.0f", q);
  end -= n;
  std::memcpy(end, digits, size_t(n));
  return end;
}

// Squares the base for each bit of n: 5 is binary 101, giving 10 times 10000.
static double powerOfTen(int n) {
  double result = 1;
  double base = 10;
  for (; n > 0; n >>= 1) {
    if (n & 1) result *= base;
    base *= base;
  }
  return result;
}

void NumberToText(char* out, int width, int decimals, double x) {
  if (width <= 0) return;
  if (decimals < 0) decimals = 0;
  if (decimals > kNumberTextMax) decimals = kNumberTextMax;
  double magnitude = std::fabs(x);
  bool fits = std::isfinite(magnitude) && magnitude < 1e300;
  // room for a number as large as fits plus its point and fraction
  char work[400 + kNumberTextMax + 2];
  char* end = work + sizeof work;
  char* start = end;
  if (fits) {
    double q = std::floor(magnitude);
    double unscaled = magnitude - q;
    double scale = powerOfTen(decimals);
    double f = unscaled * scale;
    // Halves round away from zero, as the sign is set aside: 0.125 with 2 decimals becomes 13
    // hundredths.
    if (f - std::floor(f) >= 0.5) f += 1;
    f = std::floor(f);
    // The fraction can round up to a whole: 9.96 with 1 decimal becomes 10 tenths, so 10.0 is
    // shown. Without decimals the scale is 1, and this carry does all the rounding.
    if (f >= scale) {
      q += 1;
      f = 0;
    }
    if (decimals > 0) {
      char* fracEnd = end;
      start = putInteger(end, f);
      while (fracEnd - start < decimals) *--start = '0';
      *--start = '.';
      end = start;
    }
    start = putInteger(end, q);
    // Tests the fraction before rounding, so -0.001 with 2 decimals shows as -0.00, while -0.3
    // with none shows as 0.
    bool negative = x < 0 && (q != 0 || (decimals > 0 && unscaled != 0));
    if (negative) *--start = '-';
  }
  long length = long(work + sizeof work - start);
  // A number is never cut short: 1234 in a width of 3 gives three asterisks.
  if (!fits || length > width) {
    std::memset(out, '*', size_t(width));
    return;
  }
  std::memset(out, ' ', size_t(width - length));
  std::memcpy(out + (width - length), start, size_t(length));
}

void IntegerToText(char* out, int width, int32_t n) { NumberToText(out, width, 0, double(n)); }

static double roundWhole(double x) { return x >= 0 ? std::floor(x + 0.5) : std::ceil(x - 0.5); }

double RoundNumber(double x, int n) {
  if (x == 0) return 0;
  if (n == 0) return roundWhole(x);
  if (n > 0) {
    double scale = powerOfTen(n);
    return roundWhole(x * scale) / scale;
  }
  // A negative n rounds left of the point: 1250 with -2 becomes 12.5, then 13, then 1300.
  double scale = powerOfTen(-n);
  return roundWhole(x / scale) * scale;
}

size_t IntegerToHex(uint32_t n, char* out) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  char digits[8];
  size_t count = 0;
  // Digits come out lowest first and are reversed below; the loop runs at least once, so 0 gives
  // "0". The caller's buffer needs up to 8 bytes.
  do {
    digits[count++] = kHex[n & 15];
    n >>= 4;
  } while (n);
  for (size_t i = 0; i < count; ++i) out[i] = digits[count - 1 - i];
  return count;
}

}  // namespace tarn
