/*
 * Chooses a width and decimals, from the number's own display layout or from the caller, then
 * writes the digits into a string of that many blanks.
 */
#include "lib/stdlib/number_text.h"

#include "lib/datenum/display.h"
#include "lib/datenum/numtext.h"

namespace tarn::stdlib {

constexpr int64_t kMaxNumberWidth = 0xFFFF;

std::optional<std::string> strText(const Item& number, std::optional<int64_t> len,
                                   std::optional<int64_t> dec) {
  int64_t width, decimals = 0;
  if (!len) {
    NumberDisplay d = DisplayLayout(number);
    width = d.width;
    decimals = d.decimals;
  } else {
    width = *len <= 0 ? 10 : *len;
    // Decimals stop at width - 1: length 5 with 9 decimals uses 4. Without a length, dec is
    // ignored.
    if (dec && *dec > 0) decimals = *dec < width - 1 ? *dec : width - 1;
  }
  // Checked before the allocation and the casts to int.
  if (width > kMaxNumberWidth) return std::nullopt;
  std::string out(size_t(width), ' ');
  if (isDouble(number)) {
    NumberToText(out.data(), int(width), int(decimals), number.v.n);
  } else if (decimals == 0) {
    IntegerToText(out.data(), int(width), number.v.i);
  } else {
    NumberToText(out.data(), int(width), int(decimals), double(number.v.i));
  }
  return out;
}

}  // namespace tarn::stdlib
