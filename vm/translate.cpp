/*
 * Turns verified p-code into threaded operations and finds the translation that holds a given code
 * address. Code ranges are first registered without slots; chooseLabels allocates and fills the
 * slots, and refills them in place on a later call. A Translator gives each instruction its own
 * operation, recursing into block bodies, then goes over the same instructions again to lay fused
 * operations on top. Send sites come last, because their addresses are packed into operations that
 * must already exist. The file-wide registry owns the translations until forgetTranslations or
 * process exit.
 */
#include "vm/translate.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "vm/dispatch.h"
#include "vm/isa/instruction_set.h"
#include "vm/opcode.h"
#include "vm/send_site.h"

namespace tarn {
namespace {

struct Registry {
  std::vector<Translation*> all;  // by code address once sorted
  bool sorted = true;
  // The latest successful lookup, tried before the search; it points into all, so it must be reset
  // when the translations are deleted.
  Translation* last = nullptr;
  bool enabled = true;

  void clear() {
    for (Translation* t : all) {
      delete[] t->ops;
      delete[] t->starts;
      delete[] t->sends;
      delete t;
    }
    all.clear();
    sorted = true;
    last = nullptr;
  }
  // A process that ends without unlinking its image still gives the translations back.
  ~Registry() { clear(); }
};
Registry registry;

// Operands are stored low byte first: bytes 34 12 (hex) give 0x1234. Assembling them by hand also
// avoids an unaligned 16-bit read.
uint16_t u16At(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }

// Bit c+1 set when the relation holds for the order c (-1, 0, 1).
uint8_t relationMask(uint8_t op) {
  switch (op) {
    case OP_LESS: return 0b001;
    case OP_LESS_EQUAL: return 0b011;
    case OP_GREATER: return 0b100;
    case OP_GREATER_EQUAL: return 0b110;
    // Both equalities can share a mask because the loop applies it to pairs of plain numbers and
    // leaves other operands to the opcode's handler.
    case OP_EQUAL:
    case OP_EXACT_EQUAL: return 0b010;
    case OP_NOT_EQUAL: return 0b101;
    // Zero doubles as "not a comparison", which fuse() tests for.
    default: return 0;
  }
}

// The index matches the order of the operators in the fused kinds, so fuse() can add it to a base
// kind; -1 means not an arithmetic operator.
int arithIndex(uint8_t op) {
  switch (op) {
    case OP_PLUS: return 0;
    case OP_MINUS: return 1;
    case OP_MULT: return 2;
    case OP_DIVIDE: return 3;
    default: return -1;
  }
}

bool isConstantPush(uint8_t op) {
  return op == OP_PUSH_INT || op == OP_PUSH_WORD || op == OP_PUSH_ZERO || op == OP_PUSH_ONE ||
         op == OP_PUSH_DOUBLE;
}

// The Item a constant push puts on the stack.
Item constantOf(const uint8_t* p) {
  switch (p[0]) {
    // Signed here, unsigned for PUSH_WORD below: operand bytes FF FF give -1 in one and 65535 in
    // the other.
    case OP_PUSH_INT: return intItem(int16_t(u16At(p + 1)));
    case OP_PUSH_WORD: return intItem(u16At(p + 1));
    case OP_PUSH_ZERO: return intItem(0);
    case OP_PUSH_ONE: return intItem(1);
    // PUSH_DOUBLE, provided callers pass constant pushes alone. The eight bytes start at offset 3
    // with no promise of alignment, hence the memcpy.
    default: {
      double x;
      std::memcpy(&x, p + 3, 8);
      return doubleItem(x, p[1], p[2]);
    }
  }
}

// Fills one Translation's slots. It expects them reset to BAIL with starts cleared, since it
// writes just the slots it has something for.
class Translator {
 public:
  Translator(Translation& t, const void* const* labels)
      : t_(t), labels_(labels), d_(dispatchState()) {}

  void range(size_t begin, size_t end) {
    std::vector<size_t> at;  // instruction starts in order
    for (size_t off = begin; off < end;) {
      size_t n = instructionLength(t_.code + off, end - off);
      if (n == 0) break;  // cannot happen in verified code: the rest stays on BAIL
      at.push_back(off);
      t_.starts[off] = 1;
      basic(off, n);
      // A block's body lies inside its instruction, after three bytes. It gets its own list of
      // starts, so no fused shape crosses the edge between a body and the code around it.
      if (instructionInfo(t_.code[off]).format == OperandFormat::Blk) range(off + 3, off + n);
      off += n;
    }
    // Fusing waits for the whole range: it looks up to three instructions ahead, and basic() would
    // otherwise overwrite the labels it sets.
    for (size_t k = 0; k < at.size(); ++k) fuse(at, k);
  }

 private:
  // True when the opcode still has its built-in handler. Otherwise the instruction stays GENERIC,
  // which calls whatever handler is installed.
  bool core(uint8_t op) const { return d_.handlers[op] && d_.handlers[op] == d_.core[op]; }
  // Changes the label and leaves the operand, so a fused operation still holds its first
  // instruction's operand when it has to fall back to running that one alone.
  void set(size_t off, uint16_t kind) { t_.ops[off].op.label = labels_[kind]; }
  const uint8_t* at(size_t off) const { return t_.code + off; }

  void basic(size_t off, size_t n) {
    const uint8_t* p = at(off);
    XOp& x = t_.ops[off];
    uint8_t op = p[0];
    x.op.a.u = 0;
    uint16_t kind = XK_GENERIC;
    if (core(op)) {
      switch (op) {
        case OP_NOP:
        case OP_NOP2: kind = XK_NOP; break;
        case OP_LINE: kind = XK_LINE; x.op.a.u = u16At(p + 1); break;
        case OP_PUSH_LOCAL: kind = XK_PUSH_LOCAL; x.op.a.u = u16At(p + 1); break;
        case OP_POP_LOCAL: kind = XK_POP_LOCAL; x.op.a.u = u16At(p + 1); break;
        case OP_PUSH_OUTER_LOCAL: kind = XK_PUSH_OUTER_LOCAL; x.op.a.u = u16At(p + 1); break;
        case OP_PUSH_STATIC: kind = XK_PUSH_STATIC; x.op.a.u = u16At(p + 1); break;
        case OP_POP_STATIC: kind = XK_POP_STATIC; x.op.a.u = u16At(p + 1); break;
        case OP_PUSH_INT:
        case OP_PUSH_WORD:
        case OP_PUSH_ZERO:
        case OP_PUSH_ONE:  // the value, and the instruction's length above it
          kind = XK_PUSH_INT;
          // The uint32_t cast keeps a negative value's sign bits out of the length half: a
          // three-byte push of -1 becomes 0x3FFFFFFFF.
          x.op.a.u = uint32_t(constantOf(p).v.i) | (uint64_t(n) << 32);
          break;
        case OP_PUSH_NIL: kind = XK_PUSH_NIL; break;
        case OP_PUSH_TRUE: kind = XK_PUSH_TRUE; break;
        case OP_PUSH_FALSE: kind = XK_PUSH_FALSE; break;
        case OP_PUSH_DOUBLE:
          kind = XK_PUSH_DOUBLE;
          t_.ops[off + 1].item = constantOf(p);
          break;
        case OP_PUSH_FUNCTION: kind = XK_PUSH_FUNCTION; x.op.a.u = u16At(p + 1); break;
        case OP_PUSH_SYMBOL: kind = XK_PUSH_SYMBOL; x.op.a.u = u16At(p + 1); break;
        case OP_EVENT_POLL: kind = XK_EVENT_POLL; break;
        case OP_DUP: kind = XK_DUP; break;
        case OP_POP: kind = XK_POP; break;
        case OP_POP_RETURN: kind = XK_POP_RETURN; break;
        case OP_PLUS: kind = XK_PLUS; break;
        case OP_MINUS: kind = XK_MINUS; break;
        case OP_MULT: kind = XK_MULT; break;
        case OP_DIVIDE: kind = XK_DIVIDE; break;
        case OP_INC: kind = XK_INC; break;
        case OP_DEC: kind = XK_DEC; break;
        case OP_NOT: kind = XK_NOT; break;
        case OP_LESS:
        case OP_LESS_EQUAL:
        case OP_GREATER:
        case OP_GREATER_EQUAL:
        case OP_EQUAL:
        case OP_EXACT_EQUAL:
        case OP_NOT_EQUAL: kind = XK_COMPARE; x.op.a.u = relationMask(op); break;
        // The displacement counts from the end of the three-byte jump, while the loop adds to the
        // jump's own index: -10 is stored as -7.
        case OP_JUMP: kind = XK_JUMP; x.op.a.i = 3 + int16_t(u16At(p + 1)); break;
        case OP_JUMP_FALSE: kind = XK_JUMP_FALSE; x.op.a.i = 3 + int16_t(u16At(p + 1)); break;
        case OP_JUMP_TRUE: kind = XK_JUMP_TRUE; x.op.a.i = 3 + int16_t(u16At(p + 1)); break;
        case OP_ARRAY_GET: kind = XK_ARRAY_GET; break;
        case OP_ARRAY_GET_AT: kind = XK_ARRAY_GET_AT; x.op.a.u = u16At(p + 1); break;
        case OP_ARRAY_PUT: kind = XK_ARRAY_PUT; break;
        case OP_PUSH_SELF: kind = XK_PUSH_SELF; break;
        case OP_SET_STATICS: kind = XK_SET_STATICS; x.op.a.u = u16At(p + 1); break;
        // Parameter count in the low byte, local count above it: 2 parameters and 3 locals give
        // 0x0302.
        case OP_FRAME: kind = XK_FRAME; x.op.a.u = p[1] | (p[2] << 8); break;
        case OP_SEND: kind = XK_SEND; break;
        case OP_EVAL_BLOCK: kind = XK_EVAL_BLOCK; break;
        case OP_DO: kind = XK_DO; break;
        case OP_CALL: kind = XK_CALL; break;
        case OP_END_PROC:
        case OP_END_BLOCK: kind = XK_END; break;
        default: break;
      }
      if (kind == XK_SEND || kind == XK_EVAL_BLOCK || kind == XK_DO || kind == XK_CALL) {
        x.op.a.u = u16At(p + 1);
        // An empty key makes the first run look its callee up, and drops what was cached under the
        // previous labels.
        t_.ops[off + 1].site = CallSite{};
        t_.ops[off + 2].op.a.p = nullptr;  // the callee's first operation, found on the first call
      }
      // Collected now and given sites later, when the number of sends is known and the array can
      // be allocated once.
      if (kind == XK_SEND) sends.push_back(off);
    }
    set(off, kind);
  }

  // Fuses the shape starting at instruction k, if there is one.
  void fuse(const std::vector<size_t>& at, size_t k) {
    size_t i = at[k];
    // The opcode j instructions on, or -1 past the end of the range, so a shape cut short by the
    // end does not match.
    auto code = [&](size_t j) -> int { return k + j < at.size() ? this->at(at[k + j])[0] : -1; };
    auto coreAt = [&](size_t j) { return k + j < at.size() && core(uint8_t(code(j))); };
    int kind = -1;
    Fused f{};
    XOp* ops = t_.ops;
    // a comparison whose result a conditional jump takes at once
    if (coreAt(0) && relationMask(uint8_t(code(0))) && coreAt(1) &&
        (code(1) == OP_JUMP_FALSE || code(1) == OP_JUMP_TRUE)) {
      // Bit 8 says which result jumps. The distance stays in the jump's own operation, which the
      // loop reads next, so no Fused record is needed.
      ops[i].op.a.u = relationMask(uint8_t(code(0))) | (code(1) == OP_JUMP_TRUE ? 0x100 : 0);
      set(i, XK_COMPARE_JUMP);
    }
    if (code(0) == OP_PUSH_LOCAL && coreAt(0) && coreAt(1) && coreAt(2)) {
      int second = code(1);
      bool local = second == OP_PUSH_LOCAL;
      if (local || isConstantPush(uint8_t(second))) {
        if (local) {
          f.other = u16At(this->at(at[k + 1]) + 1);
        } else {
          ops[i + 1].item = constantOf(this->at(at[k + 1]));
        }
        int arith = arithIndex(uint8_t(code(2)));
        uint8_t mask = code(2) >= 0 ? relationMask(uint8_t(code(2))) : 0;
        if (arith >= 0) {
          bool pops = code(3) == OP_POP_LOCAL && coreAt(3);
          // Kinds run in local/constant pairs per operator: a local times a constant is XK_LL_PLUS
          // + 2 * 2 + 1, which is XK_LC_MULT.
          kind = (pops ? XK_LL_PLUS_POP : XK_LL_PLUS) + 2 * arith + (local ? 0 : 1);
          if (pops) {
            f.store = u16At(this->at(at[k + 3]) + 1);
            // Distance from the first push to just past the POP_LOCAL. Two local pushes, PLUS and
            // POP_LOCAL start at 0, 3, 6 and 7, so next is 10.
            f.next = int32_t(at[k + 3] + 3 - i);
          } else {
            f.next = int32_t(at[k + 2] + 1 - i);
          }
        } else if (local && (code(2) == OP_ARRAY_GET || code(2) == OP_ARRAY_PUT)) {
          kind = code(2) == OP_ARRAY_GET ? XK_LL_ARRAY_GET : XK_LL_ARRAY_PUT;
          f.next = int32_t(at[k + 2] + 1 - i);
        } else if (mask && (code(3) == OP_JUMP_FALSE || code(3) == OP_JUMP_TRUE) && coreAt(3)) {
          kind = local ? XK_LL_JUMP : XK_LC_JUMP;
          const uint8_t* jump = this->at(at[k + 3]);
          f.mask = mask;
          f.sense = code(3) == OP_JUMP_TRUE;
          f.next = int32_t(at[k + 3] + 3 - i);
          // The displacement counts from the end of the jump, which is where next points: with
          // next 10 and a displacement of -10, taken is 0, the comparison itself.
          f.taken = f.next + int16_t(u16At(jump + 1));
        }
      } else if ((second == OP_INC || second == OP_DEC) && code(2) == OP_POP_LOCAL) {
        kind = second == OP_INC ? XK_L_INC_POP : XK_L_DEC_POP;
        f.store = u16At(this->at(at[k + 2]) + 1);
        f.next = int32_t(at[k + 2] + 3 - i);
      }
    }
    // the stack top and an operand: a local, or a constant with room for its Item
    if (kind < 0 && coreAt(0) && coreAt(1) && arithIndex(uint8_t(code(1))) >= 0) {
      int arith = arithIndex(uint8_t(code(1)));
      int first = code(0);
      bool pops = code(2) == OP_POP_LOCAL && coreAt(2);
      int base = pops ? XK_TL_PLUS_POP : XK_TL_PLUS;
      if (first == OP_PUSH_LOCAL) {
        kind = base + 2 * arith;
      } else if (first == OP_PUSH_INT || first == OP_PUSH_WORD || first == OP_PUSH_DOUBLE) {
        kind = base + 2 * arith + 1;
        ops[i + 1].item = constantOf(this->at(i));
        f.other = uint16_t(at[k + 1] - i);  // the push alone, when the operands do not suit
      }
      if (kind >= 0 && pops) {
        f.store = u16At(this->at(at[k + 2]) + 1);
        f.next = int32_t(at[k + 2] + 3 - i);
      } else if (kind >= 0) {
        f.next = int32_t(at[k + 1] + 1 - i);
      }
    }
    // an operator on the two top Items into a local: the POP_LOCAL's operation holds
    // the local, and the operator has no slot of its own to spare
    bool spare = true;
    if (kind < 0 && coreAt(0) && arithIndex(uint8_t(code(0))) >= 0 && code(1) == OP_POP_LOCAL &&
        coreAt(1)) {
      kind = XK_TT_PLUS_POP + arithIndex(uint8_t(code(0)));
      spare = false;
    }
    if (kind < 0) return;
    // Slot i + 2 belongs to an operand byte of the first push, so no instruction's own operation
    // is overwritten.
    if (spare) ops[i + 2].fused = f;
    set(i, uint16_t(kind));
    // a LINE or EVENT_POLL just before runs first, in the same operation
    if (k > 0) {
      // The prefix replaces the label of the earlier instruction alone. The fused operation keeps
      // its own label, so a jump straight to it skips the LINE or poll.
      size_t p = at[k - 1];
      uint8_t prev = this->at(p)[0];
      if (prev == OP_LINE && core(prev)) set(p, uint16_t(kind + kLinePrefix));
      if (prev == OP_EVENT_POLL && core(prev)) set(p, uint16_t(kind + kPollPrefix));
    }
  }


 public:
  std::vector<size_t> sends;  // offsets of the SEND operations

 private:
  Translation& t_;
  const void* const* labels_;
  const Dispatch& d_;
};

}  // namespace

// Records the range without allocating slots. The code is not copied, so it must stay in place
// until forgetTranslations. Null or empty code is ignored.
void noteTranslatable(const uint8_t* code, uint32_t length) {
  if (!code || !length) return;
  auto* t = new Translation;
  t->code = code;
  t->length = length;
  registry.all.push_back(t);
  registry.sorted = false;
}

// Deletes the translations, so pointers from translationHolding, and those kept in call sites or
// call records, must not be used afterwards.
void forgetTranslations() { registry.clear(); }

// Sorts lazily, so a run of registrations costs one sort at the next search. The search relies on
// ranges that do not overlap.
Translation* translationHolding(const uint8_t* pc) {
  Translation* last = registry.last;
  if (last && pc >= last->code && pc < last->code + last->length) return last;
  if (!registry.sorted) {
    std::sort(registry.all.begin(), registry.all.end(),
              [](const Translation* a, const Translation* b) { return a->code < b->code; });
    registry.sorted = true;
  }
  // Finds the first translation starting beyond pc, which leaves the one before it as the sole
  // candidate. With ranges 100-119 and 200-249, pc 210 yields the second; pc 150 lands on the
  // first, fails the length test and gives null.
  auto it = std::upper_bound(registry.all.begin(), registry.all.end(), pc,
                             [](const uint8_t* p, const Translation* t) { return p < t->code; });
  if (it == registry.all.begin()) return nullptr;
  Translation* t = *(it - 1);
  if (pc >= t->code + t->length) return nullptr;
  registry.last = t;
  return t;
}

void chooseLabels(Translation& t, const void* const* labels) {
  // Allocated once and rewritten in place, so operation pointers held in call records and call
  // sites still point into the array after relabelling.
  if (!t.ops) {
    t.ops = new XOp[t.length + 1];
    t.starts = new uint8_t[t.length + 1];
  }
  // The bound includes the extra slot at index length: running off the end meets BAIL and goes on
  // in the byte loop, as do slots that start no instruction.
  for (uint32_t i = 0; i <= t.length; ++i) {
    t.ops[i].op.label = labels[XK_BAIL];
    t.ops[i].op.a.u = 0;
    t.starts[i] = 0;
  }
  Translator translator(t, labels);
  translator.range(0, t.length);
  delete[] t.sends;
  t.sends = new SendSite[translator.sends.size() + 1]();
  // a SEND's site rides above its argument count (user addresses fit in 48 bits)
  for (size_t i = 0; i < translator.sends.size(); ++i) {
    uint64_t& a = t.ops[translator.sends[i]].op.a.u;
    // The count takes the low 16 bits and the address the upper 48; the loop shifts right by 16 to
    // get the site back.
    a = (uint64_t(reinterpret_cast<uintptr_t>(&t.sends[i])) << 16) | (a & 0xFFFF);
  }
  // The loop compares this with the current generation and calls chooseLabels again when they
  // differ, so it is set once the slots are complete.
  t.generation = dispatchState().generation;
}

bool translationEnabled() { return registry.enabled; }
void setTranslationEnabled(bool on) { registry.enabled = on; }

}  // namespace tarn
