// The run of a common dialog: record checks, hook, scripted answer, OK and Cancel.
#include "platform/commdlg/commondialog.h"

#include <unordered_map>

#include "platform/win/dialog.h"
#include "platform/win/message.h"
#include "platform/win/window.h"

namespace tarn::win {

namespace {

// One code for the whole process, not one per thread. Each run clears it to 0 before its window is
// made, so an earlier failure does not show through.
DWORD& LastError() {
  static DWORD code = 0;
  return code;
}

// The dialog object of each dialog window; the hook may use DWLP_USER for its own data.
std::unordered_map<uintptr_t, CommonDialog*>& Dialogs() {
  static auto& m = *new std::unordered_map<uintptr_t, CommonDialog*>;
  return m;
}

}  // namespace

void SetCommDlgError(DWORD code) { LastError() = code; }
DWORD CommDlgExtendedError() { return LastError(); }

// Must come before runModal or runModeless: those reset the error to 0, and handle() looks for the
// answer during WM_INITDIALOG.
bool CommonDialog::takeAnswer() {
  commdlg::Taken t = commdlg::TakeAnswer(kind_);
  if (t.mismatched) {
    SetCommDlgError(CDERR_DIALOGFAILURE);
    return false;
  }
  answer_ = std::move(t.answer);
  return true;
}

bool CommonDialog::make(HWND owner, const char* title, int width, int height) {
  dialog_ = CreateDialogWindow(owner, title, width, height, Proc, 0);
  if (!dialog_) {
    SetCommDlgError(CDERR_DIALOGFAILURE);
    return false;
  }
  // Proc finds the object through this entry, so messages sent while CreateDialogWindow ran got
  // FALSE and the defaults. It has to stand before build() and load(), whose controls may already
  // send notifications.
  Dialogs()[HandleValue(dialog_)] = this;
  build();
  load();
  return true;
}

bool CommonDialog::runModal(HWND owner, const char* title, int width, int height) {
  SetCommDlgError(0);
  if (!make(owner, title, width, height)) return false;
  // A vanished window or a quitting application gives 0, which counts as not confirmed, just as
  // IDCANCEL does.
  INT_PTR result = RunModalDialog(dialog_, record_);
  return result == IDOK;
}

HWND CommonDialog::runModeless(HWND owner, const char* title, int width, int height) {
  SetCommDlgError(0);
  modeless_ = true;
  if (!make(owner, title, width, height)) {
    delete this;
    return nullptr;
  }
  HWND dialog = dialog_;
  InitDialog(dialog, record_);
  if (IsWindow(dialog)) ShowWindow(dialog, SW_SHOW);
  return IsWindow(dialog) ? dialog : nullptr;
}

HWND CommonDialog::control(int id) const { return GetDlgItem(dialog_, id); }

HWND CommonDialog::add(const char* cls, const char* text, DWORD style, int x, int y, int w,
                       int h, int id, DWORD exStyle) {
  return CreateDialogControl(dialog_, cls, text, style, x, y, w, h, id, exStyle);
}

void CommonDialog::pressOk() {
  if (!accept()) return;
  if (modeless_) return;
  EndDialog(dialog_, IDOK);
}

void CommonDialog::pressCancel() {
  // Runs while the window and its controls still exist, so a derived dialog can still read them.
  cancelled();
  if (modeless_) {
    DestroyWindow(dialog_);
    return;
  }
  EndDialog(dialog_, IDCANCEL);
}

INT_PTR CommonDialog::Proc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto it = Dialogs().find(HandleValue(dialog));
  if (it == Dialogs().end()) return FALSE;
  CommonDialog* self = it->second;
  if (msg == WM_NCDESTROY) {
    Dialogs().erase(it);
    self->destroyed();
    if (self->modeless_) delete self;
    return FALSE;
  }
  return self->handle(msg, wParam, lParam);
}

INT_PTR CommonDialog::handle(UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_INITDIALOG) {
    INT_PTR focus = TRUE;
    // The hook's answer decides the focus: zero leaves it where the hook put it. Without a hook
    // TRUE stands and the first tab stop gets it.
    if (hook_) focus = INT_PTR(hook_(dialog_, WM_INITDIALOG, wParam, record_));
    if (IsWindow(dialog_)) initialised();
    // Posted rather than handled here, so it waits in the queue for a message loop, which runs
    // after the dialog has been shown.
    if (answer_ && IsWindow(dialog_)) PostMessage(dialog_, commdlg::AnswerMessage(), 0, 0);
    return focus;
  }
  if (msg == commdlg::AnswerMessage() && answer_) {
    // Moved out and cleared before acting, so that a nested message loop under pressOk(), such as
    // a message box, cannot play the same answer twice.
    commdlg::Answer a = std::move(*answer_);
    answer_.reset();
    commdlg::RecordSeen(dialog_, kind_);
    if (a.cancel)
      pressCancel();
    else
      answer(a);
    return TRUE;
  }
  if (hook_ && hook_(dialog_, msg, wParam, lParam)) return TRUE;
  if (msg == WM_COMMAND) {
    int id = LOWORD(wParam), code = HIWORD(wParam);
    HWND from = HandleFrom<HWND>(uintptr_t(lParam));
    if (command(id, code, from)) return TRUE;
    if (code != BN_CLICKED) return FALSE;
    if (id == IDOK) {
      pressOk();
      return TRUE;
    }
    if (id == IDCANCEL) {
      pressCancel();
      return TRUE;
    }
    return FALSE;
  }
  INT_PTR result = 0;
  if (message(msg, wParam, lParam, &result)) {
    if (msg >= WM_CTLCOLORMSGBOX && msg <= WM_CTLCOLORSTATIC) return result;  // the brush
    // DefDlgProc zeroed this slot before the call, so only a non-zero result needs storing; the
    // TRUE below makes it read the slot.
    if (result) SetWindowLongPtr(dialog_, DWLP_MSGRESULT, result);
    return TRUE;
  }
  return FALSE;
}

}  // namespace tarn::win
