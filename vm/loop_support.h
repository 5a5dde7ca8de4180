// What the two threaded loops (vm/threaded.cpp over bytes, vm/translated.cpp over
// translations) share: their in-line tests of numbers and arrays.
#pragma once

#include <cstdint>

#include "vm/item.h"
#include "vm/gc.h"

namespace tarn {
namespace loop {

inline uint16_t operandU16(const uint8_t* at) { return uint16_t(at[0] | (at[1] << 8)); }

inline bool plainNumber(uint16_t type) { return type == ITEM_INTEGER || type == ITEM_DOUBLE; }

inline uint16_t decimalsOf(const Item& it) { return it.type == ITEM_DOUBLE ? it.d : 0; }

inline uint16_t capped(uint32_t decimals) { return uint16_t(decimals > 9 ? 9 : decimals); }

// The same three-way order the comparison handler uses (a NaN orders as equal).
template <typename T>
inline int order(T x, T y) {
  return x < y ? -1 : x > y ? 1 : 0;
}

// An array index as ARRAY_GET reads it from the stack; 0 when unusable.
inline uint32_t indexOf(const Item& it) {
  if (it.type & ITEM_INTEGER) return it.v.i > 0 ? uint32_t(it.v.i) : 0;
  if (it.type & ITEM_DOUBLE) return it.v.n >= 1 && it.v.n < 4294967296.0 ? uint32_t(it.v.n) : 0;
  return 0;
}

inline Item* elementAt(const Item& array, uint32_t index) {
  GcBlock* b = array.v.gc;
  if (!b || index - 1 >= b->length) return nullptr;
  return &b->items[index - 1];
}

}  // namespace loop
}  // namespace tarn
