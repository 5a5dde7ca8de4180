// TGraphic: the base of fonts, brushes, pens and images. It carries a name (a text or a
// resource number) and tells its owner of every change through a hook.
#pragma once

#include <cstdint>
#include <string>

#include "gui/core/binding.h"
#include "gui/core/tobject.h"
#include "vm/native.h"

namespace tarn::gui {

class TGraphic : public TObject {
 public:
  using ChangeHook = void (*)(void* context, TGraphic* graphic);

  TGraphic() { className = "TGraphic"; }
  void RegisterMethods(uint16_t cls) override;

  // Calls the change hook when one is set.
  virtual void Changed();
  virtual void SetNameText(const std::string& text);
  virtual void SetNameId(int32_t id);

  void setChangeHook(ChangeHook hook, void* context) {
    hook_ = hook;
    hookContext_ = context;
  }
  const std::string& nameText() const { return nameText_; }
  int32_t nameId() const { return nameId_; }

 protected:
  // Assign(other) checks: the other object must be of exactly this xBase class. Null after
  // raising the argument error (the status in *status).
  TGraphic* assignSource(uint16_t* status);

  std::string nameText_;
  int32_t nameId_ = 0;

 private:
  uint16_t nameGetter();
  uint16_t nameSetter();

  ChangeHook hook_ = nullptr;
  void* hookContext_ = nullptr;
};

// A native graphic object with its xBase twin, created as Create() without an owner would.
// The ReturnSlot is used on the way.
template <class T>
T* NewGraphic() {
  ClassFunction<T>();
  auto* object = static_cast<T*>(NativeOf(*ReturnSlot()));
  if (object) object->Create(nullptr);
  return object;
}

}  // namespace tarn::gui
