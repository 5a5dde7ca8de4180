/*
 * Ties native objects to their xBase twins and tracks which native objects exist. Construction
 * enters an object in a registry under a fresh serial and destruction removes it, which is what
 * liveness checks rely on. The twin's nativePtr and the object's self_ point at each other, and
 * both links are cut together. Owned objects form a tree: destroying an owner frees its children,
 * and whatever has no owner at exit is deleted by a final sweep.
 */
#include "gui/core/tobject.h"

#include <unordered_map>

#include "gui/core/pointerlist.h"
#include "gui/core/vgui.h"
#include "image/module.h"
#include "vm/gc.h"
#include "vm/memory.h"
#include "vm/native.h"
#include "vm/stack.h"

namespace tarn::gui {

namespace {

// Serial -> object for every NativeObject alive; serials are never reused, so a stale
// reference to a freed address cannot be mistaken for a new object there.
struct LiveObjects {
  std::unordered_map<uint64_t, const TObject*> bySerial;
  // Starts at 1, so the 0 that Weak stores for a null reference never matches an object.
  uint64_t next = 1;
};

LiveObjects& live() {
  // Never deleted, so an object destroyed late in program exit can still take itself out of the
  // map.
  static LiveObjects* objects = new LiveObjects();
  return *objects;
}

}  // namespace

TObject::TObject() : serial_(live().next++) { live().bySerial.emplace(serial_, this); }

TObject::~TObject() {
  releaseSelf();
  live().bySerial.erase(serial_);
}

void* TObject::operator new(size_t n) { return allocateZeroed(n); }
void TObject::operator delete(void* p) { release(p); }

bool IsAlive(const TObject* object, uint64_t serial) {
  auto it = live().bySerial.find(serial);
  // Address and serial must both match: a new object at a reused address has another serial.
  return it != live().bySerial.end() && it->second == object;
}

size_t LiveObjectCount() { return live().bySerial.size(); }

void TObject::Create(TOwnedObject*) {}

void TObject::Destroy() { releaseSelf(); }

Item TObject::selfOrNil() const { return self_ ? *self_ : nilItem(); }

void TObject::bindSelf(const Item& instance) {
  if (self_) {
    // the instance this object was bound to no longer points here
    if (isArray(*self_) && self_->v.gc && self_->v.gc != instance.v.gc &&
        self_->v.gc->nativePtr == this)
      self_->v.gc->nativePtr = nullptr;
    storeDirect(self_, instance);
  } else {
    self_ = NewHolder(&instance);
  }
  self_->pinned = 0;
  if (isArray(*self_) && self_->v.gc) self_->v.gc->nativePtr = this;
}

void TObject::releaseSelf() {
  if (!self_) return;
  // The twin may have been bound to another object since, so its pointer is cleared only if it
  // still leads here. A second call does nothing, which lets both Destroy and the destructor call
  // this.
  if (isArray(*self_) && self_->v.gc && self_->v.gc->nativePtr == this)
    self_->v.gc->nativePtr = nullptr;
  ReleaseHolder(self_);
  self_ = nullptr;
}



uint16_t TObject::Free() {
  if (!self_) {
    DeleteNative(this);
    return 0;
  }
  // Copied before the send, because the handler may delete this object and its fields could not be
  // read afterwards.
  uint64_t serial = serial_;
  PushSymbol(findOrCreate("DESTROY"));
  push(*self_);
  uint16_t status = sendFromNative(0);
  // an xBase Destroy that never reached the native one still ends the object
  if (IsAlive(this, serial) && !(is(KIND_OWNED) &&
      (static_cast<TOwnedObject*>(this)->state & STATE_DESTROYING)))
    DeleteNative(this);
  return status;
}

void DeleteNative(TObject* object) {
  if (!object) return;
  // Destroy runs before delete because a virtual call made inside the destructor would no longer
  // reach the subclass's version.
  object->Destroy();
  delete object;
}

TObject* NativeOf(const Item& item) {
  const Item* it = &item;
  if (isRef(*it)) it = dereference(const_cast<Item*>(it));
  if (!isArray(*it) || !it->v.gc || !it->v.gc->classHandle) return nullptr;
  return static_cast<TObject*>(it->v.gc->nativePtr);
}

// --- TOwnedObject ----------------------------------------------------------------

void TOwnedObject::Create(TOwnedObject* owner) {
  TObject::Create(owner);
  if (owner && owner != this) owner->InsertComponent(this);
}

void TOwnedObject::InsertComponent(TOwnedObject* child) {
  if (!child) return;
  if (!owned_) owned_ = new TPointerList();
  owned_->add(child);
  child->owner_ = this;
}

void TOwnedObject::RemoveComponent(TOwnedObject* child) {
  if (!child) return;
  child->owner_ = nullptr;
  if (!owned_) return;
  owned_->remove(child);
  // An empty list is dropped at once, so loops over owned_ must test the pointer again after each
  // removal.
  if (owned_->count() == 0) {
    delete owned_;
    owned_ = nullptr;
  }
}

void TOwnedObject::Destroy() {
  state |= STATE_DESTROYING;
  if (owner_) owner_->RemoveComponent(this);
  while (owned_ && owned_->count() > 0) {
    auto* child = static_cast<TOwnedObject*>(owned_->at(owned_->count() - 1));
    // Detached before it is freed, so the list shrinks on each pass and the loop ends whatever the
    // child's Destroy does. Children go in reverse order of insertion.
    RemoveComponent(child);
    child->Free();
  }
  TObject::Destroy();
}

}  // namespace tarn::gui

namespace tarn::gui {

void DeleteRemainingObjects() {
  // owners free what they own, so only the objects without owner are deleted here
  for (;;) {
    TObject* next = nullptr;
    for (auto& [serial, object] : live().bySerial) {
      auto* o = const_cast<TObject*>(object);
      if (o->is(KIND_OWNED) && static_cast<TOwnedObject*>(o)->owner()) continue;
      next = o;
      break;
    }
    if (!next) return;
    // Deleting one object can take others with it and invalidate the map's iterators, so the
    // search starts afresh each time.
    DeleteNative(next);
  }
}

}  // namespace tarn::gui
