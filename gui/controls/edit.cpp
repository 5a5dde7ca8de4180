/*
 * Edits a typed value in a system edit window while a mask engine decides what the text may
 * become. An editing step follows one path: takeWindow copies the window's text and selection into
 * the engine, the engine changes them, show writes the result back, and changed reports it.
 * Skipping the first step would apply the edit to an outdated caret or selection. Because the
 * engine holds the text, the window can be destroyed and made again without losing it. Event
 * handlers may destroy the control, so methods that go on after one compare the serial first.
 */
#include "gui/controls/edit.h"

#include <algorithm>

#include "gui/controls/textmeasure.h"
#include "gui/core/form.h"
#include "image/module.h"
#include "lib/datenum/characters.h"
#include "platform/controls/controls.h"
#include "platform/win.h"
#include "vm/native.h"

namespace tarn::gui {

using namespace win;

namespace {

// The character codes that WM_CHAR carries for Ctrl+C, Ctrl+V and Ctrl+X, the 3rd, 22nd and 24th
// letters.
constexpr WPARAM kCtrlC = 3, kCtrlV = 22, kCtrlX = 24;

bool maskValueOf(const Item& value, MaskValue& out) {
  if (isString(value)) out = MaskValue::character(CharacterBytes(value));  // M counts as C
  else if (isDate(value)) out = MaskValue::date(value.v.i);
  else if (isLogical(value)) out = MaskValue::logical(value.v.i != 0);
  else if (isNumeric(value)) out = MaskValue::number(value);
  else return false;
  return true;
}

std::string clipboardText(HWND owner) {
  std::string text;
  if (!OpenClipboard(owner)) return text;
  if (HANDLE data = GetClipboardData(CF_TEXT))
    if (auto* chars = static_cast<const char*>(GlobalLock(data))) {
      // GlobalSize bounds the scan, since the block can be larger than its text and its end must
      // not be passed while looking for the null.
      text.assign(chars, strnlen(chars, GlobalSize(data)));
      GlobalUnlock(data);
    }
  CloseClipboard();
  return text;
}

void setClipboardText(HWND owner, const std::string& text) {
  if (!OpenClipboard(owner)) return;
  EmptyClipboard();
  // One extra byte holds the terminating null that CF_TEXT requires.
  if (HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1)) {
    auto* chars = static_cast<char*>(GlobalLock(block));
    std::copy(text.begin(), text.end(), chars);
    chars[text.size()] = 0;
    GlobalUnlock(block);
    // After a successful call the system owns the block, so it is not freed here.
    SetClipboardData(CF_TEXT, block);
  }
  CloseClipboard();
}

}  // namespace

TEdit::TEdit() {
  className = "TEdit";
  width = 120;
  tabKeyFlags = 38;
  tabStop = true;
  faceMode = true;
  color = -6;
  parentColor = false;
  cursorId = -4;
  // The font must be measured before the height is set: a font 16 high gives a textHeight_ of 18
  // and a height of 24.
  measure();
  height = textHeight_ + 6;
}

void TEdit::Destroy() {
  onChange.clear();
  TWinControl::Destroy();
}

void TEdit::CreateParams(CreateParamsData* p) {
  TWinControl::CreateParams(p);
  p->systemClassName = "Edit";
  p->style |= ES_AUTOHSCROLL | ES_AUTOVSCROLL;
  if (alignment == 1) p->style |= ES_RIGHT;
  else if (alignment == 2) p->style |= ES_CENTER;
  // The two kinds of border differ in thickness, and SetBounds allows 6 or 4 pixels to match.
  if (borderStyle == 1) {
    if (faceMode) p->exStyle |= WS_EX_CLIENTEDGE;
    else p->style |= WS_BORDER;
  }
}

bool TEdit::CreateWnd() {
  if (!TWinControl::CreateWnd()) return false;
  // A new window knows none of the object's settings, so the password character, margins, text and
  // selection are sent again each time one is made.
  SendMessage(hwnd, EM_SETPASSWORDCHAR, WPARAM(uint8_t(passwordChar)), 0);
  SendMessage(hwnd, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN,
              MAKELPARAM(leftMargin, rightMargin));
  show();
  mask_.readBack();
  return true;
}

void TEdit::show() {
  if (!hwnd) return;
  SetWindowText(hwnd, mask_.text().c_str());
  SendMessage(hwnd, EM_SETSEL, WPARAM(mask_.selStart()), LPARAM(mask_.selEnd()));
}

void TEdit::takeWindow() {
  if (!hwnd) return;
  int n = GetWindowTextLength(hwnd);
  // Leaves room for the null that GetWindowText writes; the string is then cut to the number of
  // characters really copied.
  std::string text(size_t(n) + 1, '\0');
  text.resize(size_t(GetWindowText(hwnd, text.data(), n + 1)));
  DWORD start = 0, end = 0;
  SendMessage(hwnd, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  mask_.sync(text, int(start), int(end));
}

bool TEdit::changed() {
  uint64_t serial = this->serial();
  // The value is brought up to date first, so the notify target, the hook and OnChange read the
  // new one. Each of the three may destroy the control, hence the test after each.
  if (hwnd) mask_.readBack();
  if (TWinControl* t = notifyTarget.get()) t->ChildNotify(this, 12, 0, 0);
  if (!IsAlive(this, serial)) return false;
  changeHook.run(this);
  if (!IsAlive(this, serial)) return false;
  EventCall(onChange, this).run();
  return IsAlive(this, serial);
}

bool TEdit::SetValue(const Item& value) {
  MaskValue v;
  if (!maskValueOf(value, v)) return false;
  mask_.setValue(std::move(v));
  // Setting a value while the edit has the focus puts the engine back into its focused state;
  // passing false keeps autoSelect out of it.
  if (focused) mask_.focus(false);
  show();
  bool showing = form && (form->modalState & MODAL_SHOWING);
  // No change is reported while the form carries MODAL_SHOWING. If changed returns false the edit
  // is gone, so mask_ must not be touched, yet the value was accepted and the answer is still
  // true.
  if (!showing && !changed()) return true;
  mask_.readBack();
  return true;
}

bool TEdit::input(int key) {
  takeWindow();
  bool edited = key == VK_DELETE ? mask_.del() : mask_.type(uint8_t(key));
  show();
  // True also covers a key the mask refused; false means that a handler destroyed the edit.
  return !edited || changed();
}

LRESULT TEdit::WMChar(WPARAM wParam, LPARAM lParam) {
  switch (wParam) {
    // Dropped here because WMKeyDown already deals with these keys, and they must not reach the
    // mask as text.
    case kCtrlC: case VK_TAB: case VK_RETURN: case kCtrlV: case kCtrlX: case VK_ESCAPE:
      return 0;
  }
  uint64_t serial = this->serial();
  // The handler gets the key by reference and can replace it: changing 97 to 65 types A instead of
  // a.
  RefArg key(intItem(int32_t(wParam)));
  EventCall(onKeyDown, this).ref(key).run();
  if (!IsAlive(this, serial)) return 0;
  int32_t k = key.number();
  if (k < 1 || k > 255) return 0;  // 0 swallows the key; other values are not characters
  input(k);
  return 0;
}

LRESULT TEdit::WMKeyDown(WPARAM wParam, LPARAM lParam) {
  uint64_t serial = this->serial();
  // The hook may destroy the control, so nothing else is read until the serial has been compared.
  keyHook.run(this, int(wParam));
  if (!IsAlive(this, serial)) return 0;
  if (GetKeyState(VK_CONTROL) < 0) {
    switch (wParam) {
      case 'C': case 'c': return SendMessage(hwnd, WM_COPY, 0, 0);
      case 'V': case 'v': return SendMessage(hwnd, WM_PASTE, 0, 0);
      case 'X': case 'x': return SendMessage(hwnd, WM_CUT, 0, 0);
    }
  }
  // Delete produces no WM_CHAR, so OnKeyDown is raised for it here. The deletion goes ahead if the
  // handler leaves the key as it was.
  if (wParam == VK_DELETE) {
    RefArg key(intItem(VK_DELETE));
    EventCall(onKeyDown, this).ref(key).run();
    if (!IsAlive(this, serial)) return 0;
    if (key.number() == VK_DELETE) input(VK_DELETE);
    return 0;
  }
  bool navigation = wParam == VK_ESCAPE || wParam == VK_TAB || wParam == VK_LEFT ||
                    wParam == VK_RIGHT || wParam == VK_UP || wParam == VK_DOWN ||
                    wParam == VK_HOME || wParam == VK_END || wParam == VK_PRIOR ||
                    wParam == VK_NEXT || wParam == VK_RETURN ||
                    (wParam >= VK_F1 && wParam <= VK_F1 + 23);
  if (navigation) {
    // Enter may lead to code that reads the value, so the typed text is read back before the base
    // handler runs.
    if (wParam == VK_RETURN) {
      takeWindow();
      mask_.readBack();
    }
    return TWinControl::WMKeyDown(wParam, lParam);
  }
  // Keys not handled above are offered to the form's menu before the system edit gets them.
  if (form && form->MenuShortcut(int(wParam))) return 0;
  return DefaultHandler(WM_KEYDOWN, wParam, lParam);
}

LRESULT TEdit::Perform(UINT msg, WPARAM wParam, LPARAM lParam) {
  if (!hwnd) return TWinControl::Perform(msg, wParam, lParam);
  switch (msg) {
    // Handling paste and cut here keeps the system edit from changing the text behind the mask's
    // back.
    case WM_PASTE: {
      // through the mask, one character at a time
      if (readOnly) return 0;
      takeWindow();
      bool edited = mask_.paste(clipboardText(hwnd));
      show();
      if (edited) changed();
      return 0;
    }
    case WM_CUT: {
      if (readOnly) return 0;
      takeWindow();
      std::string removed;
      bool edited = mask_.cut(&removed);
      // The clipboard keeps its contents when nothing was removed.
      if (!removed.empty()) setClipboardText(hwnd, removed);
      show();
      if (edited) changed();
      return 0;
    }
  }
  return TWinControl::Perform(msg, wParam, lParam);
}

bool TEdit::CanLeave() {
  takeWindow();
  bool valid = mask_.validate();
  // While the form is escaping, invalid text does not hold the focus; this path leaves the window
  // as it is.
  if (!valid && form && form->escaping) return true;
  show();
  return valid;
}

void TEdit::BeforeNavigate() {
  takeWindow();
  mask_.readBack();
}

LRESULT TEdit::WMKillFocus(WPARAM wParam, LPARAM lParam) {
  // Read back before the base handler, which may run code that looks at the value.
  takeWindow();
  mask_.readBack();
  uint64_t serial = this->serial();
  LRESULT r = TWinControl::WMKillFocus(wParam, lParam);
  // If the control still counts as focused, it never really left, and blurring the mask would be
  // wrong.
  if (!IsAlive(this, serial) || focused) return r;
  mask_.blur();
  show();
  return r;
}

LRESULT TEdit::WMSetFocus(WPARAM wParam, LPARAM lParam) {
  uint64_t serial = this->serial();
  LRESULT r = TWinControl::WMSetFocus(wParam, lParam);
  // The base handler may end without the focus or the window, and the engine enters its focused
  // state only when both are there.
  if (!IsAlive(this, serial) || !focused || !hwnd) return r;
  takeWindow();
  mask_.focus(autoSelect);
  show();
  if (autoSelect) SendMessage(hwnd, EM_SCROLLCARET, 0, 0);
  return r;
}

LRESULT TEdit::WMButtonDown(UINT msg, WPARAM wParam, LPARAM lParam) {
  bool before = focused;
  uint64_t serial = this->serial();
  LRESULT r = TWinControl::WMButtonDown(msg, wParam, lParam);
  // A click places the caret and so undoes the selection made on gaining focus. It is made again
  // for the click that brought the focus; later clicks place the caret as usual.
  if (IsAlive(this, serial) && !before && focused && autoSelect && hwnd) {
    SendMessage(hwnd, EM_SETSEL, 0, -1);
    SendMessage(hwnd, EM_SCROLLCARET, 0, 0);
  }
  return r;
}

void TEdit::measure() {
  HDC dc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(dc, ControlFontOf(this));
  TEXTMETRIC tm{};
  GetTextMetrics(dc, &tm);
  // The font is deselected before the DC is released, as the DC must not go back holding it.
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  textHeight_ = tm.tmHeight + 2;
}

void TEdit::SetBounds(int l, int t, int w, int h) {
  if (autoSize) {
    // Under autoSize the requested height is ignored. With a textHeight_ of 18 the result is 17
    // without a border, 24 with the client edge and 22 with the plain border.
    int extra = borderStyle != 1 ? -1 : faceMode ? 6 : 4;
    h = textHeight_ + extra;
  }
  TWinControl::SetBounds(l, t, w, h);
}

void TEdit::FontChanged() {
  TWinControl::FontChanged();
  // textHeight_ has to be fresh before SetBounds, which computes the height from it; the height
  // passed along is replaced.
  measure();
  if (autoSize) SetBounds(left, top, width, height);
}

// --- xBase properties ----------------------------------------------------------------------

uint16_t TEdit::captionGetter() {
  // Picks up typing that has not been read back yet, so the value returned matches what the window
  // shows.
  takeWindow();
  if (hwnd) mask_.readBack();
  const MaskValue& v = mask_.value();
  if (v.type == 'C') ReturnText(v.chars.data(), uint32_t(v.chars.size()));
  else ReturnItem(v.scalar);
  return 0;
}

uint16_t TEdit::captionSetter() {
  Item value = *ParamItem(1);
  if (!SetValue(value)) return RaiseGuiError(GUI_ERROR_ARGUMENT);
  ReturnItem(value);
  return 0;
}

uint16_t TEdit::pictureGetter() {
  ReturnText(mask_.picture().data(), uint32_t(mask_.picture().size()));
  return 0;
}

uint16_t TEdit::pictureSetter() {
  Item value = *ParamItem(1);
  // Nil removes the picture, while a value that is neither nil nor a string leaves it alone;
  // either way the value is returned.
  if (isNil(value)) mask_.setPicture("");
  else if (isString(value)) mask_.setPicture(CharacterBytes(value));
  if (focused) mask_.focus(false);
  show();
  ReturnItem(value);
  return 0;
}

uint16_t TEdit::passwordGetter() {
  ReturnText(&passwordChar, passwordChar ? 1 : 0);
  return 0;
}

uint16_t TEdit::passwordSetter() {
  Item value = *ParamItem(1);
  ReturnItem(value);
  if (!isString(value)) return 0;
  std::string_view text = CharacterBytes(value);
  // Just the first byte counts, and an empty string turns masking off.
  passwordChar = text.empty() ? 0 : text[0];
  if (hwnd) {
    SendMessage(hwnd, EM_SETPASSWORDCHAR, WPARAM(uint8_t(passwordChar)), 0);
    // Forces a repaint so that text already on display is drawn the new way.
    InvalidateRect(hwnd, nullptr, TRUE);
  }
  return 0;
}

int32_t TEdit::selStart() {
  takeWindow();
  return mask_.selStart();
}

void TEdit::setSelStart(int32_t v) {
  takeWindow();
  // Start and end are the same, so setting SelStart collapses the selection to a caret.
  mask_.select(v, v);
  if (hwnd) SendMessage(hwnd, EM_SETSEL, WPARAM(mask_.selStart()), LPARAM(mask_.selEnd()));
}

int32_t TEdit::selLength() {
  takeWindow();
  return mask_.selEnd() - mask_.selStart();
}

void TEdit::setSelLength(int32_t v) {
  takeWindow();
  // A start of 3 and a length of 4 select up to 7; a negative length passes -1 as the end instead.
  mask_.select(mask_.selStart(), v < 0 ? -1 : mask_.selStart() + v);
  if (!hwnd) return;
  SendMessage(hwnd, EM_SETSEL, WPARAM(mask_.selStart()), LPARAM(mask_.selEnd()));
  SendMessage(hwnd, EM_SCROLLCARET, 0, 0);
}

void TEdit::setAlignment(int32_t v) {
  alignment = uint8_t(v);
  // The text and selection are saved to the engine before the window goes; CreateWnd shows them
  // again in the new one.
  takeWindow();
  RecreateWnd();
}

void TEdit::setBorderStyle(int32_t v) {
  borderStyle = uint8_t(v);
  takeWindow();
  RecreateWnd();
  // The border is part of the automatic height, so the bounds are worked out again.
  if (autoSize) SetBounds(left, top, width, height);
}

void TEdit::setAutoSize(bool v) {
  autoSize = v;
  // Measures the font again and applies the height; turning autoSize off keeps the current size.
  if (v) FontChanged();
}

void TEdit::setMargin(int32_t l, int32_t r) {
  leftMargin = l;
  rightMargin = r;
  // Both margins travel in one message, so the setters for a single side pass the other's current
  // value along.
  if (hwnd) SendMessage(hwnd, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELPARAM(l, r));
}

void TEdit::setReadOnly(bool v) {
  readOnly = v;
  // The engine needs the flag too, since typed characters are applied there and not by the system
  // edit.
  mask_.setReadOnly(v);
  nonFocusable = v;
}

void TEdit::Create(TOwnedObject* owner) {
  TWinControl::Create(owner);
  if (tabStop && form) form->TabStopChanged(this);
}

void TEdit::RegisterMethods(uint16_t cls) {
  TWinControl::RegisterMethods(cls);
  NumberProperty<&TEdit::alignmentValue, &TEdit::setAlignment>(cls, "Alignment");
  LogicalProperty<&TEdit::autoSelect, &TEdit::autoSelect>(cls, "AutoSelect");
  LogicalProperty<&TEdit::autoSize, &TEdit::setAutoSize>(cls, "AutoSize");
  NumberProperty<&TEdit::borderStyleValue, &TEdit::setBorderStyle>(cls, "BorderStyle");
  AddNativeProperty(cls, "Caption", &detail::methodCall<&TEdit::captionGetter>,
                    &detail::methodCall<&TEdit::captionSetter>);
  NumberProperty<&TEdit::leftMargin, &TEdit::setLeftMargin>(cls, "LeftMargin");
  EventProperty<&TEdit::onChange>(cls, "OnChange");
  AddNativeProperty(cls, "PasswordChar", &detail::methodCall<&TEdit::passwordGetter>,
                    &detail::methodCall<&TEdit::passwordSetter>);
  AddNativeProperty(cls, "Picture", &detail::methodCall<&TEdit::pictureGetter>,
                    &detail::methodCall<&TEdit::pictureSetter>);
  LogicalProperty<&TEdit::readOnly, &TEdit::setReadOnly>(cls, "ReadOnly");
  NumberProperty<&TEdit::rightMargin, &TEdit::setRightMargin>(cls, "RightMargin");
  NumberProperty<&TEdit::selLength, &TEdit::setSelLength>(cls, "SelLength");
  NumberProperty<&TEdit::selStart, &TEdit::setSelStart>(cls, "SelStart");
}

TARN_MODULE(gui_edit) = {{}, TARN_NATIVE("TEDIT", ClassFunction<TEdit>)};

}  // namespace tarn::gui
