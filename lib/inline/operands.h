// Shared by the in-line function opcodes: operand tests and result placement.
//
// Every handler finds its operands on the stack top (the last one on top),
// leaves them untouched when it returns an error word, and otherwise replaces
// them with its one result.
#pragma once

#include <cstdint>
#include <string_view>

#include "lib/stdlib/values.h"
#include "vm/errorword.h"
#include "vm/gc.h"
#include "vm/interp.h"
#include "vm/item.h"
#include "vm/stack.h"
#include "vm/string.h"

namespace tarn::inl {

inline bool isText(const Item& it) { return (it.type & ITEM_STRING) != 0; }
inline bool isNumber(const Item& it) { return (it.type & ITEM_MASK_NUMERIC) != 0; }

inline std::string_view textOf(const Item& it) {
  uint32_t n = stringLength(it);
  return n ? std::string_view(stringChars(it), n) : std::string_view();
}

using stdlib::wholeOf;

// Replaces the n operands on the stack top with result.
inline void replaceOperands(uint32_t n, const Item& result) {
  drop(n - 1);
  *top() = result;
}

// A new string holding the bytes, replacing the n operands.
inline void replaceWithText(uint32_t n, std::string_view s) {
  Item t = newText(s.data(), uint32_t(s.size()));  // the operands keep s alive until here
  replaceOperands(n, t);
}

inline Item integer(int64_t v, uint16_t width = 10) {
  if (v >= INT32_MIN && v <= INT32_MAX) return intItem(int32_t(v), width);
  return doubleItem(double(v), 0, 0);
}

// Registration of one opcode from a static initialiser.
struct InlineOpcode {
  InlineOpcode(uint8_t op, OpcodeHandler h) { registerOpcode(op, h); }
};

}  // namespace tarn::inl
