/*
 * Looks up Spanish day and month names by number, returning views of string literals that stay
 * valid for the whole run.
 */
#include "lib/nation/texts.h"

namespace tarn {

// The literal for Saturday is split because b, a and d are hex digits and would be read as part of
// the \xE1 escape.
static constexpr std::string_view kDayNames[8] = {
    "", "Domingo", "Lunes", "Martes", "Mi\xE9rcoles", "Jueves", "Viernes", "S\xE1" "bado",
};

static constexpr std::string_view kMonthNames[13] = {
    "",      "Enero",  "Febrero", "Marzo",      "Abril",   "Mayo",      "Junio",
    "Julio", "Agosto", "Septiembre", "Octubre", "Noviembre", "Diciembre",
};

std::string_view DayName(int n) { return n >= 0 && n <= 7 ? kDayNames[n] : std::string_view(); }

std::string_view MonthName(int n) {
  return n >= 0 && n <= 12 ? kMonthNames[n] : std::string_view();
}

}  // namespace tarn
