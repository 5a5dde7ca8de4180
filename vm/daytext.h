// Day numbers (Julian Day Numbers) as the eight characters YYYYMMDD.
#pragma once

#include <cstdint>

namespace tarn {

// Eight characters and a NUL; eight blanks for the empty date (n <= 0).
void dayToSortable(int32_t day, char out[9]);
// 0 for a text shorter than eight characters or an invalid date.
int32_t sortableToDay(const char* text, uint32_t len);

}  // namespace tarn
