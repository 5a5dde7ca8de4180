#include "lib/datenum/display.h"

#include "lib/datenum/datetext.h"
#include "lib/datenum/numtext.h"
#include "lib/datenum/characters.h"

namespace tarn {

static uint16_t defaultWidth(const Item& number) {
  if (isDouble(number)) {
    double x = number.v.n;
    if (x >= 0 && x < 1e9) return 10;
    if (x > -1e9 && x < 0) return uint16_t(number.d + 11);
    return 20;
  }
  int32_t n = number.v.i;
  return n > -1000000000 && n <= 999999999 ? 10 : 20;
}

NumberDisplay DisplayLayout(const Item& number) {
  NumberDisplay layout;
  layout.decimals = isDouble(number) ? number.d : 0;
  layout.width = number.w;
  if (layout.width == 0) {
    layout.width = defaultWidth(number);
    if (layout.decimals > 0) layout.width = uint16_t(layout.width + layout.decimals + 1);
  }
  return layout;
}

static void appendNumber(const Item& item, std::string& out) {
  NumberDisplay layout = DisplayLayout(item);
  size_t at = out.size();
  out.resize(at + layout.width);
  NumberToText(out.data() + at, layout.width, layout.decimals, numberOf(item));
}

void DisplayText(const Item& item, bool longLogical, std::string& out) {
  if (isNil(item)) {
    out += "NIL";
  } else if (isNumeric(item)) {
    appendNumber(item, out);
  } else if (isDate(item)) {
    char text[16];
    out.append(text, DateToText(item.v.i, text));
  } else if (isLogical(item)) {
    bool on = item.v.i != 0;
    out += longLogical ? (on ? ".T." : ".F.") : (on ? "T" : "F");
  } else if (isString(item)) {
    out += CharacterBytes(item);
  }
}

}  // namespace tarn
