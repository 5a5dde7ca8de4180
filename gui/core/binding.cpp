/*
 * Ties native objects to xBase instances and carries calls both ways. BindNewObject builds the
 * class when the kept handle has no matching one, then binds the object to a copy of the class
 * template; native methods find it again through ReceiverObject. EventCall and MessageCall push a
 * symbol, a block or receiver and the arguments onto the VM stack, so construction, arguments and
 * run() must follow one another directly. Both share gUnwind: a break seen in run() sets it and
 * keeps later calls inactive until MethodResult or ClearUnwind resets it.
 */
#include "gui/core/binding.h"

#include <cstring>

#include "error/raise.h"
#include "gui/core/tobject.h"
#include "image/module.h"
#include "lib/nation/casetables.h"
#include "object/classtable.h"
#include "object/instance.h"
#include "vm/gc.h"
#include "vm/interp.h"
#include "vm/stack.h"
#include "vm/string.h"

namespace tarn::gui {

namespace {

bool gUnwind = false;

// The prefix is copied as it stands and the name upper-cased, so "_" and "Color" give _COLOR. Both
// loops stop at kNameMax characters in total, which leaves room for the closing zero.
Symbol* upperSymbol(const char* prefix, const char* name) {
  char text[kNameMax + 2];
  size_t n = 0;
  for (const char* p = prefix; *p && n < kNameMax; ++p) text[n++] = *p;
  for (const char* p = name; *p && n < kNameMax; ++p) text[n++] = char(ToUpper(uint8_t(*p)));
  text[n] = 0;
  return findOrCreate(text);
}

// A kept handle counts as this class while its record exists with the same native constructor and
// upper-cased name; otherwise BindNewObject makes the class again.
bool classIsCurrent(uint16_t handle, NativeFn classFunction, const char* className) {
  ClassRecord* cls = ClassAt(handle);
  if (!cls || cls->nativeConstructor != classFunction || !cls->name) return false;
  return std::strcmp(cls->name->name, upperSymbol("", className)->name) == 0;
}

// The rebind hook: the derived instance becomes the NativeObject's twin; the instance it was
// bound to before (the one given to __CLASSDEF, or a throw-away base instance) lets go of it.
void rebindNative(Item* instance, void* native) {
  if (native && instance) static_cast<TObject*>(native)->bindSelf(*instance);
}

struct ClassFunctionSlot {
  NativeFn function;
  uint16_t* handle;
};
ClassFunctionSlot gSlots[256];
int gSlotCount = 0;

// Keeps the handle's address, not its value, so NativeClassHandle sees a class made again later
// without a new entry. Once 256 functions are listed, further ones are not recorded.
void rememberSlot(NativeFn function, uint16_t* handle) {
  for (int i = 0; i < gSlotCount; ++i)
    if (gSlots[i].function == function) return;
  if (gSlotCount < 256) gSlots[gSlotCount++] = {function, handle};
}

}  // namespace

uint16_t BindNewObject(TObject* object, NativeFn classFunction, uint16_t* handle) {
  if (!classIsCurrent(*handle, classFunction, object->className)) {
    *handle = CreateClass(64, upperSymbol("", object->className));
    ClassRecord* cls = ClassAt(*handle);
    // classIsCurrent compares this field; without it the next object would make the class again.
    cls->nativeConstructor = classFunction;
    cls->rebindHook = rebindNative;
    object->RegisterMethods(*handle);
    rememberSlot(classFunction, handle);
  }
  ClassRecord* cls = ClassAt(*handle);
  // The deep copy keeps instances from sharing arrays nested in the template.
  Item instance = deepCopyArray(*classTemplate(cls));
  SetObjectClass(&instance, *handle);
  object->bindSelf(instance);
  ReturnItem(*object->self());
  return 0;
}

uint16_t NativeClassHandle(NativeFn classFunction) {
  for (int i = 0; i < gSlotCount; ++i)
    if (gSlots[i].function == classFunction) return *gSlots[i].handle;
  return 0;
}

TObject* ReceiverObject(uint16_t* status) {
  TObject* object = NativeOf(*selfItem());
  if (!object) *status = RaiseGuiError(GUI_ERROR_INVALID_OBJECT);
  return object;
}

TObject* ObjectParam(int n) {
  if (n > ParamCount()) return nullptr;
  return NativeOf(*ParamItem(n));
}

void AddNativeMethod(uint16_t cls, const char* name, NativeFn fn) {
  AddMethod(cls, upperSymbol("", name), fn);
}

void AddNativeProperty(uint16_t cls, const char* name, NativeFn getter, NativeFn setter) {
  AddMethod(cls, upperSymbol("", name), getter);
  AddMethod(cls, upperSymbol("_", name), setter ? setter : &ReadOnlyHandler);
}

void ReturnHandle(uintptr_t value) {
  // 2147483647 still goes back as an integer; 2147483648 becomes a double with no decimals.
  if (value <= uintptr_t(INT32_MAX))
    ReturnInt32(int32_t(value));
  else
    ReturnDoubleDec(double(value), 0);
}

namespace detail {
void returnText(const std::string& text) { ReturnText(text.data(), uint32_t(text.size())); }
void returnText(const char* text) { ReturnCString(text ? text : ""); }
}  // namespace detail

// --- TObject's xBase methods ------------------------------------------------------------------

namespace {

// Create([oOwner]) -> Self
uint16_t createMethod() {
  uint16_t status = 0;
  TObject* object = ReceiverObject(&status);
  if (!object) return status;
  TObject* owner = ObjectParam(1);
  // The kind test must precede the cast; a missing parameter or an object of another kind counts
  // as no owner.
  object->Create(owner && owner->is(KIND_OWNED) ? static_cast<TOwnedObject*>(owner) : nullptr);
  if (UnwindPending()) return MethodResult(0);
  Item self = *selfItem();
  self.pinned = 0;
  setLookupClass(self, classOf(self));
  ReturnItem(self);
  return 0;
}

uint16_t destroyMethod() {
  uint16_t status = 0;
  TObject* object = ReceiverObject(&status);
  if (!object) return status;
  // an owner's Destroy already runs: it frees its children itself
  if (object->is(KIND_OWNED) && (static_cast<TOwnedObject*>(object)->state & STATE_DESTROYING))
    return 0;
  DeleteNative(object);
  // The xBase instance can outlive the native object, so its pointer is cleared to keep later
  // calls from reaching freed memory.
  selfItem()->v.gc->nativePtr = nullptr;
  ReturnNil();
  return MethodResult(0);
}

}  // namespace

void TObject::RegisterMethods(uint16_t cls) {
  AddNativeMethod(cls, "Create", createMethod);
  AddNativeMethod(cls, "Destroy", destroyMethod);
}

// --- events ------------------------------------------------------------------------------------

bool Event::set(const Item& value) {
  if (!isNil(value) && !isBlock(value)) return false;
  clear();
  if (isBlock(value)) holder_ = NewHolder(&value);
  return true;
}

void Event::clear() {
  if (!holder_) return;
  ReleaseHolder(holder_);
  holder_ = nullptr;
}

Item Event::value() const { return holder_ ? *holder_ : nilItem(); }

// Only numbers and logicals are passed by reference, so the initial copy holds no storage.
RefArg::RefArg(const Item& initial) : holder_(NewHolder(&initial)), initial_(initial) {}
RefArg::~RefArg() { ReleaseHolder(holder_); }

// If the initial value is 13, a handler that leaves 2.7 gives 2, and one that leaves NIL gives 13.
int32_t RefArg::number() const {
  const Item& v = isNumeric(*holder_) ? *holder_ : initial_;
  return int32_t(numberOf(v));
}

bool RefArg::logical() const {
  const Item& v = isLogical(*holder_) ? *holder_ : initial_;
  return v.v.i != 0;
}

// Activity is decided once, here: an inactive call pushes nothing in any later step, so the stack
// stays balanced. The block fills the receiver's place and is not counted, while self is the first
// argument. One further ref() therefore makes argc_ 2.
EventCall::EventCall(const Event& event, const TObject* self)
    : active_(event.assigned() && !gUnwind) {
  if (!active_) return;
  PushSymbol(evalSymbol());
  push(event.value());  // a copy on the stack: the handler may replace the event
  push(self ? self->selfOrNil() : nilItem());
  argc_ = 1;
}

EventCall::EventCall(const Event& event) : active_(event.assigned() && !gUnwind) {
  if (!active_) return;
  PushSymbol(evalSymbol());
  push(event.value());
}

EventCall& EventCall::arg(const Item& value) {
  if (active_) {
    push(value);
    ++argc_;
  }
  return *this;
}

EventCall& EventCall::number(int32_t value) { return arg(intItem(value)); }
EventCall& EventCall::logical(bool value) { return arg(logicalItem(value)); }

EventCall& EventCall::text(const std::string& value) {
  if (!active_) return *this;
  pushCopy(value.data(), uint32_t(value.size()));
  ++argc_;
  return *this;
}

EventCall& EventCall::object(const TObject* value) {
  return arg(value ? value->selfOrNil() : nilItem());
}

// The slot belongs to the RefArg, which must stay alive until run() has returned.
EventCall& EventCall::ref(const RefArg& value) {
  if (active_) {
    PushRef(value.slot());
    ++argc_;
  }
  return *this;
}

// Clearing active_ makes a second run() answer 0 without evaluating. Statuses other than
// STATUS_UNWIND are also answered as 0, so they do not reach the caller.
uint16_t EventCall::run() {
  if (!active_) return 0;
  active_ = false;
  uint16_t status = evalFromNative(argc_);
  if (status == STATUS_UNWIND) NoteUnwind();
  return status == STATUS_UNWIND ? status : 0;
}

MessageCall::MessageCall(const TObject* target, const char* message)
    : active_(target && target->self() && !gUnwind) {
  if (!active_) return;
  PushSymbol(upperSymbol("", message));
  push(*target->self());
}

MessageCall& MessageCall::arg(const Item& value) {
  if (active_) {
    push(value);
    ++argc_;
  }
  return *this;
}

MessageCall& MessageCall::number(int32_t value) { return arg(intItem(value)); }

// An event with no handler answers 0, but a message that was not sent answers STATUS_UNWIND,
// without setting gUnwind, because no result was left for the caller.
uint16_t MessageCall::run() {
  if (!active_) return STATUS_UNWIND;
  active_ = false;
  uint16_t status = sendFromNative(argc_);
  if (status == STATUS_UNWIND) NoteUnwind();
  return status == STATUS_UNWIND ? status : 0;
}

bool UnwindPending() { return gUnwind; }

// A pending break outranks the method's own status. Resetting the flag hands the break over to the
// VM once and lets later events run again.
uint16_t MethodResult(uint16_t status) {
  if (!gUnwind) return status;
  gUnwind = false;
  return STATUS_UNWIND;
}
void NoteUnwind() { gUnwind = true; }
void ClearUnwind() { gUnwind = false; }

}  // namespace tarn::gui
