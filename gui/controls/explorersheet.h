// TExplorerSheet: one collapsible group of an explorer bar.  Its window is the group's body;
// the bar draws its header in the strip above it.
#pragma once

#include "gui/core/wincontrol.h"

namespace tarn::gui {

class TExplorerBar;
class TIcon;

class TExplorerSheet : public TWinControl {
 public:
  TExplorerSheet();
  void Create(TOwnedObject* owner) override;
  void Destroy() override;
  void RegisterMethods(uint16_t cls) override;
  void CreateParams(CreateParamsData* p) override;
  void SetBounds(int l, int t, int w, int h) override;
  void FontChanged() override;
  void PaintOverlay(win::HDC dc) override;
  win::LRESULT WMEraseBkgnd(win::WPARAM wParam, win::LPARAM lParam) override;

  // Expands or collapses; the bar realigns.  With events, OnExpand or OnCollapse fires.
  void SetExpanded(bool value, bool events);
  void SetSpecial(bool value);
  // The header's text colour: its font's (COLOR_HIGHLIGHTTEXT while Special).
  int32_t fontColor();
  // Sheets made by the bar draw their headers in bold.
  void useBoldFont();
  TExplorerBar* bar() const { return bar_.get(); }
  // The header's icon, when its TIcon holds one.
  win::HICON icon() const;

  bool special = false;
  bool expanded = true;
  int expandedHeight = 0;
  Event onCollapse, onExpand;

 private:
  void setExpandedValue(bool v) { SetExpanded(v, true); }
  void refreshBar();
  TIcon* iconObject() const;

  Weak<TExplorerBar> bar_;
  Weak<TIcon> icon_;
};

}  // namespace tarn::gui
