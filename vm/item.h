// The Item: the 16-byte tagged value every xBase value lives in.
//
// Layout on this 64-bit build (little-endian):
//
//   OFFSET  SIZE  FIELD
//   0       2     type code (ITEM_* bit set)
//   2       2     numeric: display width (0 = not yet decided)
//                 object:  lookupClass, the class whose methods a send
//                          searches first
//                 frame:   stack index of the caller's frame Item
//   4       2     numeric: decimals
//                 frame:   byte 4 parameter count, byte 5 locals count
//   2       4     character: length in bytes (one unaligned 32-bit value)
//   6       1     object: pinned (1 when pushed as SELF or SUPER)
//   7       1     unused
//   8       8     value: int32 in 8..11, double in 8..15, pointer in 8..15,
//                 16-bit memvar slot / work area in 8..9
//
// Object Items keep pinned and lookupClass in bytes that arrays do not use,
// because a pointer fills all of bytes 8..15 here.
#pragma once

#include <cstdint>
#include <cstring>

namespace tarn {

enum : uint16_t {
  ITEM_NIL = 0x0000,
  ITEM_WORD = 0x0001,
  ITEM_INTEGER = 0x0002,
  ITEM_DOUBLE = 0x0008,
  ITEM_DATE = 0x0020,
  ITEM_LOGICAL = 0x0080,
  ITEM_SYMBOL = 0x0100,
  ITEM_ALIAS = 0x0200,
  ITEM_STRING = 0x0400,
  ITEM_MEMO_FLAG = 0x0800,
  ITEM_MEMO = 0x0C00,
  ITEM_BLOCK = 0x1000,
  ITEM_ITEM_REF = 0x2000,
  ITEM_MEMVAR_REF = 0x4000,
  ITEM_ARRAY = 0x8000,

  ITEM_MASK_NUMERIC = 0x000A,
  ITEM_MASK_COLLECTABLE = 0x9400,
  ITEM_MASK_REF = 0x6000,
  ITEM_MASK_DATE_OR_INT = 0x0022,
  ITEM_MASK_PROMOTE = 0x002A,
  ITEM_MASK_ANY = 0xFFFF,
};

struct Symbol;
struct GcBlock;

struct Item {
  uint16_t type;
  uint16_t w;  // width / lookupClass / caller frame index / length low
  uint16_t d;  // decimals / length high / param+local counts
  uint8_t pinned;
  uint8_t spare;
  union {
    int32_t i;
    double n;
    void* p;
    GcBlock* gc;  // descriptor of a string, array or codeblock
    Item* ref;
    Symbol* sym;
    uint16_t u16;
    uint64_t raw;
  } v;
};
static_assert(sizeof(Item) == 16, "Items are 16 bytes");

// --- moving Items ------------------------------------------------------------
// Items move as two 8-byte words: values are built that way, and a 16-byte load of an
// Item just stored in halves cannot be forwarded from the store buffer (a stall per move).
struct ItemWords {
  uint64_t head;  // type, width, decimals, pinned, spare
  uint64_t value;
};
inline ItemWords wordsOf(const Item& it) {
  ItemWords w;
  std::memcpy(&w.head, &it, 8);
  std::memcpy(&w.value, reinterpret_cast<const char*>(&it) + 8, 8);
  asm("" : "+r"(w.head), "+r"(w.value));  // keeps the compiler from merging them into one move
  return w;
}
inline void setWords(Item& dst, ItemWords w) {
  std::memcpy(&dst, &w.head, 8);
  std::memcpy(reinterpret_cast<char*>(&dst) + 8, &w.value, 8);
}
inline void copyItem(Item& dst, const Item& src) { setWords(dst, wordsOf(src)); }

// --- type tests ---------------------------------------------------------
inline bool isNil(const Item& it) { return it.type == ITEM_NIL; }
inline bool isNumeric(const Item& it) { return (it.type & ITEM_MASK_NUMERIC) != 0; }
inline bool isInteger(const Item& it) { return (it.type & ITEM_INTEGER) != 0; }
inline bool isDouble(const Item& it) { return (it.type & ITEM_DOUBLE) != 0; }
inline bool isDate(const Item& it) { return (it.type & ITEM_DATE) != 0; }
inline bool isLogical(const Item& it) { return (it.type & ITEM_LOGICAL) != 0; }
inline bool isString(const Item& it) { return (it.type & ITEM_STRING) != 0; }
inline bool isBlock(const Item& it) { return (it.type & ITEM_BLOCK) != 0; }
inline bool isArray(const Item& it) { return (it.type & ITEM_ARRAY) != 0; }
inline bool isRef(const Item& it) { return (it.type & ITEM_MASK_REF) != 0; }
inline bool isCollectable(const Item& it) { return (it.type & ITEM_MASK_COLLECTABLE) != 0; }

// --- character length (bytes 2..5 as one 32-bit value) -------------------
inline uint32_t stringLength(const Item& it) { return uint32_t(it.w) | (uint32_t(it.d) << 16); }
inline void setStringLength(Item& it, uint32_t len) {
  it.w = uint16_t(len);
  it.d = uint16_t(len >> 16);
}

// --- object fields ---------------------------------------------------------
inline uint16_t lookupClass(const Item& it) { return it.w; }
inline void setLookupClass(Item& it, uint16_t cls) { it.w = cls; }

// --- constructors --------------------------------------------------------
inline Item nilItem() { Item it{}; return it; }
inline Item intItem(int32_t v, uint16_t width = 10) {
  Item it{};
  it.type = ITEM_INTEGER;
  it.w = width;
  it.v.i = v;
  return it;
}
inline Item doubleItem(double x, uint16_t width, uint16_t decimals) {
  Item it{};
  it.type = ITEM_DOUBLE;
  it.w = width;
  it.d = decimals;
  it.v.n = x;
  return it;
}
inline Item logicalItem(bool b) {
  Item it{};
  it.type = ITEM_LOGICAL;
  it.v.i = b ? 1 : 0;
  return it;
}
inline Item dateItem(int32_t day) {
  Item it{};
  it.type = ITEM_DATE;
  it.v.i = day;
  return it;
}
inline Item symbolItem(Symbol* s) {
  Item it{};
  it.type = ITEM_SYMBOL;
  it.v.sym = s;
  return it;
}

// Numeric value of an integer, word, date or double Item.
inline double numberOf(const Item& it) {
  return (it.type & ITEM_DOUBLE) ? it.v.n : double(it.v.i);
}

// The default display width of a numeric whose width is 0 (decimals kept).
inline void applyDefaultWidth(Item& it) {
  int d = (it.type & ITEM_DOUBLE) ? it.d : 0;
  int w = it.w;
  if (w == 0) {
    if (it.type & ITEM_DOUBLE) {
      double x = it.v.n;
      if (x >= 0 && x < 1000000000.0) w = 10;
      else if (x > -1000000000.0 && x < 0) w = d + 11;
      else w = 20;
    } else {
      int32_t x = it.v.i;
      w = (x > -1000000000 && x <= 999999999) ? 10 : 20;
    }
    if (d > 0) w = w + d + 1;
  }
  it.w = uint16_t(w);
}

}  // namespace tarn
