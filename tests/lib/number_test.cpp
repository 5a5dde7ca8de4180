/*
 * Checks the conversions between numbers and text in both directions, together with rounding and
 * hexadecimal output. Writing fills a field of fixed width and stars it when the value doesn't
 * fit; reading takes the longest usable start of a text and never reports an error. ValueOfText
 * adds the choice between an integer and a double Item.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "lib/datenum/numtext.h"

namespace tarn {
namespace {

// The field starts as question marks, so a position that NumberToText leaves unwritten shows up in
// the comparison.
std::string text(double x, int width, int decimals) {
  std::string out(size_t(width), '?');
  NumberToText(out.data(), width, decimals, x);
  return out;
}

// The fit is judged after rounding: 99.95 with one decimal becomes 100.0, five characters for a
// width of 4, while 99.94 becomes 99.9 and fits. The sign counts too, so 12345 fills a width of 5
// and -12345 is starred.
TEST(NumberToText, WidthDecimalsRoundingAndOverflow) {
  struct Case {
    double x;
    int width, decimals;
    const char* text;
  } cases[] = {
      {3.14159, 8, 2, "    3.14"},
      {3.14159, 5, 2, " 3.14"},
      {-0.5, 5, 1, " -0.5"},
      {123456, 4, 0, "****"},
      {2.5, 3, 0, "  3"},
      {-2.5, 3, 0, " -3"},
      {1e12, 10, 0, "**********"},
      {0.996, 5, 2, " 1.00"},
      {-0.996, 5, 2, "-1.00"},
      {-0.001, 6, 2, " -0.00"},  // a negative below the last decimal keeps its sign
      {-0.3, 3, 0, "  0"},
      {0, 4, 0, "   0"},
      {0, 5, 2, " 0.00"},
      {1234.5, 9, 2, "  1234.50"},
      {-7, 10, 0, "        -7"},
      {1234567890123.0, 15, 0, "  1234567890123"},
      {-1234567890123.25, 18, 1, "-1234567890123.3"},
      {99.95, 4, 1, "****"},  // rounds up to 100.0
      {99.94, 4, 1, "99.9"},
      {12345, 5, 0, "12345"},
      {-12345, 5, 0, "*****"},
      {0.5, 3, 2, "***"},
  };
  for (const Case& k : cases) {
    std::string expected = k.text;
    // Pads the expected text on the left to the full width, so a table entry may omit leading
    // blanks. An entry longer than its width would wrap the unsigned subtraction.
    expected.insert(0, size_t(k.width) - expected.size(), ' ');
    EXPECT_EQ(text(k.x, k.width, k.decimals), expected)
        << k.x << " " << k.width << "," << k.decimals;
  }
}

TEST(NumberToText, WidthBeyondTheWorkAreaAndBadValues) {
  EXPECT_EQ(text(12, 70, 0), std::string(68, ' ') + "12");
  EXPECT_EQ(text(std::numeric_limits<double>::quiet_NaN(), 5, 0), "*****");
  EXPECT_EQ(text(std::numeric_limits<double>::infinity(), 3, 1), "***");
  EXPECT_EQ(text(1e300, 10, 0), "**********");
  std::string untouched = "ab";
  // With a width of 0 nothing may be written, not even a star.
  NumberToText(untouched.data(), 0, 0, 5);
  EXPECT_EQ(untouched, "ab");
}

TEST(NumberToText, IntegerVariant) {
  char out[10];
  // Written as a subtraction because 2147483648 doesn't fit an int. The value needs eleven
  // characters, one more than the field has.
  IntegerToText(out, 10, -2147483647 - 1);
  EXPECT_EQ(std::string(out, 10), "**********");
  IntegerToText(out, 10, 42);
  EXPECT_EQ(std::string(out, 10), "        42");
}

// The scan skips leading blanks, then takes a minus, digits and one decimal point. It knows no
// exponent or plus sign, so "1e5" reads as 1 and "+5" as 0.
TEST(TextToNumber, ScanStopsSilently) {
  struct Case {
    const char* text;
    double value;
  } cases[] = {
      {"  -12.50", -12.5}, {"1e5", 1},     {"+5", 0},   {"", 0},       {"abc", 0},
      {"\t7.25x", 7.25},   {".", 0},       {"-.5", -0.5}, {"12.3.4", 12.3}, {"- 5", 0},
      {"0042", 42},        {"3.", 3},
  };
  for (const Case& k : cases)
    EXPECT_DOUBLE_EQ(TextToNumber(k.text, std::strlen(k.text)), k.value) << k.text;
}

// 63 characters are still converted; the 64th turns the whole result into 0 instead of a shortened
// number.
TEST(TextToNumber, LongTextsReadAsZero) {
  std::string digits(63, '1');
  EXPECT_GT(TextToNumber(digits.data(), digits.size()), 1e61);
  digits += '1';
  EXPECT_EQ(TextToNumber(digits.data(), digits.size()), 0);
}

TEST(TextToNumber, LayoutAndVal) {
  NumberLayout layout = TextToNumberWithLayout("  -12.50", 8);
  EXPECT_DOUBLE_EQ(layout.value, -12.5);
  EXPECT_EQ(layout.width, 8);
  EXPECT_EQ(layout.decimals, 2);
  // The decimals count all characters after the first point, here "2.3", although the value ends
  // at the second point.
  EXPECT_EQ(TextToNumberWithLayout("1.2.3", 5).decimals, 3);
  EXPECT_EQ(TextToNumberWithLayout("12", 2).decimals, 0);
  EXPECT_EQ(TextToNumberWithLayout(nullptr, 0).decimals, 0);  // VAL("") has no characters

  Item small = ValueOfText("123", 3);
  EXPECT_EQ(small.type, ITEM_INTEGER);
  EXPECT_EQ(small.v.i, 123);
  EXPECT_EQ(small.w, 10);
  // This number would fit a 32-bit integer but still becomes a double, so the Item type doesn't
  // follow from the value's range alone.
  Item wide = ValueOfText("1234567890", 10);
  EXPECT_EQ(wide.type, ITEM_DOUBLE);
  EXPECT_EQ(wide.w, 10);
  EXPECT_EQ(wide.d, 0);
  Item fraction = ValueOfText("  -12.50", 8);
  EXPECT_EQ(fraction.type, ITEM_DOUBLE);
  EXPECT_DOUBLE_EQ(fraction.v.n, -12.5);
  EXPECT_EQ(fraction.w, 8);
  EXPECT_EQ(fraction.d, 2);
  Item plus = ValueOfText("+5", 2);
  EXPECT_EQ(plus.type, ITEM_INTEGER);
  EXPECT_EQ(plus.v.i, 0);
}

// A negative n rounds to the left of the point: 1250 with -2 is 12.5 hundreds, which goes to 13
// and gives 1300. The halves 0.125 and 2.5 are exact in binary, so the expected direction is
// certain.
TEST(RoundNumber, HalvesAwayFromZero) {
  struct Case {
    double x;
    int n;
    double result;
  } cases[] = {
      {2.5, 0, 3},       {-2.5, 0, -3},     {2.4, 0, 2},      {1.2345, 2, 1.23},
      {0.125, 2, 0.13},  {-0.125, 2, -0.13}, {1234.5678, -2, 1200}, {1250, -2, 1300},
      {-1250, -2, -1300}, {0, 3, 0},         {7, 0, 7},        {123.456, 1, 123.5},
  };
  for (const Case& k : cases)
    EXPECT_DOUBLE_EQ(RoundNumber(k.x, k.n), k.result) << k.x << "," << k.n;
}

TEST(IntegerToHex, UpperCaseWithoutLeadingZeros) {
  // Eight digits hold the largest 32-bit value, and the returned length replaces a terminating
  // zero.
  char out[8];
  EXPECT_EQ(std::string(out, IntegerToHex(0, out)), "0");
  EXPECT_EQ(std::string(out, IntegerToHex(255, out)), "FF");
  EXPECT_EQ(std::string(out, IntegerToHex(0x1A2B, out)), "1A2B");
  EXPECT_EQ(std::string(out, IntegerToHex(0xFFFFFFFFu, out)), "FFFFFFFF");
}

}  // namespace
}  // namespace tarn
