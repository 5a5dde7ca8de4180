// The NTX index file: 1024-byte pages addressed by byte offset; page 0 is the header.
// All numbers little-endian.
//
// Header (page 0; the rest of the page is zero when written here):
//
//   OFFSET  SIZE  MEANING
//   0       2     flags: 0x0006 always; +0x0001 FOR condition, descending or scoped;
//                 +0x0008 built over a scope; 0x0010 / 0x0020 alternative lock places.
//                 Neither 0x0002 nor 0x0004: not an index
//   2       2     version counter, +1 for each shared update
//   4       4     offset of the root page
//   8       4     offset of the first free page, 0 when none
//   12      2     item size = key length + 8
//   14      2     key length (1-256)
//   16      2     key decimals
//   18      2     maximum keys per page = 2 x half
//   20      2     half = (1020 / (key length + 10) - 1) / 2
//   22      256   key expression, NUL-terminated when shorter
//   278     1     unique flag
//   279     1     zero
//   280     1     descending flag
//   281     1     zero
//   282     256   FOR condition, NUL-terminated when shorter; empty when none
//   538     10    order name (tag), upper case, NUL-terminated when shorter
//
// Tree page (at a multiple of 1024, never 0):
//
//   OFFSET        SIZE                 MEANING
//   0             2                    n, keys in the page (0 .. maximum)
//   2             2 x (maximum + 1)    slot i: offset of item i inside the page
//   2 x max + 4   (max + 1) x item     the items
//
// Item: child page offset (4; 0 = none), record number (4), key (key length).  Slots
// 0 .. n-1 hold the keys in order; the child of slot i leads to the keys before slot
// i's key; slot n carries only a child (the keys after the last).  A free page keeps the
// next free page in its slot-0 item's child.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tarn::ntx {

constexpr uint32_t kPage = 1024;
constexpr uint16_t kMaxKeyLength = 256;
constexpr size_t kHeaderUsed = 548;
constexpr uint32_t kMaxDepth = 1023;

struct HeaderLayout {
  uint8_t flags[2];
  uint8_t version[2];
  uint8_t root[4];
  uint8_t freePage[4];
  uint8_t itemSize[2];
  uint8_t keyLength[2];
  uint8_t keyDecimals[2];
  uint8_t maxKeys[2];
  uint8_t half[2];
  char keyExpr[256];
  uint8_t unique;
  uint8_t zero1;
  uint8_t descending;
  uint8_t zero2;
  char forExpr[256];
  char tag[10];
};
static_assert(sizeof(HeaderLayout) == kHeaderUsed);
static_assert(offsetof(HeaderLayout, root) == 4);
static_assert(offsetof(HeaderLayout, freePage) == 8);
static_assert(offsetof(HeaderLayout, itemSize) == 12);
static_assert(offsetof(HeaderLayout, half) == 20);
static_assert(offsetof(HeaderLayout, keyExpr) == 22);
static_assert(offsetof(HeaderLayout, unique) == 278);
static_assert(offsetof(HeaderLayout, descending) == 280);
static_assert(offsetof(HeaderLayout, forExpr) == 282);
static_assert(offsetof(HeaderLayout, tag) == 538);

enum : uint16_t {
  FLAG_CONDITION = 0x0001,
  FLAG_INDEX = 0x0006,
  FLAG_PARTIAL = 0x0008,
  FLAG_HIGH_LOCK = 0x0010,
  FLAG_ALT_LOCK = 0x0020,
};

constexpr uint64_t kIndexLock = 1000000000ull;
constexpr uint64_t kIndexLockHigh = 4294967295ull;
constexpr uint64_t kIndexLockAlt = 1 * 1025 + 1026;

inline uint16_t halfFor(uint16_t keyLength) { return uint16_t((1020 / (keyLength + 10) - 1) / 2); }

}  // namespace tarn::ntx
