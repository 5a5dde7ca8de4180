// The bytes of a character Item, read without the collector's functions.
#pragma once

#include <string_view>

#include "vm/gc.h"
#include "vm/item.h"

namespace tarn {

inline std::string_view CharacterBytes(const Item& text) {
  if (!isString(text) || !text.v.gc || !text.v.gc->chars) return {};
  return std::string_view(text.v.gc->chars, stringLength(text));
}

}  // namespace tarn
