// Character Items over test-owned bytes, without a running collector.
#pragma once

#include <string>

#include "vm/gc.h"
#include "vm/item.h"

namespace tarn {

// The Item points at the block and the block at the bytes, all inside this object, so the Item is
// valid only while its TextItem lives.
struct TextItem {
  std::string bytes;
  GcBlock block{};
  Item item{};

  explicit TextItem(std::string text, uint16_t type = ITEM_STRING) : bytes(std::move(text)) {
    block.kind = GC_STRING_REF;
    block.chars = bytes.data();
    block.length = uint32_t(bytes.size());
    item.type = type;
    setStringLength(item, uint32_t(bytes.size()));
    item.v.gc = &block;
  }
  // A copied Item would still point at the block of the object it came from.
  TextItem(const TextItem&) = delete;
  TextItem& operator=(const TextItem&) = delete;
};

}  // namespace tarn
