// Fuzzes the predefined controls with random message sequences, stale window and item
// handles included: no sanitizer report, an edit's selection stays within its text, a combo
// box's selection within its items, and a tree's count matches the items a walk reaches.
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/backend/headless/headless.h"
#include "platform/win.h"

namespace {

using namespace tarn::win;

void check(bool ok) {
  if (!ok) std::abort();
}

// Once the input runs out, byte() gives zeros, so a step that began with one byte left still
// completes without reading past the end. small() takes a byte modulo the limit, and a limit of
// zero or less gives 0 and uses no byte. word() joins two bytes and sign-extends them: FF FF reads
// as -1, and the range is -32768 to 32767.
struct Reader {
  const uint8_t* p;
  size_t n;
  uint8_t byte() {
    if (!n) return 0;
    n--;
    return *p++;
  }
  int small(int limit) { return limit > 0 ? byte() % limit : 0; }
  int word() { return int(int16_t(uint16_t(byte()) | uint16_t(byte()) << 8)); }
};

// Leaves whatever the controls send their parent to the default handling, so no application code
// alters a control in the middle of a message.
LRESULT ParentProc(HWND hwnd, UINT msg, WPARAM w, LPARAM l) {
  return DefWindowProc(hwnd, msg, w, l);
}

// Handles outlive what they name: a destroyed window stays in controls and a deleted item stays in
// items, so later steps can pick them again. The tree is held both here and in controls, which
// lets it receive the general messages too.
struct World {
  HWND parent = nullptr;
  std::vector<HWND> controls;
  HWND tree = nullptr;
  std::vector<HTREEITEM> items;  // live and deleted ones alike
};

// For a child window the menu argument carries the control's id. It is the position in controls
// plus one, so the first control gets 1.
HWND Make(World& w, const char* cls, DWORD style, int y) {
  HWND c = CreateWindowEx(0, cls, "texto", WS_CHILD | WS_VISIBLE | style, 5, y, 150, 60, w.parent,
                          HandleFrom<HMENU>(uintptr_t(w.controls.size() + 1)), nullptr, nullptr);
  w.controls.push_back(c);
  return c;
}

// Walks depth first with its own stack, pushing the next sibling and then the first child, so an
// item is reached through just one link and deep nesting costs no recursion. A run makes at most
// 200 items, far below the 100000 cap; a cycle in the links therefore ends as a wrong count
// instead of a hang.
int TreeWalk(HWND tree) {
  int n = 0;
  std::vector<HTREEITEM> stack;
  auto first = HandleFrom<HTREEITEM>(uintptr_t(SendMessage(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0)));
  if (first) stack.push_back(first);
  while (!stack.empty() && n < 100000) {
    HTREEITEM h = stack.back();
    stack.pop_back();
    n++;
    auto next = HandleFrom<HTREEITEM>(uintptr_t(SendMessage(tree, TVM_GETNEXTITEM, TVGN_NEXT, LPARAM(HandleValue(h)))));
    auto child = HandleFrom<HTREEITEM>(uintptr_t(SendMessage(tree, TVM_GETNEXTITEM, TVGN_CHILD, LPARAM(HandleValue(h)))));
    if (next) stack.push_back(next);
    if (child) stack.push_back(child);
  }
  return n;
}

void Invariants(const World& w) {
  for (HWND c : w.controls) {
    // Step may have destroyed this control, and its handle is still in the list.
    if (!IsWindow(c)) continue;
    char cls[32] = {};
    GetClassName(c, cls, sizeof cls);
    std::string k = cls;
    if (k == "Edit") {
      DWORD a = 0, b = 0;
      SendMessage(c, EM_GETSEL, reinterpret_cast<WPARAM>(&a), reinterpret_cast<LPARAM>(&b));
      // The ends must be ordered and inside the text: with 5 characters, 2 to 5 passes and 2 to 6
      // aborts.
      check(a <= b && b <= DWORD(GetWindowTextLength(c)));
      check(SendMessage(c, EM_GETLINECOUNT, 0, 0) >= 1);
    } else if (k == "ComboBox") {
      LRESULT count = SendMessage(c, CB_GETCOUNT, 0, 0), sel = SendMessage(c, CB_GETCURSEL, 0, 0);
      // A selection of -1 means none, and it is the one value that passes when the list is empty.
      check(count >= 0 && sel >= -1 && sel < count);
    } else if (k == "SysTreeView32") {
      check(SendMessage(c, TVM_GETCOUNT, 0, 0) == TreeWalk(c));
    } else if (k == "ScrollBar") {
      SCROLLINFO si;
      si.fMask = SIF_ALL;
      GetScrollInfo(c, SB_CTL, &si);
      check(si.nMin <= si.nMax && si.nPos >= si.nMin && si.nPos <= si.nMax);
    }
  }
}

// Of eight draws, one gives null, one the root and one an invented handle; the other five pick
// from the handles insertions returned, or null while there are none.
HTREEITEM AnyItem(World& w, Reader& r) {
  switch (r.small(8)) {
    case 0: return nullptr;
    case 1: return TVI_ROOT;
    // The mask removes the sign extension, so a word of -1 becomes 0xFFFF and the invented handle
    // stays within 16 bits.
    case 2: return HandleFrom<HTREEITEM>(uintptr_t(r.word()) & 0xFFFF);
  }
  return w.items.empty() ? nullptr : w.items[size_t(r.small(int(w.items.size())))];
}

const char* kTexts[] = {"", "a", "uno dos", "l\xEDnea\r\notra", "\r\n", "wwwwwwwwwwwwwwwwwwwwwwwwww",
                        "\x80\xFF"};

// Target, two numbers and a text are read before the operation is chosen, whether or not it uses
// them. The target is picked without regard to its class, so an edit message may reach a combo
// box. controls must not be empty, as the index would then be 0 with nothing there.
void Step(World& w, Reader& r) {
  HWND c = w.controls[size_t(r.small(int(w.controls.size())))];
  if (r.small(40) == 0) c = HandleFrom<HWND>(uintptr_t(0x10000 + r.small(4096)));  // stale
  int a = r.word(), b = r.word();
  const char* text = kTexts[r.small(int(std::size(kTexts)))];
  switch (r.small(34)) {
    case 0: SendMessage(c, WM_CHAR, WPARAM(uint8_t(a)), 0); break;
    case 1: SendMessage(c, WM_KEYDOWN, WPARAM(uint8_t(a)), 0); break;
    // The cast through intptr_t keeps the sign: -1 arrives with all bits set, which EM_SETSEL
    // treats specially as a start or an end.
    case 2: SendMessage(c, EM_SETSEL, WPARAM(intptr_t(a)), LPARAM(b)); break;
    case 3: SendMessage(c, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(text)); break;
    case 4: SendMessage(c, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text)); break;
    case 5: SendMessage(c, UINT(WM_CUT + r.small(5)), 0, 0); break;  // cut, copy, paste, clear, undo
    // The limit falls between 0 and 39. The uint16_t cast comes before the remainder, so a of -1
    // gives 65535 % 40 = 15.
    case 6: SendMessage(c, EM_LIMITTEXT, WPARAM(uint16_t(a)) % 40, 0); break;
    case 7: SendMessage(c, EM_SCROLL, WPARAM(r.small(9)), 0); break;
    case 8: SendMessage(c, BM_SETCHECK, WPARAM(r.small(5)), 0); break;
    case 9: SendMessage(c, BM_CLICK, 0, 0); break;
    case 10: SendMessage(c, BM_SETSTYLE, WPARAM(r.small(16)), TRUE); break;
    case 11: SendMessage(c, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text)); break;
    // The remainder keeps the sign of a, so the index runs from -9 to 9: -13 gives -3, and -1 asks
    // for the end of the list.
    case 12: SendMessage(c, CB_INSERTSTRING, WPARAM(intptr_t(a % 10)), reinterpret_cast<LPARAM>(text)); break;
    case 13: SendMessage(c, CB_DELETESTRING, WPARAM(intptr_t(a % 10)), 0); break;
    case 14: SendMessage(c, CB_SETCURSEL, WPARAM(intptr_t(a % 12)), 0); break;
    case 15: SendMessage(c, CB_SHOWDROPDOWN, WPARAM(a & 1), 0); break;
    case 16: SendMessage(c, CB_RESETCONTENT, 0, 0); break;
    case 17: {
      SCROLLINFO si;
      si.fMask = UINT(r.small(32));
      // The limits are drawn independently, so 299 to 0 can be requested, with a position outside
      // both. Invariants still expects an ordered range with the position in it.
      si.nMin = a % 300;
      si.nMax = b % 300;
      si.nPage = UINT(r.small(120));
      si.nPos = r.word();
      SetScrollInfo(c, SB_CTL, &si, TRUE);
      break;
    }
    case 18: {
      TVINSERTSTRUCT ins;
      ins.hParent = AnyItem(w, r);
      // About a third each go first, sorted, or after an item from AnyItem, which may be deleted
      // or belong to another parent.
      ins.hInsertAfter = r.small(3) == 0 ? TVI_FIRST : r.small(2) ? TVI_SORT : AnyItem(w, r);
      ins.item.mask = TVIF_TEXT | TVIF_STATE;
      ins.item.pszText = const_cast<char*>(text);
      ins.item.state = UINT(a);
      ins.item.stateMask = UINT(b);
      auto h = HandleFrom<HTREEITEM>(uintptr_t(SendMessage(w.tree, TVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&ins))));
      // Only successful insertions are remembered; a null handle is already one of AnyItem's own
      // cases.
      if (h) w.items.push_back(h);
      break;
    }
    case 19: SendMessage(w.tree, TVM_DELETEITEM, 0, LPARAM(HandleValue(AnyItem(w, r)))); break;
    case 20: SendMessage(w.tree, TVM_EXPAND, WPARAM(r.small(4)), LPARAM(HandleValue(AnyItem(w, r)))); break;
    case 21: SendMessage(w.tree, TVM_SELECTITEM, WPARAM(r.small(11)), LPARAM(HandleValue(AnyItem(w, r)))); break;
    case 22: SendMessage(w.tree, TVM_EDITLABEL, 0, LPARAM(HandleValue(AnyItem(w, r)))); break;
    case 23: SendMessage(w.tree, TVM_ENDEDITLABELNOW, WPARAM(a & 1), 0); break;
    case 24: SendMessage(w.tree, TVM_GETNEXTITEM, WPARAM(r.small(11)), LPARAM(HandleValue(AnyItem(w, r)))); break;
    case 25: {
      TVITEM it;
      char buf[8];
      it.mask = UINT(r.small(128));
      it.hItem = AnyItem(w, r);
      it.pszText = r.small(2) ? buf : const_cast<char*>(text);
      it.cchTextMax = sizeof buf;
      it.state = UINT(a);
      it.stateMask = UINT(b);
      SendMessage(w.tree, r.small(2) ? TVM_GETITEM : TVM_SETITEM, 0, reinterpret_cast<LPARAM>(&it));
      break;
    }
    case 26: {
      TVHITTESTINFO hi;
      hi.pt = {a % 200, b % 200};
      SendMessage(w.tree, TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hi));
      break;
    }
    case 27: {
      UINT mouse[] = {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_MOUSEMOVE, WM_LBUTTONDBLCLK, WM_RBUTTONUP};
      // Controls start at 150 by 60, so these points can fall just past the right and bottom
      // edges, or at negative coordinates.
      SendMessage(c, mouse[r.small(5)], MK_LBUTTON, MAKELPARAM(a % 160, b % 70));
      break;
    }
    case 28: SendMessage(c, WM_MOUSEWHEEL, MAKEWPARAM(0, a % 500), 0); break;
    case 29: SendMessage(c, UINT(r.small(2) ? WM_VSCROLL : WM_HSCROLL), MAKEWPARAM(r.small(9), b), 0); break;
    // Covers the eight progress bar messages from PBM_SETRANGE to PBM_GETPOS. Their numbers lie in
    // the WM_USER range, where another class may give them its own meaning.
    case 30: SendMessage(c, UINT(PBM_SETRANGE + r.small(8)), WPARAM(intptr_t(a)), LPARAM(b)); break;
    case 31:
      // Flips style bits in the low word, where a class keeps its own styles. The uint16_t cast
      // stops a negative a from flipping the general window styles above them.
      SetWindowLongPtr(c, GWL_STYLE, (GetWindowLongPtr(c, GWL_STYLE) ^ LONG_PTR(uint16_t(a))) | WS_CHILD | WS_VISIBLE);
      break;
    case 32: MoveWindow(c, a % 50, b % 200, 1 + r.small(200), 1 + r.small(100), TRUE); break;
    case 33:
      switch (r.small(6)) {
        case 0: SetFocus(c); break;
        case 1: EnableWindow(c, a & 1); break;
        case 2: DestroyWindow(c); break;
        case 3: tarn::headless::AdvanceClock(uint32_t(r.small(250))); break;
        case 4: {
          POINT p{a % 160, b % 70};
          ClientToScreen(c, &p);
          tarn::headless::Click(p.x, p.y);
          break;
        }
        case 5: tarn::headless::KeyPress(r.small(2) ? VK_DOWN : VK_RETURN); break;
      }
      break;
  }
  // Pumping comes before the caller's Invariants, so the checks see the controls after queued
  // messages have run too.
  tarn::headless::Pump();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tarn::headless::Start();
  WNDCLASS wc;
  wc.lpfnWndProc = ParentProc;
  wc.lpszClassName = "FuzzParent";
  RegisterClass(&wc);
  World w;
  w.parent = CreateWindowEx(0, "FuzzParent", "", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 500,
                            nullptr, nullptr, nullptr, nullptr);
  Make(w, "Button", BS_AUTOCHECKBOX, 0);
  Make(w, "Button", BS_AUTORADIOBUTTON, 20);
  Make(w, "Edit", ES_AUTOHSCROLL, 40);
  Make(w, "Edit", ES_MULTILINE | WS_VSCROLL, 70);
  Make(w, "ComboBox", CBS_DROPDOWN, 140);
  Make(w, "ComboBox", CBS_DROPDOWNLIST, 170);
  Make(w, "ComboBox", CBS_SIMPLE, 200);
  Make(w, "ScrollBar", SBS_HORZ, 270);
  Make(w, "msctls_progress32", 0, 300);
  w.tree = Make(w, "SysTreeView32", TVS_HASBUTTONS | TVS_HASLINES | TVS_EDITLABELS | TVS_CHECKBOXES, 330);
  Reader r{data, size};
  // The 200-step cap bounds the time a long input can take. Checking after each step makes a
  // failure point at the operation that caused it.
  for (int i = 0; i < 200 && r.n; i++) {
    Step(w, r);
    Invariants(w);
  }
  // The fuzzer calls this function many times in one process, so windows and the registered class
  // must not carry over to the next input.
  tarn::win::ResetPlatform();
  return 0;
}
