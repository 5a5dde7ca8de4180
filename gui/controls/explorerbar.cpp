/*
 * Runs the explorer bar control: a column of sheet controls whose headers the bar paints and
 * handles itself, with a scroll bar that appears when the column is too tall. AlignControls is the
 * central step: it copies the sheets' states, plans the scroll range, updates the scroll bar and
 * then moves the sheets. Presses, wheel turns and new captions change the state first and lay out
 * or collapse afterwards. Calls into other controls can end the bar's life, so several methods
 * note its serial beforehand and stop if it is gone.
 */
#include "gui/controls/explorerbar.h"

#include "gui/controls/explorersheet.h"
#include "gui/controls/scrollbar.h"
#include "gui/core/guistate.h"
#include "image/module.h"
#include "lib/datenum/characters.h"
#include "platform/win.h"
#include "vm/array.h"
#include "vm/native.h"

namespace tarn::gui {

using namespace win;

namespace {

// The bar comes from the hook's pointer because the same function also hangs on the scroll bar and
// the sheets. Notches are turned back into wheel units of 120, positive for up.
void barWheel(TBaseControl*, void* bar, int up, int notches) {
  static_cast<TExplorerBar*>(bar)->Wheel((up ? 1 : -1) * notches * 120);
}

void barScrolled(TBaseControl*, void* bar, int, int) {
  auto* b = static_cast<TExplorerBar*>(bar);
  b->AlignControls();
  b->Refresh();
}

void headerPressed(TBaseControl* bar, void*, int x, int y) {
  static_cast<TExplorerBar*>(bar)->PressAt(x, y);
}

}  // namespace

TExplorerBar::TExplorerBar() {
  className = "TExplorerBar";
  setKind(KIND_EXPLORERBAR);
  width = 169;
  height = 337;
  color = -6;
  parentColor = false;
  container = true;
  nonFocusable = true;
}

void TExplorerBar::Create(TOwnedObject* owner) {
  TWinControl::Create(owner);
  mouseDownHook = Hook{&headerPressed, nullptr};
  wheelHook = Hook{&barWheel, this};
  // made through its class function, so Controls shows it as an object
  if (ClassFunction<TScrollBar>() != 0) return;
  // The class function leaves the new object in the return slot. If there is none, scroll_ stays
  // null, and AlignControls and Wheel then do nothing.
  scroll_ = static_cast<TScrollBar*>(NativeOf(*ReturnSlot()));
  if (!scroll_) return;
  scroll_->setKind(1);
  scroll_->visible = false;
  scroll_->tabStop = false;  // the bar scrolls with the wheel; Tab passes it by
  scroll_->Create(this);
  scroll_->smallChange = 10;
  scroll_->wheelHook = Hook{&barWheel, this};
  scroll_->scrollHook = Hook{&barScrolled, this};
}

void TExplorerBar::Destroy() {
  // These lists hold plain pointers and own nothing. They are emptied before the base class tears
  // down the owned controls, so no sheet is reached through them during that.
  sheets_.clear();
  captions_.clear();
  scroll_ = nullptr;  // owned: freed with the other owned objects
  TWinControl::Destroy();
}

void TExplorerBar::CreateParams(CreateParamsData* p) {
  TWinControl::CreateParams(p);
  // Assigned, not added, so it replaces the class style the base chose; CS_DBLCLKS makes Windows
  // send double-click messages.
  p->windowClass.style = CS_DBLCLKS;
}

void TExplorerBar::addSheet(TExplorerSheet* sheet) {
  sheets_.push_back(sheet);
  sheet->wheelHook = Hook{&barWheel, this};
}

void TExplorerBar::removeSheet(TExplorerSheet* sheet) {
  // Does nothing for a sheet already off the list, as when SetSheets has popped it before freeing
  // it.
  std::erase(sheets_, sheet);
}

std::vector<ExplorerSheetState> TExplorerBar::sheetStates() const {
  // Entry i describes sheets_[i]; these are copies, so changing them leaves the controls alone.
  std::vector<ExplorerSheetState> out;
  for (const TExplorerSheet* s : sheets_)
    out.push_back({s->visible, s->enabled, s->expanded, s->height, s->expandedHeight});
  return out;
}

RECT TExplorerBar::headerRect(const TExplorerSheet* s) const {
  return ExplorerHeaderRect(RECT{s->left, s->top, s->left + s->width, s->top + s->height});
}

void TExplorerBar::AlignControls() {
  if (!hwnd || !scroll_) return;
  std::vector<ExplorerSheetState> states = sheetStates();
  RECT client{};
  ::tarn::win::GetClientRect(hwnd, &client);
  ScrollRange range = scroll_->range;
  range.visible = scroll_->visible;
  PlanExplorerScroll(client.bottom, ExplorerTotalHeight(states), range);
  int scrollWidth = GetSystemMetrics(SM_CXVSCROLL);
  uint64_t serial = this->serial();
  if (range.visible) {
    // The planned position goes in directly before the limits change, so the setters below find
    // one that already fits the new range.
    scroll_->range.position = range.position;
    scroll_->setMax(range.max);
    scroll_->setLargeChange(range.page);
    scroll_->setPosition(range.position);
    scroll_->SetBounds(client.right - scrollWidth, 0, scrollWidth, client.bottom);
    if (!scroll_->visible) scroll_->SetVisible(true);
  } else {
    // Without a need for scrolling, the scroll bar is parked beyond the right edge of the client
    // area.
    scroll_->SetBounds(client.right + scrollWidth, 0, scrollWidth, client.bottom);
    if (scroll_->visible) scroll_->SetVisible(false);
  }
  if (!IsAlive(this, serial)) return;
  Refresh();
  // Read again because the setters may have settled on other values; the sheets must follow what
  // the scroll bar really holds.
  range = scroll_->range;
  range.visible = scroll_->visible;
  std::vector<RECT> bodies = PlaceExplorerSheets(states, client.right, scrollWidth, range);
  // Moving one sheet may free another or change sheets_, so the loop walks its own list of weak
  // references.
  std::vector<Weak<TExplorerSheet>> sheets(sheets_.begin(), sheets_.end());
  for (size_t i = 0; i < sheets.size() && i < bodies.size(); ++i) {
    TExplorerSheet* s = sheets[i].get();
    if (!s || !states[i].visible) continue;
    const RECT& b = bodies[i];
    s->SetBounds(b.left, b.top, b.right - b.left, b.bottom - b.top);
    if (!IsAlive(this, serial)) return;
  }
}

void TExplorerBar::CollapseOthers(int keep) {
  std::vector<ExplorerSheetState> states = sheetStates();
  // The choice is made on the copied states, then carried out on the real sheets. The size is
  // checked each time, as the list may shrink meanwhile.
  for (int i : CollapseOtherSheets(states, autoExpand, keep))
    if (size_t(i) < sheets_.size()) sheets_[size_t(i)]->SetExpanded(false, false);
}

void TExplorerBar::PressAt(int x, int y) {
  std::vector<ExplorerSheetState> states = sheetStates();
  // Uses the sheets' actual bounds instead of a new plan, so a press is matched against the
  // headers as they are placed now.
  std::vector<RECT> bodies;
  for (const TExplorerSheet* s : sheets_)
    bodies.push_back(RECT{s->left, s->top, s->left + s->width, s->top + s->height});
  int hit = HitExplorerHeader(states, bodies, POINT{x, y});
  if (hit < 0) return;
  Weak<TExplorerSheet> sheet = sheets_[size_t(hit)];
  uint64_t serial = this->serial();
  sheet->SetExpanded(!sheet->expanded, true);
  if (!IsAlive(this, serial) || !sheet) return;
  if (sheet->expanded) {
    // The sheet is looked up again because expanding it may have changed the list. Index 0 means
    // it has left the list; it is not passed on, since CollapseOthers would take it as keeping the
    // first expanded sheet.
    int index = 0;
    for (size_t i = 0; i < sheets_.size(); ++i)
      if (sheets_[i] == sheet.get()) index = int(i) + 1;
    if (index) CollapseOthers(index);
  }
}

void TExplorerBar::Wheel(int delta) {
  if (!enabled || !scroll_ || !scroll_->visible) return;
  // One notch up subtracts 5 from the position; AlignControls then clamps it to the range and
  // moves the sheets.
  scroll_->setPosition(scroll_->range.position + ExplorerWheelStep(delta));
  AlignControls();
  Refresh();
}

bool TExplorerBar::SetSheets(const std::vector<std::string>& captions) {
  captions_ = captions;
  uint64_t serial = this->serial();
  while (sheets_.size() > captions_.size()) {
    TExplorerSheet* last = sheets_.back();
    // Taken off the list before it is freed, so sheets_ never holds a dead pointer.
    sheets_.pop_back();
    last->Free();
    if (!IsAlive(this, serial)) return true;
  }
  while (sheets_.size() < captions_.size()) {
    // made through the class function, so the sheet has its xBase object
    if (ClassFunction<TExplorerSheet>() != 0) return true;
    auto* sheet = static_cast<TExplorerSheet*>(NativeOf(*ReturnSlot()));
    if (!sheet) return true;
    // Creating the sheet has to lead to addSheet: nothing here adds it to sheets_, and the loop
    // ends by that list's size.
    sheet->Create(this);
    sheet->useBoldFont();
    if (hwnd) sheet->HandleNeeded();
    sheet->themed = themed;
  }
  for (size_t i = 0; i < sheets_.size(); ++i) {
    sheets_[i]->SetText(captions_[i]);
    sheets_[i]->wheelHook = Hook{&barWheel, this};
  }
  // Collapsing changes heights, so it comes before the layout.
  CollapseOthers(0);
  AlignControls();
  Refresh();
  return true;
}

void TExplorerBar::setAutoExpand(bool v) {
  autoExpand = v;
  CollapseOthers(0);
}

// Answering 1 tells Windows the background is done; PaintOverlay fills the whole client area
// itself, which avoids flicker.
LRESULT TExplorerBar::WMEraseBkgnd(WPARAM, LPARAM) { return 1; }

void TExplorerBar::paintHeader(HDC dc, TExplorerSheet* s) {
  RECT header = headerRect(s);
  int colourIndex = s->special ? COLOR_ACTIVECAPTION : COLOR_BTNFACE;
  FillRect(dc, &header, GetSysColorBrush(colourIndex));
  ExplorerHeaderParts parts = ExplorerHeaderLayout(header, s->icon() != nullptr);
  if (s->icon()) DrawIconEx(dc, parts.icon.x, parts.icon.y, s->icon(), 32, 32, 0, nullptr, DI_NORMAL);
  // Resolved outside the caption branch because the chevrons use this colour even when the caption
  // is empty.
  COLORREF text = ResolveColor(s->fontColor());
  std::string caption = s->caption();
  if (!caption.empty()) {
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, text);
    HGDIOBJ old = SelectObject(dc, s->fontHandle());
    DrawText(dc, caption.c_str(), int(caption.size()), &parts.text,
             DT_END_ELLIPSIS | DT_SINGLELINE | DT_VCENTER);
    SelectObject(dc, old);
  }
  // the two chevrons: the glyph's set bits in the font colour over the header colour
  const uint16_t* rows = ExplorerChevronRows(s->expanded);
  COLORREF back = GetSysColor(colourIndex);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x)
      SetPixel(dc, parts.glyph.x + x, parts.glyph.y + y, (rows[y] & (0x80 >> x)) ? text : back);
}

void TExplorerBar::PaintOverlay(HDC dc) {
  RECT client{};
  ::tarn::win::GetClientRect(hwnd, &client);
  FillRect(dc, &client, brushHandle());
  for (TExplorerSheet* s : sheets_)
    if (s->visible) paintHeader(dc, s);
}

LRESULT TExplorerBar::WMSetCursor(WPARAM wParam, LPARAM lParam) {
  // wParam is the window under the cursor and the low word of lParam the hit-test code, so sheets
  // and the scroll bar keep their own cursors.
  if (reinterpret_cast<HWND>(wParam) == hwnd && LOWORD(uintptr_t(lParam)) == HTCLIENT) {
    POINT pt{};
    GetCursorPos(&pt);
    ScreenToClient(hwnd, &pt);
    for (const TExplorerSheet* s : sheets_) {
      RECT h = headerRect(s);
      // Same conditions and inclusive edges as HitExplorerHeader, so the hand appears where a
      // press would toggle a sheet.
      if (!s->visible || !s->enabled) continue;
      if (pt.x >= h.left && pt.x <= h.right && pt.y >= h.top && pt.y <= h.bottom) {
        HCURSOR hand = LoadCursor(guiState().instance, reinterpret_cast<uintptr_t>("CRHANDPOINT"));
        SetCursor(hand ? hand : LoadCursor(nullptr, IDC_HAND));
        return 1;
      }
    }
  }
  return TWinControl::WMSetCursor(wParam, lParam);
}

uint16_t TExplorerBar::sheetsGetter() {
  Item array = newArray(uint32_t(captions_.size()));
  // The holder keeps the new array reachable for the collector while the texts are added, so it is
  // released last. Array elements count from 1.
  Item* held = NewHolder(&array);
  for (size_t i = 0; i < captions_.size(); ++i)
    arraySetText(*held, uint32_t(i + 1), captions_[i].data(), uint32_t(captions_[i].size()));
  ReturnItem(*held);
  ReleaseHolder(held);
  return 0;
}

uint16_t TExplorerBar::sheetsSetter() {
  Item value = *ParamItem(1);
  if (!isArray(value)) return RaiseGuiError(GUI_ERROR_ARGUMENT);
  // Every element is checked and copied before the bar changes, so a bad one leaves the present
  // sheets as they were.
  std::vector<std::string> captions;
  for (uint32_t i = 1; i <= arrayLength(value); ++i) {
    const Item& e = *arrayElement(value, i);
    if (!isString(e)) return RaiseGuiError(GUI_ERROR_ARGUMENT);
    captions.emplace_back(CharacterBytes(e));
  }
  Item* held = NewHolder(&value);
  // The bar may be gone after this call; what follows uses the held array and no member.
  SetSheets(captions);
  ReturnItem(*held);
  ReleaseHolder(held);
  return 0;
}

uint16_t TExplorerBar::pagesGetter() {
  Item array = newArray(uint32_t(sheets_.size()));
  Item* held = NewHolder(&array);
  for (size_t i = 0; i < sheets_.size(); ++i)
    arraySet(*held, uint32_t(i + 1), sheets_[i]->selfOrNil());
  ReturnItem(*held);
  ReleaseHolder(held);
  return 0;
}

void TExplorerBar::RegisterMethods(uint16_t cls) {
  TWinControl::RegisterMethods(cls);
  LogicalProperty<&TExplorerBar::autoExpand, &TExplorerBar::setAutoExpand>(cls, "AutoExpand");
  // Pages has no setter, so programs change the set of sheets through Sheets.
  AddNativeProperty(cls, "Pages", &detail::methodCall<&TExplorerBar::pagesGetter>, nullptr);
  AddNativeProperty(cls, "Sheets", &detail::methodCall<&TExplorerBar::sheetsGetter>,
                    &detail::methodCall<&TExplorerBar::sheetsSetter>);
}

TARN_MODULE(gui_explorerbar) = {{}, TARN_NATIVE("TEXPLORERBAR", ClassFunction<TExplorerBar>)};

}  // namespace tarn::gui
