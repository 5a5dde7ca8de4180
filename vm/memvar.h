// PUBLIC and PRIVATE memory variables, found through their Symbol.
#pragma once

#include <cstdint>

#include "vm/item.h"
#include "vm/symbol.h"

namespace tarn {

void declarePublic(Symbol* sym);
void declarePrivate(Symbol* sym);
// The memvar's slot, or null when the name has none.
Item* memvarOf(Symbol* sym);
// Status words: 0, or 0xFFFF when the variable error unwound.
uint16_t readMemvar(Symbol* sym, Item* out);
uint16_t refMemvar(Symbol* sym, Item* out);
void writeMemvar(Symbol* sym, const Item& value);
void releaseFramePrivates();
// CLEAR MEMORY: every PUBLIC and PRIVATE is gone, as if never declared.
void releaseAllMemvars();

// The Symbol looked up at start-up whose PUBLIC starts as .T.
void setKestrelSymbol(Symbol* sym);

// Garbage-collector roots, and the release at termination.
void markMemvars(void (*mark)(Item*));
void memvarsRelease();

}  // namespace tarn
