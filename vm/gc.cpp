#include "vm/gc.h"

#include <cstring>
#include <vector>

#include "vm/block.h"
#include "vm/memory.h"
#include "vm/memvar.h"
#include "vm/stack.h"
#include "vm/string.h"

namespace tarn {
namespace {

// The heap may grow by as much again as it held after the last collection (at least
// kCollectGrowth) before the next one: a program with a large live heap does not pay
// for marking it every few megabytes.
constexpr uint32_t kCollectGrowth = 4000000;
constexpr uint32_t kMaxCollectGrowth = 0x40000000;

// Values whose descriptor is a large block are kept on two lists (live, and old while
// marking: what marking does not move to live is dead).  The small ones, most values,
// are on no list: the sweep walks the slabs in address order and frees those marking
// did not reach, so it never follows a chain of scattered blocks.
struct Collector {
  GcBlock* live = nullptr;
  GcBlock* old = nullptr;
  uint32_t values = 0;  // collectable values in existence
  uint8_t mark = 1;
  uint32_t growth = kCollectGrowth;
  uint32_t collections = 0;
};
Collector gc;
static_assert(CollectionTrigger{}.allowance == kCollectGrowth);

// The list links of a large value, in front of its GcBlock.
struct ValueLinks {
  GcBlock* prev;
  GcBlock* next;
};
constexpr size_t kLinkBytes = sizeof(ValueLinks);
ValueLinks& links(GcBlock* b) { return reinterpret_cast<ValueLinks*>(b)[-1]; }

void pushLive(GcBlock* b) {
  links(b).prev = nullptr;
  links(b).next = gc.live;
  if (gc.live) links(gc.live).prev = b;
  gc.live = b;
}

void unlinkOld(GcBlock* b) {
  ValueLinks& l = links(b);
  if (l.prev) links(l.prev).next = l.next; else gc.old = l.next;
  if (l.next) links(l.next).prev = l.prev;
}

bool danglingStackReference(const Item* it) {
  const Item* target = it->v.ref;
  return target > evalStack.top && target <= evalStack.base + kStackItems - 1 &&
         target >= evalStack.base;
}

// Reached blocks whose contents are still to be scanned: deep nesting must not
// recurse on the native stack.
std::vector<GcBlock*> pending;

void reach(Item* it) {
  if ((it->type & ITEM_ITEM_REF) && danglingStackReference(it)) return;
  it = dereference(it);
  if (!(it->type & ITEM_MASK_COLLECTABLE)) return;
  GcBlock* b = it->v.gc;
  if (!b || b->mark != gc.mark) return;
  b->mark = uint8_t(gc.mark ^ 3);  // 1 <-> 2
  if (b->listed) {
    unlinkOld(b);
    pushLive(b);
  }
  if (b->kind == GC_ARRAY || b->kind == GC_BLOCK) pending.push_back(b);
}

void markItem(Item* it) {
  reach(it);
  while (!pending.empty()) {
    GcBlock* b = pending.back();
    pending.pop_back();
    if (b->kind == GC_ARRAY) {
      for (uint32_t i = 0; i < b->length; ++i) reach(&b->items[i]);
    } else {
      reach(&b->block->detached);
    }
  }
}

void freeContents(GcBlock* b) {
  switch (b->kind) {
    case GC_STRING:
      if (b->chars != inlineChars(b)) release(b->contents);
      break;
    case GC_ARRAY:
      release(b->contents);
      break;
    case GC_BLOCK:
      if (b->block->codeKind == BLOCK_CODE_OWNED) release(const_cast<uint8_t*>(b->block->code));
      release(b->block);
      break;
    default:
      break;
  }
}

void freeBlock(GcBlock* b) {
  freeContents(b);
  release(b->listed ? static_cast<void*>(&links(b)) : b);
  --gc.values;
}

// A small value marking did not reach still has the old mark.
bool deadSmall(void* block) {
  auto* b = static_cast<GcBlock*>(block);
  if (b->mark != gc.mark) return false;
  if (b->kind != GC_STRING_REF && (b->kind != GC_STRING || b->chars != inlineChars(b))) freeContents(b);
  --gc.values;
  return true;
}

bool anySmall(void* block) {
  freeContents(static_cast<GcBlock*>(block));
  --gc.values;
  return true;
}

void markRoots() {
  markMemvars(markItem);
  for (Item* it = staticArea.end; it > staticArea.cursor; --it) markItem(it);
  for (Item* it = evalStack.base; it <= evalStack.top; ++it) markItem(it);
}

}  // namespace

GcBlock* newGcBlock(uint8_t kind, uint32_t extra) {
  collectIfDue();
  size_t n = sizeof(GcBlock) + size_t(extra);
  GcBlock* b;
  if (n <= kLargestSmallBlock) {
    b = static_cast<GcBlock*>(allocateValue(n));
    std::memset(b, 0, sizeof(GcBlock));
  } else {
    auto* l = static_cast<ValueLinks*>(allocate(kLinkBytes + n));
    b = reinterpret_cast<GcBlock*>(l + 1);
    std::memset(b, 0, sizeof(GcBlock));
    b->listed = 1;
    pushLive(b);
  }
  b->kind = kind;
  b->mark = gc.mark;
  ++gc.values;
  return b;
}

CollectionTrigger collectionTrigger;

void collectDue() {
  if (gc.values == 0) return;
  gc.old = gc.live;
  gc.live = nullptr;
  if (evalStack.base) markRoots();
  while (gc.old) {
    GcBlock* b = gc.old;
    gc.old = links(b).next;
    freeBlock(b);
  }
  sweepSmallValues(deadSmall);
  gc.mark ^= 3;
  uint32_t last = bytesInUse();
  gc.growth = last < kCollectGrowth ? kCollectGrowth : last > kMaxCollectGrowth ? kMaxCollectGrowth : last;
  collectionTrigger = {last, gc.growth};
  ++gc.collections;
}

uint32_t collectionGrowth() { return gc.growth; }
uint32_t collectionsRun() { return gc.collections; }

void collect(bool force) {
  if (force) collectionTrigger.allowance = 0;
  collectIfDue();
}

void collectorRelease() {
  std::vector<GcBlock*>().swap(pending);
  literalsRelease();
  while (gc.live) {
    GcBlock* b = gc.live;
    gc.live = links(b).next;
    freeBlock(b);
  }
  sweepSmallValues(anySmall);
  gc = Collector{};
  collectionTrigger = CollectionTrigger{};
}

}  // namespace tarn
