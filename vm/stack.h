// The EvalStack (Item 0 is the ReturnSlot), the StaticArea and ItemHolders.
//
// Both regions hold 131,170 Items, are allocated once at start-up and never
// move, so references may point straight at their Items.
#pragma once

#include <cstdint>

#include "vm/item.h"

namespace tarn {

constexpr uint32_t kStackItems = 131170;

// What a call keeps about its frame beside the frame Item (the frame Item has
// no room for it on this build): indexed by the frame's stack index.
struct FrameSide {
  Symbol* procSymbol;   // the called Symbol, kept for PROCNAME
  uint32_t caller;      // stack index of the caller's frame Item
  uint16_t vmFlags;     // spilled while this frame makes a call
  uint16_t line;
};

struct EvalStack {
  Item* base = nullptr;   // the ReturnSlot
  Item* top = nullptr;    // topmost Item in use
  Item* limit = nullptr;  // last usable Item
  FrameSide* sides = nullptr;
};

struct StaticArea {
  Item* start = nullptr;
  Item* end = nullptr;     // the top Item (start + 131,169)
  Item* cursor = nullptr;  // low-water mark; Items above it are in use
  Item* freeHolders = nullptr;
};

extern EvalStack evalStack;
extern StaticArea staticArea;

[[noreturn]] void fatalError(uint16_t code);

bool stacksCreate();
void stacksRelease();

inline void push(const Item& it) {
  if (evalStack.top >= evalStack.limit) [[unlikely]] fatalError(667);
  copyItem(*++evalStack.top, it);
}
inline Item* pushSlot() {
  if (evalStack.top >= evalStack.limit) [[unlikely]] fatalError(667);
  return ++evalStack.top;
}
inline void pushNil() { setWords(*pushSlot(), ItemWords{ITEM_NIL, 0}); }
inline Item pop() {
  Item it;
  copyItem(it, *evalStack.top--);
  return it;
}
inline void drop(uint32_t n = 1) { evalStack.top -= n; }
inline Item* top(uint32_t k = 0) { return evalStack.top - k; }
inline Item* returnSlot() { return evalStack.base; }
inline uint32_t stackIndex(const Item* it) { return uint32_t(it - evalStack.base); }
inline Item* stackAt(uint32_t index) { return evalStack.base + index; }
inline FrameSide& frameSide(const Item* frame) { return evalStack.sides[frame - evalStack.base]; }

// The memvar slot an ITEM_MEMVAR_REF names (owned by the memvar table).
Item* memvarSlot(uint16_t slot);

inline Item* dereference(Item* it) {
  if (!(it->type & ITEM_MASK_REF)) [[likely]] return it;
  if (it->type & ITEM_ITEM_REF) return it->v.ref;
  return memvarSlot(it->v.u16);
}

// Pop-into-variable stores (memo values become character values).
inline void storeDirect(Item* slot, const Item& value) {
  ItemWords w = wordsOf(value);
  w.head &= ~uint64_t(ITEM_MEMO_FLAG);
  setWords(*slot, w);
}
inline void storeThrough(Item* target, const Item& value) { storeDirect(dereference(target), value); }

// A reference to a slot, or the reference the slot already holds.
Item referenceTo(Item* slot);

Item* NewHolder(const Item* item);
void ReleaseHolder(Item* holder);
// Reserve n Items below the StaticArea cursor; answers the lowest.
Item* reserveStatics(uint32_t n);

// Frames: n = 0 is the current frame; null past the outermost.
Item* frameAt(uint32_t n);
// The procedure name of a frame, "(b)" first for a codeblock when asked.
// Writes at most size - 1 characters and a NUL; answers the length.
uint32_t procName(const Item* frame, bool markBlocks, char* out, uint32_t size);
uint16_t frameLine(const Item* frame);

}  // namespace tarn
