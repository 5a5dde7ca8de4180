/*
 * Turns the system clock's local date into a day number.
 */
#include "lib/datenum/daynumber.h"

#include <ctime>


namespace tarn {

int32_t Today() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // tm_mon counts from 0, tm_year from 1900.
  return DayNumber(local.tm_mday, local.tm_mon + 1, local.tm_year + 1900);
}

}  // namespace tarn
