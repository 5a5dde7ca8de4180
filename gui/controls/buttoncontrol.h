// What check boxes and radio buttons share over the system "Button" class: the box side, the
// text alignment and wrapping, sizing to the caption, Enter and Space clicking, and OnChange.
#pragma once

#include "gui/core/wincontrol.h"

namespace tarn::gui {

class TButtonControl : public TWinControl {
 public:
  TButtonControl();
  void Create(TOwnedObject* owner) override;  // a tab stop joins its form's tab list
  void Destroy() override;
  void RegisterMethods(uint16_t cls) override;
  void CreateParams(CreateParamsData* p) override;
  void SetBounds(int l, int t, int w, int h) override;
  void SetText(const std::string& text) override;
  void FontChanged() override;
  win::LRESULT WMChar(win::WPARAM wParam, win::LPARAM lParam) override;

  // Sizes the control to its caption and box.
  void Measure();

  uint8_t alignButton = 0;  // 1: the box on the right
  uint8_t alignment = 0;    // 0 left, 1 right, 2 centre
  bool autoSize = true;
  bool wordWrap = false;
  Event onChange;
  Hook changeHook;

 protected:
  virtual win::DWORD buttonStyle() const = 0;
  // The native change hook, then OnChange; false when the control went away.
  bool fireChange();

 private:
  void setAlignButton(int32_t v);
  void setAlignment(int32_t v);
  void setAutoSize(bool v);
  void setWordWrap(bool v);
  int32_t alignButtonValue() const { return alignButton; }
  int32_t alignmentValue() const { return alignment; }
  bool measuring_ = false;
};

}  // namespace tarn::gui
