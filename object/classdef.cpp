// The class-building functions of compiled class functions: __CLASSDEF,
// __CLASSDAT, __CLASSMET and __CLASSOBJ, with the accessors and dispatchers
// their entries run.
#include <cstring>
#include <string_view>
#include <utility>

#include "error/raise.h"
#include "image/module.h"
#include "object/classtable.h"
#include "object/dispatch.h"
#include "object/instance.h"
#include "vm/array.h"
#include "vm/block.h"
#include "vm/gc.h"
#include "vm/interp.h"
#include "vm/native.h"
#include "vm/send_site.h"
#include "vm/stack.h"
#include "vm/string.h"

namespace tarn {

namespace {

bool isObject(const Item& it) { return classOf(it) != 0; }

// A numeric parameter within lo..hi.
bool numberParam(int n, int32_t lo, int32_t hi, int32_t* out) {
  if (n > ParamCount()) return false;
  const Item& it = *ParamItem(n);
  if (!isNumeric(it)) return false;
  double x = numberOf(it);
  if (!(x >= lo && x <= hi)) return false;  // NaN too
  *out = int32_t(x);
  return true;
}

// nHandle, nKind, nScope of __CLASSDAT and __CLASSMET: a class, 0..1, 0..2.
bool declarationParams(int32_t* handle, int32_t* kind, int32_t* scope) {
  return numberParam(1, 1, classCount(), handle) && numberParam(2, 0, 1, kind) &&
         numberParam(3, 0, 2, scope);
}

// The integer value of a numeric identity (out-of-range doubles count as 0).
uintptr_t numericIdentity(const Item& it) {
  double x = numberOf(it);
  if (!(x > -2147483649.0 && x < 2147483648.0)) return 0;
  return uintptr_t(uint32_t(int32_t(x)));
}

uintptr_t blockModuleId(const Item& block) {
  if (!isBlock(block) || !block.v.gc || !block.v.gc->block) return 0;
  return reinterpret_cast<uintptr_t>(block.v.gc->block->module);
}

// The text of a character Item cut to the name length, NUL-terminated.
void nameText(const Item& it, char* out, size_t size, size_t offset = 0) {
  uint32_t len = stringLength(it);
  size_t room = size - 1 - offset;
  if (len > room) len = uint32_t(room);
  if (len > kNameMax) len = kNameMax;
  std::memcpy(out + offset, stringChars(it), len);
  out[offset + len] = 0;
}

}  // namespace

// --- variable accessors --------------------------------------------------------

namespace {

const MethodEntry* ownEntry() {
  ClassRecord* cls = ClassAt(classOf(*selfItem()));
  Symbol* message = currentMessage();
  if (!cls || !message) return nullptr;
  return findMethodEntry(cls, message->crc);
}

Item* classVarArray() {
  ClassRecord* cls = ClassAt(classOf(*selfItem()));
  return cls ? classVariables(cls) : nullptr;
}

// A slot beyond an instance made before the variable was declared grows it.
Item* writableElement(const Item& array, uint16_t slot) {
  if (arrayLength(array) < slot) arrayResize(array, int32_t(slot - arrayLength(array)));
  return arrayElement(array, slot);
}

}  // namespace

uint16_t InstanceVarGetter() {
  const MethodEntry* entry = ownEntry();
  if (!entry) return NoMethodHandler();
  if (Item* e = arrayElement(*selfItem(), entry->slot)) ReturnItem(*e);
  return 0;
}

uint16_t InstanceVarSetter() {
  const MethodEntry* entry = ownEntry();
  if (!entry) return NoMethodHandler();
  Item value = *ParamItem(1);
  if (Item* e = writableElement(*selfItem(), entry->slot)) storeDirect(e, value);
  ReturnItem(value);
  return 0;
}

uint16_t ClassVarGetter() {
  const MethodEntry* entry = ownEntry();
  Item* vars = classVarArray();
  if (!entry || !vars) return NoMethodHandler();
  if (Item* e = arrayElement(*vars, entry->slot)) ReturnItem(*e);
  return 0;
}

uint16_t ClassVarSetter() {
  const MethodEntry* entry = ownEntry();
  Item* vars = classVarArray();
  if (!entry || !vars) return NoMethodHandler();
  Item value = *ParamItem(1);
  if (Item* e = writableElement(*vars, entry->slot)) storeDirect(e, value);
  ReturnItem(value);
  return 0;
}

// A send that reads or assigns an instance variable of the receiver's own class
// through its public accessor needs no frame: the answer is the element (or the
// value stored), exactly as the accessor would leave it in the ReturnSlot.  Every send
// comes here first, so this is where the running SEND's site is checked and filled.
namespace {

[[gnu::noinline]] bool answerAfterFilling(SendSite& site, Symbol* message, Item* receiver,
                                          uint16_t argc, Item* answer) {
  FillSendSite(&site, message, receiver, argc, vm.module);
  if (site.generation == 0 || (site.kind != SITE_GET && site.kind != SITE_SET)) return false;
  answerFromSite(site, receiver, answer);
  return true;
}


}  // namespace

bool AnswerAccessorSend(Symbol* message, Item* receiver, uint16_t argc, Item* answer) {
  SendSite& site = sendSiteAt(vm.pc);
  if (!siteHolds(site, message, *receiver, vm.module) || site.argc != argc) [[unlikely]] {
    return answerAfterFilling(site, message, receiver, argc, answer);
  }
  if (site.kind != SITE_GET && site.kind != SITE_SET) return false;
  answerFromSite(site, receiver, answer);
  return true;
}

uint16_t MethodReturningSelf();
uint16_t MethodReturningValue();

void FillSendSite(SendSite* site, Symbol* message, const Item* receiver, uint16_t argc,
                  const NameRecord* module) {
  const Item& self = *receiver;
  site->generation = 0;
  if (!message || !(self.type & ITEM_ARRAY) || !self.v.gc) return;
  uint16_t own = self.v.gc->classHandle;
  uint16_t lookup = lookupClass(self);
  *site = SendSite{};
  site->generation = sendGeneration;
  site->classHandle = own;
  site->lookupClass = lookup;
  site->message = message;
  site->argc = argc;
  site->module = module;
  // no class, or a message the class lacks: the fallbacks decide, every time
  ClassRecord* cls = own && lookup ? ClassAt(lookup) : nullptr;
  const MethodEntry* entry = cls ? findMethodEntry(cls, message->crc) : nullptr;
  if (!entry || !entry->function) return;
  if (entry->scope == SCOPE_PROTECTED) return;  // allowed or not by the sending frame
  // HIDDEN: allowed for the calling module only, which the site is kept for
  if (entry->scope == SCOPE_MODULE && reinterpret_cast<uintptr_t>(module) != entry->defIdentity) {
    return;
  }
  const Function* fn = entry->function;
  site->method = fn;
  site->kind = SITE_METHOD;
  // HIDDEN ones too: the site is kept for the module they were allowed for
  bool accessor = entry->scope != SCOPE_PROTECTED && lookup == own && entry->slot != 0;
  if (fn->native == InstanceVarGetter && accessor && argc == 0) {
    site->kind = SITE_GET;
    site->slot = entry->slot;
  } else if (fn->native == InstanceVarSetter && accessor && argc == 1) {
    site->kind = SITE_SET;
    site->slot = entry->slot;
  } else if ((fn->native == MethodReturningSelf || fn->native == MethodReturningValue) &&
             entry->body && !entry->body->native && entry->body->pcode) {
    site->kind = SITE_BODY;
    site->body = entry->body;
    site->definingClass = entry->definingClass;
    site->answerSelf = fn->native == MethodReturningSelf;
  }
}

// --- method dispatchers ----------------------------------------------------------

namespace {

// The method's entry, looked up from the receiver's lookupClass so that Super
// reaches the parent's implementation.
const MethodEntry* bodyEntry(Symbol* message, const Item& receiver) {
  ClassRecord* cls = ClassAt(lookupClass(receiver));
  return cls && message ? findMethodEntry(cls, message->crc) : nullptr;
}

// Runs the method's body on the current frame: the one the running SEND's site holds,
// else the one its entry names.
uint16_t runBody(bool answerSelf) {
  Item* self = selfItem();
  Symbol* message = currentMessage();
  const SendSite& site = sendSiteAt(vm.pc);
  const Function* body;
  if (site.kind == SITE_BODY && siteHolds(site, message, *self, vm.callerModule)) {
    body = site.body;
    setLookupClass(*self, site.definingClass);
  } else {
    const MethodEntry* entry = bodyEntry(message, *self);
    if (!entry) return NoMethodHandler();
    body = entry->body;
    setLookupClass(*self, entry->definingClass);
  }
  uint16_t status = 0;
  if (body && body->native)
    status = body->native();
  else if (body && body->pcode)
    status = run(body->pcode, body->module);
  return MethodDone(status, answerSelf);
}

}  // namespace

uint16_t MethodReturningSelf() { return runBody(true); }
uint16_t MethodReturningValue() { return runBody(false); }

namespace {

[[gnu::noinline]] bool planFully(const Function* method, Symbol* message, Item* receiver,
                                 MethodPlan* plan) {
  bool answerSelf = method->native == MethodReturningSelf;
  if (!answerSelf && method->native != MethodReturningValue) return false;
  const MethodEntry* entry = bodyEntry(message, *receiver);
  if (!entry || !entry->body || entry->body->native || !entry->body->pcode) return false;
  *plan = MethodPlan{entry->body, entry->definingClass, answerSelf};
  return true;
}

}  // namespace

bool PlanMethod(const Function* method, Symbol* message, Item* receiver, MethodPlan* plan) {
  const SendSite& site = sendSiteAt(vm.pc);
  if (site.kind == SITE_BODY && site.method == method &&
      siteHolds(site, message, *receiver, vm.module)) {
    *plan = MethodPlan{site.body, site.definingClass, site.answerSelf != 0};
    return true;
  }
  return planFully(method, message, receiver, plan);
}

uint16_t MethodDone(uint16_t status, bool answerSelf) {
  Item* self = selfItem();
  // a method's Self is an object (the send found its class), but a body may assign it
  uint16_t own = (self->type & ITEM_ARRAY) && self->v.gc ? self->v.gc->classHandle : 0;
  if (!self->pinned) setLookupClass(*self, own);
  if (status != 0 || !answerSelf) return status;
  Item receiver = *self;
  receiver.pinned = 0;
  setLookupClass(receiver, classOf(receiver));
  storeDirect(returnSlot(), receiver);
  return 0;
}

namespace method {

uint16_t ReturnSelf() {
  Item receiver = *selfItem();
  receiver.pinned = 0;
  if (classOf(receiver)) setLookupClass(receiver, classOf(receiver));
  ReturnItem(receiver);
  return 0;
}

uint16_t ReturnNil() {
  ::tarn::ReturnNil();
  return 0;
}

}  // namespace method

// --- the class functions -----------------------------------------------------------

// __CLASSDEF(cName, xIdentity, oParent) -> class handle, 0 on bad arguments.
static uint16_t ClassDef() {
  const Item& name = *ParamItem(1);
  const Item& identity = *ParamItem(2);
  if (!isString(name) || !(isBlock(identity) || isNumeric(identity))) {
    ReturnInt32(0);
    return 0;
  }
  const Item& parentObject = *ParamItem(3);
  ClassRecord* parent = isObject(parentObject) ? ClassAt(classOf(parentObject)) : nullptr;
  uint16_t parentHandle = parent ? classOf(parentObject) : 0;

  char text[kNameMax + 1];
  nameText(name, text, sizeof text);
  uint16_t capacity = parent && parent->methodCount >= 128 ? parent->methodCount : 128;
  uint16_t handle = CreateClass(capacity, findOrCreate(text));
  ClassRecord* cls = ClassAt(handle);
  if (!cls) {
    ReturnInt32(0);
    return 0;
  }
  cls->identity = isBlock(identity) ? blockModuleId(identity) : numericIdentity(identity);
  if (parent) {
    cls->superClass = parentHandle;
    std::memcpy(cls->methods, parent->methods, parent->methodCount * sizeof(MethodEntry));
    cls->methodCount = parent->methodCount;
    methodTablesChanged();
    // The same arrays: variables declared later in the subclass extend the parent's too.
    cls->instanceTemplate = classTemplate(parent);
    cls->classVars = classVariables(parent);
    cls->nativeConstructor = parent->nativeConstructor;
    cls->rebindHook = parent->rebindHook;
    cls->pendingNative = parentObject.v.gc->nativePtr;
  }
  ReturnInt32(handle);
  return 0;
}

namespace {

void defineVariable(uint16_t handle, uint8_t kind, uint8_t scope, Symbol* getter, Symbol* setter,
                    uint16_t slot) {
  ClassRecord* cls = ClassAt(handle);
  const Function* get = kind == VAR_INSTANCE ? &kNative<InstanceVarGetter> : &kNative<ClassVarGetter>;
  const Function* set = kind == VAR_INSTANCE ? &kNative<InstanceVarSetter> : &kNative<ClassVarSetter>;
  for (auto [sym, fn] : {std::pair{getter, get}, std::pair{setter, set}}) {
    MethodEntry* entry = AddMethod(handle, sym, fn);
    if (!entry) continue;
    entry->scope = scope;
    entry->kind = kind;
    entry->slot = slot;
    entry->definingClass = handle;
    entry->defIdentity = cls->identity;
  }
}

}  // namespace

// __CLASSDAT(nHandle, nKind, nScope, aNames, xInit): declares variables.
static uint16_t ClassDat() {
  int32_t handle, kind, scope;
  if (!declarationParams(&handle, &kind, &scope)) return 0;
  Item names = *ParamItem(4);
  if (!isArray(names)) return 0;
  Item init = ParamCount() >= 5 ? *ParamItem(5) : nilItem();
  ClassRecord* cls = ClassAt(uint16_t(handle));
  for (uint32_t i = 1; i <= arrayLength(names); ++i) {
    const Item* element = arrayElement(names, i);
    if (!element || !isString(*element)) continue;
    char getter[kNameMax + 2], setter[kNameMax + 2];
    nameText(*element, getter, sizeof getter);
    setter[0] = '_';
    nameText(*element, setter, sizeof setter, 1);
    Item* target = kind == VAR_INSTANCE ? classTemplate(cls) : classVariables(cls);
    if (arrayLength(*target) >= 0xFFFF) return 0;
    arrayResize(*target, 1);
    uint16_t slot = uint16_t(arrayLength(*target));
    storeDirect(arrayElement(*target, slot), init);
    defineVariable(uint16_t(handle), uint8_t(kind), uint8_t(scope), findOrCreate(getter),
                   findOrCreate(setter), slot);
  }
  return 0;
}

namespace {

// The function named exactly fnName among the defining module's records.
const Function* moduleFunction(const NameRecord* module, const char* fnName) {
  if (!module) return nullptr;
  for (const NameRecord* rec = module + 1; rec->name[0]; ++rec)
    if (std::strcmp(rec->name, fnName) == 0) return rec->symbol ? rec->symbol->entry : nullptr;
  return nullptr;
}

}  // namespace

// __CLASSMET(nHandle, nKind, nScope, cMessage, xBody, cFunction): declares a method.
static uint16_t ClassMet() {
  int32_t handle, kind, scope;
  if (!declarationParams(&handle, &kind, &scope)) return 0;
  int argc = ParamCount();
  if (argc < 5 || !isString(*ParamItem(4))) return 0;
  const Item& body = *ParamItem(5);
  bool noBody = isNil(body);
  if (!noBody && !isBlock(body) && !isNumeric(body)) return 0;
  if (isBlock(body) && (argc < 6 || !isString(*ParamItem(6)))) return 0;

  char message[kNameMax + 1];
  nameText(*ParamItem(4), message, sizeof message);
  const Function* dispatcher =
      kind == 0 ? (noBody ? &kNative<method::ReturnSelf> : &kNative<MethodReturningSelf>)
                : (noBody ? &kNative<method::ReturnNil> : &kNative<MethodReturningValue>);
  ClassRecord* cls = ClassAt(uint16_t(handle));
  MethodEntry* entry = AddMethod(uint16_t(handle), findOrCreate(message), dispatcher);
  if (!entry) return 0;
  entry->scope = uint8_t(scope);
  entry->definingClass = uint16_t(handle);
  entry->defIdentity = cls->identity;
  if (isBlock(body)) {
    const Item& fn = *ParamItem(6);
    std::string_view name(stringChars(fn), stringLength(fn));
    char text[kNameMax + 2];
    if (name.size() <= kNameMax && name.find('\0') == std::string_view::npos) {
      std::memcpy(text, name.data(), name.size());
      text[name.size()] = 0;
      const NameRecord* module = body.v.gc && body.v.gc->block ? body.v.gc->block->module : nullptr;
      if (const Function* f = moduleFunction(module, text)) entry->body = f;
    }
  } else if (isNumeric(body)) {
    // A number is no function this runtime can trust: the method runs without a body.
    entry->body = nullptr;
  }
  return 0;
}

// __CLASSOBJ(nHandle) -> a new instance, NIL for an invalid handle.
static uint16_t ClassObj() {
  int32_t handle;
  if (!numberParam(1, 1, classCount(), &handle)) {
    ReturnNil();
    return 0;
  }
  newInstance(uint16_t(handle));
  return 0;
}

TARN_MODULE(object_natives) = {
    {},
    TARN_NATIVE("__CLASSDEF", ClassDef),
    TARN_NATIVE("__CLASSDAT", ClassDat),
    TARN_NATIVE("__CLASSMET", ClassMet),
    TARN_NATIVE("__CLASSOBJ", ClassObj),
};

}  // namespace tarn
