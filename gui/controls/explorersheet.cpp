/*
 * Gives a group in an explorer bar its body window, which shrinks to height zero while the group
 * is collapsed. SetExpanded changes the state, lets the bar lay out its sheets again and then
 * fires the matching event. The bar paints the header from the sheet's font, icon and special
 * flag, so a change to one of these has to repaint the bar too. Create registers the sheet with
 * its bar, and Destroy takes it out before the icon is released.
 */
#include "gui/controls/explorersheet.h"

#include "gui/controls/explorerbar.h"
#include "gui/core/font.h"
#include "gui/core/image.h"
#include "image/module.h"
#include "platform/win.h"

namespace tarn::gui {

using namespace win;

TExplorerSheet::TExplorerSheet() {
  className = "TExplorerSheet";
  setKind(KIND_EXPLORERSHEET);
  height = 84;
  color = -6;
  parentColor = false;
  container = true;
}

void TExplorerSheet::Create(TOwnedObject* owner) {
  TWinControl::Create(owner);
  if (TIcon* icon = NewGraphic<TIcon>()) {
    icon_ = icon;
    icon->setChangeHook([](void* sheet, TGraphic*) { static_cast<TExplorerSheet*>(sheet)->refreshBar(); },
                        this);
  }
  if (owner && owner->is(KIND_EXPLORERBAR)) {
    auto* b = static_cast<TExplorerBar*>(owner);
    bar_ = b;
    b->addSheet(this);
    themed = b->themed;
  }
}

void TExplorerSheet::Destroy() {
  if (TExplorerBar* b = bar_.get()) b->removeSheet(this);
  bar_ = nullptr;
  onCollapse.clear();
  onExpand.clear();
  if (TIcon* icon = icon_.get()) {
    // Unhooked before Free, so that nothing the icon reports while it goes can call into a sheet
    // being torn down.
    icon->setChangeHook(nullptr, nullptr);
    icon->Free();
  }
  icon_ = nullptr;
  TWinControl::Destroy();
}

void TExplorerSheet::CreateParams(CreateParamsData* p) {
  TWinControl::CreateParams(p);
  p->windowClass.style = CS_DBLCLKS;
}

int32_t TExplorerSheet::fontColor() {
  TFont* f = fontObject();
  return f ? f->color() : TFont::kDefaultColor;
}

void TExplorerSheet::useBoldFont() {
  if (TFont* f = fontObject()) f->setBold(true);
}

TIcon* TExplorerSheet::iconObject() const { return icon_.get(); }

HICON TExplorerSheet::icon() const {
  TIcon* icon = icon_.get();
  return icon ? icon->handle() : nullptr;
}

void TExplorerSheet::refreshBar() {
  if (TExplorerBar* b = bar_.get()) b->Refresh();
}

// A collapsed sheet keeps a height asked of it for its next expansion.
void TExplorerSheet::SetBounds(int l, int t, int w, int h) {
  if (!expanded) {
    // While collapsed, a request for height 120 stores 120 and passes 0 on; a request for 0 leaves
    // the stored height as it was.
    if (h != 0) expandedHeight = h;
    h = 0;
  }
  TWinControl::SetBounds(l, t, w, h);
}

void TExplorerSheet::SetExpanded(bool value, bool events) {
  // The change is worked out on a copy; when SetSheetExpanded returns false the sheet is untouched
  // and no event fires.
  ExplorerSheetState s{visible, enabled, expanded, height, expandedHeight};
  if (!SetSheetExpanded(s, value)) return;
  expanded = s.expanded;
  expandedHeight = s.expandedHeight;
  // The height is already worked out, so the base is called directly, past the collapsed-sheet
  // handling in SetBounds.
  TWinControl::SetBounds(left, top, width, s.height);
  // The sheet may be freed during the calls below, so its serial is taken now and checked before
  // members are used again.
  uint64_t serial = this->serial();
  if (TExplorerBar* b = bar_.get()) {
    b->AlignControls();
    if (!IsAlive(this, serial)) return;
    b->Refresh();
  }
  if (!events || !IsAlive(this, serial)) return;
  EventCall(expanded ? onExpand : onCollapse, this).run();
}

void TExplorerSheet::SetSpecial(bool value) {
  if (value == special) return;
  special = value;
  if (TFont* f = fontObject()) f->setColor(value ? -15 : -9);  // its change refreshes the bar
  Invalidate(false);
  refreshBar();
}

void TExplorerSheet::FontChanged() {
  TWinControl::FontChanged();
  refreshBar();
}

// Reports the background as erased without touching it; PaintOverlay fills the whole client area
// itself.
LRESULT TExplorerSheet::WMEraseBkgnd(WPARAM, LPARAM) { return 1; }

void TExplorerSheet::PaintOverlay(HDC dc) {
  RECT r{};
  ::tarn::win::GetClientRect(hwnd, &r);
  HPEN pen = CreatePen(PS_SOLID, 1, GetSysColor(special ? COLOR_ACTIVECAPTION : COLOR_BTNFACE));
  HGDIOBJ oldPen = SelectObject(dc, pen);
  HGDIOBJ oldBrush = SelectObject(dc, brushHandle());
  Rectangle(dc, r.left, r.top, r.right, r.bottom);
  // The old objects go back first, because a pen must not be deleted while it is selected into a
  // device context.
  SelectObject(dc, oldBrush);
  SelectObject(dc, oldPen);
  DeleteObject(pen);
}

void TExplorerSheet::RegisterMethods(uint16_t cls) {
  TWinControl::RegisterMethods(cls);
  // Assigning Expanded goes through setExpandedValue, which asks for events, so it fires OnExpand
  // or OnCollapse when the state changes.
  LogicalProperty<&TExplorerSheet::expanded, &TExplorerSheet::setExpandedValue>(cls, "Expanded");
  ObjectProperty<&TExplorerSheet::iconObject>(cls, "Icon");
  EventProperty<&TExplorerSheet::onCollapse>(cls, "OnCollapse");
  EventProperty<&TExplorerSheet::onExpand>(cls, "OnExpand");
  LogicalProperty<&TExplorerSheet::special, &TExplorerSheet::SetSpecial>(cls, "Special");
}

TARN_MODULE(gui_explorersheet) = {
    {}, TARN_NATIVE("TEXPLORERSHEET", ClassFunction<TExplorerSheet>)};

}  // namespace tarn::gui
