// Arrays (GcBlock kind 3): shared, mutable, 1-based for xBase code.
#pragma once

#include <cstdint>

#include "vm/gc.h"
#include "vm/item.h"

namespace tarn {

// A new array of n NILs; its Item is left in the ReturnSlot and answered.
Item newArray(uint32_t n);
Item arrayItem(GcBlock* array);
uint32_t arrayLength(const Item& array);
Item* arrayElement(const Item& array, uint32_t i);  // null when out of range
bool arrayGet(const Item& array, uint32_t i, uint16_t typeMask, Item* out);
bool arraySet(const Item& array, uint32_t i, const Item& value);  // true = failed
bool arraySetText(const Item& array, uint32_t i, const char* chars, uint32_t len);
void arrayResize(const Item& array, int32_t delta);
// ARRAY_DIM: sizes are count Items; the result is left in the ReturnSlot.
Item arrayDimensions(const Item* sizes, uint32_t count);

}  // namespace tarn
