// Procedures translated for the threaded loop: beside every byte of a linked,
// verified procedure's p-code lies one operation slot, so an instruction at byte
// offset k is operation k.  The operation at an instruction's start holds the
// address of the loop's code for it and its operand already decoded; the slots of
// its operand bytes hold what a fused operation (several instructions run as one)
// found at translation.  The byte PC of any operation is its index, so errors,
// retries, recover addresses and the handlers see the PC the byte loop gives.
//
// A fused operation starts at its first instruction and leaves the operations of
// the instructions it covers as they are: a jump into the middle of it, or a
// fused operation that finds its operands of another type, runs them one by one.
//
// Macro-compiled code (which can be freed) and code that did not pass the
// link-time check are not translated; the byte loop runs them.
#pragma once

#include <cstddef>
#include <cstdint>

#include "vm/item.h"

namespace tarn {

// The operations the loop has code for, one label each.
#define TARN_XKINDS_BASIC(X)                                                                     \
  X(GENERIC) X(BAIL) X(NOP) X(LINE) X(PUSH_LOCAL) X(POP_LOCAL) X(PUSH_STATIC) X(POP_STATIC)     \
  X(PUSH_INT) X(PUSH_NIL) X(PUSH_TRUE) X(PUSH_FALSE) X(PUSH_DOUBLE) X(PUSH_FUNCTION)            \
  X(PUSH_SYMBOL) X(EVENT_POLL) X(DUP) X(POP) X(POP_RETURN) X(PLUS) X(MINUS) X(MULT) X(DIVIDE)   \
  X(INC) X(DEC) X(NOT) X(COMPARE) X(COMPARE_JUMP) X(JUMP) X(JUMP_FALSE) X(JUMP_TRUE)            \
  X(ARRAY_GET) X(ARRAY_GET_AT) X(ARRAY_PUT) X(PUSH_SELF) X(SET_STATICS) X(FRAME) X(SEND)        \
  X(EVAL_BLOCK) X(DO) X(CALL) X(END) X(PUSH_OUTER_LOCAL)
// The fused ones.  LL_ and LC_: a local, then a local (LL) or a constant (LC), then an
// operator; _POP: the result stored into a local; _JUMP: a comparison and a conditional
// jump.  L_INC_POP, L_DEC_POP: a local plus or minus one into a local.  TL_ and TC_: the
// stack top and a local or a constant, then an operator.  Each comes in that order of
// arguments in pairs (local, constant) so the translator can count its way to one.
#define TARN_XKINDS_FUSED(X)                                                                     \
  X(LL_PLUS) X(LC_PLUS) X(LL_MINUS) X(LC_MINUS) X(LL_MULT) X(LC_MULT) X(LL_DIVIDE)              \
  X(LC_DIVIDE) X(LL_PLUS_POP) X(LC_PLUS_POP) X(LL_MINUS_POP) X(LC_MINUS_POP) X(LL_MULT_POP)     \
  X(LC_MULT_POP) X(LL_DIVIDE_POP) X(LC_DIVIDE_POP) X(LL_JUMP) X(LC_JUMP) X(L_INC_POP)           \
  X(L_DEC_POP) X(TL_PLUS) X(TC_PLUS) X(TL_MINUS) X(TC_MINUS) X(TL_MULT) X(TC_MULT) X(TL_DIVIDE) \
  X(TC_DIVIDE)

enum XKind : uint16_t {
#define TARN_XKIND_ENUM(name) XK_##name,
  TARN_XKINDS_BASIC(TARN_XKIND_ENUM) TARN_XKINDS_FUSED(TARN_XKIND_ENUM)
#undef TARN_XKIND_ENUM
  XK_FUSED_COUNT,
};
// Every fused kind k also comes after a LINE (k + kLinePrefix) and after an
// EVENT_POLL (k + kPollPrefix): the prefix runs, then the fused operation.
constexpr uint16_t kFirstFused = XK_LL_PLUS;
constexpr uint16_t kLinePrefix = XK_FUSED_COUNT - kFirstFused;
constexpr uint16_t kPollPrefix = 2 * kLinePrefix;
constexpr uint16_t kXKindCount = XK_FUSED_COUNT + 2 * kLinePrefix;

// What a fused operation found, in the slot two after its first instruction.
struct Fused {
  int32_t next;      // operations from the fused operation's first instruction to the next
  int32_t taken;     // a jump's: operations from the first instruction to its target
  uint16_t store;    // the local the result goes to
  uint16_t other;    // the second local operand
  uint8_t mask;      // a comparison's: bit c+1 set when an order c (-1, 0, 1) holds
  uint8_t sense;     // jump when the comparison's result is this
  uint8_t spare[2];
};

struct Translation;

// What a call, send or EVAL_BLOCK site last ran, kept in the slot after its operation.
struct CallSite {
  const void* key;          // the Function, or the block's code
  Translation* target;      // its translation; null: not translated
};

union XOp {
  struct {
    const void* label;  // the loop's code for this operation
    union {
      int64_t i;
      uint64_t u;
      const void* p;
    } a;
  } op;
  Item item;    // a fused operation's constant operand (the slot after its first instruction)
  Fused fused;  // the slot two after
  CallSite site;
};
static_assert(sizeof(XOp) == 16, "one operation slot per byte of p-code");

struct Translation {
  const uint8_t* code = nullptr;
  uint32_t length = 0;
  uint32_t generation = 0;  // the dispatch generation the labels were chosen for (0: none yet)
  XOp* ops = nullptr;       // length + 1 slots
  uint8_t* starts = nullptr;  // 1 where an instruction starts
};

// Remembers a verified procedure's code to be translated when first run.
void noteTranslatable(const uint8_t* code, uint32_t length);
// Forgets every translation (the image is unlinked; its code may be freed).
void forgetTranslations();
// The procedure's translation holding pc, or null.  Its labels may still need choosing.
Translation* translationHolding(const uint8_t* pc);
// Chooses every operation's label for the current dispatch table: an opcode whose
// handler was replaced runs that handler, and no fused operation covers it.
void chooseLabels(Translation& t, const void* const* labels);

// Whether the threaded loop runs translated code (TARN_INTERP=bytes: never).
bool translationEnabled();
void setTranslationEnabled(bool on);

}  // namespace tarn
