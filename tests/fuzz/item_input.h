// Builds the Item a fuzzer formats: any numeric, date, logical or character value, or NIL.
#pragma once

#include <string>

#include "tests/fuzz/fuzz_input.h"
#include "vm/gc.h"
#include "vm/item.h"

namespace tarn {

// A character Item over bytes the fuzzer owns (no collector runs).
struct FuzzText {
  std::string bytes;
  GcBlock block{};
  Item item{};

  void set(std::string_view text) {
    bytes.assign(text);
    block.kind = GC_STRING_REF;
    block.chars = bytes.data();
    block.length = uint32_t(bytes.size());
    item = Item{};
    item.type = ITEM_STRING;
    setStringLength(item, uint32_t(bytes.size()));
    item.v.gc = &block;
  }
};

// Reads a value: kind, then its bits (numbers keep any width and decimals).
inline Item readItem(FuzzInput& in, FuzzText& text) {
  switch (in.byte() % 6) {
    case 0:
      return intItem(in.raw<int32_t>(), in.raw<uint16_t>());
    case 1: {
      uint8_t special = in.byte();
      uint16_t width = in.raw<uint16_t>();
      uint16_t decimals = in.raw<uint16_t>();
      return doubleItem(specialNumber(special, in.raw<double>()), width, decimals);
    }
    case 2:
      return dateItem(in.raw<int32_t>());
    case 3:
      return logicalItem(in.byte() & 1);
    case 4:
      text.set(in.text(in.byte()));
      return text.item;
    default:
      return nilItem();
  }
}

}  // namespace tarn
