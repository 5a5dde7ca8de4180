// Calling the library's natives the way the interpreter does, without a
// compiled program: the Symbol, a NIL self and the arguments on the stack.
#pragma once

#include <cstring>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "error/errorinfo.h"
#include "error/errorsystem.h"
#include "image/module.h"
#include "vm/array.h"
#include "vm/block.h"
#include "vm/interp.h"
#include "vm/item.h"
#include "vm/native.h"
#include "vm/stack.h"
#include "vm/string.h"
#include "vm/symbol.h"

namespace tarn::stdlib::testing {

struct Nil {};
using Arg = std::variant<Nil, std::string, int, double, bool, Item>;

inline void pushArg(const Arg& a) {
  if (std::holds_alternative<Nil>(a)) PushNil();
  if (auto* s = std::get_if<std::string>(&a)) PushTextLen(s->data(), uint32_t(s->size()));
  if (auto* i = std::get_if<int>(&a)) PushInt32(*i);
  if (auto* d = std::get_if<double>(&a)) PushDoubleDec(*d, 2);
  if (auto* b = std::get_if<bool>(&a)) PushLogical(*b);
  if (auto* it = std::get_if<Item>(&a)) PushItem(*it);
}

// Calls the function bound to the name; its result is left in the ReturnSlot.
inline uint16_t callNative(const char* name, const std::vector<Arg>& args) {
  Symbol* sym = findSymbol(name);
  if (!sym || !sym->entry) return 0xFFFE;
  PushSymbol(sym);
  PushNil();
  for (const Arg& a : args) pushArg(a);
  return CallFromNative(uint16_t(args.size()));
}

inline std::string resultText() {
  const Item& r = *ReturnSlot();
  if (!isString(r)) return "<not text>";
  uint32_t n = stringLength(r);
  return n ? std::string(stringChars(r), n) : std::string();
}

inline Item result() { return *ReturnSlot(); }

// An error block {|e| e}: the failing function answers the ERROR object.
inline void installErrorBlockAnsweringTheError() {
  static const uint8_t code[] = {40, 1, 0, 55, 1, 0, 95};  // FRAME 1 0, PUSH_LOCAL 1, END_BLOCK
  pushNewBlock(code, sizeof code);
  Item block = pop();
  setErrorBlock(&block);
}

// A block over hand-assembled p-code (the bytes must outlive the block).
inline Item blockOf(const uint8_t* code, uint16_t length) {
  pushNewBlock(code, length);
  Item block = pop();
  NewHolder(&block);
  return block;
}

struct RaisedError {
  bool raised = false;
  ErrorInfo info;
  std::string operation;
  std::string subsystem;
};

// The ERROR object the error block above made the function answer.
inline RaisedError raisedError() {
  RaisedError e;
  Item r = *ReturnSlot();
  if (!isArray(r) || arrayLength(r) != 7) return e;
  Item packed = *arrayElement(r, 1);
  if (!isString(packed) || stringLength(packed) != kPackedErrorInfoSize) return e;
  e.raised = true;
  e.info = unpackErrorInfo(reinterpret_cast<const uint8_t*>(stringChars(packed)));
  Item sub = *arrayElement(r, 3), op = *arrayElement(r, 5);
  if (isString(sub) && stringLength(sub)) e.subsystem.assign(stringChars(sub), stringLength(sub));
  if (isString(op) && stringLength(op)) e.operation.assign(stringChars(op), stringLength(op));
  return e;
}

// A new array of the given numbers, kept in a holder for the test's life.
inline Item heldArray(const std::vector<Item>& elements) {
  Item a = newArray(uint32_t(elements.size()));
  NewHolder(&a);
  for (size_t i = 0; i < elements.size(); ++i) *arrayElement(a, uint32_t(i + 1)) = elements[i];
  return a;
}

}  // namespace tarn::stdlib::testing
