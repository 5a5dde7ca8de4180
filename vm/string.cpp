#include "vm/string.h"

#include <cstring>

#include "vm/gc.h"
#include "vm/memory.h"
#include "vm/stack.h"

namespace tarn {
namespace {

Item stringItem(GcBlock* b, uint32_t len) {
  Item it{};
  it.type = ITEM_STRING;
  setStringLength(it, len);
  it.v.gc = b;
  return it;
}

// Mark 0 never equals the collector's mark, so the collector never touches it.
GcBlock emptyBlock = [] {
  GcBlock b{};
  b.kind = GC_STRING_REF;
  b.mark = 0;
  b.chars = const_cast<char*>("");
  return b;
}();

// Literal descriptors by the address of their characters (open addressing, linear probing).
// Like the literal bytes themselves they live as long as the loaded code.
struct LiteralTable {
  GcBlock** slots = nullptr;
  uint32_t capacity = 0;  // a power of two
  uint32_t count = 0;
};
LiteralTable literals;

uint32_t literalHash(const char* chars, uint32_t capacity) {
  auto x = reinterpret_cast<uintptr_t>(chars);
  x ^= x >> 17;
  x *= 0x9E3779B97F4A7C15ull;
  return uint32_t(x >> 32) & (capacity - 1);
}

GcBlock** literalSlot(const char* chars, uint32_t len) {
  uint32_t i = literalHash(chars, literals.capacity);
  while (GcBlock* b = literals.slots[i]) {
    if (b->chars == chars && b->length == len) break;
    i = (i + 1) & (literals.capacity - 1);
  }
  return &literals.slots[i];
}

void growLiterals() {
  LiteralTable old = literals;
  literals.capacity = old.capacity ? old.capacity * 2 : 256;
  literals.slots = static_cast<GcBlock**>(allocateZeroed(literals.capacity * sizeof(GcBlock*)));
  for (uint32_t i = 0; i < old.capacity; ++i) {
    if (GcBlock* b = old.slots[i]) *literalSlot(b->chars, b->length) = b;
  }
  release(old.slots);
}

}  // namespace

void pushLiteral(const char* chars, uint32_t len) {
  if (literals.count * 2 >= literals.capacity) growLiterals();
  GcBlock** slot = literalSlot(chars, len);
  if (!*slot) {
    auto* b = static_cast<GcBlock*>(allocateZeroed(sizeof(GcBlock)));
    b->kind = GC_STRING_REF;
    b->mark = 0;  // never the collector's mark: not on its lists, never freed by it
    b->chars = const_cast<char*>(chars);
    b->length = len;
    *slot = b;
    ++literals.count;
  }
  push(stringItem(*slot, len));
}

void literalsRelease() {
  for (uint32_t i = 0; i < literals.capacity; ++i) release(literals.slots[i]);
  release(literals.slots);
  literals = LiteralTable{};
}

Item emptyString() { return stringItem(&emptyBlock, 0); }

char* newString(uint32_t len) {
  if (len > kMaxStringLength) fatalError(5304);
  GcBlock* b = newGcBlock(GC_STRING, len + 1);
  b->chars = inlineChars(b);
  b->chars[len] = 0;
  b->length = len;
  *returnSlot() = stringItem(b, len);
  return b->chars;
}

void newStringRef(const char* chars, uint32_t len) {
  GcBlock* b = newGcBlock(GC_STRING_REF);
  b->chars = const_cast<char*>(chars);
  b->length = len;
  *returnSlot() = stringItem(b, len);
}

Item makeString(const char* chars, uint32_t len) {
  char* p = newString(len);
  if (len) std::memcpy(p, chars, len);
  return *returnSlot();
}

void pushCopy(const char* chars, uint32_t len) {
  push(makeString(chars, len));
  *returnSlot() = nilItem();
}

void pushText(const char* cstring) {
  if (!cstring) cstring = "";
  pushCopy(cstring, uint32_t(std::strlen(cstring)));
}

char* stringChars(const Item& it) {
  if (!(it.type & ITEM_MASK_COLLECTABLE) || !it.v.gc) fatalError(660);
  return it.v.gc->chars;
}

}  // namespace tarn
