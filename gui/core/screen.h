// TScreen: the display and the application-wide list of forms with the active form first.
#pragma once

#include "gui/core/binding.h"
#include "gui/core/pointerlist.h"
#include "gui/core/tobject.h"
#include "platform/win/types.h"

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

  // The cursor of a control's cursor identifier (the arrow for one not in the table);
  // identifier -1 hides the pointer.
  win::HCURSOR CursorOf(int32_t cursorId) const;
  void ShowCursor(int32_t cursorId) const;
  int32_t pixelsPerInch() const { return pixelsPerInch_; }
  const TTextList* fonts() const { return fonts_; }
  const TTextList* trueTypeFonts() const { return trueTypeFonts_; }

 private:
  // The cursor table, the font lists and the pixels per inch (screen_lists.cpp).
  void MakeLists();
  void FreeLists();
  void RegisterListMethods(uint16_t cls);
  uint16_t fontsGetter();
  uint16_t trueTypeFontsGetter();
  int32_t pixelsPerInchValue() const { return pixelsPerInch_; }

  static constexpr int kCursorCount = 15;
  int32_t cursorIds_[kCursorCount] = {};
  win::HCURSOR cursors_[kCursorCount] = {};
  TTextList* fonts_ = nullptr;
  TTextList* trueTypeFonts_ = nullptr;
  int32_t pixelsPerInch_ = 96;

  int32_t width();
  int32_t height();
  int32_t clientWidth();
  int32_t clientHeight();
  uint16_t formsGetter();

  TPointerList* forms_ = nullptr;
};

}  // namespace tarn::gui
