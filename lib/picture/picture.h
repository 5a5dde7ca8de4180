// Pictures: TRANSFORM's formatting of a value under a function part and a template.  Also the
// display engine of the masked edit control.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "vm/item.h"

namespace tarn {

enum : uint16_t {
  PICTURE_UPPER = 0x0001,        // !
  PICTURE_PARENS_FIRST = 0x0002, // (  "(" in the first position
  PICTURE_PARENS_NEAR = 0x0004,  // )  "(" before the first non-blank
  PICTURE_LEFT = 0x0008,         // B
  PICTURE_CREDIT = 0x0010,       // C  " CR" after positive numbers
  PICTURE_DEBIT = 0x0020,        // X  " DB" after negative numbers
  PICTURE_ZERO_BLANK = 0x0040,   // Z
  PICTURE_DATE = 0x0080,         // D
  PICTURE_EUROPEAN = 0x0100,     // E
  PICTURE_INSERT = 0x0200,       // R  literals are inserted, not overlaid
  PICTURE_ALPHA = 0x0400,        // A  (edit control only)
  PICTURE_KILL = 0x0800,         // K  (edit control only)
  PICTURE_MIN_LENGTH = 0x1000,   // S<n>
};

struct PictureFunctions {
  uint16_t switches = 0;
  uint32_t minLength = 0;     // S<n>
  std::string_view tmpl;      // the template: what follows the function part
};

// Splits a picture into its function switches and its template.
PictureFunctions ParsePicture(std::string_view picture);

// Formats a numeric, date, logical or character Item under picture into out (replacing its
// contents; the result may end in zero bytes under S<n>).  False for any other type of value.
bool FormatWithPicture(const Item& value, std::string_view picture, std::string& out);

}  // namespace tarn
