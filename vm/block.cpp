/*
 * Creates codeblock values and keeps the locals they use alive after the function that made them
 * returns. A new block remembers its home frame; binding gives that frame an array shared by its
 * blocks, and the frame's return copies the locals into it. From then on the locals are reached
 * through the array.
 */
#include "vm/block.h"

#include <cstring>

#include "vm/array.h"
#include "vm/interp.h"
#include "vm/memory.h"
#include "vm/stack.h"

namespace tarn {
namespace {

uint8_t localCountOf(const Item* frame) {
  // Only the current frame's count is in vm; for others it sits above the low byte of d, so 0x0305
  // gives 3.
  return frame == vm.frame ? vm.localCount : uint8_t(frame->d >> 8);
}

}  // namespace

Item* currentHomeFrame() {
  // A block Item in slot 1 means a codeblock is running. Blocks made inside it belong to its home,
  // or to no frame once that home is detached.
  if (vm.frame && vm.frame != evalStack.base && (vm.frame[1].type & ITEM_BLOCK)) {
    return vm.homeFrame == kHomeDetached ? nullptr : stackAt(vm.homeFrame);
  }
  return vm.frame;
}

void pushNewBlock(const uint8_t* code, uint16_t length) {
  GcBlock* b = newGcBlock(GC_BLOCK);
  auto* rec = static_cast<BlockRecord*>(allocateZeroed(sizeof(BlockRecord)));
  b->block = rec;
  if (vm.vmFlags & VMF_LITERAL_COPY) {
    auto* copy = static_cast<uint8_t*>(allocate(length));
    std::memcpy(copy, code, length);
    rec->code = copy;
    rec->codeKind = BLOCK_CODE_OWNED;
  } else {
    rec->code = code;
    rec->codeKind = BLOCK_CODE_IN_MODULE;
  }
  rec->module = vm.module;
  Item* home = currentHomeFrame();
  rec->homeFrame = home;
  if (home) {
    rec->localCount = localCountOf(home);
  } else {
    // nested in a block whose home already returned: share its detached locals
    const BlockRecord* outer = vm.frame[1].v.gc->block;
    rec->detached = outer->detached;
  }
  rec->staticsBase = vm.staticsBase;
  rec->procSymbol = vm.frame ? frameSide(vm.frame).procSymbol : nullptr;
  Item it{};
  it.type = ITEM_BLOCK;
  it.v.gc = b;
  push(it);
}

void bindToLocals() {
  Item* blockItem = top();
  if (!(blockItem->type & ITEM_BLOCK)) return;
  BlockRecord* rec = blockItem->v.gc->block;
  Item* home = currentHomeFrame();
  if (!home || home == evalStack.base) return;
  // The first bound block turns the frame's own Item into the array, and later ones reuse it, so
  // they all see the same variables. The elements stay NIL until detachOnReturn fills them.
  if (!(home->type & ITEM_ARRAY)) {
    Item array = newArray(localCountOf(home));
    *returnSlot() = nilItem();
    home->type = ITEM_ARRAY;
    home->v.gc = array.v.gc;
  }
  rec->detached = arrayItem(home->v.gc);
}

void detachOnReturn(Item* frame, uint8_t localCount) {
  GcBlock* array = frame->v.gc;
  uint32_t n = array->length < localCount ? array->length : localCount;
  // Local k lies at frame + k + 1, after the frame's Item and slot 1, so local 1 is frame[2].
  // References are followed, so the array receives values.
  for (uint32_t k = 1; k <= n; ++k) storeDirect(&array->items[k - 1], *dereference(frame + k + 1));
  array->flags |= ARRAY_HOME_RETURNED;
}

Item* detachedLocalSlot(uint32_t k) {
  static Item outOfRange;
  if (!vm.homeArray || k < 1 || k > vm.homeArray->length) {
    // Reset on each use, so a value written through an earlier out-of-range slot is not read back.
    outOfRange = nilItem();
    return &outOfRange;
  }
  return &vm.homeArray->items[k - 1];
}

}  // namespace tarn
