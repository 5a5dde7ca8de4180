// TFontDialog and TColorDialog: the font and colour choosers; the colour dialogs of a run share
// one table of 16 custom colours.
#pragma once

#include "gui/core/font.h"
#include "gui/dialogs/systemdialog.h"

namespace tarn::gui {

class TFont;

class TFontDialog : public TSystemDialog {
 public:
  TFontDialog() { className = "TFontDialog"; }
  void Create(TOwnedObject* owner) override;
  void Destroy() override;
  void RegisterMethods(uint16_t cls) override;
  bool Execute() override;
  TFont* font() const { return font_.get(); }

 private:
  Weak<TFont> font_;
};

class TColorDialog : public TSystemDialog {
 public:
  TColorDialog() { className = "TColorDialog"; }
  void RegisterMethods(uint16_t cls) override;
  bool Execute() override;
  int32_t color = 0;
};

}  // namespace tarn::gui
