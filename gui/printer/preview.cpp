// The preview's layout, scrolling, paging and zooming.
#include "gui/printer/preview.h"

#include <algorithm>

#include "platform/win.h"
#include "platform/win/scrollbars.h"
#include "vm/native.h"

namespace tarn::gui {

using namespace win;

namespace {

// Shows one recorded page on a child panel and moves it about. Keys, wheel, scroll bars and
// dragging change the 1-based offsets scrollX_ and scrollY_ and then call Layout, which limits
// them, places the panel and its shadows and sets the scroll bars. GoToPage and SetZoom change
// what is shown and run Layout before repainting. The panel's hooks lead back to the preview,
// passed as their data pointer. The preview joins the printer's clients in Create and must leave
// them in Destroy.
void PanelClicked(TBaseControl*, void* preview, int, int) {
  auto* p = static_cast<TPreview*>(preview);
  p->SetZoom(std::min(2, p->zoom() + 1), true);
}
void PanelDoubleClicked(TBaseControl*, void* preview, int, int) {
  auto* p = static_cast<TPreview*>(preview);
  // At the lowest level the result equals the current zoom, so SetZoom returns early and no event
  // fires.
  p->SetZoom(std::max(0, p->zoom() - 1), true);
}
void PanelPressed(TBaseControl*, void* preview, int x, int y) {
  static_cast<TPreview*>(preview)->RememberCursor(x, y);
}
void PanelMoved(TBaseControl* panel, void* preview, int x, int y) {
  if (panel->pressed) static_cast<TPreview*>(preview)->Drag(x, y);
}
void Wheeled(TBaseControl*, void* preview, int up, int notches) {
  static_cast<TPreview*>(preview)->Wheel(up != 0, notches);
}

uint16_t Ignored() {
  ReturnItem(*ParamItem(1));
  return 0;
}

TWinControl* NewChild(TWinControl* parent, int32_t colour) {
  if (ClassFunction<TWinControl>() != 0) return nullptr;
  // ClassFunction leaves the new object in the return slot, so it is fetched from there at once; a
  // failure gives a null child, which Layout checks for.
  auto* c = static_cast<TWinControl*>(NativeOf(*ReturnSlot()));
  if (!c) return nullptr;
  c->Create(parent);
  c->parentColor = false;
  c->color = colour;
  c->tabStop = false;
  return c;
}

}  // namespace

// ---- the page panel ----------------------------------------------------------------------

TPreviewPanel::TPreviewPanel() {
  className = "TPreviewPanel";
  parentColor = false;
  color = 0xFFFFFF;
  cursorId = -21;
  tabStop = false;
}

void TPreviewPanel::Create(TOwnedObject* owner) {
  TWinControl::Create(owner);
  parentColor = false;
  color = 0xFFFFFF;
  cursorId = -21;
  tabStop = false;
}

void TPreviewPanel::CreateParams(CreateParamsData* p) {
  TWinControl::CreateParams(p);
  p->style |= WS_BORDER;
  // Windows sends double-click messages only to windows whose class has CS_DBLCLKS, and zooming
  // out by mouse depends on them.
  p->windowClass.style = CS_DBLCLKS;  // no redrawing the whole panel on resizing
}

LRESULT TPreviewPanel::WMKeyDown(WPARAM wParam, LPARAM lParam) {
  if (preview) return preview->WMKeyDown(wParam, lParam);
  return TWinControl::WMKeyDown(wParam, lParam);
}

void TPreviewPanel::PaintOverlay(HDC dc) {
  if (!preview) return;
  // A page number past the end gives null here, which is how SetZoom keeps the panel blank while
  // it is resized.
  const PrinterPage* shown = preview->pageAt(page);
  if (!shown || !shown->metafile) return;
  int w = shown->widthUnits(), h = shown->heightUnits();
  RECT client{};
  ::tarn::win::GetClientRect(hwnd, &client);
  // The extents below count only in a scalable mapping mode, so this comes first; page units then
  // stretch to the client area.
  int old = SetMapMode(dc, MM_ANISOTROPIC);
  SetWindowExtEx(dc, w, h, nullptr);
  SetViewportExtEx(dc, std::max(1, int(client.right)), std::max(1, int(client.bottom)), nullptr);
  RECT all{0, 0, w, h};
  PlayEnhMetaFile(dc, shown->metafile, &all);
  SetMapMode(dc, old);
}

// ---- the preview ---------------------------------------------------------------------------

TPreview::TPreview() {
  className = "TPreview";
  width = 146;
  height = 150;
  parentColor = false;
  color = 0xC0C0C0;
}

void TPreview::Create(TOwnedObject* owner) {
  TWinControl::Create(owner);
  width = 146;
  height = 150;
  parentColor = false;
  color = 0xC0C0C0;
  wheelHook = Hook{&Wheeled, this};
  if (ClassFunction<TPreviewPanel>() == 0) {
    panel_ = static_cast<TPreviewPanel*>(NativeOf(*ReturnSlot()));
    if (panel_) {
      panel_->Create(this);
      panel_->preview = this;
      panel_->clickHook = Hook{&PanelClicked, this};
      panel_->dblClickHook = Hook{&PanelDoubleClicked, this};
      panel_->mouseDownHook = Hook{&PanelPressed, this};
      panel_->mouseMoveHook = Hook{&PanelMoved, this};
      panel_->wheelHook = Hook{&Wheeled, this};
    }
  }
  rightShadow_ = NewChild(this, 0);
  bottomShadow_ = NewChild(this, 0);
  printer_ = static_cast<TPrinter*>(TPrinter::Singleton());
  if (printer_) printer_->addClient(this);
  Layout();
}

void TPreview::Destroy() {
  onPageChanged.clear();
  onZoomChanged.clear();
  // Leaving comes before the base teardown, since the printer holds a plain pointer to this
  // client. If the printer went first, PrinterGone has already cleared printer_.
  if (printer_) printer_->removeClient(this);
  printer_ = nullptr;
  panel_ = nullptr;  // owned children: freed with this control
  rightShadow_ = bottomShadow_ = nullptr;
  TWinControl::Destroy();
}

void TPreview::CreateParams(CreateParamsData* p) {
  TWinControl::CreateParams(p);
  p->style |= WS_HSCROLL | WS_VSCROLL;
  p->windowClass.style = 0;
}

void TPreview::SetBounds(int l, int t, int w, int h) {
  TWinControl::SetBounds(l, t, w, h);
  Layout();
}

LRESULT TPreview::WMSize(WPARAM wParam, LPARAM lParam) {
  LRESULT r = TWinControl::WMSize(wParam, lParam);
  Layout();
  return r;
}

int TPreview::pageCount() const { return printer_ ? int(printer_->pages().size()) : 0; }

const PrinterPage* TPreview::pageAt(int page) const {
  if (!printer_ || page < 1 || page > pageCount()) return nullptr;
  // Callers count pages from 1, the vector from 0. The printer's list holds the page, so the
  // pointer must not be kept past a change to that list.
  return printer_->pages()[size_t(page - 1)].get();
}

// The shown page's own size; the printer's settings without one.
void TPreview::pageUnits(int* w, int* h) const {
  // The page being shown, even while the panel paints nothing during a zoom change.
  if (const PrinterPage* p = pageAt(shown_)) {
    *w = p->widthUnits();
    *h = p->heightUnits();
  } else if (printer_) {
    *w = printer_->pageWidthUnits();
    *h = printer_->pageHeightUnits();
  } else {
    *w = 16932;
    *h = 23947;
  }
}

// Leaves a margin of 50 on each side: f and e are the panel's width and height, x and y extra
// offsets that centre it at zoom 0, d the shadow's thickness. Zoom 0 fits the whole page, 1 fits
// its width, and 2 enlarges that by 3/2 for upright pages or 2 for wide ones.
void TPreview::Layout() {
  if (!panel_ || laying_) return;
  laying_ = true;
  int W = width, H = height, pw = 0, ph = 0;
  pageUnits(&pw, &ph);
  int f = 0, e = 0, x = 0, y = 0, d = 2;
  if (zoom_ == 0) {
    if (ph < pw) {
      f = W - 100;
      e = int(int64_t(f) * ph / pw);
      if (H < e + 100) {
        e = H - 100;
        f = int(int64_t(e) * pw / ph);
        x = (W - f) / 2 - 50;
      } else {
        y = (H - e) / 2 - 50;
      }
    } else {
      // For a control of 600 by 500 and a page of 16932 by 23947, e is 400, f is 282 and x is 109.
      e = H - 100;
      f = int(int64_t(e) * pw / ph);
      if (W < f + 100) {
        f = W - 100;
        e = int(int64_t(f) * ph / pw);
        y = (H - e) / 2 - 50;
      } else {
        x = (W - f) / 2 - 50;
      }
    }
  } else {
    f = W - 100;
    e = int(int64_t(f) * ph / pw);
    d = 4;
    if (zoom_ == 2) {
      if (ph >= pw) {
        // With W at 600 and a page of 16932 by 23947, zoom 1 gives 500 by 707 and this gives 750
        // by 1060.
        f = f * 3 / 2;
        e = e * 3 / 2;
      } else {
        f *= 2;
        e *= 2;
      }
      d = 6;
    }
  }
  // A preview smaller than its margins still shows a panel.
  f = std::max(1, f);
  e = std::max(1, e);
  // The last offset is where the far margin meets the control's edge: with f at 750 and W at 600
  // it is 251. The lower limit of 1 comes after, so a page smaller than the control ends at 1.
  if (f + 100 < scrollX_ + W) scrollX_ = f + 100 - W + 1;
  if (e + 100 < scrollY_ + H) scrollY_ = e + 100 - H + 1;
  scrollX_ = std::max(1, scrollX_);
  scrollY_ = std::max(1, scrollY_);
  int px = x - scrollX_ + 50, py = y - scrollY_ + 50;
  panel_->SetBounds(px, py, f, e);
  if (rightShadow_) rightShadow_->SetBounds(px + f, py + d, d, e);
  if (bottomShadow_) bottomShadow_->SetBounds(px + d, py + e, f, d);
  if (hwnd) {
    RECT client{};
    ::tarn::win::GetClientRect(hwnd, &client);
    SCROLLINFO si;
    si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    // The range covers the panel and both margins. Windows hides a bar whose page covers its
    // range, which can send WM_SIZE back into Layout; laying_ makes that nested call return at
    // once.
    si.nMin = 1;
    si.nMax = f + 100;
    si.nPage = UINT(std::max<LONG>(0, client.right));
    si.nPos = scrollX_;
    SetScrollInfo(hwnd, SB_HORZ, &si, TRUE);
    si.nMax = e + 100;
    si.nPage = UINT(std::max<LONG>(0, client.bottom));
    si.nPos = scrollY_;
    SetScrollInfo(hwnd, SB_VERT, &si, TRUE);
  }
  laying_ = false;
}

void TPreview::GoToPage(int n) {
  if (!panel_ || n < 1 || n > pageCount()) return;
  panel_->page = n;
  shown_ = n;
  Layout();
  panel_->Invalidate(true);
  // Fires even when n is the page already shown, and runs last, when panel and layout agree.
  EventCall(onPageChanged, this).run();
}

void TPreview::SetZoom(int level, bool fire) {
  if (!panel_ || level == zoom_ || level < 0 || level > 2) return;
  int page = panel_->page;
  panel_->page = pageCount() + 1;  // nothing painted while it is resized
  zoom_ = level;
  Layout();
  panel_->page = page;
  panel_->Invalidate(true);
  // Mouse zooming passes true; the View methods pass false, so a program's own zoom change does
  // not call its handler.
  if (fire) EventCall(onZoomChanged, this).run();
}

void TPreview::ScrollV(Scroll what) {
  // A line step is 0, 20 or 40 by zoom level, so line scrolling does nothing at zoom 0. Steps may
  // overshoot, as Layout pulls the offset back into range.
  int step = 20 * zoom_, H = height, e = panel_ ? panel_->height : 0;
  switch (what) {
    case LineUp: if (scrollY_ >= 2) scrollY_ -= step; break;
    case LineDown: if (e - scrollY_ >= H - 100) scrollY_ += step; break;
    case PageUp: scrollY_ = scrollY_ < H ? 1 : scrollY_ + 1 - H; break;
    case PageDown:
      // A page down moves at most H - 1: from 1 with H at 500 it reaches 500, and PageUp from
      // there returns to 1.
      if (e + 100 >= scrollY_ + H) scrollY_ = std::min(scrollY_ + H - 1, e + 101 - H);
      break;
  }
  Layout();
}

void TPreview::ScrollH(Scroll what) {
  int step = 20 * zoom_, W = width, f = panel_ ? panel_->width : 0;
  switch (what) {
    case LineUp: if (scrollX_ >= 2) scrollX_ -= step; break;
    case LineDown: if (f - scrollX_ >= W - 100) scrollX_ += step; break;
    case PageUp: scrollX_ = scrollX_ < W ? 1 : scrollX_ + 1 - W; break;
    case PageDown:
      if (f + 100 >= scrollX_ + W) scrollX_ = std::min(scrollX_ + W - 1, f + 101 - W);
      break;
  }
  Layout();
}

void TPreview::Wheel(bool up, int notches) {
  if (notches <= 0) return;
  if (notches >= 3) {
    ScrollV(up ? PageUp : PageDown);
    return;
  }
  for (int i = 0; i < (notches == 2 ? 4 : 1); i++) ScrollV(up ? LineUp : LineDown);
}

void TPreview::Drag(int x, int y) {
  if (!panel_) return;
  int dx = x - lastX_, dy = y - lastY_;
  bool moved = false;
  if (dx > 0 && scrollX_ - dx > 1) { scrollX_ -= dx; moved = true; }
  // Each axis takes a whole move or none. With a panel 750 wide in a control of 600 and scrollX_
  // at 240, a dx of -10 is taken and -11 refused.
  if (dx < 0 && panel_->width + dx - scrollX_ >= width - 100) { scrollX_ -= dx; moved = true; }
  if (dy > 0 && scrollY_ - dy > 1) { scrollY_ -= dy; moved = true; }
  if (dy < 0 && panel_->height + dy - scrollY_ >= height - 100) { scrollY_ -= dy; moved = true; }
  lastX_ = x;
  lastY_ = y;
  if (moved) Layout();
}

LRESULT TPreview::WMKeyDown(WPARAM wParam, LPARAM lParam) {
  switch (wParam) {
    // At page 1 this asks for page 0, which GoToPage refuses, so the key is used up without
    // effect.
    case VK_PRIOR: GoToPage(pageValue() - 1); return 0;
    case VK_NEXT: GoToPage(pageValue() + 1); return 0;
    case VK_END: GoToPage(pageCount()); return 0;
    case VK_HOME: GoToPage(1); return 0;
    case VK_LEFT: ScrollH(LineUp); return 0;
    case VK_UP: ScrollV(LineUp); return 0;
    case VK_RIGHT: ScrollH(LineDown); return 0;
    case VK_DOWN: ScrollV(LineDown); return 0;
  }
  return TWinControl::WMKeyDown(wParam, lParam);
}

static bool ScrollCode(WPARAM wParam, int* code, int* track) {
  *code = int(wParam & 0xFFFF);
  *track = int((wParam >> 16) & 0xFFFF);
  return *code <= 3 || *code == 5;
}

LRESULT TPreview::WMVScroll(WPARAM wParam, LPARAM lParam) {
  int code, track;
  if (!ScrollCode(wParam, &code, &track)) return TWinControl::WMVScroll(wParam, lParam);
  if (code == 5) {
    scrollY_ = track;
    Layout();
  } else {
    // Codes 0 to 3 are cast straight to Scroll, so the enum's order must stay that of the scroll
    // codes.
    ScrollV(Scroll(code));
  }
  return 0;
}

LRESULT TPreview::WMHScroll(WPARAM wParam, LPARAM lParam) {
  int code, track;
  if (!ScrollCode(wParam, &code, &track)) return TWinControl::WMHScroll(wParam, lParam);
  if (code == 5) {
    scrollX_ = track;
    Layout();
  } else {
    ScrollH(Scroll(code));
  }
  return 0;
}

void TPreview::PrinterRefresh() {
  scrollX_ = scrollY_ = 1;
  // Needed beside GoToPage, which returns early when there are no pages and would leave the new
  // offsets unapplied.
  Layout();
  GoToPage(1);
}

uint16_t TPreview::setPage(int32_t n) {
  GoToPage(n);
  return 0;
}
uint16_t TPreview::viewFullSize() {
  SetZoom(0, false);
  return 0;
}
uint16_t TPreview::viewNormal() {
  SetZoom(1, false);
  return 0;
}
uint16_t TPreview::viewZoom() {
  SetZoom(2, false);
  return 0;
}

void TPreview::RegisterMethods(uint16_t cls) {
  TWinControl::RegisterMethods(cls);
  NumberProperty<&TPreview::pageValue, &TPreview::setPage>(cls, "Page");
  // Pages and Zoom answer; assigning them does nothing.
  AddNativeProperty(cls, "Pages", &detail::numberGetter<&TPreview::pagesValue>, &Ignored);
  AddNativeProperty(cls, "Zoom", &detail::numberGetter<&TPreview::zoomValue>, &Ignored);
  Method<&TPreview::viewFullSize>(cls, "ViewFullSize");
  Method<&TPreview::viewNormal>(cls, "ViewNormal");
  Method<&TPreview::viewZoom>(cls, "ViewZoom");
  EventProperty<&TPreview::onPageChanged>(cls, "OnPageChanged");
  EventProperty<&TPreview::onZoomChanged>(cls, "OnZoomChanged");
}

TARN_MODULE(gui_preview) = {{}, TARN_NATIVE("TPREVIEW", ClassFunction<TPreview>),
                            TARN_NATIVE("TPREVIEWPANEL", ClassFunction<TPreviewPanel>)};

}  // namespace tarn::gui
