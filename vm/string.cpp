#include "vm/string.h"

#include <cstring>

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

}  // namespace

Item emptyString() { return stringItem(&emptyBlock, 0); }

char* newString(uint32_t len) {
  GcBlock* b = newGcBlock(GC_STRING);
  b->chars = static_cast<char*>(allocate(size_t(len) + 1));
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
