// TBorderIcons: the form's caption buttons (system menu, minimise, maximise, help); each change
// makes the form's window anew.
#pragma once

#include "gui/core/tobject.h"

namespace tarn::gui {

class TForm;

class TBorderIcons : public TObject {
 public:
  TBorderIcons() { className = "TBorderIcons"; }
  void RegisterMethods(uint16_t cls) override;
  void setForm(TForm* form);

 private:
  bool systemMenu() const;
  bool minimize() const;
  bool maximize() const;
  bool help() const;
  void setSystemMenu(bool v) { change(&TBorderIcons::systemMenuFlag, v); }
  void setMinimize(bool v) { change(&TBorderIcons::minimizeFlag, v); }
  void setMaximize(bool v) { change(&TBorderIcons::maximizeFlag, v); }
  void setHelp(bool v) { change(&TBorderIcons::helpFlag, v); }
  // The form field a property stands for (null without a live form).
  static bool* systemMenuFlag(TForm* f);
  static bool* minimizeFlag(TForm* f);
  static bool* maximizeFlag(TForm* f);
  static bool* helpFlag(TForm* f);
  bool read(bool* (*flag)(TForm*), bool fallback) const;
  void change(bool* (*flag)(TForm*), bool v);

  Weak<TForm> form_;
};

}  // namespace tarn::gui
