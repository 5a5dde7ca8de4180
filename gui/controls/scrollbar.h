// TScrollBar: a stand-alone scroll bar over the system "ScrollBar" class whose range, page
// and position the library keeps and clamps itself.
#pragma once

#include "gui/controls/explorer_layout.h"
#include "gui/core/wincontrol.h"

namespace tarn::gui {

class TScrollBar : public TWinControl {
 public:
  TScrollBar();
  void Create(TOwnedObject* owner) override;  // a tab stop joins its form's tab list
  void Destroy() override;
  void RegisterMethods(uint16_t cls) override;
  void CreateParams(CreateParamsData* p) override;
  bool CreateWnd() override;
  void SetBounds(int l, int t, int w, int h) override;
  win::LRESULT WMHScroll(win::WPARAM wParam, win::LPARAM lParam) override;
  win::LRESULT WMVScroll(win::WPARAM wParam, win::LPARAM lParam) override;

  // The scroll messages from the parent, with code c (SB_*).
  void Scroll(int code);

  void setKind(int32_t k);
  void setMin(int32_t v);
  void setMax(int32_t v);
  void setLargeChange(int32_t v);
  void setPosition(int32_t v);

  uint8_t kind = 0;  // 0 horizontal, 1 vertical
  ScrollRange range;
  int32_t smallChange = 1;
  Event onScroll;
  Hook scrollHook;  // runs before OnScroll with the code

 private:
  void sendInfo(win::UINT mask);
  int32_t minValue() const { return range.min; }
  int32_t maxValue() const { return range.max; }
  int32_t largeChange() const { return range.page; }
  int32_t position() const { return range.position; }
  int32_t kindValue() const { return kind; }
};

}  // namespace tarn::gui
