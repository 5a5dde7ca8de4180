// TLabel: a window of its own class that paints its caption, sizes itself to it and shows
// its parent's background while transparent.
#pragma once

#include "gui/core/wincontrol.h"

namespace tarn::gui {

class TLabel : public TWinControl {
 public:
  TLabel();
  void RegisterMethods(uint16_t cls) override;
  void CreateParams(CreateParamsData* p) override;
  void SetBounds(int l, int t, int w, int h) override;
  void SetText(const std::string& text) override;
  void FontChanged() override;
  void ParentColorChanged() override;
  void PaintOverlay(win::HDC dc) override;
  win::LRESULT WMEraseBkgnd(win::WPARAM wParam, win::LPARAM lParam) override;

  // Sizes the label to its caption.
  void Measure();

  uint8_t alignment = 0;  // 0 left, 1 right, 2 centre
  bool autoSize = true;
  uint8_t borderStyle = 0;  // 1: single border
  bool transparent = true;
  bool wordWrap = false;

 private:
  bool overSheet() const;
  void setAlignment(int32_t v);
  void setAutoSize(bool v);
  void setBorderStyle(int32_t v);
  void setTransparent(bool v);
  void setWordWrap(bool v);
  int32_t alignmentValue() const { return alignment; }
  int32_t borderStyleValue() const { return borderStyle; }
  bool measuring_ = false;
};

}  // namespace tarn::gui
