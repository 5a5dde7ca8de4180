/*
 * Picks the function that a message send runs. ResolveMessage first tries the send site at the
 * running instruction; failing that, resolveFully searches the receiver's lookup class and applies
 * the entry's scope. Whatever finds no permitted entry ends in fallback, which always yields a
 * function. An object has its own class, kept in the array record, and a lookup class, which
 * PushSuper moves to the parent so that the next send starts higher up.
 */
#include "object/dispatch.h"

#include <cstring>

#include "error/raise.h"
#include "object/classtable.h"
#include "vm/block.h"
#include "vm/gc.h"
#include "vm/interp.h"
#include "vm/native.h"
#include "vm/send_site.h"
#include "vm/stack.h"

namespace tarn {

namespace {

// Fallbacks are the cold path; names compare bytewise (Symbols are upper-case).
bool isMessage(const Symbol* message, const char* name) {
  return message && message->name && std::strcmp(message->name, name) == 0;
}

const NameRecord* blockModule(const Item& block) {
  if (!isBlock(block) || !block.v.gc || !block.v.gc->block) return nullptr;
  return block.v.gc->block->module;
}

// The frame that made the send: the one below the new frame of receiver.
Item* sendingFrame(Item* receiver) {
  // The receiver sits one Item above the start of its frame. If that frame is already current, the
  // sender is read from its side record; otherwise the switch has not happened yet and vm.frame is
  // still the sender's.
  Item* frame = receiver - 1;
  if (vm.frame == frame) return stackAt(frameSide(frame).caller);
  return vm.frame;
}

// Admits a sender that is an instance of the receiver's own class, or a block whose module is the
// identity of cls or of one of its ancestors. The walk stops at a class with no parent.
bool protectedAllowed(const ClassRecord* cls, const Item& receiver, const Item& sender) {
  if (classOf(receiver) != 0 && classOf(receiver) == classOf(sender)) return true;
  if (!isBlock(sender)) return false;
  auto module = reinterpret_cast<uintptr_t>(blockModule(sender));
  for (const ClassRecord* k = cls; k; k = ClassAt(k->superClass)) {
    if (k->identity == module) return true;
    if (k->superClass == 0) break;
  }
  return false;
}

const Function* scopedFunction(const ClassRecord* cls, const MethodEntry& entry, Item* receiver) {
  switch (entry.scope) {
    case SCOPE_PUBLIC:
      return entry.function;
    case SCOPE_MODULE:
      // The test uses the identity recorded in the entry, not the one of cls, which may differ for
      // an inherited entry.
      if (reinterpret_cast<uintptr_t>(vm.callerModule) == entry.defIdentity) return entry.function;
      return nullptr;
    case SCOPE_PROTECTED: {
      Item* sender = sendingFrame(receiver);
      if (!sender || sender == evalStack.base) return nullptr;
      return protectedAllowed(cls, *receiver, sender[1]) ? entry.function : nullptr;
    }
    default:
      return entry.function;
  }
}

const Function* fallback(Symbol* message, const Item& receiver) {
  if (isBlock(receiver) && isMessage(message, "EVAL")) return &kNative<BlockEvalMethod>;
  if (isMessage(message, "CLASSNAME")) return &kNative<ClassNameMethod>;
  if (isMessage(message, "CLASSH")) return &kNative<ClassHandleMethod>;
  uint16_t own = classOf(receiver);
  if (own) {
    // The lookup class comes first, so a Super send uses the parent's handler. When it is 0, as
    // after Super in a class without a parent, ClassAt gives null and the object's own class
    // supplies the handler.
    ClassRecord* cls = ClassAt(lookupClass(receiver));
    if (!cls) cls = ClassAt(own);
    if (cls && cls->unknownMessage) return cls->unknownMessage;
  }
  return &kNative<NoMethodHandler>;
}

const char* typeClassName(const Item& it) {
  if ((it.type & ITEM_MASK_NUMERIC) || (it.type & ITEM_WORD)) return "NUMERIC";
  if (isDate(it)) return "DATE";
  if (isLogical(it)) return "LOGICAL";
  if (isString(it)) return "CHARACTER";
  if (isBlock(it)) return "BLOCK";
  if (isArray(it)) return "ARRAY";
  return "NIL";
}

}  // namespace

namespace {

[[gnu::noinline]] const Function* resolveFully(Symbol* message, Item* receiver) {
  const Item& r = *receiver;
  if (!isArray(r) || classOf(r) == 0 || lookupClass(r) == 0) return fallback(message, r);
  ClassRecord* cls = ClassAt(lookupClass(r));
  if (!cls) return fallback(message, r);
  const MethodEntry* entry = findMethodEntry(cls, message->crc);
  if (!entry) return fallback(message, r);
  const Function* fn = scopedFunction(cls, *entry, receiver);
  // A method refused by its scope is treated just like an unknown message, so the built-in names
  // and the class's handler still get their turn.
  return fn ? fn : fallback(message, r);
}

}  // namespace

const Function* ResolveMessage(Symbol* message, Item* receiver) {
  const SendSite& site = sendSiteAt(vm.pc);
  if (site.kind != SITE_NONE && siteHolds(site, message, *receiver, vm.callerModule)) {
    return site.method;
  }
  return resolveFully(message, receiver);
}

Symbol* currentMessage() {
  Symbol* sym = frameSymbol();
  return sym ? sym : vm.frame->v.sym;
}

uint16_t ClassNameMethod() {
  const Item& self = *selfItem();
  uint16_t cls = classOf(self);
  ReturnCString(cls ? ClassNameOf(cls) : typeClassName(self));
  return 0;
}

uint16_t ClassHandleMethod() {
  ReturnInt32(classOf(*selfItem()));
  return 0;
}

// EVAL sent to a codeblock: the block runs on the send's own frame.
uint16_t BlockEvalMethod() { return evalBlockFrame(vm.frame); }

uint16_t PushSuper() {
  Item self = *selfItem();
  if (isArray(self) && classOf(self)) {
    // The parent is taken from the lookup class, not from the object's class. With C under B under
    // A, Super in a B method that was itself reached through Super goes on to A; starting from the
    // object's class C would give B again.
    ClassRecord* current = ClassAt(lookupClass(self));
    setLookupClass(self, current ? current->superClass : 0);
  } else if (isArray(self)) {
    setLookupClass(self, 0);
  }
  self.pinned = 1;
  push(self);
  return 0;
}

}  // namespace tarn
