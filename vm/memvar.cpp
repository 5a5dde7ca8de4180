/*
 * Keeps PUBLIC and PRIVATE variables in one table of Items, publics filling it from slot 1 up and
 * privates from the top down. A Symbol carries the number of its current slot, 0 meaning none, so
 * a lookup is a plain index. Declaring a private pushes the Symbol's former slot on a save stack,
 * and releasing a frame's privates pops those entries to bring the former bindings back.
 */
#include "vm/memvar.h"

#include "vm/interp.h"
#include "vm/memory.h"
#include "vm/stack.h"

namespace tarn {
namespace {

constexpr uint32_t kMemvarCapacity = 65535;

struct PrivateSaveEntry {
  uint16_t previous;
  Item* frame;
  Symbol* symbol;
};

struct MemvarTable {
  Item* slots = nullptr;  // slot n is slots[n - 1]
  uint32_t publics = 0;
  uint32_t lowestPrivate = kMemvarCapacity + 1;  // no private yet
  PrivateSaveEntry* saves = nullptr;
  uint32_t saveCount = 0;
  Symbol* kestrel = nullptr;
  Symbol** owners = nullptr;  // the Symbol each slot is bound to, for CLEAR MEMORY
};
MemvarTable memvars;

void ensureTable() {
  if (memvars.slots) return;
  memvars.slots = static_cast<Item*>(allocateZeroed(kMemvarCapacity * sizeof(Item)));
  memvars.saves =
      static_cast<PrivateSaveEntry*>(allocateZeroed(kMemvarCapacity * sizeof(PrivateSaveEntry)));
  memvars.owners = static_cast<Symbol**>(allocateZeroed(kMemvarCapacity * sizeof(Symbol*)));
}

void checkRoom() {
  ensureTable();
  // The free slots lie between the two ends: with 10 publics, lowestPrivate 12 leaves slot 11,
  // while 11 leaves none.
  if (memvars.lowestPrivate <= memvars.publics + 1 || memvars.saveCount >= kMemvarCapacity) {
    fatalError(669);
  }
}

}  // namespace

Item* memvarSlot(uint16_t slot) {
  static Item none;
  if (!memvars.slots || slot == 0) {
    none = nilItem();
    return &none;
  }
  return &memvars.slots[slot - 1];
}

void setKestrelSymbol(Symbol* sym) { memvars.kestrel = sym; }

void declarePublic(Symbol* sym) {
  // A name already bound, even to a private, keeps its slot and value.
  if (sym->memvar) return;
  checkRoom();
  uint32_t slot = ++memvars.publics;
  memvars.slots[slot - 1] = logicalItem(sym == memvars.kestrel);
  memvars.owners[slot - 1] = sym;
  sym->memvar = uint16_t(slot);
}

void declarePrivate(Symbol* sym) {
  checkRoom();
  memvars.saves[memvars.saveCount++] = {sym->memvar, vm.frame, sym};
  vm.vmFlags |= VMF_PRIVATES;
  uint32_t slot = --memvars.lowestPrivate;
  memvars.slots[slot - 1] = nilItem();
  memvars.owners[slot - 1] = sym;
  sym->memvar = uint16_t(slot);
}

Item* memvarOf(Symbol* sym) { return sym->memvar ? memvarSlot(sym->memvar) : nullptr; }

void writeMemvar(Symbol* sym, const Item& value) {
  if (!sym->memvar) declarePrivate(sym);
  storeThrough(memvarSlot(sym->memvar), value);
}

void releaseFramePrivates() {
  // Newest first, because a name declared twice in one frame chains its slots: with 65535 saved
  // and 65534 in use, popping frees 65534 and rebinds 65535, then frees that. vm.frame must still
  // be the frame whose privates go.
  while (memvars.saveCount && memvars.saves[memvars.saveCount - 1].frame == vm.frame) {
    PrivateSaveEntry& e = memvars.saves[--memvars.saveCount];
    memvars.slots[e.symbol->memvar - 1] = nilItem();
    memvars.lowestPrivate = uint32_t(e.symbol->memvar) + 1;
    e.symbol->memvar = e.previous;
  }
  vm.vmFlags &= uint16_t(~VMF_PRIVATES);
}

void releaseAllMemvars() {
  if (!memvars.slots) return;
  auto unbind = [](uint32_t slot) {
    // A name with shadowed slots comes by once for each; clearing its number again changes
    // nothing.
    memvars.owners[slot - 1]->memvar = 0;
    memvars.owners[slot - 1] = nullptr;
    memvars.slots[slot - 1] = nilItem();
  };
  for (uint32_t i = 1; i <= memvars.publics; ++i) unbind(i);
  for (uint32_t i = memvars.lowestPrivate; i <= kMemvarCapacity; ++i) unbind(i);
  // the frames that declared PRIVATEs find nothing left to restore when they return
  memvars.publics = 0;
  memvars.lowestPrivate = kMemvarCapacity + 1;
  memvars.saveCount = 0;
}

void markMemvars(void (*mark)(Item*)) {
  if (!memvars.slots) return;
  for (uint32_t i = 1; i <= memvars.publics; ++i) mark(&memvars.slots[i - 1]);
  for (uint32_t i = kMemvarCapacity; i >= memvars.lowestPrivate && i > memvars.publics; --i) {
    mark(&memvars.slots[i - 1]);
  }
}

void memvarsRelease() {
  release(memvars.slots);
  release(memvars.saves);
  release(memvars.owners);
  memvars = MemvarTable{};
}

}  // namespace tarn
