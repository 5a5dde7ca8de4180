// TPanel: a container with a bevelled frame and a centred caption, optionally showing its
// parent's background.
#pragma once

#include "gui/core/wincontrol.h"

namespace tarn::gui {

class TPanel : public TWinControl {
 public:
  TPanel();
  void RegisterMethods(uint16_t cls) override;
  void CreateParams(CreateParamsData* p) override;
  void SetText(const std::string& text) override;
  void ParentColorChanged() override;
  void BeforeAlign(win::RECT* free) override;
  void PaintOverlay(win::HDC dc) override;
  win::LRESULT WMEraseBkgnd(win::WPARAM wParam, win::LPARAM lParam) override;

  uint8_t alignment = 2;   // caption: 0 left, 1 right, 2 centre
  uint8_t bevelInner = 2;  // 0 none, 1 lowered, 2 raised
  uint8_t bevelOuter = 2;
  bool transparent = false;

 private:
  template <auto Member>
  void setByte(int32_t v);
  void setTransparent(bool v);
  int32_t alignmentValue() const { return alignment; }
  int32_t bevelInnerValue() const { return bevelInner; }
  int32_t bevelOuterValue() const { return bevelOuter; }
};

}  // namespace tarn::gui
