// Dates as text: the date format of the settings and the sortable YYYYMMDD form.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tarn {

// Writes the date in the date format (as many bytes as the format has, at most 10) and
// returns that length.  The empty date shows blanks where the digits go.
size_t DateToText(int32_t dayNumber, char* out);

// The date template of pictures: the empty date's text with its blanks made "9".
size_t DateTemplate(char* out);

// Writes 8 bytes YYYYMMDD, or 8 blanks when dayNumber <= 0.
void DateToSortable(int32_t dayNumber, char* out);

// 0 when length is below 8 or the date is invalid.
int32_t SortableToDate(const char* text, size_t length);

// Reads day, month and year in the order of the date format; 0 when invalid.
int32_t TextToDate(const char* text, size_t length);

}  // namespace tarn
