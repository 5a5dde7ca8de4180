// The native object binding: TObject, TOwnedObject and the liveness registry.
//
// Declaring a new native GUI class (see gui/core/binding.h for the helpers):
//
//   class TGauge : public TWinControl {
//    public:
//     TGauge() { className = "TGauge"; }               // also the xBase class name
//     void Create(TOwnedObject* owner) override { TWinControl::Create(owner); ... }
//     void Destroy() override { onChange.clear(); ...; TWinControl::Destroy(); }
//     void RegisterMethods(uint16_t cls) override {
//       TWinControl::RegisterMethods(cls);                // the base class's methods first
//       numberProperty<&TGauge::value, &TGauge::setValue>(cls, "Value");
//       eventProperty<&TGauge::onChange>(cls, "OnChange");
//       method<&TGauge::stepIt>(cls, "StepIt");           // uint16_t TGauge::stepIt()
//     }
//     Event onChange;
//   };
//   // in one .cpp: the class function the program calls, TGAUGE()
//   TARN_MODULE(gui_gauge) = {{}, TARN_NATIVE("TGAUGE", ClassFunction<TGauge>)};
//
// Fire an event with EventCall(onChange, this).number(n).run(); check alive() afterwards,
// because the handler may have destroyed the object.  Hold other objects in Weak<T>.
#pragma once

#include <cstddef>
#include <cstdint>

#include "vm/item.h"

namespace tarn::gui {

// Kind flags, tested instead of run-time type information.
enum Kind : int {
  KIND_OWNED = 1,
  KIND_CONTROL = 2,
  KIND_FORM = 3,
  KIND_MAINMENU = 4,
  KIND_POPUPMENU = 5,
  KIND_RADIOBUTTON = 6,
  KIND_WINCONTROL = 11,
  KIND_EXPLORERBAR = 15,
  KIND_EXPLORERSHEET = 16,
  KIND_PICTURE = 17,
  KIND_ICON = 18,
  KIND_BITMAP = 19,
  KIND_JPEG = 20,
  KIND_GIF = 21,
};
constexpr int kKindCount = 28;

class TOwnedObject;

class TObject {
 public:
  TObject();
  virtual ~TObject();
  TObject(const TObject&) = delete;
  TObject& operator=(const TObject&) = delete;

  // Virtual slots in their order: initialisation, destructor body, xBase methods.
  virtual void Create(TOwnedObject* owner);
  virtual void Destroy();
  virtual void RegisterMethods(uint16_t cls);

  // NativeObjects live in the tracked allocator, so the leak report sees them.
  static void* operator new(size_t n);
  static void operator delete(void* p);

  bool is(Kind k) const { return kinds_[k - 1] != 0; }
  void setKind(Kind k) { kinds_[k - 1] = 1; }

  // The bound xBase object (an ItemHolder), null when the object has no twin.
  Item* self() const { return self_; }
  Item selfOrNil() const;
  void bindSelf(const Item& instance);
  void releaseSelf();

  // Send Destroy to the xBase twin (so an xBase subclass's Destroy runs), or delete directly.
  // Returns the status of the send (0xFFFF when a break travels).
  uint16_t Free();

  uint64_t serial() const { return serial_; }

  const char* className = "TObject";

 private:
  Item* self_ = nullptr;
  uint64_t serial_;
  uint32_t kinds_[kKindCount] = {};
};

// Runs the Destroy slot, then frees the memory; clears the twin's native pointer.
void DeleteNative(TObject* object);

// Whether the object with this address and serial still exists.
bool IsAlive(const TObject* object, uint64_t serial);

// How many NativeObjects exist (tests and the leak check).
size_t LiveObjectCount();

// A reference that reads as null once its object is destroyed.
template <class T>
class Weak {
 public:
  Weak() = default;
  Weak(T* object) { *this = object; }  // NOLINT: implicit on purpose
  Weak& operator=(T* object) {
    ptr_ = object;
    serial_ = object ? object->serial() : 0;
    return *this;
  }
  T* get() const { return ptr_ && IsAlive(ptr_, serial_) ? ptr_ : nullptr; }
  T* operator->() const { return get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const T* other) const { return get() == other; }

 private:
  T* ptr_ = nullptr;
  uint64_t serial_ = 0;
};

class TPointerList;

// State flags of owned objects.
enum : uint8_t { STATE_CREATING = 1, STATE_DESTROYING = 8, STATE_NO_HOVER = 16 };

class TOwnedObject : public TObject {
 public:
  TOwnedObject() { setKind(KIND_OWNED); }
  void Create(TOwnedObject* owner) override;  // the owner takes this object
  void Destroy() override;
  virtual void InsertComponent(TOwnedObject* child);
  virtual void RemoveComponent(TOwnedObject* child);

  TOwnedObject* owner() const { return owner_; }
  TPointerList* owned() const { return owned_; }
  uint8_t state = 0;

 protected:
  TOwnedObject* owner_ = nullptr;
  TPointerList* owned_ = nullptr;
};

// The NativeObject bound to an xBase object Item, or null.
TObject* NativeOf(const Item& item);

}  // namespace tarn::gui
