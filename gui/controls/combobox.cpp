/*
 * Runs a system combo box from a list and a selected index held in the object, and copies both
 * into the window whenever it is made. Selections by the user come back through CNCommand, those
 * from code go through SetItemIndex, and both end in fireChange. In style 0 the inner edit is
 * subclassed, and its focus, key and mouse messages are passed to the control's own handlers with
 * hwnd and defaultProc swapped for the duration. That hook has to be removed before the window
 * goes and set again after a new one is made.
 */
#include "gui/controls/combobox.h"

#include <algorithm>
#include <cstring>

#include "gui/core/form.h"
#include "gui/core/pointerlist.h"
#include "image/module.h"
#include "lib/datenum/characters.h"
#include "platform/controls/controls.h"
#include "platform/win.h"
#include "vm/array.h"
#include "vm/native.h"

namespace tarn::gui {

using namespace win;

TComboBox::TComboBox() {
  className = "TComboBox";
  width = 145;
  height = 120;
  color = -6;
  parentColor = false;
  tabStop = true;
  tabKeyFlags = restingTabFlags();
}

void TComboBox::Create(TOwnedObject* owner) {
  TWinControl::Create(owner);
  if (tabStop && form) form->TabStopChanged(this);
}

void TComboBox::Destroy() {
  onChange.clear();
  TWinControl::Destroy();
}

void TComboBox::CreateParams(CreateParamsData* p) {
  TWinControl::CreateParams(p);
  p->systemClassName = "ComboBox";
  p->style |= WS_VSCROLL | CBS_AUTOHSCROLL | CBS_HASSTRINGS;
  // These style bits are fixed when the window is created, which is why setStyle makes the window
  // again.
  p->style |= style == 0 ? CBS_DROPDOWN : style == 1 ? CBS_SIMPLE : CBS_DROPDOWNLIST;
}

bool TComboBox::CreateWnd() {
  if (!TWinControl::CreateWnd()) return false;
  // The new window starts with an empty list, so the kept items and selection are sent before the
  // edit is hooked.
  fill();
  if (style == 0) subclassEdit();
  return true;
}

void TComboBox::fill() {
  if (!hwnd) return;
  SendMessage(hwnd, CB_RESETCONTENT, 0, 0);
  for (const std::string& t : items_)
    SendMessage(hwnd, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(t.c_str()));
  // An index of -1 clears the selection in the window, so it needs no case of its own.
  SendMessage(hwnd, CB_SETCURSEL, WPARAM(itemIndex_), 0);
}

void TComboBox::DestroyWindowHandle() {
  // The edit gets its own procedure back while it still exists; after the base call edit_ would be
  // a stale handle.
  restoreEdit();
  TWinControl::DestroyWindowHandle();
}

void TComboBox::RecreateWnd() {
  restoreEdit();
  TWinControl::RecreateWnd();
}

// --- the inner edit of style 0 ----------------------------------------------------------------

void TComboBox::subclassEdit() {
  COMBOBOXINFO info{};
  // If the combo box information gives no edit, the first child window is used instead.
  edit_ = GetComboBoxInfo(hwnd, &info) && info.hwndItem ? info.hwndItem : GetWindow(hwnd, GW_CHILD);
  if (!edit_) return;
  editProc_ = reinterpret_cast<WNDPROC>(GetWindowLongPtr(edit_, GWLP_WNDPROC));
  // The object pointer goes in before the procedure is replaced, because EditProc looks it up on
  // the first message it receives.
  SetWindowLongPtr(edit_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  SetWindowLongPtr(edit_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&TComboBox::EditProc));
}

void TComboBox::restoreEdit() {
  // The edit may already have been destroyed along with its parent, so the handle is checked
  // before it is written to; the fields are cleared either way.
  if (edit_ && IsWindow(edit_)) {
    SetWindowLongPtr(edit_, GWLP_USERDATA, 0);
    SetWindowLongPtr(edit_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(editProc_));
  }
  edit_ = nullptr;
  editProc_ = nullptr;
}

TWinControl* TComboBox::FindControl(HWND h) {
  // Lets a lookup by the inner edit's handle find this control. The test for null matters because
  // edit_ is null in styles 1 and 2.
  if (h && h == edit_) return this;
  return TWinControl::FindControl(h);
}

LRESULT TComboBox::EditProc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto* combo = reinterpret_cast<TComboBox*>(GetWindowLongPtr(h, GWLP_USERDATA));
  if (!combo || combo->edit_ != h) return DefWindowProc(h, msg, wParam, lParam);
  return combo->editMessage(msg, wParam, lParam);
}

// The combo box's own handlers run with the edit standing in as the control's window, so that
// focus, keys and the mouse behave as on any other control.
LRESULT TComboBox::editMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  // Local copies, so that the edit and its procedure stay at hand even if a handler clears the
  // fields.
  HWND edit = edit_;
  WNDPROC proc = editProc_;
  auto own = [&] { return CallWindowProc(proc, edit, msg, wParam, lParam); };
  switch (msg) {
    case WM_SETFOCUS:
      SendMessage(edit, EM_SETSEL, 0, -1);
      SendMessage(edit, EM_SCROLLCARET, 0, 0);
      if (focused) return own();  // the combo box handed its focus to its edit
      break;
    case WM_KILLFOCUS:
      SendMessage(edit, EM_SETSEL, 0, 0);
      SendMessage(edit, EM_SCROLLCARET, 0, 0);
      // wParam is the window receiving the focus. Moving from the edit to its own combo box does
      // not count as leaving the control.
      if (HandleFrom<HWND>(wParam) == hwnd) return own();
      break;
    case WM_CHAR:
      if (wParam == VK_TAB || wParam == VK_RETURN || wParam == VK_ESCAPE) return 0;
      return own();
    case WM_KEYDOWN:
    case WM_KEYUP:
      // The notify target sees the key first, and a nonzero answer consumes it.
      if (TWinControl* t = notifyTarget.get())
        if (t->ChildNotify(this, int(msg), int(wParam), 0)) return 0;
      break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_MOUSEMOVE:
    case WM_SETCURSOR:
    case WM_CONTEXTMENU:
      break;
    default:
      return own();
  }
  HWND combo = hwnd;
  WNDPROC comboProc = defaultProc;
  // From here until the restore below, base handlers that use hwnd or defaultProc act on the edit.
  hwnd = edit;
  defaultProc = proc;
  uint64_t serial = this->serial();
  LRESULT r = 0;
  switch (msg) {
    case WM_SETFOCUS: r = WMSetFocus(wParam, lParam); break;
    case WM_KILLFOCUS: r = WMKillFocus(wParam, lParam); break;
    case WM_KEYDOWN: r = WMKeyDown(wParam, lParam); break;
    case WM_KEYUP: r = WMKeyUp(wParam, lParam); break;
    case WM_LBUTTONDOWN: r = WMButtonDown(msg, wParam, lParam); break;
    case WM_LBUTTONUP: r = WMButtonUp(msg, wParam, lParam); break;
    case WM_MOUSEMOVE: r = WMMouseMove(wParam, lParam); break;
    case WM_SETCURSOR: r = WMSetCursor(wParam, lParam); break;
    case WM_CONTEXTMENU: r = WMContextMenu(wParam, lParam); break;
  }
  // The old values go back if the control is alive and hwnd is still the edit. If a handler has
  // put another window there, the saved handle must not overwrite it.
  if (IsAlive(this, serial) && hwnd == edit) {
    hwnd = combo;
    defaultProc = comboProc;
  }
  return r;
}

// --- list and selection ----------------------------------------------------------------------

void TComboBox::sortItems() {
  std::stable_sort(items_.begin(), items_.end(), [](const std::string& a, const std::string& b) {
    return CompareTextNoCase(a.c_str(), b.c_str()) < 0;
  });
}

void TComboBox::SetItems(std::vector<std::string> texts) {
  items_ = std::move(texts);
  if (sorted) sortItems();
  // Keeps the index inside the new list without firing a change: index 4 with three items becomes
  // 2, and an empty list gives -1.
  itemIndex_ = std::min(itemIndex_, int32_t(items_.size()) - 1);
  fill();
}

bool TComboBox::fireChange() {
  uint64_t serial = this->serial();
  changeHook.run(this);
  if (!IsAlive(this, serial)) return false;
  EventCall(onChange, this).run();
  return IsAlive(this, serial);
}

void TComboBox::SetItemIndex(int32_t i) {
  if (i < 0) i = -1;  // nothing selected, never an index past the list
  // With the index already normalised, -1 passes the range test and clears the selection, while
  // repeating the current index ends here without an event.
  if (i >= int32_t(items_.size()) || i == itemIndex_) return;
  itemIndex_ = i;
  if (hwnd) SendMessage(hwnd, CB_SETCURSEL, WPARAM(i), 0);
  fireChange();
}

void TComboBox::SetText(const std::string& text) {
  TWinControl::SetText(text);
  // Takes the first matching item, ignoring case if the list is sorted and comparing exactly
  // otherwise. With no match, found stays -1 and the selection is cleared.
  int32_t found = -1;
  for (size_t i = 0; i < items_.size() && found < 0; ++i) {
    bool same = sorted ? CompareTextNoCase(items_[i].c_str(), text.c_str()) == 0
                       : std::strcmp(items_[i].c_str(), text.c_str()) == 0;
    if (same) found = int32_t(i);
  }
  SetItemIndex(found);
}

void TComboBox::dropDown() {
  // Shows between 1 and dropDownCount rows: 20 items with a count of 8 give 8, and an empty list
  // still gives 1.
  int32_t n = std::max<int32_t>(1, std::min<int32_t>(int32_t(items_.size()), dropDownCount));
  SendMessage(hwnd, CB_SETMINVISIBLE, WPARAM(n), 0);
  // Index -1 asks for the height of the selection field, 0 for that of a list row. With a field of
  // 20, rows of 16 and n = 3, the height requested is 20 + 16 * 4 = 84.
  int32_t field = int32_t(SendMessage(hwnd, CB_GETITEMHEIGHT, WPARAM(-1), 0));
  int32_t row = int32_t(SendMessage(hwnd, CB_GETITEMHEIGHT, 0, 0));
  RequestBounds(left, top, width, field + row * (n + 1));
}

LRESULT TComboBox::CNCommand(WPARAM wParam, LPARAM lParam) {
  switch (HIWORD(wParam)) {
    case CBN_SELCHANGE: {
      int32_t sel = int32_t(SendMessage(hwnd, CB_GETCURSEL, 0, 0));
      if (sel != itemIndex_) {
        // Stored before the event, so handlers already see the new index.
        itemIndex_ = sel;
        fireChange();
      }
      return 0;
    }
    case CBN_DROPDOWN:
      dropDown();
      return 0;
  }
  return TWinControl::CNCommand(wParam, lParam);
}

LRESULT TComboBox::WMKeyDown(WPARAM wParam, LPARAM lParam) {
  bool closedList = style == 2 && !droppedDown();
  // These flags hold just for the base handler's run; with the list open, or in another style, the
  // resting ones stay.
  if (closedList) tabKeyFlags = 56;  // Up and Down move the selection
  uint64_t serial = this->serial();
  LRESULT r = TWinControl::WMKeyDown(wParam, lParam);
  if (IsAlive(this, serial)) tabKeyFlags = restingTabFlags();
  return r;
}

// --- xBase properties ----------------------------------------------------------------------

uint16_t TComboBox::itemsGetter() {
  Item array = newArray(uint32_t(items_.size()));
  Item* held = NewHolder(&array);
  // Array elements count from 1, the vector from 0.
  for (size_t i = 0; i < items_.size(); ++i)
    arraySetText(*held, uint32_t(i + 1), items_[i].data(), uint32_t(items_[i].size()));
  ReturnItem(*held);
  ReleaseHolder(held);
  return 0;
}

uint16_t TComboBox::itemsSetter() {
  Item value = *ParamItem(1);
  if (!isArray(value)) return RaiseGuiError(GUI_ERROR_ARGUMENT);
  // The texts are collected and checked first, so one element that is not a string raises the
  // error and leaves the current list untouched.
  std::vector<std::string> texts;
  for (uint32_t i = 1; i <= arrayLength(value); ++i) {
    const Item& e = *arrayElement(value, i);
    if (!isString(e)) return RaiseGuiError(GUI_ERROR_ARGUMENT);
    texts.emplace_back(CharacterBytes(e));
  }
  Item* held = NewHolder(&value);
  SetItems(std::move(texts));
  ReturnItem(*held);
  ReleaseHolder(held);
  return 0;
}

void TComboBox::setSorted(bool v) {
  if (v == sorted) return;
  sorted = v;
  // Turning sorting off keeps the present order, since the original one is not stored.
  if (!v) return;
  sortItems();
  fill();
}

void TComboBox::setStyle(int32_t v) {
  // Anything outside 0 to 2 becomes 2. The resting tab flags depend on the style, so they are
  // worked out after it is set.
  style = uint8_t(v >= 0 && v <= 2 ? v : 2);
  tabKeyFlags = restingTabFlags();
  RecreateWnd();
}

void TComboBox::setDropDownCount(int32_t v) {
  if (v > 0) dropDownCount = v;
}

bool TComboBox::droppedDown() {
  return hwnd && SendMessage(hwnd, CB_GETDROPPEDSTATE, 0, 0) > 0;
}

void TComboBox::setDroppedDown(bool v) {
  if (hwnd) SendMessage(hwnd, CB_SHOWDROPDOWN, v ? TRUE : FALSE, 0);
}

void TComboBox::setReadOnly(bool v) {
  readOnly = v;
  nonFocusable = v;
}

void TComboBox::RegisterMethods(uint16_t cls) {
  TWinControl::RegisterMethods(cls);
  NumberProperty<&TComboBox::dropDownCount, &TComboBox::setDropDownCount>(cls, "DropDownCount");
  LogicalProperty<&TComboBox::droppedDown, &TComboBox::setDroppedDown>(cls, "DroppedDown");
  // ItemIndex counts from 1 for programs: an internal 2 reads as 3, and 0 means nothing is
  // selected.
  NumberProperty<&TComboBox::itemIndexValue, &TComboBox::setItemIndexValue>(cls, "ItemIndex");
  AddNativeProperty(cls, "Items", &detail::methodCall<&TComboBox::itemsGetter>,
                    &detail::methodCall<&TComboBox::itemsSetter>);
  EventProperty<&TComboBox::onChange>(cls, "OnChange");
  LogicalProperty<&TComboBox::readOnly, &TComboBox::setReadOnly>(cls, "ReadOnly");
  LogicalProperty<&TComboBox::sorted, &TComboBox::setSorted>(cls, "Sorted");
  NumberProperty<&TComboBox::styleValue, &TComboBox::setStyle>(cls, "Style");
}

TARN_MODULE(gui_combobox) = {{}, TARN_NATIVE("TCOMBOBOX", ClassFunction<TComboBox>)};

}  // namespace tarn::gui
