// TScreen: the display and the application-wide list of forms with the active form first.
#pragma once

#include "gui/core/binding.h"
#include "gui/core/pointerlist.h"
#include "gui/core/tobject.h"

namespace tarn::gui {

class TForm;

class TScreen : public TObject {
 public:
  TScreen();
  void Create(TOwnedObject* owner) override;
  void Destroy() override;
  void RegisterMethods(uint16_t cls) override;
  static TObject* Singleton();

  void AddForm(TForm* form);
  void RemoveForm(TForm* form);
  void MoveToFront(TForm* form);
  int32_t formCount() const { return forms_ ? forms_->count() : 0; }
  TForm* formAt(int32_t i) const { return static_cast<TForm*>(forms_->at(i)); }

  Weak<TForm> activeForm;

 private:
  int32_t width();
  int32_t height();
  int32_t clientWidth();
  int32_t clientHeight();
  uint16_t formsGetter();

  TPointerList* forms_ = nullptr;
};

}  // namespace tarn::gui
