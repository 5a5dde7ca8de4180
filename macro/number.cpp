/*
 * Reads a decimal number from text with one digit loop for each side of the point.
 */
#include "macro/number.h"

namespace tarn::macro {

double textToNumber(const char* text, size_t length) {
  if (length >= 64) return 0;
  size_t i = 0;
  while (i < length && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = i < length && text[i] == '-';
  if (negative) ++i;
  double value = 0;
  for (; i < length && text[i] >= '0' && text[i] <= '9'; ++i) value = value * 10 + (text[i] - '0');
  if (i < length && text[i] == '.') {
    double fraction = 0, scale = 1;
    for (++i; i < length && text[i] >= '0' && text[i] <= '9'; ++i) {
      fraction = fraction * 10 + (text[i] - '0');
      scale *= 10;
    }
    // The fraction digits are gathered as a whole number and divided once: "12.34" gives 12 + 34 /
    // 100.
    value += fraction / scale;
  }
  return negative ? -value : value;
}

}  // namespace tarn::macro
