// TButton: a push button; its ModalResult ends a modal form's loop, and Enter or Space click
// it on key release.
#pragma once

#include "gui/core/wincontrol.h"

namespace tarn::gui {

class TButton : public TWinControl {
 public:
  TButton();
  void Create(TOwnedObject* owner) override;  // a tab stop joins its form's tab list
  void RegisterMethods(uint16_t cls) override;
  void CreateParams(CreateParamsData* p) override;
  void Click() override;
  win::LRESULT WMChar(win::WPARAM wParam, win::LPARAM lParam) override;
  win::LRESULT WMKeyUp(win::WPARAM wParam, win::LPARAM lParam) override;
  win::LRESULT WMSetFocus(win::WPARAM wParam, win::LPARAM lParam) override;
  win::LRESULT WMKillFocus(win::WPARAM wParam, win::LPARAM lParam) override;

  uint8_t alignment = 2;  // 0 left, 1 right, 2 centre
  bool wordWrap = false;
  uint8_t modalResult = 0;

 private:
  void setAlignment(int32_t v);
  void setWordWrap(bool v);
  void setModalResult(int32_t v) { modalResult = uint8_t(v); }
  int32_t alignmentValue() const { return alignment; }
  int32_t modalResultValue() const { return modalResult; }
};

}  // namespace tarn::gui
