// Per-site send caches: what a SEND resolved to, remembered where the send is made.
//
// A send's answer depends on the message, the receiver's class and lookup class (Super
// sends look up from the parent), for HIDDEN entries the calling module, for the
// accessors answered without a frame the number of arguments, and on the class and
// method tables as they stand.  A site keeps one answer with everything it depended
// on (the calling module always: the code of one site belongs to one module); a send that matches all of it is answered from the site after a few compares,
// anything else does the full look-up and refills the site.  Any class or method-table
// change bumps sendGeneration, which empties every site at once.  Answers that depend
// on the sending frame (PROTECTED entries) or that are no method of the class (the
// fallbacks, the unknown-message handler) are never kept: those sends always take the
// full look-up.
//
// The object system owns the look-up and its scope rules and fills sites through
// VmHooks::fillSendSite; the interpreter only compares and reads them.
//
// Where sites live.  Until translated code holds a site per SEND operation, sites are a
// direct-mapped table keyed by the SEND's code address: sendSiteAt(vm.pc), vm.pc being
// the address after the SEND's operand while either loop resolves the send (the
// object system's send hooks do this).  The key only spreads sends over the table; a
// site is trusted on its own fields alone, so two sends sharing a line, or freed macro
// code reused at the same address, cost a refill and never a wrong answer.
//
// A translated SEND operation holds its own SendSite (zero-initialised: empty) and does
//     if (!siteHolds(site, message, receiver, module)) hooks.fillSendSite(&site, ...);
// then acts on site.kind: SITE_GET/SITE_SET (when site.argc matches) answered in line by
// answerFromSite with the ReturnSlot left NIL; SITE_BODY runs site.body in line on the
// send's frame with the receiver's lookup class set to site.definingClass and
// VmHooks::methodDone after it; SITE_METHOD runs site.method through the calling
// sequence; SITE_NONE takes the full path (the SEND handler).
#pragma once

#include <cstddef>
#include <cstdint>

#include "vm/gc.h"
#include "vm/item.h"
#include "vm/stack.h"
#include "vm/symbol.h"

namespace tarn {

enum : uint8_t {
  SITE_NONE = 0,    // nothing kept: the full look-up decides
  SITE_GET = 1,     // an instance variable's public getter: element slot
  SITE_SET = 2,     // its setter: element slot gets the argument
  SITE_METHOD = 3,  // method: the function the calling sequence runs
  SITE_BODY = 4,    // method's dispatcher runs the p-code body on the send's frame
};

struct SendSite {
  uint64_t generation;        // sendGeneration when filled; 0: empty
  uint16_t classHandle;       // the receiver's class
  uint16_t lookupClass;       // and its lookup class (differs for Super)
  Symbol* message;
  const NameRecord* module;   // the calling module (HIDDEN entries answer it alone)
  const Function* method;     // what the send resolves to (METHOD, BODY, GET, SET)
  const Function* body;       // BODY: the p-code body
  uint16_t slot;              // GET, SET: 1-based element of the instance
  uint16_t definingClass;     // BODY: the receiver's lookup class while the body runs
  uint16_t argc;              // GET, SET: the argument count the answer is for
  uint8_t kind;
  uint8_t answerSelf;         // BODY: the send answers the receiver
};

// Bumped by every class creation, method-table change and the freeing of the classes.
extern uint64_t sendGeneration;  // 64 bits: it never wraps in the life of a process
void sendTablesChanged();

// The direct-mapped table: a hot loop's sends spread over it by their code addresses.
constexpr int kSendSiteBits = 10;
extern SendSite sendSites[size_t(1) << kSendSiteBits];

// The site of the direct-mapped table for a SEND's code address.
inline SendSite& sendSiteAt(const uint8_t* code) {
  uint64_t key = reinterpret_cast<uintptr_t>(code) * 0x9E3779B97F4A7C15ull;
  return sendSites[key >> (64 - kSendSiteBits)];
}

// Whether the site's answer holds for this send (the kind then says what it is).
inline bool siteHolds(const SendSite& s, Symbol* message, const Item& receiver,
                      const NameRecord* module) {
  return s.generation == sendGeneration && s.message == message &&
         (receiver.type & ITEM_ARRAY) && receiver.v.gc &&
         receiver.v.gc->classHandle == s.classHandle && receiver.w == s.lookupClass &&
         s.module == module;
}

// The answers below that grow the instance (made before the variable was declared) or
// read the argument through a reference.
void answerFromSiteSlowly(const SendSite& s, Item* receiver, Item* answer);

// Answers a SITE_GET or SITE_SET send of the receiver (its argument above it) into
// *answer, as the accessor would leave its ReturnSlot.
[[gnu::always_inline]] inline void answerFromSite(const SendSite& s, Item* receiver,
                                                  Item* answer) {
  GcBlock* b = receiver->v.gc;
  if (s.slot <= b->length) [[likely]] {
    if (s.kind == SITE_GET) {
      storeDirect(answer, b->items[s.slot - 1]);
      return;
    }
    if (!(receiver[1].type & ITEM_MASK_REF)) [[likely]] {
      ItemWords w = wordsOf(receiver[1]);
      w.head &= ~uint64_t(ITEM_MEMO_FLAG);
      setWords(b->items[s.slot - 1], w);
      setWords(*answer, w);
      return;
    }
  }
  answerFromSiteSlowly(s, receiver, answer);
}

}  // namespace tarn
