// Dates as text: the date format of the settings and the sortable YYYYMMDD form.
#pragma once

#include <cstddef>
#include <cstdint>

#include "vm/calendar.h"

namespace tarn {

// Writes the date in the date format (as many bytes as the format has, at most 10) and
// returns that length.  The empty date shows blanks where the digits go.
size_t DateToText(int32_t dayNumber, char* out);

// The date template of pictures: the empty date's text with its blanks made "9".
size_t DateTemplate(char* out);

// Reads day, month and year in the order of the date format; 0 when invalid.
int32_t TextToDate(const char* text, size_t length);

}  // namespace tarn
