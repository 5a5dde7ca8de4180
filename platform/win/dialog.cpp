// Dialog keyboard navigation over the window tree: tab order is the children's Z order.
#include "platform/win/dialog.h"

#include <cctype>
#include <vector>

#include "platform/win/desktop.h"
#include "platform/win/input.h"
#include "platform/win/message.h"
#include "platform/win/system.h"
#include "platform/win/window.h"

namespace tarn::win {

namespace {

// Turns the keys typed into a dialog into focus moves, clicks and WM_COMMAND messages.
// IsDialogMessage is the way in: it asks the control that received the key, through WM_GETDLGCODE,
// what it wants for itself, then either delivers the message or acts on it with the Tab, group,
// mnemonic or default-button code. Those steps work on the flat list that Controls builds afresh
// from the window tree on each call. The list includes hidden and disabled leaf controls, so its
// users filter it.
bool Usable(HWND hwnd) { return IsWindowVisible(hwnd) && IsWindowEnabled(hwnd); }

DWORD StyleOf(HWND hwnd) {
  Window* w = FindWindow(hwnd);
  return w ? w->style : 0;
}

// The dialog's controls in tab order; a control parent stands for its own controls.
void Controls(HWND parent, std::vector<HWND>* out) {
  Window* p = FindWindow(parent);
  if (!p) return;
  std::vector<HWND> kids = p->children;
  for (HWND k : kids) {
    Window* c = FindWindow(k);
    if (!c) continue;
    // A container with children is replaced by its contents and never listed itself. A hidden or
    // disabled one drops its whole subtree, while an empty one is listed like a plain control.
    if ((c->exStyle & WS_EX_CONTROLPARENT) && !c->children.empty()) {
      if (Usable(k)) Controls(k, out);
      continue;
    }
    out->push_back(k);
  }
}

LRESULT DialogCode(HWND hwnd, const MSG* msg) {
  return SendMessage(hwnd, WM_GETDLGCODE, msg ? msg->wParam : 0,
                     reinterpret_cast<LPARAM>(msg));
}

void FocusControl(HWND control) {
  if (!control) return;
  SetFocus(control);
  // EM_SETSEL from 0 to -1 selects the whole text, so typing after the move replaces it.
  if (DialogCode(control, nullptr) & DLGC_HASSETSEL) SendMessage(control, EM_SETSEL, 0, -1);
}

void Command(HWND dialog, int id, HWND control) {
  SendMessage(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
              reinterpret_cast<LPARAM>(control));
}

// Enter: the focused push button, else the dialog's default id, else the default push
// button among its controls, else IDOK.
void PressDefault(HWND dialog, HWND focus, LRESULT focusCode) {
  int id = IDOK;
  HWND control = nullptr;
  if (focus && (focusCode & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON))) {
    control = focus;
    id = GetDlgCtrlID(focus);
  } else {
    LRESULT def = SendMessage(dialog, DM_GETDEFID, 0, 0);
    // The reply carries DC_HASDEFID in its high word and the id in its low word: 0x534B0005 gives
    // id 5, and 0 means no default id.
    if (HIWORD(uintptr_t(def)) == DC_HASDEFID) {
      id = LOWORD(uintptr_t(def));
    } else {
      std::vector<HWND> all;
      Controls(dialog, &all);
      for (HWND c : all) {
        if (DialogCode(c, nullptr) & DLGC_DEFPUSHBUTTON) {
          id = GetDlgCtrlID(c);
          control = c;
          break;
        }
      }
    }
    if (!control) control = GetDlgItem(dialog, id);
  }
  if (control && !IsWindowEnabled(control)) {
    MessageBeep(0);
    return;
  }
  Command(dialog, id, control);
}

int MnemonicOf(HWND hwnd) {
  char text[256];
  int n = GetWindowText(hwnd, text, sizeof text);
  // Finds the letter after the first single '&': "A&&B &Copy" skips the doubled pair and gives
  // 'C'. A trailing '&' has no letter and is not looked at.
  for (int i = 0; i + 1 < n; i++) {
    if (text[i] != '&') continue;
    if (text[i + 1] == '&') {
      i++;
      continue;
    }
    return toupper(static_cast<unsigned char>(text[i + 1]));
  }
  return 0;
}

// A control whose "&" letter was typed: labels pass the focus to the next control, buttons
// are clicked, others take the focus.
bool Mnemonic(HWND dialog, WPARAM ch) {
  int want = toupper(int(ch & 0xFF));
  // MnemonicOf returns 0 for a control without a letter, so a zero here would match every such
  // control.
  if (!want) return false;
  std::vector<HWND> all;
  Controls(dialog, &all);
  for (HWND c : all) {
    if (!IsWindowVisible(c) || MnemonicOf(c) != want) continue;
    LRESULT code = DialogCode(c, nullptr);
    // Labels are tested before the enabled check, so a disabled label still passes the focus on.
    if (code & DLGC_STATIC) {
      HWND next = GetNextDlgTabItem(dialog, c, FALSE);
      if (next && next != c) FocusControl(next);
      return true;
    }
    if (!IsWindowEnabled(c)) continue;
    if (code & (DLGC_BUTTON | DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON | DLGC_RADIOBUTTON)) {
      SetFocus(c);
      SendMessage(c, BM_CLICK, 0, 0);
    } else {
      FocusControl(c);
    }
    return true;
  }
  return false;
}

BOOL Deliver(MSG* msg) {
  TranslateMessage(msg);
  DispatchMessage(msg);
  return TRUE;
}

}  // namespace

HWND GetDlgItem(HWND dialog, int id) {
  Window* d = FindWindow(dialog);
  if (!d) return nullptr;
  for (HWND k : d->children) {
    Window* c = FindWindow(k);
    if (c && int(c->idOrMenu) == id) return k;
  }
  return nullptr;
}

int GetDlgCtrlID(HWND hwnd) {
  Window* w = FindWindow(hwnd);
  return w && w->parent ? int(w->idOrMenu) : 0;
}

HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous) {
  if (!FindWindow(dialog)) return nullptr;
  std::vector<HWND> all;
  Controls(dialog, &all);
  int n = int(all.size());
  if (n == 0) return nullptr;
  int at = -1;
  for (int i = 0; i < n; i++) {
    if (all[size_t(i)] == control) at = i;
  }
  int step = previous ? -1 : 1;
  if (at < 0) at = previous ? 0 : n - 1;  // the search starts just past either end
  // k runs up to n, so the starting control is tried last. Adding n keeps the index from going
  // negative: at 0 going back among 5, (-1 % 5 + 5) % 5 is 4.
  for (int k = 1; k <= n; k++) {
    HWND c = all[size_t(((at + step * k) % n + n) % n)];
    if ((StyleOf(c) & WS_TABSTOP) && Usable(c)) return c;
  }
  return FindWindow(control) ? control : nullptr;
}

HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous) {
  if (!FindWindow(dialog)) return nullptr;
  std::vector<HWND> all;
  Controls(dialog, &all);
  int n = int(all.size()), at = -1;
  for (int i = 0; i < n; i++) {
    if (all[size_t(i)] == control) at = i;
  }
  // Without a starting control there is no group, so the first usable control is taken in either
  // direction.
  if (at < 0) {
    for (HWND c : all) {
      if (Usable(c)) return c;
    }
    return nullptr;
  }
  // The group runs from the last WS_GROUP control at or before this one to the next one.
  int first = at;
  while (first > 0 && !(StyleOf(all[size_t(first)]) & WS_GROUP)) first--;
  int last = at;
  while (last + 1 < n && !(StyleOf(all[size_t(last + 1)]) & WS_GROUP)) last++;
  int size = last - first + 1;
  // Wraps inside the group: with first 2, last 4 and at 4, a forward step gives i = 3, 3 % 3 = 0,
  // so index 2. A group of one skips the loop and returns control.
  for (int k = 1; k < size; k++) {
    int i = at - first + (previous ? -k : k);
    HWND c = all[size_t(first + (i % size + size) % size)];
    if (Usable(c)) return c;
  }
  return control;
}

BOOL IsDialogMessage(HWND dialog, MSG* msg) {
  if (!msg || !FindWindow(dialog) || !msg->hwnd || !IsInTree(dialog, msg->hwnd)) return FALSE;
  UINT m = msg->message;
  if (m != WM_KEYDOWN && m != WM_CHAR && m != WM_SYSCHAR) return Deliver(msg);
  LRESULT code = DialogCode(msg->hwnd, msg);
  if (code & DLGC_WANTMESSAGE) return Deliver(msg);
  if (m == WM_SYSCHAR) return Mnemonic(dialog, msg->wParam) ? TRUE : Deliver(msg);
  if (m == WM_CHAR) {
    if (code & DLGC_WANTCHARS) return Deliver(msg);
    if (msg->wParam == '\t' && (code & DLGC_WANTTAB)) return Deliver(msg);
    return Mnemonic(dialog, msg->wParam) ? TRUE : Deliver(msg);
  }
  HWND focus = GetFocus();
  if (focus && !IsInTree(dialog, focus)) focus = nullptr;
  switch (msg->wParam) {
    case VK_TAB: {
      if (code & DLGC_WANTTAB) return Deliver(msg);
      bool back = GetKeyState(VK_SHIFT) < 0;
      FocusControl(GetNextDlgTabItem(dialog, focus, back ? TRUE : FALSE));
      return TRUE;
    }
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN: {
      if (code & DLGC_WANTARROWS) return Deliver(msg);
      bool back = msg->wParam == VK_LEFT || msg->wParam == VK_UP;
      HWND next = GetNextDlgGroupItem(dialog, focus, back ? TRUE : FALSE);
      if (next && next != focus) {
        FocusControl(next);
        // Radio buttons are clicked as the arrows reach them, so the choice follows the focus.
        if (DialogCode(next, nullptr) & DLGC_RADIOBUTTON) SendMessage(next, BM_CLICK, 0, 0);
      }
      return TRUE;
    }
    // code describes the window that got the key; if the focus is elsewhere it does not apply, and
    // 0 sends PressDefault to the dialog's default.
    case VK_RETURN: PressDefault(dialog, focus, focus == msg->hwnd ? code : 0); return TRUE;
    case VK_ESCAPE: {
      HWND cancel = GetDlgItem(dialog, IDCANCEL);
      // A disabled Cancel button swallows Escape; with no such button the command is still sent,
      // with a null control.
      if (cancel && !IsWindowEnabled(cancel)) return TRUE;
      Command(dialog, IDCANCEL, cancel);
      return TRUE;
    }
  }
  return Deliver(msg);
}

}  // namespace tarn::win
