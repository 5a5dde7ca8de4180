/*
 * Checks the conversions between calendar dates, day numbers and their text forms. CalendarRules
 * pins DayNumber to literal numbers; the later tests mostly build their dates with DayNumber and
 * pass them to the splitting and text functions, so a change there shows up in many of them at
 * once. The date format and the epoch are shared settings: the plain tests rely on mm/dd/yy and
 * 1900, and the DateFormat fixture puts both back after each of its tests.
 */
#include <gtest/gtest.h>

#include <string>

#include "lib/datenum/datetext.h"
#include "lib/datenum/daynumber.h"
#include "lib/datenum/settings.h"
#include "lib/nation/texts.h"

namespace tarn {
namespace {

// DateToText returns the number of characters it wrote, and that count sets the string's length,
// so no terminating zero is needed in the buffer.
std::string dateText(int32_t n) {
  char text[kDateFormatMax];
  return std::string(text, DateToText(n, text));
}

int32_t fromText(const std::string& s) { return TextToDate(s.data(), s.size()); }

// A number of 0 means the date was refused. 29 February exists in 2000 but not in 1900, because a
// century year is a leap year only when 400 divides it. The accepted years run from 100 to 2999.
TEST(DayNumbers, CalendarRules) {
  struct Case {
    int day, month, year;
    int32_t number;
  } cases[] = {
      {1, 1, 2000, 2451545}, {29, 2, 2000, 2451604}, {29, 2, 1900, 0}, {28, 2, 1900, 2415079},
      {31, 4, 2026, 0},      {30, 4, 2026, 2461161}, {0, 1, 2000, 0},  {1, 0, 2000, 0},
      {1, 13, 2000, 0},      {1, 1, 0, 0},           {1, 1, 3000, 0},  {31, 12, 2999, 2816787},
      {1, 1, 100, 1757585},  {32, 1, 2000, 0},       {-1, 1, 2000, 0},
  };
  for (const Case& k : cases)
    EXPECT_EQ(DayNumber(k.day, k.month, k.year), k.number)
        << k.day << "/" << k.month << "/" << k.year;
}

TEST(DayNumbers, TwoDigitYearsTakeTheEpoch) {
  // With the epoch at 1900, year 5 is read as 1905 and year 99 as 1999, so a year below 100 is not
  // taken literally.
  EXPECT_EQ(DayNumber(1, 1, 5), DayNumber(1, 1, 1905));
  EXPECT_EQ(DayNumber(1, 1, 99), DayNumber(1, 1, 1999));
}

TEST(DayNumbers, SplitIsTheInverseOverTheValidRange) {
  // The step of 37 leaves a remainder of 2 when divided by 7, so successive samples still pass
  // through all seven weekdays.
  for (int32_t n = DayNumber(1, 1, 100); n <= DayNumber(31, 12, 2999); n += 37) {
    CalendarDate date = SplitDayNumber(n);
    ASSERT_EQ(DayNumber(date.day, date.month, date.year), n) << n;
    ASSERT_GE(date.dayOfWeek, 1);
    ASSERT_LE(date.dayOfWeek, 7);
    // Weekdays count from 1 for Sunday. For 1 January 2000, (2451545 + 1) % 7 is 6, and adding 1
    // gives 7, Saturday.
    ASSERT_EQ(date.dayOfWeek, (n + 1) % 7 + 1) << n;  // JDN 0 was a Monday
  }
}

TEST(DayNumbers, DayOfWeekAndEmptyDate) {
  EXPECT_EQ(SplitDayNumber(DayNumber(21, 12, 2026)).dayOfWeek, 2);  // Monday
  EXPECT_EQ(DayName(SplitDayNumber(DayNumber(21, 12, 2026)).dayOfWeek), "Lunes");
  EXPECT_EQ(MonthName(SplitDayNumber(DayNumber(21, 12, 2026)).month), "Diciembre");
  EXPECT_EQ(SplitDayNumber(DayNumber(1, 1, 2000)).dayOfWeek, 7);    // Saturday
  CalendarDate empty = SplitDayNumber(0);
  EXPECT_EQ(empty.day + empty.month + empty.year + empty.dayOfWeek, 0);
  CalendarDate negative = SplitDayNumber(-5);
  EXPECT_EQ(negative.day + negative.month + negative.year + negative.dayOfWeek, 0);
}

// The clock decides the result, so the test can ask only for a plausible year.
TEST(DayNumbers, TodayIsAValidDate) { EXPECT_GT(SplitDayNumber(Today()).year, 2000); }

TEST(DateText, FixedFormat) {
  EXPECT_EQ(dateText(DayNumber(25, 12, 2026)), "12/25/26");
  EXPECT_EQ(dateText(DayNumber(5, 1, 1907)), "01/05/07");
  EXPECT_EQ(dateText(0), "  /  /  ");
  EXPECT_EQ(dateText(-3), "  /  /  ");
  EXPECT_EQ(dateText(1), "  /  /  ");  // 4713 BC: no year to show
  // 36525 * 2 days is about two centuries: 1757585 - 73050 = 1684535, which lies before 1 January
  // of year 1 (1721426) and so has no year to show.
  EXPECT_EQ(dateText(DayNumber(1, 1, 100) - 36525 * 2), "  /  /  ");
  char tmpl[kDateFormatMax];
  EXPECT_EQ(std::string(tmpl, DateTemplate(tmpl)), "99/99/99");
}

// Two-digit years land in the 1900s here because the default epoch applies. An impossible day and
// a number too long for a date both give 0, and a fourth group of digits is ignored.
TEST(DateText, Reading) {
  struct Case {
    const char* text;
    int32_t number;
  } cases[] = {
      {"12/25/26", DayNumber(25, 12, 1926)},
      {"12/25/00", DayNumber(25, 12, 1900)},
      {"2/30/26", 0},
      {"12-25-2026", DayNumber(25, 12, 2026)},
      {"1 2/25/26", DayNumber(25, 12, 1926)},  // blanks are ignored
      {"12//25/26", DayNumber(25, 12, 1926)},  // a run of separators moves once
      {"/12/25/26", DayNumber(25, 12, 1926)},  // a separator before any digit is ignored
      {"  /  /  ", 0},
      {"", 0},
      {"99999999999999/1/1", 0},
      {"12/25/26/77", DayNumber(25, 12, 1926)},
  };
  for (const Case& k : cases) EXPECT_EQ(fromText(k.text), k.number) << k.text;
}

TEST(DateText, Sortable) {
  // The sortable form is exactly eight characters without a terminating zero, so the strings below
  // are built with an explicit length.
  char text[8];
  DateToSortable(DayNumber(25, 12, 2026), text);
  EXPECT_EQ(std::string(text, 8), "20261225");
  DateToSortable(DayNumber(3, 4, 105), text);
  EXPECT_EQ(std::string(text, 8), "01050403");
  DateToSortable(0, text);
  EXPECT_EQ(std::string(text, 8), "        ");
  DateToSortable(1, text);  // before year 1
  EXPECT_EQ(std::string(text, 8), "        ");
  DateToSortable(1721426, text);  // 1 January of year 1
  EXPECT_EQ(std::string(text, 8), "00010101");
  DateToSortable(2000000000, text);  // beyond year 9999
  EXPECT_EQ(std::string(text, 8), "        ");
  EXPECT_EQ(SortableToDate("20261225", 8), DayNumber(25, 12, 2026));
  EXPECT_EQ(SortableToDate("        ", 8), 0);
  EXPECT_EQ(SortableToDate("2026122", 7), 0);
  EXPECT_EQ(SortableToDate("20260230", 8), 0);
  // Reading is not a full inverse of writing: year 1 is written as 0001, but a year below 100 is
  // read back in the epoch's century.
  EXPECT_EQ(SortableToDate("00051231", 8), DayNumber(31, 12, 1905));  // relative to the epoch
  EXPECT_EQ(SortableToDate("30000101", 8), 0);
  DateToSortable(DayNumber(31, 12, 2999) + 1, text);  // past the calendar: no unreadable text
  EXPECT_EQ(std::string(text, 8), "        ");
}

// Every valid day's sortable text reads back as the same day, at both ends too.
TEST(DateText, SortableRoundTripOverTheWholeCalendar) {
  int32_t first = DayNumber(1, 1, 100), last = DayNumber(31, 12, 2999);
  // Without these two checks a refused end date could leave the loop with nothing to do, and the
  // test would pass without testing a day.
  ASSERT_GT(first, 0);
  ASSERT_GT(last, first);
  char text[8];
  for (int32_t n = first; n <= last; ++n) {
    DateToSortable(n, text);
    // ASSERT stops at the first mismatch; the loop covers 1059203 days and could otherwise print a
    // message for each.
    ASSERT_EQ(SortableToDate(text, 8), n) << std::string(text, 8);
  }
}

// Other formats than the fixed one, so the placement rules are exercised.
class DateFormat : public ::testing::Test {
 protected:
  // TearDown also runs after a failed assertion, so a broken test can't pass its format or epoch
  // on to the next one.
  void TearDown() override {
    SetDateFormat("mm/dd/yy");
    SetEpoch(1900);
  }
};

// The format is stored in upper case. An empty date keeps the separators and blanks the digits, so
// DD.MM.YYYY still gives ten characters.
TEST_F(DateFormat, FourDigitYearsAndOtherOrders) {
  SetDateFormat("dd.mm.yyyy");
  EXPECT_STREQ(conversionSettings().dateFormat, "DD.MM.YYYY");
  EXPECT_EQ(dateText(DayNumber(25, 12, 2026)), "25.12.2026");
  EXPECT_EQ(dateText(0), "  .  .    ");
  EXPECT_EQ(fromText("25.12.2026"), DayNumber(25, 12, 2026));
  EXPECT_EQ(fromText("25.12.26"), DayNumber(25, 12, 1926));
  SetDateFormat("yy/mm/dd");
  EXPECT_EQ(dateText(DayNumber(25, 12, 2026)), "26/12/25");
  EXPECT_EQ(fromText("26/12/25"), DayNumber(25, 12, 1926));
}

TEST_F(DateFormat, EpochDecidesTheCentury) {
  // The epoch is the first year of a hundred-year window: with 1950, 50 stays in 1950 while 49
  // falls before the start and moves to 2049.
  SetEpoch(1950);
  EXPECT_EQ(fromText("12/25/49"), DayNumber(25, 12, 2049));
  EXPECT_EQ(fromText("12/25/50"), DayNumber(25, 12, 1950));
}

}  // namespace
}  // namespace tarn
