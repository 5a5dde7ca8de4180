// In-line date and clock functions: CDOW, CMONTH, CTOD, DATE, DAY, DOW, DTOC,
// DTOS, MONTH, YEAR, SECONDS, TIME.
#include <cstdio>
#include <ctime>
#include <sys/time.h>

#include "lib/datenum/datetext.h"
#include "lib/datenum/daynumber.h"
#include "lib/nation/texts.h"
#include "lib/inline/operands.h"
#include "vm/opcode.h"

namespace tarn::inl {
namespace {

enum class Part { Day, Month, Year, Weekday };

// One body serves DAY, MONTH, YEAR and DOW. P picks the field at compile time, Operation goes into
// the error word, and Width becomes the display width of the integer result.
template <Part P, uint8_t Operation, uint16_t Width>
HandlerResult datePart() {
  if (!isDate(*top())) return argumentError(Operation, 1);
  CalendarDate d = SplitDayNumber(top()->v.i);
  int v = P == Part::Day ? d.day : P == Part::Month ? d.month : P == Part::Year ? d.year
                                                                                : d.dayOfWeek;
  replaceOperands(1, intItem(v, Width));
  return 0;
}

HandlerResult fCdow() {
  if (!isDate(*top())) return argumentError(OPN_CDOW, 1);
  // The weekday number is taken from the operand before its slot is overwritten by the name.
  replaceWithText(1, DayName(SplitDayNumber(top()->v.i).dayOfWeek));
  return 0;
}

HandlerResult fCmonth() {
  if (!isDate(*top())) return argumentError(OPN_CMONTH, 1);
  replaceWithText(1, MonthName(SplitDayNumber(top()->v.i).month));
  return 0;
}

HandlerResult fCtod() {
  if (!isText(*top())) return argumentError(OPN_CTOD, 1);
  std::string_view s = textOf(*top());
  // The text is parsed before replaceOperands writes the slot, since s views the string that the
  // slot still holds.
  replaceOperands(1, dateItem(TextToDate(s.data(), s.size())));
  return 0;
}

HandlerResult fDate() {
  push(dateItem(Today()));
  return 0;
}

HandlerResult fDtoc() {
  if (!isDate(*top())) return argumentError(OPN_DTOC, 1);
  char text[16];
  // The length of the text is not fixed here, so the returned count bounds the result; fDtos
  // relies on exactly 8 bytes instead.
  size_t n = DateToText(top()->v.i, text);
  replaceWithText(1, std::string_view(text, n));
  return 0;
}

HandlerResult fDtos() {
  if (!isDate(*top())) return argumentError(OPN_DTOS, 1);
  char text[8];
  DateToSortable(top()->v.i, text);
  replaceWithText(1, std::string_view(text, 8));
  return 0;
}

struct LocalClock {
  std::tm tm;
  int milliseconds;
};

// Seconds and milliseconds come from a single reading of the clock, so they cannot straddle a
// change of second.
LocalClock localClock() {
  timeval tv;
  gettimeofday(&tv, nullptr);
  LocalClock c{};
  time_t t = tv.tv_sec;
  localtime_r(&t, &c.tm);
  // Integer division cuts rather than rounds: 999999 microseconds give 999, never 1000.
  c.milliseconds = int(tv.tv_usec / 1000);
  return c;
}

HandlerResult fSeconds() {
  LocalClock c = localClock();
  // Seconds since local midnight by the clock's face: 01:02:03.250 gives 3600 + 120 + 3 + 0.25 =
  // 3723.25.
  double s = c.tm.tm_hour * 3600.0 + c.tm.tm_min * 60.0 + c.tm.tm_sec + c.milliseconds / 1000.0;
  // The 2 sets the decimals of the Item; the value itself keeps its milliseconds.
  push(doubleItem(s, 0, 2));
  return 0;
}

HandlerResult fTime() {
  LocalClock c = localClock();
  char text[16];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", c.tm.tm_hour, c.tm.tm_min, c.tm.tm_sec);
  // Takes the 8 characters of hh:mm:ss and leaves out the terminator that snprintf adds.
  pushCopy(text, 8);
  return 0;
}

const InlineOpcode kOpcodes[] = {
    {OP_F_CDOW, fCdow},
    {OP_F_CMONTH, fCmonth},
    {OP_F_CTOD, fCtod},
    {OP_F_DATE, fDate},
    {OP_F_DAY, datePart<Part::Day, OPN_DAY, 3>},
    {OP_F_DOW, datePart<Part::Weekday, OPN_DOW, 2>},
    {OP_F_DTOC, fDtoc},
    {OP_F_DTOS, fDtos},
    {OP_F_MONTH, datePart<Part::Month, OPN_MONTH, 3>},
    {OP_F_SECONDS, fSeconds},
    {OP_F_TIME, fTime},
    {OP_F_YEAR, datePart<Part::Year, OPN_YEAR, 5>},
};

}  // namespace
}  // namespace tarn::inl
