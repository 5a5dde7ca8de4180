// Dialog windows: the "#32770" class's defaults and the modal loop shared by every dialog.
#include "platform/commdlg/dialogwindow.h"

#include <algorithm>

#include "platform/controls/control.h"
#include "platform/win/dialog.h"
#include "platform/win/gdi.h"
#include "platform/win/input.h"
#include "platform/win/message.h"
#include "platform/win/system.h"
#include "platform/win/window.h"

namespace tarn::win {

namespace {

// Travels as the creation parameter of a "#32770" window. DefDlgProc casts any non-null parameter
// to this type, so nothing else may be passed to that class.
struct DialogCreate {
  DLGPROC proc;
  LONG_PTR userData;
};

// What the modal loop of a running dialog waits for.
struct ModalState {
  bool running = false;
  bool ended = false;
  INT_PTR result = 0;
  int defId = IDOK;
  // The control that had the focus when the dialog was deactivated; WM_SETFOCUS gives it back.
  HWND lastFocus = nullptr;
};

StateTable<ModalState>& States() {
  static auto& t = *new StateTable<ModalState>;
  return t;
}

// Messages whose answer is the procedure's own return value, not DWLP_MSGRESULT.
bool AnswersDirectly(UINT msg) {
  switch (msg) {
    case WM_INITDIALOG:
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
      return true;
  }
  return false;
}

HWND FirstTabStop(HWND dialog) { return GetNextDlgTabItem(dialog, nullptr, FALSE); }

void FocusFirst(HWND dialog) {
  HWND first = FirstTabStop(dialog);
  if (!first) return;
  SetFocus(first);
  // Selects the whole text of an edit field, so that typing replaces the initial value.
  if (SendMessage(first, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL) SendMessage(first, EM_SETSEL, 0, -1);
}

// The owner's place on the screen, or the screen's, to centre a new dialog over.
RECT CentreArea(HWND owner) {
  // A hidden owner has no useful place to centre over, so the screen's rectangle stands for it as
  // well as for no owner.
  RECT area{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  if (owner && IsWindowVisible(owner)) GetWindowRect(owner, &area);
  return area;
}

}  // namespace

LRESULT DefDlgProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_NCCREATE) {
    auto* cs = reinterpret_cast<CREATESTRUCT*>(lParam);
    if (cs && cs->lpCreateParams) {
      auto* create = static_cast<DialogCreate*>(cs->lpCreateParams);
      // Until this is stored the slot is null and messages go straight to the defaults.
      // WM_NCCREATE itself is not passed to the dialog's procedure.
      SetWindowLongPtr(dialog, DWLP_DLGPROC, reinterpret_cast<LONG_PTR>(create->proc));
      SetWindowLongPtr(dialog, DWLP_USER, create->userData);
    }
    return DefWindowProc(dialog, msg, wParam, lParam);
  }
  if (msg == WM_NCDESTROY) {
    if (auto s = States().find(dialog)) {
      // RunModalDialog holds this same state, so the flag has to be set before the entry is
      // erased. The result stays 0 unless EndDialog had already set one.
      s->ended = true;  // a loop still running over it stops
    }
    States().erase(dialog);
    return DefWindowProc(dialog, msg, wParam, lParam);
  }
  auto keep = States().get(dialog);
  if (auto proc = reinterpret_cast<DLGPROC>(GetWindowLongPtr(dialog, DWLP_DLGPROC))) {
    // Cleared for each message, so a procedure that answers TRUE without setting a result returns
    // 0 and not the result of an earlier message.
    SetWindowLongPtr(dialog, DWLP_MSGRESULT, 0);
    INT_PTR handled = proc(dialog, msg, wParam, lParam);
    if (handled) {
      if (AnswersDirectly(msg)) return handled;
      // The procedure may have destroyed the window while handling the message, and its extra
      // bytes went with it.
      return IsWindow(dialog) ? GetWindowLongPtr(dialog, DWLP_MSGRESULT) : 0;
    }
    if (!IsWindow(dialog)) return 0;
  }
  ModalState& s = *keep;
  switch (msg) {
    case WM_CLOSE: {
      HWND cancel = GetDlgItem(dialog, IDCANCEL);
      // A disabled Cancel button also blocks the caption's close box. A dialog without such a
      // button still gets IDCANCEL, with a null control.
      if (cancel && !IsWindowEnabled(cancel)) return 0;
      SendMessage(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                  LPARAM(HandleValue(cancel)));
      return 0;
    }
    // The id goes in the low word and DC_HASDEFID in the high word, which tells an id from the
    // plain 0 of a dialog with no default button.
    case DM_GETDEFID: return s.defId ? LRESULT(MAKELPARAM(s.defId, DC_HASDEFID)) : 0;
    case DM_SETDEFID: s.defId = int(wParam); return TRUE;
    case WM_ACTIVATE:
      if (LOWORD(wParam) == WA_INACTIVE) {
        HWND f = GetFocus();
        if (f && IsChild(dialog, f)) s.lastFocus = f;
      }
      return DefWindowProc(dialog, msg, wParam, lParam);
    case WM_SETFOCUS:
      // The remembered control may have been destroyed or moved to another parent since, hence the
      // tests; the first tab stop is the fallback.
      if (s.lastFocus && IsWindow(s.lastFocus) && IsChild(dialog, s.lastFocus))
        SetFocus(s.lastFocus);
      else
        FocusFirst(dialog);
      return 0;
    case WM_GETDLGCODE: return 0;
  }
  return DefWindowProc(dialog, msg, wParam, lParam);
}

HFONT DialogFont() { return static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)); }

HWND CreateDialogWindow(HWND owner, const char* title, int clientWidth, int clientHeight,
                        DLGPROC proc, LONG_PTR userData) {
  // The caller may pass a control. Its top-level window is taken, since that is what
  // RunModalDialog later disables and enables.
  if (owner) owner = GetAncestor(owner, GA_ROOT);
  DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_3DLOOK;
  DWORD exStyle = WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT;
  RECT r{0, 0, clientWidth, clientHeight};
  // Grows the client size to the full window size. The left and top edges turn negative, so width
  // and height are taken as differences.
  AdjustWindowRectEx(&r, style, FALSE, exStyle);
  int w = r.right - r.left, h = r.bottom - r.top;
  RECT area = CentreArea(owner);
  // With an owner from 100 to 900 and a dialog 430 wide, x is 100 + (800 - 430) / 2 = 285.
  int x = area.left + (area.right - area.left - w) / 2;
  int y = area.top + (area.bottom - area.top - h) / 2;
  // The inner max keeps the upper bound from falling below 0, which clamp requires; a dialog
  // larger than the screen starts at 0.
  x = std::clamp(x, 0, std::max(0, GetSystemMetrics(SM_CXSCREEN) - w));
  y = std::clamp(y, 0, std::max(0, GetSystemMetrics(SM_CYSCREEN) - h));
  // May live on the stack because WM_NCCREATE copies both fields out before CreateWindowEx
  // returns.
  DialogCreate create{proc, userData};
  HWND dialog = CreateWindowEx(exStyle, "#32770", title ? title : "", style, x, y, w, h, owner,
                               nullptr, nullptr, &create);
  if (dialog) SendMessage(dialog, WM_SETFONT, WPARAM(HandleValue(DialogFont())), FALSE);
  return dialog;
}

HWND CreateDialogControl(HWND dialog, const char* className, const char* text, DWORD style,
                         int x, int y, int width, int height, int id, DWORD exStyle) {
  // For a child window the menu argument carries the control id, which GetDlgItem later looks up.
  HWND c = CreateWindowEx(exStyle, className, text ? text : "", WS_CHILD | WS_VISIBLE | style, x,
                          y, width, height, dialog, HandleFrom<HMENU>(uintptr_t(id)), nullptr,
                          nullptr);
  if (c) SendMessage(c, WM_SETFONT, WPARAM(HandleValue(DialogFont())), FALSE);
  return c;
}

void InitDialog(HWND dialog, LPARAM param) {
  if (!IsWindow(dialog)) return;
  HWND first = FirstTabStop(dialog);
  LRESULT focus = SendMessage(dialog, WM_INITDIALOG, WPARAM(HandleValue(first)), param);
  // The handler may have closed the dialog, so the window is tested again before the focus moves.
  if (focus && IsWindow(dialog)) FocusFirst(dialog);
}

BOOL EndDialog(HWND dialog, INT_PTR result) {
  auto s = States().find(dialog);
  if (!s) return FALSE;
  // Only marks the end: the window stays until the loop in RunModalDialog sees the flag, so the
  // caller can still use its controls. A second call replaces the result.
  s->ended = true;
  s->result = result;
  return TRUE;
}

INT_PTR RunModalDialog(HWND dialog, LPARAM initParam) {
  if (!IsWindow(dialog)) return 0;
  auto keep = States().get(dialog);
  keep->running = true;
  HWND owner = GetWindow(dialog, GW_OWNER);
  // Remembers whether this run disabled the owner. An owner that was already disabled, say by
  // another dialog, is left that way at the end.
  bool disabled = owner && IsWindowEnabled(owner);
  if (disabled) EnableWindow(owner, FALSE);
  InitDialog(dialog, initParam);
  // WM_INITDIALOG may already have ended or destroyed the dialog; it is then not shown and the
  // loop is skipped.
  if (IsWindow(dialog) && !keep->ended) {
    ShowWindow(dialog, SW_SHOW);
    UpdateWindow(dialog);
  }
  bool quit = false;
  int quitCode = 0;
  while (IsWindow(dialog) && !keep->ended) {
    MSG msg{};
    // The null window takes messages for all of the thread's windows, so the others go on
    // painting. Zero means WM_QUIT, which is now off the queue and has to be posted again below.
    if (!GetMessage(&msg, nullptr, 0, 0)) {
      quit = true;
      quitCode = int(msg.wParam);
      break;
    }
    if (!IsDialogMessage(dialog, &msg)) {
      TranslateMessage(&msg);
      DispatchMessage(&msg);
    }
  }
  // Quitting wins over a result that EndDialog may have set.
  INT_PTR result = keep->ended && !quit ? keep->result : 0;
  if (disabled && IsWindow(owner)) EnableWindow(owner, TRUE);
  if (IsWindow(dialog)) DestroyWindow(dialog);
  if (quit) PostQuitMessage(quitCode);
  return result;
}

}  // namespace tarn::win
