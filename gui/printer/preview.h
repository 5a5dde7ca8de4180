// TPreview: one recorded page of the printer at a time, at three zoom levels, on a silver
// surround with a drop shadow; scroll bars, paging keys, the wheel and dragging move it.
#pragma once

#include "gui/core/wincontrol.h"
#include "gui/printer/printer.h"

namespace tarn::gui {

class TPreview;

// The white page: it plays its page's metafile scaled to its size.
class TPreviewPanel : public TWinControl {
 public:
  TPreviewPanel();
  void Create(TOwnedObject* owner) override;
  void CreateParams(CreateParamsData* p) override;
  void PaintOverlay(win::HDC dc) override;
  // Keys pressed while the panel has the focus page and scroll the preview.
  win::LRESULT WMKeyDown(win::WPARAM wParam, win::LPARAM lParam) override;
  int page = 1;  // 1-based; past the last page it paints nothing
  TPreview* preview = nullptr;
};

class TPreview : public TWinControl, public PrinterClient {
 public:
  TPreview();
  void Create(TOwnedObject* owner) override;
  void Destroy() override;
  void RegisterMethods(uint16_t cls) override;
  void CreateParams(CreateParamsData* p) override;
  void SetBounds(int l, int t, int w, int h) override;
  win::LRESULT WMKeyDown(win::WPARAM wParam, win::LPARAM lParam) override;
  win::LRESULT WMHScroll(win::WPARAM wParam, win::LPARAM lParam) override;
  win::LRESULT WMVScroll(win::WPARAM wParam, win::LPARAM lParam) override;
  win::LRESULT WMSize(win::WPARAM wParam, win::LPARAM lParam) override;

  void PrinterRefresh() override;
  void PrinterGone() override { printer_ = nullptr; }

  // What the panel shows and how.
  int pageCount() const;
  const PrinterPage* pageAt(int page) const;
  void pageUnits(int* w, int* h) const;
  void Layout();
  void GoToPage(int n);
  void SetZoom(int level, bool fire);
  void Wheel(bool up, int notches);
  void Drag(int x, int y);
  void RememberCursor(int x, int y) { lastX_ = x; lastY_ = y; }
  TPreviewPanel* panel() const { return panel_; }
  int zoom() const { return zoom_; }

  Event onPageChanged, onZoomChanged;

 private:
  enum Scroll { LineUp, LineDown, PageUp, PageDown };
  void ScrollV(Scroll what);
  void ScrollH(Scroll what);
  int32_t pageValue() const { return panel_ ? panel_->page : 1; }
  uint16_t setPage(int32_t n);
  int32_t pagesValue() const { return pageCount(); }
  int32_t zoomValue() const { return zoom_; }
  uint16_t viewFullSize();
  uint16_t viewNormal();
  uint16_t viewZoom();

  TPrinter* printer_ = nullptr;
  TPreviewPanel* panel_ = nullptr;
  TWinControl* rightShadow_ = nullptr;
  TWinControl* bottomShadow_ = nullptr;
  int zoom_ = 1;
  int scrollX_ = 1, scrollY_ = 1;
  int lastX_ = 0, lastY_ = 0;
  int shown_ = 1;  // the page whose size the layout follows
  bool laying_ = false;
};

}  // namespace tarn::gui
