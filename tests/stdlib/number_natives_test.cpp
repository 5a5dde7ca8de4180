/*
 * Calls number, date and formatting natives by name and compares what they leave in the
 * ReturnSlot. A zero status from callNative comes first, then the type of the item where it
 * matters, then its value. Since a later call answers through the same slot, a result needed
 * again, such as the date, is copied out first.
 */
#include <cmath>

#include "tests/stdlib/fixture.h"

namespace tarn::stdlib::testing {
namespace {

struct NumberCase {
  const char* fn;
  std::vector<Arg> args;
  double want;
};

TEST_F(NativeTest, NumericAndDateFunctions) {
  // MOD takes the sign of the divisor, so -1 by 3 gives 2 and 1 by -3 gives -2. INT cuts toward
  // zero, yet the double just below 3 counts as 3. A negative ROUND place works left of the point:
  // 1250 at -2 becomes 1300.
  std::vector<NumberCase> cases = {
      {"MOD", {7, 3}, 1},          {"MOD", {-1, 3}, 2},        {"MOD", {1, -3}, -2},
      {"MOD", {5.5, 2}, 1.5},      {"ABS", {-4}, 4},           {"ABS", {-2.5}, 2.5},
      {"INT", {-3.7}, -3},         {"INT", {2.9999999999999996}, 3},
      {"ROUND", {2.345, 2}, 2.35}, {"ROUND", {1250, -2}, 1300}, {"SQRT", {-4}, 0},
      {"SQRT", {16}, 4},           {"MAX", {1, 2.5}, 2.5},     {"MIN", {1, 2.5}, 1},
      {"VAL", {std::string("12.5")}, 12.5},
  };
  for (const NumberCase& c : cases) {
    ASSERT_EQ(callNative(c.fn, c.args), 0) << c.fn;
    Item r = result();
    ASSERT_TRUE(isNumeric(r)) << c.fn;
    EXPECT_NEAR(numberOf(r), c.want, 1e-9) << c.fn;
  }
}

TEST_F(NativeTest, DatesFromAndToText) {
  ASSERT_EQ(callNative("STOD", {std::string("20000101")}), 0);
  Item d = result();
  ASSERT_TRUE(isDate(d));
  // A date item carries its Julian day number in v.i; 1 January 2000 is 2451545.
  EXPECT_EQ(d.v.i, 2451545);
  ASSERT_EQ(callNative("DTOS", {d}), 0);
  EXPECT_EQ(resultText(), "20000101");
  ASSERT_EQ(callNative("YEAR", {d}), 0);
  EXPECT_EQ(numberOf(result()), 2000);
  ASSERT_EQ(callNative("CDOW", {d}), 0);
  // The literal is split because b, a and d are hex digits and would be read into the \xE1 escape.
  EXPECT_EQ(resultText(), "S\xE1" "bado");
  ASSERT_EQ(callNative("CMONTH", {d}), 0);
  EXPECT_EQ(resultText(), "Enero");
  // Text that is no date, such as month 13 or a bare year, answers a date with day number 0 and
  // raises nothing.
  for (const char* bad : {"20001301", "", "        ", "2000"}) {
    ASSERT_EQ(callNative("STOD", {std::string(bad)}), 0);
    EXPECT_TRUE(isDate(result()));
    EXPECT_EQ(result().v.i, 0) << bad;
  }
  ASSERT_EQ(callNative("STOD", {}), 0);
  EXPECT_EQ(result().v.i, 0);
}

TEST_F(NativeTest, StrAndStrzero) {
  // Without a usable width STR fills ten columns; a number too wide for its field becomes stars.
  // STRZERO puts the sign before the zeros.
  struct Case {
    const char* fn;
    std::vector<Arg> args;
    const char* want;
  } cases[] = {
      {"STR", {7, 0}, "         7"},
      {"STR", {3.14159, 5, 2}, " 3.14"},
      {"STR", {42}, "        42"},
      {"STRZERO", {42, 5}, "00042"},
      {"STRZERO", {-3.5, 6, 1}, "-003.5"},
      {"STR", {123456, 3}, "***"},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(callNative(c.fn, c.args), 0);
    EXPECT_EQ(resultText(), c.want) << c.fn;
  }
}

TEST_F(NativeTest, EmptyAndValtype) {
  // 0.5 is not empty, so the test for zero must not drop the fraction first.
  struct Case {
    Arg v;
    bool empty;
    const char* type;
  } cases[] = {
      {Nil{}, true, "U"},         {0, true, "N"},           {0.5, false, "N"},
      {std::string(" \t"), true, "C"}, {std::string(" x"), false, "C"}, {false, true, "L"},
      {true, false, "L"},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(callNative("EMPTY", {c.v}), 0);
    EXPECT_EQ(result().v.i != 0, c.empty) << c.type;
    ASSERT_EQ(callNative("VALTYPE", {c.v}), 0);
    EXPECT_EQ(resultText(), c.type);
  }
}

}  // namespace
}  // namespace tarn::stdlib::testing
