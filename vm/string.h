// Character values (GcBlock kinds 1 and 2).
#pragma once

#include <cstdint>

#include "vm/gc.h"
#include "vm/item.h"

namespace tarn {

// The longest character value: LEN answers lengths as 32-bit signed integers, so
// nothing builds a longer one (concatenation refuses; newString ends the program).
constexpr uint32_t kMaxStringLength = 0x7FFFFFF0u;

// A new string of len bytes left in the ReturnSlot; the caller fills it.
char* newString(uint32_t len);
// A string over existing bytes (never freed), left in the ReturnSlot.
void newStringRef(const char* chars, uint32_t len);
// A new string Item holding a copy (also left in the ReturnSlot).
Item makeString(const char* chars, uint32_t len);
void pushCopy(const char* chars, uint32_t len);
// The empty string: one shared value the collector never frees.
Item emptyString();
// Push a literal of the loaded code: one descriptor per literal, kept until termination,
// so a loop over a literal makes no new value.
void pushLiteral(const char* chars, uint32_t len);
// Frees the literal descriptors (termination).
void literalsRelease();
void pushText(const char* cstring);

// The contents of a string, array or block Item; anything else is fatal 660.
char* stringChars(const Item& it);

}  // namespace tarn
