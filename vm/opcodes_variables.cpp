// Memvars, fields, aliases and module statics.
#include <cstdio>
#include <cstring>

#include "vm/console.h"
#include "vm/fallback.h"
#include "vm/hooks.h"
#include "vm/interp.h"
#include "vm/memvar.h"
#include "vm/opcode.h"
#include "vm/opcodes.h"

namespace tarn {
namespace {

constexpr uint8_t kSymbolPointerForm = 68;  // each sym form plus this is its symptr form

// An alias Item with this area number sends the access to the memvars instead of a work area's
// fields.
constexpr uint16_t kMemvarAlias = 0xFFFF;

// Last resort when no error hook is installed: it prints the name and position and ends the
// process, so the callers need no return after it.
[[noreturn]] void unresolved(const char* what, Symbol* sym) {
  char text[160], where[96];
  currentPosition(where, sizeof where);
  std::snprintf(text, sizeof text, "Error BASE/%s: %s at %s\n", what, sym->name, where);
  consoleErr(text, std::strlen(text));
  endProcess(1);
}

// 0 default, 1 retry, 0xFFFF stop.  TYPE() installs its own hook, under which an
// unknown name reads as NIL; raising through the error system stops at once there.
uint16_t variableError(Symbol* sym, uint16_t tries) {
  if (vmHooks().variableError) return vmHooks().variableError(sym, tries);
  unresolved("1003 No existe la variable", sym);
}

uint16_t aliasError(Symbol* sym) {
  // Tested before the hook, so under suppression a missing alias unwinds without the hook being
  // called.
  if (vm.vmFlags & VMF_SUPPRESS) return STATUS_UNWIND;
  if (vmHooks().aliasError) return vmHooks().aliasError(sym);
  unresolved("1002 No existe el alias", sym);
}

bool symbolForm;  // the running opcode carries a Symbol pointer operand
// Handlers call this first, before a lookup or hook could run another opcode and change
// symbolForm.
Symbol* operand() { return symbolForm ? readSymPtr() : readSym(); }

// A negative result means not found and sends resolveVariable to the error path; a missing hook
// counts as not found.
int fieldRead(Symbol* sym, uint16_t area) {
  return vmHooks().readField ? vmHooks().readField(sym, area) : -1;
}
int fieldWrite(Symbol* sym, uint16_t area) {
  return vmHooks().writeField ? vmHooks().writeField(sym, area) : -1;
}

// Repeats the lookup after every retry; answers a status word.
template <typename Lookup>
uint16_t resolveVariable(Symbol* sym, Lookup lookup, bool write = false) {
  for (uint16_t tries = 1;; ++tries) {
    int r = lookup();
    if (r >= 0) return uint16_t(r);
    uint16_t answer = variableError(sym, tries);
    if (answer == STATUS_UNWIND) return STATUS_UNWIND;
    if (answer != 1) {
      // Keeps the stack depth a successful access would leave: a read still yields one Item, and a
      // write still consumes its value.
      if (write) drop(); else pushNil();
      return 0;
    }
  }
}

uint16_t pushMemvarOf(Symbol* sym, bool asRef) {
  return resolveVariable(sym, [&]() -> int {
    Item* slot = memvarOf(sym);
    if (!slot) return -1;
    if (asRef) {
      // A slot that already holds a reference hands on that same reference, because dereference
      // follows only one step.
      if (slot->type & ITEM_MASK_REF) {
        push(*slot);
      } else {
        Item r{};
        r.type = ITEM_MEMVAR_REF;
        r.v.u16 = sym->memvar;
        push(r);
      }
    } else {
      push(*dereference(slot));
    }
    return 0;
  });
}

HandlerResult pushMemvar() { return pushMemvarOf(operand(), false); }
HandlerResult pushMemvarRef() { return pushMemvarOf(operand(), true); }

HandlerResult popMemvar() {
  Symbol* sym = operand();
  writeMemvar(sym, *top());
  drop();
  return 0;
}

HandlerResult pushField() {
  Symbol* sym = operand();
  return resolveVariable(sym, [&] { return fieldRead(sym, 0); });
}

HandlerResult popField() {
  Symbol* sym = operand();
  // After a successful write nothing is dropped here, so consuming the value is up to the
  // writeField hook; the flag makes only the default answer drop it.
  return resolveVariable(sym, [&] { return fieldWrite(sym, 0); }, true);
}

HandlerResult pushVariable() {
  Symbol* sym = operand();
  return resolveVariable(sym, [&]() -> int {
    // Fields are tried first, so a field hides a memvar of the same name.
    int r = fieldRead(sym, 0);
    if (r >= 0) return r;
    Item* slot = memvarOf(sym);
    if (!slot) return -1;
    push(*dereference(slot));
    return 0;
  });
}

uint16_t aliasArea(const Item& alias) { return alias.type == ITEM_ALIAS ? alias.v.u16 : 0; }

HandlerResult pushAliasField() {
  Symbol* sym = operand();
  uint16_t area = aliasArea(pop());
  if (area == kMemvarAlias) return pushMemvarOf(sym, false);
  return resolveVariable(sym, [&] { return fieldRead(sym, area); });
}

HandlerResult popAliasField() {
  Symbol* sym = operand();
  // The alias lies above the value to store, so it must be popped before top() means that value.
  uint16_t area = aliasArea(pop());
  if (area == kMemvarAlias) {
    writeMemvar(sym, *top());
    drop();
    return 0;
  }
  return resolveVariable(sym, [&] { return fieldWrite(sym, area); }, true);
}

HandlerResult pushAlias() {
  Symbol* sym = operand();
  // Area 0 means unresolved. Only answer 1 looks again; other answers except unwind push an alias
  // with area 0.
  while (sym->area == 0) {
    uint16_t answer = aliasError(sym);
    if (answer == STATUS_UNWIND) return STATUS_UNWIND;
    if (answer != 1) break;
  }
  Item a{};
  a.type = ITEM_ALIAS;
  a.v.u16 = sym->area;
  push(a);
  return 0;
}

HandlerResult setStatics() {
  Symbol* sym = readSym();
  // Turns the offset that allocStatics stored back into an address. After reserving 3 Items in an
  // empty area the cursor is end - 3 and the offset 2, so the base is end - 2, the lowest reserved
  // Item.
  vm.staticsBase = staticArea.end - sym->area;
  return 0;
}

HandlerResult allocStatics() {
  Symbol* sym = readSym();
  Item n = pop();
  double wanted = (n.type & ITEM_MASK_NUMERIC) ? numberOf(n) : 0;
  // more than the area holds ends in its stack error; the conversion must not overflow
  uint32_t count = wanted > 0 ? wanted < 4294967295.0 ? uint32_t(wanted) : UINT32_MAX : 0;
  reserveStatics(count);
  uint32_t offset = uint32_t(staticArea.end - staticArea.cursor) - 1;
  // The offset must fit the Symbol's 16-bit area field.
  if (offset > 0xFFFF) fatalError(667);
  sym->area = uint16_t(offset);
  return 0;
}

Symbol* symbolAt(uint32_t k) {
  Item* it = top(k);
  if (!(it->type & ITEM_SYMBOL)) fatalError(999);
  return it->v.sym;
}

HandlerResult privateOp() {
  uint16_t count = readU16();
  // Counts down from the deepest Item, so names are declared in the order they were pushed. All
  // stay on the stack until the loop ends.
  for (uint32_t k = count; k-- > 0;) declarePrivate(symbolAt(k));
  drop(count);
  return 0;
}

HandlerResult publicOp() {
  uint16_t count = readU16();
  for (uint32_t k = count; k-- > 0;) declarePublic(symbolAt(k));
  drop(count);
  return 0;
}

HandlerResult parametersOp() {
  uint16_t count = readU16();
  // Without a name, top(count - 1) below would not point at one.
  if (count == 0) return 0;
  for (uint32_t k = count; k-- > 0;) declarePrivate(symbolAt(k));
  // Marks where the names begin. A parameter beyond paramCount, or whose slot would reach into the
  // names, gets NIL: with 3 names and 2 arguments the third is NIL.
  Item* firstName = top(count - 1);
  for (uint32_t i = count; i >= 1; --i) {
    Symbol* sym = symbolAt(0);
    // a parameter passed by reference makes the private a reference too
    Item value = i <= vm.paramCount && localSlot(i) < firstName ? *localSlot(i) : nilItem();
    storeDirect(memvarSlot(sym->memvar), value);
    drop();
  }
  return 0;
}

template <uint16_t (*F)(), bool Ptr>
HandlerResult form() {
  symbolForm = Ptr;
  return F();
}

template <uint16_t (*F)()>
void both(uint8_t op) {
  // One handler body serves two opcodes, op and op + 68, which differ only in how operand() reads
  // the Symbol.
  registerOpcode(op, form<F, false>);
  registerOpcode(uint8_t(op + kSymbolPointerForm), form<F, true>);
}

}  // namespace

void installVariableOpcodes() {
  both<popField>(OP_POP_FIELD);
  both<popMemvar>(OP_POP_MEMVAR);
  both<popAliasField>(OP_POP_ALIAS_FIELD);
  both<pushAlias>(OP_PUSH_ALIAS);
  both<pushField>(OP_PUSH_FIELD);
  both<pushMemvar>(OP_PUSH_MEMVAR);
  both<pushMemvarRef>(OP_PUSH_MEMVAR_REF);
  both<pushAliasField>(OP_PUSH_ALIAS_FIELD);
  both<pushVariable>(OP_PUSH_VARIABLE);
  // Registered once because these five read their Symbol with readSym or take Symbols from the
  // stack, never through operand().
  registerOpcode(OP_SET_STATICS, setStatics);
  registerOpcode(OP_ALLOC_STATICS, allocStatics);
  registerOpcode(OP_PARAMETERS, parametersOp);
  registerOpcode(OP_PRIVATE, privateOp);
  registerOpcode(OP_PUBLIC, publicOp);
}

}  // namespace tarn
