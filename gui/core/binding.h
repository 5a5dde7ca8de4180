// Native classes as xBase classes: class functions, receivers, properties, methods, events.
// How to declare a class: see the comment at the top of gui/core/tobject.h.
#pragma once

#include <cstdint>
#include <string>
#include <type_traits>

#include "gui/core/guierror.h"
#include "gui/core/tobject.h"
#include "vm/item.h"
#include "vm/native.h"
#include "vm/symbol.h"

namespace tarn::gui {

// --- class functions ---------------------------------------------------------------

// Makes the class on first use (class handle kept in *handle), binds object to a new instance
// left in the ReturnSlot.
uint16_t BindNewObject(TObject* object, NativeFn classFunction, uint16_t* handle);
// The xBase class of a native class function, 0 before its first call in this run.
uint16_t NativeClassHandle(NativeFn classFunction);

template <class T>
uint16_t ClassFunction() {
  if constexpr (requires { T::Singleton(); }) {
    if (TObject* existing = T::Singleton(); existing && existing->self()) {
      ReturnItem(*existing->self());
      return 0;
    }
  }
  static uint16_t handle = 0;
  return BindNewObject(new T(), &ClassFunction<T>, &handle);
}

// --- receivers and object arguments ---------------------------------------------------

// The running method's NativeObject; null (after raising GUI error 21 into *status) when the
// receiver has none.
TObject* ReceiverObject(uint16_t* status);
template <class T>
T* Receiver(uint16_t* status) {
  return static_cast<T*>(ReceiverObject(status));
}
// The NativeObject of parameter n, null when it is not a bound object.
TObject* ObjectParam(int n);

// --- registration ---------------------------------------------------------------------

// What a native method answers: its status, or 0xFFFF when an event it fired was left by a
// break (see UnwindPending).  Every native method returns through it.
uint16_t MethodResult(uint16_t status);

// Adds name (upper-cased) as a method of cls.
void AddNativeMethod(uint16_t cls, const char* name, NativeFn fn);
// Adds name and _name; a null setter registers the read-only refusal.
void AddNativeProperty(uint16_t cls, const char* name, NativeFn getter, NativeFn setter);

namespace detail {

template <class M>
struct MemberOf;
template <class C, class R, class... A>
struct MemberOf<R (C::*)(A...)> {
  using type = C;
};
template <class C, class R, class... A>
struct MemberOf<R (C::*)(A...) const> {
  using type = C;
};
template <class C, class R>
  requires(!std::is_function_v<R>)
struct MemberOf<R C::*> {
  using type = C;
};
template <auto M>
using ClassOf = typename MemberOf<decltype(M)>::type;

// How a property's values cross between xBase and native code, one struct per kind: whether
// an assigned value is of the kind, the native value it gives, and how a native value returns.
struct NumberKind {
  static bool accepts(const Item& v) { return isNumeric(v); }
  static double read(const Item& v) { return numberOf(v); }
  static int32_t forSetter(double v) { return int32_t(v); }
  template <class V>
  static void put(V v) {
    if constexpr (std::is_floating_point_v<V>)
      ReturnDouble(double(v));
    else
      ReturnInt32(int32_t(v));
  }
};

struct LogicalKind {
  static bool accepts(const Item& v) { return isLogical(v); }
  static bool read(const Item& v) { return v.v.i != 0; }
  static bool forSetter(bool v) { return v; }
  static void put(bool v) { ReturnLogical(v); }
};

void returnText(const std::string& text);
void returnText(const char* text);

// Setters take a std::string (1252 bytes, may hold zero bytes).
struct TextKind {
  static bool accepts(const Item& v) { return isString(v); }
  static std::string read(const Item&) { return std::string(ParamText(1), ParamTextLength(1)); }
  static const std::string& forSetter(const std::string& v) { return v; }
  template <class V>
  static void put(const V& v) {
    returnText(v);
  }
};

struct ObjectKind {
  static void put(TObject* v) { ReturnItem(v ? v->selfOrNil() : nilItem()); }
};

// Calls a setter that answers void or a status.
template <class C, class F, class V>
uint16_t callSetter(C* object, F setter, V value) {
  if constexpr (std::is_same_v<decltype((object->*setter)(value)), uint16_t>)
    return (object->*setter)(value);
  else {
    (object->*setter)(value);
    return 0;
  }
}

// A getter is a member function or a data member.
template <auto Get, class Kind>
uint16_t getter() {
  uint16_t status = 0;
  auto* o = Receiver<ClassOf<Get>>(&status);
  if (!o) return status;
  if constexpr (std::is_member_function_pointer_v<decltype(Get)>)
    Kind::put((o->*Get)());
  else
    Kind::put(o->*Get);
  return 0;
}

// The value is also the setter's result; one of another kind leaves the property unchanged.
template <auto Set, class Kind>
uint16_t setter() {
  uint16_t status = 0;
  auto* o = Receiver<ClassOf<Set>>(&status);
  if (!o) return status;
  Item value = *ParamItem(1);
  ReturnItem(value);
  if (!Kind::accepts(value)) return 0;
  auto v = Kind::read(value);
  if constexpr (std::is_member_function_pointer_v<decltype(Set)>)
    return MethodResult(callSetter(o, Set, Kind::forSetter(v)));
  else {
    o->*Set = static_cast<std::remove_reference_t<decltype(o->*Set)>>(v);
    return 0;
  }
}

// Named halves, for the classes that register a getter with a setter of their own.
template <auto Get>
uint16_t numberGetter() {
  return getter<Get, NumberKind>();
}
template <auto Get>
uint16_t logicalGetter() {
  return getter<Get, LogicalKind>();
}
template <auto Get>
uint16_t textGetter() {
  return getter<Get, TextKind>();
}
template <auto Get>
uint16_t objectGetter() {
  return getter<Get, ObjectKind>();
}
template <auto Set>
uint16_t numberSetter() {
  return setter<Set, NumberKind>();
}
template <auto Set>
uint16_t logicalSetter() {
  return setter<Set, LogicalKind>();
}
template <auto Set>
uint16_t textSetter() {
  return setter<Set, TextKind>();
}

template <class Kind, auto Get, auto Set>
void addProperty(uint16_t cls, const char* name) {
  NativeFn set = nullptr;
  if constexpr (!std::is_null_pointer_v<decltype(Set)>) set = &setter<Set, Kind>;
  AddNativeProperty(cls, name, &getter<Get, Kind>, set);
}

template <auto Fn>
uint16_t methodCall() {
  uint16_t status = 0;
  auto* o = Receiver<ClassOf<Fn>>(&status);
  if (!o) return status;
  ReturnNil();
  return MethodResult((o->*Fn)());
}

}  // namespace detail

// Getter/setter pairs.  A getter is a member function or a data member; a setter is a member
// function taking the value (answering void or a status) or a data member.  A value of the
// wrong type leaves the property unchanged.
template <auto Get, auto Set = nullptr>
void NumberProperty(uint16_t cls, const char* name) {
  detail::addProperty<detail::NumberKind, Get, Set>(cls, name);
}
template <auto Get, auto Set = nullptr>
void LogicalProperty(uint16_t cls, const char* name) {
  detail::addProperty<detail::LogicalKind, Get, Set>(cls, name);
}
template <auto Get, auto Set = nullptr>
void TextProperty(uint16_t cls, const char* name) {
  detail::addProperty<detail::TextKind, Get, Set>(cls, name);
}
// Read-only object property (the getter answers a TObject* or null).
template <auto Get>
void ObjectProperty(uint16_t cls, const char* name) {
  detail::addProperty<detail::ObjectKind, Get, nullptr>(cls, name);
}
// A method with no native arguments: uint16_t T::fn() reads its parameters and leaves its
// result in the ReturnSlot (NIL unless it sets one); it answers its status.
template <auto Fn>
void Method(uint16_t cls, const char* name) {
  AddNativeMethod(cls, name, &detail::methodCall<Fn>);
}

// A native handle (window, image list, module, tree item) as xBase sees it: a whole number,
// an integer when it fits, so it prints, compares and goes back to a native call like a count.
void ReturnHandle(uintptr_t value);

// --- events ---------------------------------------------------------------------------------

// An On... property: nothing or a codeblock kept alive in an ItemHolder.
class Event {
 public:
  Event() = default;
  Event(const Event&) = delete;
  Event& operator=(const Event&) = delete;
  ~Event() { clear(); }

  // A codeblock replaces the handler, NIL clears it; anything else answers false and keeps it.
  bool set(const Item& value);
  void clear();
  bool assigned() const { return holder_ != nullptr; }
  Item value() const;

 private:
  Item* holder_ = nullptr;
};

// An argument the handler may change: passed by reference, read back only when its type
// still matches the initial value's.
class RefArg {
 public:
  explicit RefArg(const Item& initial);
  ~RefArg();
  RefArg(const RefArg&) = delete;
  RefArg& operator=(const RefArg&) = delete;
  Item* slot() const { return holder_; }
  // The value the handler left, or the initial one when the handler changed its type.
  int32_t number() const;
  bool logical() const;

 private:
  Item* holder_;
  Item initial_;
};

// Evaluates an event: EventCall(onKeyDown, this).ref(key).run().  The block gets the object's
// xBase twin first, then the arguments.  Nothing runs when the event is empty.
class EventCall {
 public:
  EventCall(const Event& event, const TObject* self);
  // An event whose arguments do not start with an object (OnShowHint, OnMinimize).
  explicit EventCall(const Event& event);
  EventCall& arg(const Item& value);
  EventCall& number(int32_t value);
  EventCall& logical(bool value);
  EventCall& text(const std::string& value);
  EventCall& object(const TObject* value);
  EventCall& ref(const RefArg& value);
  // 0, or 0xFFFF when a break travels (also noted for the message loop, see UnwindPending).
  uint16_t run();

 private:
  bool active_;
  uint16_t argc_ = 0;
};

// Sends a message to the object's xBase twin (so xBase overrides run):
// MessageCall(this, "SETBOUNDS").number(l)...run().  Answers 0xFFFF without a twin or when a
// break travels; the result is in the ReturnSlot.
class MessageCall {
 public:
  MessageCall(const TObject* target, const char* message);
  MessageCall& arg(const Item& value);
  MessageCall& number(int32_t value);
  uint16_t run();
  bool bound() const { return active_; }

 private:
  bool active_;
  uint16_t argc_ = 0;
};

// A break or a stopped error left an event that native code cannot return through (a window
// procedure).  While it is pending no further event or message runs; the native method that
// started it all answers 0xFFFF (MethodResult), and native message loops end.
bool UnwindPending();
void NoteUnwind();
void ClearUnwind();

// Event property pair for a data member of type Event.
namespace detail {
template <auto Member>
uint16_t eventGetter() {
  uint16_t status = 0;
  auto* o = Receiver<ClassOf<Member>>(&status);
  if (!o) return status;
  ReturnItem((o->*Member).value());
  return 0;
}
template <auto Member>
uint16_t eventSetter() {
  uint16_t status = 0;
  auto* o = Receiver<ClassOf<Member>>(&status);
  if (!o) return status;
  Item value = *ParamItem(1);
  if (!(o->*Member).set(value)) return RaiseGuiError(GUI_ERROR_ARGUMENT);
  ReturnItem(value);
  return 0;
}
}  // namespace detail

template <auto Member>
void EventProperty(uint16_t cls, const char* name) {
  AddNativeProperty(cls, name, &detail::eventGetter<Member>, &detail::eventSetter<Member>);
}

}  // namespace tarn::gui
