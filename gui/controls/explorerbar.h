// TExplorerBar: a vertical, scrollable column of collapsible sheets.  It lays the sheets out,
// paints their headers, toggles a sheet when its header is pressed, keeps only one open with
// AutoExpand, and scrolls with its own scroll bar and the mouse wheel.
#pragma once

#include <string>
#include <vector>

#include "gui/controls/explorer_layout.h"
#include "gui/core/wincontrol.h"

namespace tarn::gui {

class TExplorerSheet;
class TScrollBar;

class TExplorerBar : public TWinControl {
 public:
  TExplorerBar();
  void Create(TOwnedObject* owner) override;
  void Destroy() override;
  void RegisterMethods(uint16_t cls) override;
  void CreateParams(CreateParamsData* p) override;
  void AlignControls() override;
  void PaintOverlay(win::HDC dc) override;
  win::LRESULT WMEraseBkgnd(win::WPARAM wParam, win::LPARAM lParam) override;
  win::LRESULT WMSetCursor(win::WPARAM wParam, win::LPARAM lParam) override;

  // Sheets as the layout sees them, in order.
  std::vector<ExplorerSheetState> sheetStates() const;
  // With AutoExpand, collapses (without events) every expanded sheet but the one at the
  // 1-based keep; keep 0 keeps the first expanded one.
  void CollapseOthers(int keep);
  // The header press at a client point: the first enabled sheet hit toggles.
  void PressAt(int x, int y);
  void Wheel(int delta);
  // Replaces the captions; makes or frees sheets to match.  False (nothing changed) for an
  // element that is not character.
  bool SetSheets(const std::vector<std::string>& captions);

  void addSheet(TExplorerSheet* sheet);
  void removeSheet(TExplorerSheet* sheet);
  const std::vector<TExplorerSheet*>& sheets() const { return sheets_; }
  TScrollBar* scrollBar() const { return scroll_; }
  win::RECT headerRect(const TExplorerSheet* sheet) const;

  bool autoExpand = true;
  int32_t headerCursor = -21;  // crHandPoint

 private:
  void setAutoExpand(bool v);
  uint16_t sheetsGetter();
  uint16_t sheetsSetter();
  uint16_t pagesGetter();
  void paintHeader(win::HDC dc, TExplorerSheet* sheet);

  std::vector<std::string> captions_;
  std::vector<TExplorerSheet*> sheets_;
  TScrollBar* scroll_ = nullptr;
};

}  // namespace tarn::gui
