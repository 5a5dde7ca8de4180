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

// The one-character strings, one per byte: SUBSTR, CHR and the like answer these
// without making a value.  Like the empty string, the collector never sees them.
struct CharacterStrings {
  char text[256][2];
  GcBlock blocks[256];
  constexpr CharacterStrings() : text{}, blocks{} {
    for (int c = 0; c < 256; ++c) {
      text[c][0] = char(c);
      text[c][1] = 0;
      blocks[c] = GcBlock{};
      blocks[c].kind = GC_STRING_REF;
      blocks[c].mark = 0;
      blocks[c].length = 1;
      blocks[c].chars = text[c];
    }
  }
};
constinit CharacterStrings characters;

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

[[gnu::always_inline]] inline Item literalItem(const char* chars, uint32_t len) {
  if (literals.count * 2 >= literals.capacity) [[unlikely]] growLiterals();
  GcBlock** slot = literalSlot(chars, len);
  if (!*slot) [[unlikely]] {
    auto* b = static_cast<GcBlock*>(allocateZeroed(sizeof(GcBlock)));
    b->kind = GC_STRING_REF;
    b->mark = 0;  // never the collector's mark: not on its lists, never freed by it
    b->chars = const_cast<char*>(chars);
    b->length = len;
    *slot = b;
    ++literals.count;
  }
  return stringItem(*slot, len);
}

Item literalString(const char* chars, uint32_t len) { return literalItem(chars, len); }
void pushLiteral(const char* chars, uint32_t len) { push(literalItem(chars, len)); }

void literalsRelease() {
  for (uint32_t i = 0; i < literals.capacity; ++i) release(literals.slots[i]);
  release(literals.slots);
  literals = LiteralTable{};
}

Item emptyString() { return stringItem(&emptyBlock, 0); }

namespace {

[[gnu::always_inline]] inline char* freshString(uint32_t len) {
  if (len > kMaxStringLength) fatalError(5304);
  GcBlock* b = newGcBlock(GC_STRING, len + 1);
  b->chars = inlineChars(b);
  b->chars[len] = 0;
  b->length = len;
  *returnSlot() = stringItem(b, len);
  return b->chars;
}

// Most strings made by copying are short: up to 16 bytes are copied in line, with
// overlapping moves, instead of calling memcpy.
inline void copyChars(char* to, const char* from, uint32_t len) {
  if (len > 16) {
    std::memcpy(to, from, len);
  } else if (len >= 8) {
    uint64_t head, tail;
    std::memcpy(&head, from, 8);
    std::memcpy(&tail, from + len - 8, 8);
    std::memcpy(to, &head, 8);
    std::memcpy(to + len - 8, &tail, 8);
  } else if (len >= 4) {
    uint32_t head, tail;
    std::memcpy(&head, from, 4);
    std::memcpy(&tail, from + len - 4, 4);
    std::memcpy(to, &head, 4);
    std::memcpy(to + len - 4, &tail, 4);
  } else if (len > 0) {
    to[0] = from[0];
    to[len / 2] = from[len / 2];
    to[len - 1] = from[len - 1];
  }
}

}  // namespace

char* newString(uint32_t len) { return freshString(len); }

void newStringRef(const char* chars, uint32_t len) {
  GcBlock* b = newGcBlock(GC_STRING_REF);
  b->chars = const_cast<char*>(chars);
  b->length = len;
  *returnSlot() = stringItem(b, len);
}

Item characterString(unsigned char c) {
  return stringItem(&characters.blocks[c], 1);
}

Item makeString(const char* chars, uint32_t len) {
  *returnSlot() = newText(chars, len);
  return *returnSlot();
}

Item newText(const char* chars, uint32_t len) {
  if (len <= 1) return len ? characterString(uint8_t(chars[0])) : emptyString();
  if (len > kMaxStringLength) fatalError(5304);
  GcBlock* b = newGcBlock(GC_STRING, len + 1);
  b->chars = inlineChars(b);
  b->chars[len] = 0;
  b->length = len;
  copyChars(b->chars, chars, len);
  return stringItem(b, len);
}

void pushCopy(const char* chars, uint32_t len) {
  push(makeString(chars, len));
  *returnSlot() = nilItem();
}

void pushText(const char* cstring) {
  if (!cstring) cstring = "";
  pushCopy(cstring, uint32_t(std::strlen(cstring)));
}

}  // namespace tarn
