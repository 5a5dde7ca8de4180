/*
 * Implements arrays as collected blocks with a length, a larger capacity and a separate run of
 * elements. An array Item only refers to its block, so copies of the Item share the elements. New
 * arrays are handed over in the ReturnSlot, and code that builds further values first moves them
 * to the evaluation stack, where a collection finds them. Element access goes through one range
 * check, and only resizing moves the elements.
 */
#include "vm/array.h"

#include <cmath>

#include "vm/memory.h"
#include "vm/stack.h"
#include "vm/string.h"

namespace tarn {

constexpr uint32_t kArraySpare = 64;

Item arrayItem(GcBlock* array) {
  Item it{};
  it.type = ITEM_ARRAY;
  it.v.gc = array;
  if (array) setLookupClass(it, array->classHandle);  // objects search their own class first
  return it;
}

Item newArray(uint32_t n) {
  GcBlock* b = newGcBlock(GC_ARRAY);
  // Near the top of the range the sum would wrap to a tiny capacity, so it is clamped.
  b->capacity = n > UINT32_MAX - kArraySpare ? UINT32_MAX : n + kArraySpare;
  b->items = static_cast<Item*>(allocateZeroed(size_t(b->capacity) * sizeof(Item)));
  b->length = n;
  *returnSlot() = arrayItem(b);
  return *returnSlot();
}

uint32_t arrayLength(const Item& array) {
  return (array.type & ITEM_ARRAY) && array.v.gc ? array.v.gc->length : 0;
}

// The pointer is good only until the array is resized, which may move the elements.
Item* arrayElement(const Item& array, uint32_t i) {
  if (!(array.type & ITEM_ARRAY) || !array.v.gc) return nullptr;
  if (i < 1 || i > array.v.gc->length) return nullptr;
  return &array.v.gc->items[i - 1];
}

bool arrayGet(const Item& array, uint32_t i, uint16_t typeMask, Item* out) {
  Item* e = arrayElement(array, i);
  if (!e) return false;
  if (typeMask == ITEM_MASK_ANY) {
    *out = *e;
    return true;
  }
  if (e->type & typeMask) {
    *out = *e;
    return true;
  }
  // A stored double also satisfies a request for an integer: 2.9 gives 2 and 3e9 gives INT32_MAX.
  // The limits are tested before the cast, which is undefined for values out of range.
  if ((typeMask & ITEM_INTEGER) && (e->type & ITEM_DOUBLE)) {
    double x = std::trunc(e->v.n);
    *out = intItem(x >= 2147483647.0 ? INT32_MAX : x <= -2147483648.0 ? INT32_MIN : int32_t(x),
                   e->w);
    return true;
  }
  return false;
}

bool arraySetText(const Item& array, uint32_t i, const char* chars, uint32_t len) {
  if (!arrayElement(array, i)) return true;
  push(array);  // the new string may collect
  Item text = makeString(chars, len);
  *returnSlot() = nilItem();
  Item held = pop();
  return arraySet(held, i, text);
}

bool arraySet(const Item& array, uint32_t i, const Item& value) {
  Item* e = arrayElement(array, i);
  if (!e) return true;
  storeDirect(e, value);
  return false;
}

void arrayResize(const Item& array, int32_t delta) {
  if (!(array.type & ITEM_ARRAY) || !array.v.gc) return;
  GcBlock* b = array.v.gc;
  // Computed in 64 bits so that shrinking below zero shows as negative: length 3 with delta -5
  // ends at 0.
  int64_t want = int64_t(b->length) + delta;
  uint32_t n = want < 0 ? 0 : uint32_t(want);
  if (n > b->capacity) {
    // Adding the old capacity makes repeated appends cheap: growing to 75 from a capacity of 74
    // reserves 213.
    uint64_t want64 = uint64_t(n) + b->capacity + kArraySpare;
    uint32_t cap = want64 > UINT32_MAX ? UINT32_MAX : uint32_t(want64);
    b->items = static_cast<Item*>(reallocate(b->items, size_t(cap) * sizeof(Item)));
    b->capacity = cap;
  }
  // Slots past the old length may still hold values from before a shrink, so they are cleared.
  for (uint32_t i = b->length; i < n; ++i) b->items[i] = nilItem();
  b->length = n;
}

namespace {

uint32_t sizeOf(const Item& it) {
  if (!(it.type & ITEM_MASK_NUMERIC)) return 0;
  // Fractions are dropped, so 3.7 gives 3; zero and negative sizes give 0.
  double x = numberOf(it);
  return x > 0 ? (x >= 4294967040.0 ? 4294967040u : uint32_t(x)) : 0;
}

// Builds the nested array on the stack top (keeps it reachable while filling).
void buildDimensions(const Item* sizes, uint32_t count) {
  // Leaves exactly one array on the stack. For sizes 2 and 3 it pushes a 2-element array, then
  // twice builds a 3-element one above it, pops that and stores it in the outer array, which is on
  // top again.
  uint32_t n = sizeOf(sizes[0]);
  push(newArray(n));
  *returnSlot() = nilItem();
  if (count == 1) return;
  for (uint32_t i = 1; i <= n; ++i) {
    buildDimensions(sizes + 1, count - 1);
    Item inner = pop();
    arraySet(*top(), i, inner);
  }
}

}  // namespace

Item arrayDimensions(const Item* sizes, uint32_t count) {
  // buildDimensions reads the first size unconditionally, so a count of zero must not reach it.
  if (count == 0) return newArray(0);
  buildDimensions(sizes, count);
  Item result = pop();
  *returnSlot() = result;
  return result;
}

}  // namespace tarn
