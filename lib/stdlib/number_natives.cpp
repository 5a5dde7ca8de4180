// The numeric and date functions: MOD, STOD, and the in-line ones callable
// by name.
#include <cmath>
#include <cstdio>

#include "lib/datenum/datetext.h"
#include "lib/datenum/daynumber.h"
#include "lib/datenum/numtext.h"
#include "lib/nation/texts.h"
#include "lib/stdlib/arguments.h"
#include "lib/stdlib/clock.h"
#include "lib/stdlib/number_text.h"
#include "lib/stdlib/subcodes.h"
#include "vm/native.h"
#include "vm/settings.h"

namespace tarn::stdlib {
namespace {

void returnNumber(double x, int decimals) {
  // ROUND may pass a negative count, which would wrap to a large uint16_t; such a number is shown
  // with 0 decimals.
  ReturnItem(doubleItem(x, 0, uint16_t(decimals < 0 ? 0 : decimals)));
}
int decimalsSetting() { return runtimeSettings().decimals; }

// The family's MOD: the remainder takes the sign of the divisor.
double modulus(double a, double b) {
  double r = std::fmod(a, b);
  // For -7 and 3, fmod gives -1 and adding 3 gives 2; for 7 and -3 it gives 1, then -2. A zero
  // remainder is left alone, or 6 and -3 would answer -3.
  if (r != 0 && (r < 0) != (b < 0)) r += b;
  return r;
}

uint16_t Mod() {
  if (!isNumber(1) || !isNumber(2)) return argError(SUB_MOD);
  double b = numberOf(arg(2));
  // Has to come before modulus, because fmod by zero gives NaN.
  if (b == 0) return callError(5, SUB_MOD_ZERO);
  returnNumber(modulus(numberOf(arg(1)), b), decimalsSetting());
  return 0;
}

uint16_t Abs() {
  if (!isNumber(1)) return argError(SUB_ABS);
  // Works on a copy, so the argument keeps its value and the item's other fields carry over to the
  // result.
  Item x = arg(1);
  if (isDouble(x)) {
    x.v.n = std::fabs(x.v.n);
  } else if (x.v.i == INT32_MIN) {
    // 2147483648 does not fit in an int32_t, so this one integer is answered as a double.
    x = doubleItem(-double(INT32_MIN), 0, 0);
  } else if (x.v.i < 0) {
    x.v.i = -x.v.i;
  }
  ReturnItem(x);
  return 0;
}

uint16_t Int() {
  if (!isNumber(1)) return argError(SUB_INT);
  const Item& x = arg(1);
  if (!isDouble(x)) {
    ReturnItem(x);
    return 0;
  }
  // The factor is 1 + 2^-52, one step above 1. It lifts a value just short of a whole number
  // before the cut: 2.9999999999999996 becomes 3, where plain truncation would give 2.
  double t = std::trunc(x.v.n * 1.0000000000000002);
  // Casting a value outside this range to int32_t is undefined, so larger results stay doubles;
  // NaN fails both tests and stays one too.
  if (t >= INT32_MIN && t <= INT32_MAX) {
    ReturnItem(intItem(int32_t(t), 0));
  } else {
    ReturnItem(doubleItem(t, 0, 0));
  }
  return 0;
}

// MIN and MAX answer the winning argument unchanged; the first wins a tie.
uint16_t pick(uint16_t subCode, bool wantLarger) {
  const Item& a = arg(1);
  const Item& b = arg(2);
  double x, y;
  // Both arguments must be of one kind. Integers and doubles mix and are compared as doubles, but
  // a date against a number is an argument error.
  if (isNumeric(a) && isNumeric(b)) {
    x = numberOf(a), y = numberOf(b);
  } else if (isDate(a) && isDate(b)) {
    x = a.v.i, y = b.v.i;
  } else if (isLogical(a) && isLogical(b)) {
    x = a.v.i != 0, y = b.v.i != 0;
  } else {
    return argError(subCode);
  }
  bool second = wantLarger ? y > x : y < x;
  ReturnItem(second ? b : a);
  return 0;
}

uint16_t Max() { return pick(SUB_MAX, true); }
uint16_t Min() { return pick(SUB_MIN, false); }

uint16_t Round() {
  if (!isNumber(1) || !isNumber(2)) return argError(SUB_ROUND);
  int64_t k = wholeArg(2);
  // Limited while still 64 bits wide, so the casts to int below cannot change the value: a count
  // of 100 is used as 64.
  if (k > 64) k = 64;
  if (k < -64) k = -64;
  returnNumber(RoundNumber(numberOf(arg(1)), int(k)), int(k));
  return 0;
}

// Shared body of LOG, EXP and SQRT: checks the argument, applies f, and gives the result the
// decimals set at the time of the call, not those of the argument.
uint16_t mathOf(uint16_t subCode, double (*f)(double)) {
  if (!isNumber(1)) return argError(subCode);
  returnNumber(f(numberOf(arg(1))), decimalsSetting());
  return 0;
}

// Zero and negative input answer minus infinity, so a negative number does not produce NaN.
double logOf(double x) { return x > 0 ? std::log(x) : -HUGE_VAL; }
// Negative input fails the test and answers 0 instead of NaN.
double sqrtOf(double x) { return x > 0 ? std::sqrt(x) : 0; }
double expOf(double x) { return std::exp(x); }

uint16_t Log() { return mathOf(SUB_LOG, logOf); }
uint16_t Exp() { return mathOf(SUB_EXP, expOf); }
uint16_t Sqrt() { return mathOf(SUB_SQRT, sqrtOf); }

uint16_t Val() {
  if (!isText(1)) return argError(SUB_VAL);
  std::string_view s = textArg(1);
  ReturnItem(ValueOfText(s.data(), s.size()));
  return 0;
}

uint16_t Str() {
  if (!isNumber(1) || !(omitted(2) || isNumber(2)) || !(omitted(3) || isNumber(3)))
    return argError(SUB_STR);
  // Omitted arguments stay empty so that strText can tell STR(n), which uses the number's own
  // layout, from STR(n, 0), which uses width 10.
  std::optional<int64_t> len, dec;
  if (!omitted(2)) len = wholeArg(2);
  if (!omitted(3)) dec = wholeArg(3);
  std::optional<std::string> s = strText(arg(1), len, dec);
  // The only failure strText reports is a width above its limit.
  if (!s) return callError(3, SUB_STR);
  returnText(*s);
  return 0;
}

uint16_t Stod() {
  // An omitted argument answers day number 0, while one of another type is an error.
  if (omitted(1)) {
    ReturnDate(0);
    return 0;
  }
  if (!isText(1)) return argError(SUB_STOD);
  std::string_view s = textArg(1);
  ReturnDate(SortableToDate(s.data(), s.size()));
  return 0;
}

uint16_t Dtos() {
  if (!isDate(arg(1))) return argError(SUB_DTOS);
  // The buffer has no room for a NUL, so the length is passed explicitly below.
  char buf[8];
  DateToSortable(arg(1).v.i, buf);
  ReturnText(buf, 8);
  return 0;
}

uint16_t Dtoc() {
  if (!isDate(arg(1))) return argError(SUB_DTOC);
  char buf[16];
  size_t n = DateToText(arg(1).v.i, buf);
  ReturnText(buf, uint32_t(n));
  return 0;
}

uint16_t Ctod() {
  if (!isText(1)) return argError(SUB_CTOD);
  std::string_view s = textArg(1);
  ReturnDate(TextToDate(s.data(), s.size()));
  return 0;
}

// A part of a date argument, 0 for the empty date, with its display width.
uint16_t datePart(uint16_t subCode, int CalendarDate::*field, uint16_t width) {
  if (!isDate(arg(1))) return argError(subCode);
  // field selects the member to read from the split date, which lets the four callers share one
  // type check and differ only in member and width.
  returnInt(SplitDayNumber(arg(1).v.i).*field, width);
  return 0;
}

uint16_t Year() { return datePart(SUB_YEAR, &CalendarDate::year, 5); }
uint16_t Month() { return datePart(SUB_MONTH, &CalendarDate::month, 3); }
uint16_t Day() { return datePart(SUB_DAY, &CalendarDate::day, 3); }
uint16_t Dow() { return datePart(SUB_DOW, &CalendarDate::dayOfWeek, 2); }

uint16_t Cdow() {
  if (!isDate(arg(1))) return argError(SUB_CDOW);
  // The empty date arrives here with day 0, so DayName has to accept 0; the same holds for
  // MonthName below.
  returnText(DayName(SplitDayNumber(arg(1).v.i).dayOfWeek));
  return 0;
}

uint16_t Cmonth() {
  if (!isDate(arg(1))) return argError(SUB_CMONTH);
  returnText(MonthName(SplitDayNumber(arg(1).v.i).month));
  return 0;
}

uint16_t Date() {
  ReturnDate(Today());
  return 0;
}

uint16_t Time() {
  char text[16];
  // TimeText fills the buffer while the arguments are evaluated, so the text is complete before
  // ReturnText runs.
  ReturnText(text, TimeText(text));
  return 0;
}

uint16_t Seconds() {
  // The value carries milliseconds, but is returned with 2 decimals.
  returnNumber(SecondsOfDay(), 2);
  return 0;
}

}  // namespace
}  // namespace tarn::stdlib

using namespace tarn::stdlib;

// The functions above have internal linkage, so this table is the only way other code reaches
// them.
TARN_MODULE(stdlib_numbers) = {
    {},
    TARN_NATIVE("MOD", Mod),
    TARN_NATIVE("ABS", Abs),
    TARN_NATIVE("INT", Int),
    TARN_NATIVE("MAX", Max),
    TARN_NATIVE("MIN", Min),
    TARN_NATIVE("ROUND", Round),
    TARN_NATIVE("LOG", Log),
    TARN_NATIVE("EXP", Exp),
    TARN_NATIVE("SQRT", Sqrt),
    TARN_NATIVE("VAL", Val),
    TARN_NATIVE("STR", Str),
    TARN_NATIVE("STOD", Stod),
    TARN_NATIVE("DTOS", Dtos),
    TARN_NATIVE("DTOC", Dtoc),
    TARN_NATIVE("CTOD", Ctod),
    TARN_NATIVE("YEAR", Year),
    TARN_NATIVE("MONTH", Month),
    TARN_NATIVE("DAY", Day),
    TARN_NATIVE("DOW", Dow),
    TARN_NATIVE("CDOW", Cdow),
    TARN_NATIVE("CMONTH", Cmonth),
    TARN_NATIVE("DATE", Date),
    TARN_NATIVE("TIME", Time),
    TARN_NATIVE("SECONDS", Seconds),
};
