// Fuzzes pictures (TRANSFORM and the edit control's parsing) with any value and any
// picture bytes: the result stays inside the formatting buffer and the template inside
// the picture.
#include <algorithm>
#include <cstdlib>
#include <string>

#include "lib/datenum/settings.h"
#include "lib/picture/picture.h"
#include "tests/fuzz/item_input.h"

namespace {

using namespace tarn;

const char* const kDateFormats[] = {"MM/DD/YY", "DD/MM/YYYY", "YYYY.MM.DD", "DD-MM-YY"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzInput in(data, size);
  uint8_t format = in.byte();
  SetDateFormat(kDateFormats[(format & 0x30) ? 0 : format % 4]);
  FuzzText text;
  Item value = readItem(in, text);
  std::string_view picture = in.rest();

  PictureFunctions functions = ParsePicture(picture);
  if (functions.tmpl.data() < picture.data() ||
      functions.tmpl.data() + functions.tmpl.size() > picture.data() + picture.size())
    std::abort();

  std::string out = "stale";
  bool formatted = FormatWithPicture(value, picture, out);
  if (formatted != (isNumeric(value) || isDate(value) || isLogical(value) || isString(value)))
    std::abort();
  size_t characters = isString(value) ? text.bytes.size() : 0;
  if (formatted && out.size() > std::max<size_t>({64, picture.size(), characters})) std::abort();
  return 0;
}
