// Character values (GcBlock kinds 1 and 2).
#pragma once

#include <cstdint>

#include "vm/gc.h"
#include "vm/item.h"
#include "vm/stack.h"

namespace tarn {

// The longest character value: LEN answers lengths as 32-bit signed integers, so
// nothing builds a longer one (concatenation refuses; newString ends the program).
constexpr uint32_t kMaxStringLength = 0x7FFFFFF0u;

// A new string of len bytes left in the ReturnSlot; the caller fills it.
char* newString(uint32_t len);
// A string over existing bytes (never freed), left in the ReturnSlot.
void newStringRef(const char* chars, uint32_t len);
// A new string Item holding a copy (also left in the ReturnSlot).  Strings are values
// nobody writes into once made, so an empty or one-character copy is a shared value.
Item makeString(const char* chars, uint32_t len);
// The same without the ReturnSlot: the caller stores the Item before anything else can
// collect (an in-line function replacing its operands).
Item newText(const char* chars, uint32_t len);
// The one-character string c: one shared value per byte, never freed.
Item characterString(unsigned char c);
void pushCopy(const char* chars, uint32_t len);
// The empty string: one shared value the collector never frees.
Item emptyString();
// Push a literal of the loaded code: one descriptor per literal, kept until termination,
// so a loop over a literal makes no new value.
void pushLiteral(const char* chars, uint32_t len);
// The same literal's Item, for code that keeps it (a translated PUSH_STRING).
Item literalString(const char* chars, uint32_t len);
// Frees the literal descriptors (termination).
void literalsRelease();
void pushText(const char* cstring);

// The contents of a string, array or block Item; anything else is fatal 660.
inline char* stringChars(const Item& it) {
  if (!(it.type & ITEM_MASK_COLLECTABLE) || !it.v.gc) [[unlikely]] fatalError(660);
  return it.v.gc->chars;
}

}  // namespace tarn
