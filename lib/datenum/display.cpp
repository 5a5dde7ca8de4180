/*
 * Appends the text of an Item to a string, choosing the form by its type. Numbers first get a
 * width and decimals from DisplayLayout, then NumberToText writes them.
 */
#include "lib/datenum/display.h"

#include "lib/datenum/datetext.h"
#include "lib/datenum/numtext.h"
#include "lib/datenum/characters.h"

namespace tarn {

NumberDisplay DisplayLayout(const Item& number) {
  // The default width is filled in on a copy, so the caller's Item keeps its own.
  Item shown = number;
  applyDefaultWidth(shown);
  NumberDisplay layout;
  layout.width = shown.w;
  layout.decimals = isDouble(number) ? number.d : 0;
  return layout;
}

static void appendNumber(const Item& item, std::string& out) {
  NumberDisplay layout = DisplayLayout(item);
  size_t at = out.size();
  // NumberToText fills exactly this many bytes and adds no terminator.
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
