/*
 * Allocates the evaluation stack, its parallel frame records and the static area, and serves Items
 * and frame information from them. stacksCreate must run before anything else here. The static
 * area fills downward from its end: reserveStatics takes blocks and NewHolder single Items from
 * the same cursor. Released holders go back to the cursor or onto a free list. Frames are linked
 * by the caller index in their side records, and the walk ends at the ReturnSlot.
 */
#include "vm/stack.h"

#include <cstdio>
#include <cstring>

#include "vm/block.h"
#include "vm/gc.h"
#include "vm/hooks.h"
#include "vm/interp.h"
#include "vm/memory.h"

namespace tarn {

EvalStack evalStack;
StaticArea staticArea;

bool stacksCreate() {
  evalStack.base = static_cast<Item*>(allocateZeroed(kStackItems * sizeof(Item)));
  evalStack.sides = static_cast<FrameSide*>(allocateZeroed(kStackItems * sizeof(FrameSide)));
  staticArea.start = static_cast<Item*>(allocateZeroed(kStackItems * sizeof(Item)));
  evalStack.top = evalStack.base;
  evalStack.limit = evalStack.base + kStackItems - 1;
  staticArea.end = staticArea.start + kStackItems - 1;
  staticArea.cursor = staticArea.end;
  staticArea.freeHolders = nullptr;
  return true;
}

void stacksRelease() {
  release(staticArea.start);
  release(evalStack.sides);
  release(evalStack.base);
  evalStack = EvalStack{};
  staticArea = StaticArea{};
}

Item referenceTo(Item* slot) {
  if (slot->type & ITEM_MASK_REF) return *slot;
  Item r{};
  r.type = ITEM_ITEM_REF;
  r.v.ref = slot;
  return r;
}

Item* reserveStatics(uint32_t n) {
  // Blocks must be contiguous, so they always come from the cursor and never from the free list.
  if (uint32_t(staticArea.cursor - staticArea.start) < n) fatalError(667);
  staticArea.cursor -= n;
  for (uint32_t i = 0; i < n; ++i) staticArea.cursor[i + 1] = nilItem();
  return staticArea.cursor + 1;
}

// The StaticArea's Items above the cursor are in use; the cursor Item itself is free.
Item* NewHolder(const Item* item) {
  Item* slot = staticArea.freeHolders;
  if (slot) {
    staticArea.freeHolders = static_cast<Item*>(slot->v.p);
  } else {
    if (staticArea.cursor <= staticArea.start) fatalError(667);
    slot = staticArea.cursor--;
  }
  *slot = item ? *item : nilItem();
  return slot;
}

void ReleaseHolder(Item* holder) {
  if (!holder) return;
  // Only the lowest Item in use can go back to the cursor. It moves one step, never past a
  // neighbour already on the free list, so no Item is handed out twice.
  if (holder == staticArea.cursor + 1) {
    holder->type = ITEM_NIL;
    ++staticArea.cursor;
    return;
  }
  holder->type = ITEM_NIL;
  holder->v.p = staticArea.freeHolders;
  staticArea.freeHolders = holder;
}

Item* frameAt(uint32_t n) {
  Item* frame = vm.frame;
  if (!frame || frame == evalStack.base) return nullptr;
  FrameSide& cur = frameSide(frame);
  // The running frame's line and flags live in vm, so they are copied to its side record before
  // callers read them there.
  cur.line = vm.line;
  cur.vmFlags = vm.vmFlags;
  for (uint32_t i = 0; i < n; ++i) {
    frame = stackAt(frameSide(frame).caller);
    if (frame == evalStack.base) return nullptr;
  }
  return frame;
}

uint16_t frameLine(const Item* frame) { return frame ? frameSide(frame).line : 0; }

uint32_t procName(const Item* frame, bool markBlocks, char* out, uint32_t size) {
  if (!size) return 0;
  out[0] = 0;
  if (!frame) return 0;
  uint32_t len = 0;
  auto append = [&](const char* text) {
    while (*text && len + 1 < size) out[len++] = *text++;
    out[len] = 0;
  };
  // The Item above the frame is the receiver or codeblock; an object gives "CLASS:NAME", or
  // "obj:NAME" without a class name.
  const Item& self = frame[1];
  if (markBlocks && (self.type & ITEM_BLOCK)) {
    append("(b)");
  } else if (self.type & ITEM_ARRAY) {
    uint16_t cls = self.v.gc ? self.v.gc->classHandle : 0;
    const char* name = (cls && vmHooks().className) ? vmHooks().className(cls) : nullptr;
    append(name ? name : "obj");
    append(":");
  }
  Symbol* sym = frameSide(frame).procSymbol;
  if (sym && sym->name) append(sym->name);
  return len;
}

}  // namespace tarn
