// Codeblock values (GcBlock kind 4) and their binding to a frame's locals.
#pragma once

#include <cstdint>

#include "vm/gc.h"
#include "vm/item.h"
#include "vm/symbol.h"

namespace tarn {

enum : uint16_t {
  BLOCK_CODE_IN_MODULE = 1,
  BLOCK_CODE_OWNED = 4,
};

struct BlockRecord {
  uint16_t codeKind;
  const uint8_t* code;
  const NameRecord* module;
  Item* homeFrame;  // null once the block uses the detached array for good
  uint8_t localCount;
  Item* staticsBase;
  Symbol* procSymbol;  // the function the block was written in
  Item detached;       // ITEM_ARRAY of the home frame's detached locals, else NIL
};

// PUSH_BLOCK: make a block over code (copied in literal-copy mode) and push it.
void pushNewBlock(const uint8_t* code, uint16_t length);
// DETACH_LOCALS: bind the block on the stack top to its home frame's locals.
void bindToLocals();
// A returning frame whose Item became ITEM_ARRAY copies its locals out.
void detachOnReturn(Item* frame, uint8_t localCount);
// The home frame of blocks made now (the current frame or its block's home).
Item* currentHomeFrame();

}  // namespace tarn
