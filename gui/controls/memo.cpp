/*
 * Wraps the Windows multiline edit control and keeps its text as a vector of lines. While a window
 * exists the user edits the text there, and ReadLines copies it back into lines_ on loss of focus,
 * before saving and before the window is recreated. In the other direction, CreateWnd fills a new
 * window from lines_, and SetLines and SetText update both sides. Calls that may run event
 * handlers are followed by a serial check before the memo is used again.
 */
#include "gui/controls/memo.h"

#include <algorithm>

#include "gui/core/form.h"
#include "image/module.h"
#include "lib/datenum/characters.h"
#include "lib/os/file.h"
#include "platform/controls/controls.h"
#include "platform/win.h"
#include "platform/win/imagefile.h"
#include "vm/array.h"
#include "vm/native.h"

namespace tarn::gui {

using namespace win;

namespace {

// 64 << 20 is 67,108,864 bytes, the size limit passed when a file is loaded.
constexpr size_t kMaxMemoFile = size_t(64) << 20;

void memoWheel(TBaseControl* sender, void*, int up, int notches) {
  static_cast<TMemo*>(sender)->Wheel(up != 0, notches);
}

}  // namespace

// Only the pair CR LF separates lines; a lone LF stays inside its line. A break at the end yields
// a last empty line, so "a\r\nb\r\n" gives "a", "b" and "", which joined turns back into the same
// text. Empty text gives no lines at all.
std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> out;
  if (text.empty()) return out;
  size_t start = 0;
  for (;;) {
    size_t at = text.find("\r\n", start);
    if (at == std::string::npos) {
      out.push_back(text.substr(start));
      return out;
    }
    out.push_back(text.substr(start, at - start));
    start = at + 2;
  }
}

TMemo::TMemo() {
  className = "TMemo";
  width = 185;
  height = 89;
  faceMode = true;
  tabStop = true;
  color = -6;
  parentColor = false;
  cursorId = -4;
  // The hook receives the sender, so no context pointer is needed.
  wheelHook = Hook{&memoWheel, nullptr};
}

void TMemo::Create(TOwnedObject* owner) {
  TWinControl::Create(owner);
  // The constructor sets tabStop directly, before there is a form to tell, so the form is told
  // here.
  if (tabStop && form) form->TabStopChanged(this);
}

void TMemo::Destroy() {
  onChange.clear();
  TWinControl::Destroy();
}

void TMemo::CreateParams(CreateParamsData* p) {
  TWinControl::CreateParams(p);
  p->systemClassName = "Edit";
  p->caption = joined();
  p->style |= ES_MULTILINE | ES_AUTOVSCROLL;
  if (alignment == 1) p->style |= ES_RIGHT;
  else if (alignment == 2) p->style |= ES_CENTER;
  // The value is a pair of bits: 1 is horizontal, 2 is vertical and 3 gives both bars.
  if (scrollBars & 1) p->style |= WS_HSCROLL;
  if (scrollBars & 2) p->style |= WS_VSCROLL;
  if (borderStyle == 1) {
    if (faceMode) p->exStyle |= WS_EX_CLIENTEDGE;
    else p->style |= WS_BORDER;
  }
}

// Runs for every new window, including one made by RecreateWnd, so settings that live only in the
// edit control are applied again from the fields.
bool TMemo::CreateWnd() {
  if (!TWinControl::CreateWnd()) return false;
  // A limit of 0 lifts the edit control's default text limit to its maximum.
  SendMessage(hwnd, EM_LIMITTEXT, 0, 0);
  SendMessage(hwnd, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN,
              MAKELPARAM(leftMargin, rightMargin));
  if (readOnly) SendMessage(hwnd, EM_SETREADONLY, TRUE, 0);
  std::string text = joined();
  SetWindowText(hwnd, text.c_str());
  return true;
}

std::string TMemo::joined() const {
  std::string text;
  for (size_t i = 0; i < lines_.size(); ++i) {
    // Breaks go between lines only, so two lines "a" and "b" give "a\r\nb" with nothing after the
    // last.
    if (i) text += "\r\n";
    text += lines_[i];
  }
  return text;
}

void TMemo::SetLines(std::vector<std::string> lines) {
  lines_ = std::move(lines);
  // Calls the base version, because this class's SetText would replace lines_ with a single
  // element.
  TWinControl::SetText(joined());
}

void TMemo::SetText(const std::string& text) {
  lines_.clear();
  // The text is stored whole, even with breaks in it: "a\r\nb" is one element here and becomes two
  // when ReadLines next runs.
  if (!text.empty()) lines_.push_back(text);
  TWinControl::SetText(text);
}

void TMemo::ReadLines() { lines_ = SplitLines(caption()); }

void TMemo::LoadFromFile(const std::string& file) {
  // Creating the window may lead to this memo being freed, so it is checked before the load goes
  // on.
  uint64_t serial = this->serial();
  HandleNeeded();
  if (!IsAlive(this, serial)) return;
  // Paints what is pending on the form before the file is read.
  if (form && form->hwnd) UpdateWindow(form->hwnd);
  std::vector<uint8_t> bytes;
  std::string text;
  // When the read fails, text stays empty and the memo is cleared.
  if (ReadWholeFile(file.c_str(), kMaxMemoFile, &bytes)) text.assign(bytes.begin(), bytes.end());
  SetLines(SplitLines(text));  // a file is read as its lines
}

bool TMemo::SaveToFile(const std::string& file) {
  // With a window, the latest edits are there and must be fetched; without one, lines_ already
  // holds the text.
  if (hwnd) ReadLines();
  FileHandle h = ::tarn::CreateFile(file.c_str(), 0);
  if (h == kNoFile) return false;
  std::string text = joined();
  // A short write counts as failure, since the number of bytes written must equal the text's
  // length.
  bool ok = WriteFile32(h, text.data(), uint32_t(text.size())) == int64_t(text.size());
  // CloseFile comes first in the expression so that the file is closed even when the write failed;
  // a failed close also makes the result false.
  return CloseFile(h) && ok;
}

void TMemo::Wheel(bool up, int notches) {
  if (!enabled || !hwnd) return;
  if (notches > 2) {
    SendMessage(hwnd, EM_SCROLL, up ? SB_PAGEUP : SB_PAGEDOWN, 0);
    return;
  }
  // One notch scrolls one line, two notches scroll three lines, and three or more were handled
  // above as one page.
  int times = notches == 2 ? 3 : 1;
  for (int i = 0; i < times; ++i) SendMessage(hwnd, EM_SCROLL, up ? SB_LINEUP : SB_LINEDOWN, 0);
}

LRESULT TMemo::CNCommand(WPARAM wParam, LPARAM lParam) {
  // The high word of wParam is the notification code. The internal hook runs before the OnChange
  // event, and the event is skipped if the hook freed the memo.
  if (HIWORD(wParam) == EN_CHANGE) {
    uint64_t serial = this->serial();
    changeHook.run(this);
    if (IsAlive(this, serial)) EventCall(onChange, this).run();
    return 0;
  }
  return TWinControl::CNCommand(wParam, lParam);
}

LRESULT TMemo::WMChar(WPARAM wParam, LPARAM lParam) {
  // A tab character is dropped, so typing cannot insert one.
  if (wParam == VK_TAB) return 0;
  uint64_t serial = this->serial();
  // The character goes to the handler by reference. A handler that leaves 65 there inserts "A",
  // one that stores 66 inserts "B" instead, and one that stores 0 suppresses the character.
  RefArg key(intItem(int32_t(wParam)));
  EventCall(onKeyDown, this).ref(key).run();
  if (!IsAlive(this, serial)) return 0;
  int32_t k = key.number();
  if (k == 0) return 0;
  return DefaultHandler(WM_CHAR, WPARAM(k), lParam);
}

LRESULT TMemo::WMKillFocus(WPARAM wParam, LPARAM lParam) {
  uint64_t serial = this->serial();
  LRESULT r = TWinControl::WMKillFocus(wParam, lParam);
  // The base call may have freed the memo, returned the focus to it or removed its window, so all
  // three are checked before the text is read.
  if (IsAlive(this, serial) && !focused && hwnd) ReadLines();
  return r;
}

LRESULT TMemo::WMEraseBkgnd(WPARAM wParam, LPARAM lParam) {
  if (wParam != WPARAM(lParam) || !wParam) return 1;
  RECT client{};
  ::tarn::win::GetClientRect(hwnd, &client);
  FillRect(reinterpret_cast<HDC>(wParam), &client, brushHandle());
  return 1;
}

// --- xBase properties ----------------------------------------------------------------------

uint16_t TMemo::linesGetter() {
  Item array = newArray(uint32_t(lines_.size()));
  Item* held = NewHolder(&array);
  for (size_t i = 0; i < lines_.size(); ++i)
    arraySetText(*held, uint32_t(i + 1), lines_[i].data(), uint32_t(lines_[i].size()));
  ReturnItem(*held);
  ReleaseHolder(held);
  return 0;
}

uint16_t TMemo::linesSetter() {
  Item value = *ParamItem(1);
  if (!isArray(value)) return RaiseGuiError(GUI_ERROR_ARGUMENT);
  // The lines are checked into a local vector, so an element that is not character raises the
  // error before the memo changes.
  std::vector<std::string> lines;
  for (uint32_t i = 1; i <= arrayLength(value); ++i) {
    const Item& e = *arrayElement(value, i);
    if (!isString(e)) return RaiseGuiError(GUI_ERROR_ARGUMENT);
    lines.emplace_back(CharacterBytes(e));
  }
  // Holds the assigned array across SetLines, because it is returned as the result afterwards.
  Item* held = NewHolder(&value);
  SetLines(std::move(lines));
  ReturnItem(*held);
  ReleaseHolder(held);
  return 0;
}

uint16_t TMemo::loadMethod() {
  if (isString(*ParamItem(1))) LoadFromFile(std::string(ParamText(1), ParamTextLength(1)));
  return 0;
}

uint16_t TMemo::saveMethod() {
  // The type is tested first, so an argument that is not character yields false without touching a
  // file.
  bool ok = isString(*ParamItem(1)) && SaveToFile(std::string(ParamText(1), ParamTextLength(1)));
  ReturnLogical(ok);
  return 0;
}

int32_t TMemo::selStart() {
  if (!hwnd) return 0;
  DWORD start = 0, end = 0;
  SendMessage(hwnd, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  return int32_t(start);
}

void TMemo::setSelStart(int32_t v) {
  // Equal start and end place the caret there with nothing selected. Positions count from 0.
  if (hwnd) SendMessage(hwnd, EM_SETSEL, WPARAM(v), LPARAM(v));
}

int32_t TMemo::selLength() {
  if (!hwnd) return 0;
  DWORD start = 0, end = 0;
  SendMessage(hwnd, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  return int32_t(end - start);
}

void TMemo::setSelLength(int32_t v) {
  if (!hwnd) return;
  int32_t start = selStart();
  // With the selection starting at 5, a length of 3 selects positions 5 up to 8. A negative length
  // passes -1 as the end.
  SendMessage(hwnd, EM_SETSEL, WPARAM(start), LPARAM(v < 0 ? -1 : start + v));
  // Setting a selection does not scroll by itself, so the caret is brought into view separately.
  SendMessage(hwnd, EM_SCROLLCARET, 0, 0);
}

void TMemo::setAlignment(int32_t v) {
  alignment = uint8_t(v);
  // The new window is filled from lines_, so edits not yet read back would be lost without this
  // step. The border and scroll bar setters do the same.
  if (hwnd) ReadLines();
  RecreateWnd();
}

void TMemo::setBorderStyle(int32_t v) {
  borderStyle = uint8_t(v);
  if (hwnd) ReadLines();
  RecreateWnd();
}

void TMemo::setScrollBars(int32_t v) {
  // A value outside 0 to 3 means no scroll bars: 5 is stored as 0.
  scrollBars = uint8_t(v >= 0 && v <= 3 ? v : 0);
  if (hwnd) ReadLines();
  RecreateWnd();
}

void TMemo::setMargin(int32_t l, int32_t r) {
  leftMargin = l;
  rightMargin = r;
  // The left margin goes in the low word and the right one in the high word; without a window,
  // CreateWnd sends the stored values later.
  if (hwnd) SendMessage(hwnd, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELPARAM(l, r));
}

void TMemo::setReadOnly(bool v) {
  readOnly = v;
  // A read-only memo is also marked as unable to take the focus, and making it writable clears
  // both flags.
  nonFocusable = v;
  if (hwnd) SendMessage(hwnd, EM_SETREADONLY, v ? TRUE : FALSE, 0);
}

void TMemo::RegisterMethods(uint16_t cls) {
  TWinControl::RegisterMethods(cls);
  NumberProperty<&TMemo::alignmentValue, &TMemo::setAlignment>(cls, "Alignment");
  NumberProperty<&TMemo::borderStyleValue, &TMemo::setBorderStyle>(cls, "BorderStyle");
  NumberProperty<&TMemo::leftMargin, &TMemo::setLeftMargin>(cls, "LeftMargin");
  AddNativeProperty(cls, "Lines", &detail::methodCall<&TMemo::linesGetter>,
                    &detail::methodCall<&TMemo::linesSetter>);
  Method<&TMemo::loadMethod>(cls, "LoadFromFile");
  EventProperty<&TMemo::onChange>(cls, "OnChange");
  LogicalProperty<&TMemo::readOnly, &TMemo::setReadOnly>(cls, "ReadOnly");
  NumberProperty<&TMemo::rightMargin, &TMemo::setRightMargin>(cls, "RightMargin");
  Method<&TMemo::saveMethod>(cls, "SaveToFile");
  NumberProperty<&TMemo::scrollBarsValue, &TMemo::setScrollBars>(cls, "ScrollBars");
  NumberProperty<&TMemo::selLength, &TMemo::setSelLength>(cls, "SelLength");
  NumberProperty<&TMemo::selStart, &TMemo::setSelStart>(cls, "SelStart");
}

TARN_MODULE(gui_memo) = {{}, TARN_NATIVE("TMEMO", ClassFunction<TMemo>)};

}  // namespace tarn::gui
