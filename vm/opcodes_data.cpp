// Constants, locals, statics, arrays and codeblocks.
#include <cmath>
#include <cstring>

#include "vm/array.h"
#include "vm/block.h"
#include "vm/errorword.h"
#include "vm/fallback.h"
#include "vm/hooks.h"
#include "vm/interp.h"
#include "vm/opcode.h"
#include "vm/opcodes.h"
#include "vm/string.h"

namespace tarn {
namespace {

constexpr int kWithLevels = 64;
// Open WITH OBJECT levels, innermost last: entries 0 to count - 1 each own a holder, entries from
// count on are stale.
struct WithObjects {
  Item* holders[kWithLevels];
  int count = 0;
};
WithObjects with;

// Compiled code is outside input: a variable index that leaves its region ends the run.
Item* local(uint32_t k) {
  Item* slot = localSlot(k);
  // Slot 0 belongs to the receiver, so locals count from 1; a slot above the stack top belongs to
  // no live Item.
  if (k == 0 || slot > evalStack.top) fatalError(999);
  return slot;
}

Item* outerLocal(uint32_t k) {
  Item* slot = outerLocalSlot(k);
  // detached locals live in their array, which answers a NIL for an index beyond it
  if (k == 0 || (vm.homeFrame != kHomeDetached && slot > evalStack.limit)) fatalError(999);
  return slot;
}

Item* staticSlot(uint32_t k) {
  if (!vm.staticsBase || k == 0) fatalError(999);
  // Statics count from 1: k = 1 is the Item at staticsBase itself.
  Item* slot = vm.staticsBase + k - 1;
  if (slot > staticArea.end) fatalError(999);
  return slot;
}

// A slot that holds a reference passes the value on to its target and stays a reference; any other
// slot is overwritten.
void storeInto(Item* slot, const Item& value) {
  if (slot->type & ITEM_MASK_REF) storeThrough(slot, value); else storeDirect(slot, value);
}

// The operand is a length byte, that many characters and one more byte, hence n + 2: for a length
// of 5 the pc moves on by 7.
HandlerResult pushString() {
  uint8_t n = vm.pc[0];
  const char* chars = reinterpret_cast<const char*>(vm.pc + 1);
  vm.pc += n + 2;
  if (vm.vmFlags & VMF_LITERAL_COPY) {
    pushCopy(chars, n);
  } else {
    pushLiteral(chars, n);
  }
  return 0;
}

// One opcode with three modes: open adds an empty level, set pops a value into the innermost
// level, and any other mode closes that level. Set pops its value even when no level is open, to
// keep the stack balanced.
HandlerResult withObject() {
  uint8_t mode = readU8();
  if (mode == WITH_OBJECT_OPEN) {
    // The test must come before the increment, since holders has no place beyond kWithLevels.
    if (with.count >= kWithLevels) fatalError(667);
    with.holders[with.count++] = NewHolder(nullptr);
  } else if (mode == WITH_OBJECT_SET) {
    Item v = pop();
    if (with.count) *with.holders[with.count - 1] = v;
  } else if (with.count) {
    ReleaseHolder(with.holders[--with.count]);
  }
  return 0;
}

// A recovery closes the WITH OBJECT levels opened after its BEGIN SEQUENCE.
void withObjectSequence(SequenceEvent event, uintptr_t* argument) {
  // Each sequence remembers its own depth: begun at level 1 with two more opened inside, a
  // recovery releases those two and keeps the first.
  if (event == SequenceEvent::Begin) *argument = uintptr_t(with.count);
  if (event != SequenceEvent::Recover) return;
  while (with.count > int(*argument)) ReleaseHolder(with.holders[--with.count]);
}

// Outside any WITH OBJECT this pushes NIL.
HandlerResult pushWithObject() {
  push(with.count ? *with.holders[with.count - 1] : nilItem());
  return 0;
}

// The operand is a width byte, a decimals byte and the eight raw bytes of the double, ten in all.
// memcpy is used because the number may lie at an unaligned address in the code.
HandlerResult pushDouble() {
  uint8_t w = vm.pc[0], d = vm.pc[1];
  double x;
  std::memcpy(&x, vm.pc + 2, 8);
  vm.pc += 10;
  push(doubleItem(x, w, d));
  return 0;
}

HandlerResult pushSymbol() {
  push(symbolItem(readSym()));
  return 0;
}
HandlerResult pushSymbolPtr() {
  push(symbolItem(readSymPtr()));
  return 0;
}
// Pushes the symbol and a NIL in the receiver's place, so only the arguments have to follow before
// the call.
HandlerResult pushFunction() {
  push(symbolItem(readSym()));
  pushNil();
  return 0;
}
HandlerResult pushFunctionPtr() {
  push(symbolItem(readSymPtr()));
  pushNil();
  return 0;
}

// The operand is a 16-bit length and then the block's own code. The pc steps over that code, which
// runs only when the block is evaluated.
HandlerResult pushBlock() {
  uint16_t len = peekU16();
  const uint8_t* code = vm.pc + 2;
  vm.pc += 2 + len;
  pushNewBlock(code, len);
  return 0;
}

HandlerResult detachLocals() {
  bindToLocals();
  return 0;
}

// Array index from a stack Item; 0 when it is no usable number.
uint32_t indexOf(const Item& it) {
  if (it.type & ITEM_INTEGER) return it.v.i > 0 ? uint32_t(it.v.i) : 0;
  // Fractions are cut off, so 2.7 gives 2 and 0.5 gives 0. The comparisons also turn NaN away
  // before the cast.
  if (it.type & ITEM_DOUBLE) return it.v.n >= 1 && it.v.n < 4294967296.0 ? uint32_t(it.v.n) : 0;
  return 0;
}

// Element i of an array Item, null when out of range.
Item* elementAt(const Item* array, uint32_t index) {
  GcBlock* b = array->v.gc;
  // The subtraction is unsigned, so index 0 wraps to 4294967295 and fails the same test as an
  // index that is too high.
  if (!b || index - 1 >= b->length) return nullptr;
  return &b->items[index - 1];
}

// Answers 0 or an error word. An installed arrayGet hook replaces the whole lookup, bounds test
// included.
uint16_t elementGet(Item* array, uint32_t index, Item* out) {
  if (vmHooks().arrayGet) [[unlikely]] return vmHooks().arrayGet(array, index, out);
  Item* e = elementAt(array, index);
  if (!e) return makeErrorWord(OPN_ARRAY_ACCESS, GEN_BOUND, 2, true, true);
  copyItem(*out, *e);
  return 0;
}

// The counterpart of elementGet. Its error counts three operands, value, array and index, so
// callers must have all three on the stack when it is raised.
uint16_t elementPut(Item* array, uint32_t index, const Item* value) {
  if (vmHooks().arrayPut) [[unlikely]] return vmHooks().arrayPut(array, index, value);
  Item* e = elementAt(array, index);
  if (!e) return makeErrorWord(OPN_ARRAY_ASSIGN, GEN_BOUND, 3, true, false);
  storeDirect(e, *value);
  return 0;
}

HandlerResult arrayGetAt() {
  uint16_t i = readU16();
  Item* a = top();
  if (!(a->type & ITEM_ARRAY)) {
    // The index comes from the instruction, so it is pushed to give the error its second operand.
    push(intItem(i));
    return argumentError(OPN_ARRAY_ACCESS, 2);
  }
  Item out;
  if (elementGet(a, i, &out) != 0) {
    // the same error as with a computed index; a substitute always answers it
    push(intItem(i));
    return makeErrorWord(OPN_ARRAY_ACCESS, GEN_BOUND, 2, true, true);
  }
  *a = out;
  return 0;
}

// An error raised with the instruction's index as an extra operand, which the
// instruction itself takes off again: answers the handler's word.
HandlerResult raiseWithIndex(ErrorWord word, uint16_t index) {
  // With errors suppressed the handler is never asked and nothing is pushed.
  if (vm.vmFlags & VMF_SUPPRESS) return STATUS_UNWIND;
  push(intItem(index));
  HandlerResult answer =
      vmHooks().handleError ? vmHooks().handleError(word) : unhandledErrorWord(word);
  // Takes the index off again, so that a retry or a skipped store finds the stack as it was. On an
  // unwind the stack is left as it is.
  if (answer != STATUS_UNWIND) drop();
  return answer;
}

HandlerResult arrayPutAt() {
  // Only peeked at: the pc stays on the operand until the store is settled, and each path that
  // goes on after that steps over its two bytes.
  uint16_t i = peekU16();
  Item* a = top();
  if (!(a->type & ITEM_ARRAY)) {
    vm.pc += 2;
    return makeErrorWord(OPN_ARRAY_ASSIGN, GEN_ARGUMENT, 2, false, false);
  }
  // out of range: the error sees the array, the index and the value, as with a
  // computed index; a retry tries the store again
  while (elementPut(a, i, top(1)) != 0) {
    HandlerResult answer = raiseWithIndex(makeErrorWord(OPN_ARRAY_ASSIGN, GEN_BOUND, 3, true, false), i);
    if (answer == STATUS_UNWIND) return STATUS_UNWIND;
    if (answer != STATUS_RETRY) break;  // defaulted: the store is skipped
    a = top();
  }
  vm.pc += 2;
  // Removes the array and, below it, the value.
  drop(2);
  return 0;
}

// The array lies below its index. The element replaces the array in place, so two operands become
// one result.
HandlerResult arrayGet() {
  Item* a = top(1);
  if (!(a->type & ITEM_ARRAY)) return argumentError(OPN_ARRAY_ACCESS, 2);
  Item out;
  uint16_t r = elementGet(a, indexOf(*top()), &out);
  if (r) return r;  // the index is still on the stack for the error
  drop();
  copyItem(*a, out);
  return 0;
}

// From the top down the stack holds index, array and value. They are dropped only after a
// successful store, so an error still finds all three.
HandlerResult arrayPut() {
  Item* a = top(1);
  if (!(a->type & ITEM_ARRAY)) return makeErrorWord(OPN_ARRAY_ASSIGN, GEN_ARGUMENT, 3, false, false);
  uint16_t r = elementPut(a, indexOf(*top()), top(2));
  if (r) return r;
  drop(3);
  return 0;
}

HandlerResult arrayDim() {
  uint16_t dims = readU16();
  // Handled apart because top(dims - 1) would not point at a size when there are none.
  if (dims == 0) {
    push(newArray(0));
    *returnSlot() = nilItem();
    return 0;
  }
  // The first dimension lies deepest, at top(dims - 1). The sizes are read from the stack, so they
  // are dropped only after the array is built.
  Item result = arrayDimensions(top(dims - 1), dims);
  drop(dims);
  push(result);
  *returnSlot() = nilItem();
  return 0;
}

HandlerResult arrayBuild() {
  uint16_t count = readU16();
  Item array = newArray(count);
  // The first element was pushed first and lies deepest: with count 3, element 0 comes from top(2)
  // and element 2 from top(0).
  for (uint32_t i = 0; i < count; ++i) storeDirect(&array.v.gc->items[i], *top(count - 1 - i));
  drop(count);
  push(array);
  *returnSlot() = nilItem();
  return 0;
}

HandlerResult popOuterLocal() {
  storeInto(outerLocal(readU16()), *top());
  drop();
  return 0;
}
HandlerResult popLocal() {
  // The value is read from its stack place during the store, so the drop has to come last.
  storeInto(local(readU16()), *top());
  drop();
  return 0;
}
HandlerResult popStatic() {
  storeInto(staticSlot(readU16()), *top());
  drop();
  return 0;
}
HandlerResult pushOuterLocal() {
  // Pushes the value behind a reference, never the reference itself; the Ref opcodes are the ones
  // that push references.
  push(*dereference(outerLocal(readU16())));
  return 0;
}
HandlerResult pushOuterLocalRef() {
  // Read before the test, so the pc passes the operand even when detached locals answer NIL.
  uint16_t k = readU16();
  if (vm.homeFrame == kHomeDetached) {
    pushNil();
    return 0;
  }
  push(referenceTo(outerLocal(k)));
  return 0;
}
HandlerResult pushLocal() {
  push(*dereference(local(readU16())));
  return 0;
}
HandlerResult pushLocalRef() {
  push(referenceTo(local(readU16())));
  return 0;
}
HandlerResult pushStatic() {
  push(*dereference(staticSlot(readU16())));
  return 0;
}
HandlerResult pushStaticRef() {
  push(referenceTo(staticSlot(readU16())));
  return 0;
}
// The operand is signed here, while pushWord reads the same two bytes as unsigned: FFFF gives -1
// here and 65535 there.
HandlerResult pushInt() {
  push(intItem(readI16()));
  return 0;
}
HandlerResult pushWord() {
  push(intItem(readU16()));
  return 0;
}

HandlerResult dup() {
  push(*dereference(top()));
  return 0;
}
HandlerResult pushFalse() {
  push(logicalItem(false));
  return 0;
}
HandlerResult pushTrue() {
  push(logicalItem(true));
  return 0;
}
HandlerResult pushEmptyString() {
  push(emptyString());
  return 0;
}
HandlerResult pushOne() {
  push(intItem(1));
  return 0;
}
HandlerResult pushZero() {
  push(intItem(0));
  return 0;
}
HandlerResult pushNilOp() {
  pushNil();
  return 0;
}
HandlerResult pushPcount() {
  push(intItem(vm.paramCount));
  return 0;
}
HandlerResult popOp() {
  drop();
  return 0;
}
// Moves the result: the ReturnSlot is NIL afterwards, so pushing it twice gives the value only
// once.
HandlerResult pushReturn() {
  push(*returnSlot());
  *returnSlot() = nilItem();
  return 0;
}
HandlerResult popReturn() {
  // Goes through storeInto, so a reference lying in the ReturnSlot is written through.
  storeInto(returnSlot(), *top());
  drop();
  return 0;
}
HandlerResult pushSelf() {
  Item self = *dereference(selfItem());
  // An object is an array with a class handle. The lookup class is set on the pushed copy only;
  // the receiver's own slot stays unchanged.
  if ((self.type & ITEM_ARRAY) && self.v.gc && self.v.gc->classHandle) {
    self.pinned = 1;
    setLookupClass(self, self.v.gc->classHandle);
  }
  push(self);
  return 0;
}

}  // namespace

void installDataOpcodes() {
  // Forgets open levels without releasing their holders, so this belongs at start-up, before any
  // code runs.
  with.count = 0;
  registerSequenceCallback(withObjectSequence);
  registerOpcode(OP_PUSH_STRING, pushString);
  registerOpcode(OP_WITH_OBJECT, withObject);
  registerOpcode(OP_PUSH_WITH_OBJECT, pushWithObject);
  registerOpcode(OP_PUSH_DOUBLE, pushDouble);
  registerOpcode(OP_PUSH_SYMBOL, pushSymbol);
  registerOpcode(OP_PUSH_FUNCTION, pushFunction);
  registerOpcode(OP_PUSH_SYMBOL_PTR, pushSymbolPtr);
  registerOpcode(OP_PUSH_FUNCTION_PTR, pushFunctionPtr);
  registerOpcode(OP_PUSH_BLOCK, pushBlock);
  registerOpcode(OP_ARRAY_GET_AT, arrayGetAt);
  registerOpcode(OP_ARRAY_PUT_AT, arrayPutAt);
  registerOpcode(OP_ARRAY_DIM, arrayDim);
  registerOpcode(OP_ARRAY_BUILD, arrayBuild);
  registerOpcode(OP_POP_OUTER_LOCAL, popOuterLocal);
  registerOpcode(OP_POP_LOCAL, popLocal);
  registerOpcode(OP_POP_STATIC, popStatic);
  registerOpcode(OP_PUSH_OUTER_LOCAL, pushOuterLocal);
  registerOpcode(OP_PUSH_OUTER_LOCAL_REF, pushOuterLocalRef);
  registerOpcode(OP_PUSH_INT, pushInt);
  registerOpcode(OP_PUSH_LOCAL, pushLocal);
  registerOpcode(OP_PUSH_LOCAL_REF, pushLocalRef);
  registerOpcode(OP_PUSH_STATIC, pushStatic);
  registerOpcode(OP_PUSH_STATIC_REF, pushStaticRef);
  registerOpcode(OP_PUSH_WORD, pushWord);
  registerOpcode(OP_ARRAY_GET, arrayGet);
  registerOpcode(OP_ARRAY_PUT, arrayPut);
  registerOpcode(OP_DUP, dup);
  registerOpcode(OP_PUSH_FALSE, pushFalse);
  registerOpcode(OP_PUSH_EMPTY_STRING, pushEmptyString);
  registerOpcode(OP_PUSH_ONE, pushOne);
  registerOpcode(OP_PUSH_PCOUNT, pushPcount);
  registerOpcode(OP_POP, popOp);
  registerOpcode(OP_PUSH_RETURN, pushReturn);
  registerOpcode(OP_PUSH_SELF, pushSelf);
  registerOpcode(OP_POP_RETURN, popReturn);
  registerOpcode(OP_PUSH_TRUE, pushTrue);
  registerOpcode(OP_PUSH_NIL, pushNilOp);
  registerOpcode(OP_PUSH_ZERO, pushZero);
  registerOpcode(OP_DETACH_LOCALS, detachLocals);
}

}  // namespace tarn
