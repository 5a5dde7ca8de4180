// Numbers and text: VAL's reading, STR's writing, ROUND and hexadecimal text.
#pragma once

#include <cstddef>
#include <cstdint>

#include "vm/item.h"

namespace tarn {

// The work area numbers are built in; texts of this length or more read as 0.
inline constexpr int kNumberTextMax = 64;

// Blanks/tabs, an optional "-", digits, an optional point and digits; the rest is ignored.
double TextToNumber(const char* text, size_t length);

struct NumberLayout {
  double value = 0;
  uint16_t width = 0;     // the text's length
  uint16_t decimals = 0;  // characters after the first point
};
NumberLayout TextToNumberWithLayout(const char* text, size_t length);

// VAL: an integer of width 10 when there are no decimals and the text is shorter than 10,
// else a double with the layout above.
Item ValueOfText(const char* text, size_t length);

// Writes exactly width bytes: the number right-aligned with decimals digits after the point
// (halves rounded up on the magnitude), or width asterisks when it does not fit.
void NumberToText(char* out, int width, int decimals, double x);
void IntegerToText(char* out, int width, int32_t n);

// Halves round away from zero; n < 0 rounds to tens, hundreds ...
double RoundNumber(double x, int n);

// Upper-case hexadecimal without leading zeros; returns the length (at most 8).
size_t IntegerToHex(uint32_t n, char* out);

}  // namespace tarn
