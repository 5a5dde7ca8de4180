// FindText and ReplaceText: modeless dialogs that tell their owner of each button pressed
// through the registered "commdlg_FindReplace" message, and of their end with FR_DIALOGTERM.
#include <algorithm>
#include <cstring>
#include <deque>
#include <string>

#include "platform/commdlg/dialog_ids.h"
#include "platform/commdlg/recordcheck.h"
#include "platform/controls/controls.h"
#include "platform/win/message.h"
#include "platform/win/window.h"

namespace tarn::win {

namespace {

// Runs a modeless find or replace dialog over the caller's FINDREPLACE record, which must stay
// alive as long as the dialog does. load shows the record in the controls; notify writes the texts
// and options back into it and then sends it to the owner. Run checks the record and starts the
// dialog, and every button ends in notify, by way of command, accept or cancelled. A prepared
// answer takes the same route: its steps are queued, each posted step message plays one, and an
// empty queue cancels the dialog.
constexpr DWORD kActions = FR_FINDNEXT | FR_REPLACE | FR_REPLACEALL | FR_DIALOGTERM;
// notify clears these together with kActions and rebuilds them, so an old FR_FINDNEXT can't linger
// beside a new FR_REPLACE. Other flags, such as FR_HIDEUPDOWN, pass through unchanged.
constexpr DWORD kOptions = FR_DOWN | FR_MATCHCASE | FR_WHOLEWORD;

UINT StepMessage() { return RegisterWindowMessage("TarnFindReplaceStep"); }

// Cuts the text to fit and always terminates it: "hello" into a size of 4 becomes "hel" and a
// zero. The test for size 0 also keeps size - 1 from wrapping to a huge count.
void CopyInto(char* buffer, WORD size, const std::string& text) {
  if (!buffer || size == 0) return;
  size_t n = std::min<size_t>(text.size(), size_t(size) - 1);
  memcpy(buffer, text.data(), n);
  buffer[n] = '\0';
}

class FindDialog : public CommonDialog {
 public:
  FindDialog(FINDREPLACE* fr, bool replace)
      : CommonDialog(commdlg::DialogKind::Find, HookOf(fr, FR_ENABLEHOOK), LPARAM(fr)),
        fr_(fr),
        replace_(replace) {}

 protected:
  void build() override {
    DWORD f = fr_->Flags;
    int y = 10;
    add("Static", "&Buscar:", 0, 8, y + 3, 90, 16, stc1);
    add("Edit", "", WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, 100, y, 200, 22, edt1,
        WS_EX_CLIENTEDGE);
    if (replace_) {
      y += 30;
      add("Static", "Reem&plazar por:", 0, 8, y + 3, 90, 16, stc2);
      add("Edit", "", WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, 100, y, 200, 22, edt2,
          WS_EX_CLIENTEDGE);
    }
    y += 34;
    if (!(f & FR_HIDEWHOLEWORD))
      add("Button", "S\xF3lo &palabras completas", WS_TABSTOP | BS_AUTOCHECKBOX, 8, y, 200, 18,
          chx1);
    if (!(f & FR_HIDEMATCHCASE))
      add("Button", "&Coincidir may\xFAsculas y min\xFAsculas", WS_TABSTOP | BS_AUTOCHECKBOX, 8,
          y + 22, 220, 18, chx2);
    if (!replace_ && !(f & FR_HIDEUPDOWN)) {
      add("Button", "Direcci\xF3n", BS_GROUPBOX, 230, y - 6, 76, 50, grp1);
      add("Button", "&Arriba", WS_TABSTOP | WS_GROUP | BS_AUTORADIOBUTTON, 238, y + 8, 64, 16,
          rad1);
      add("Button", "A&bajo", BS_AUTORADIOBUTTON, 238, y + 26, 64, 16, rad2);
    }
    add("Button", "Buscar &siguiente", WS_TABSTOP | BS_DEFPUSHBUTTON, 312, 10, 110, 24, IDOK);
    // Cancel sits at 40 in the find dialog; the two replace buttons at 40 and 70 push it down to
    // 100.
    int by = 40;
    if (replace_) {
      add("Button", "&Reemplazar", WS_TABSTOP, 312, by, 110, 24, psh1);
      add("Button", "Reemplazar &todo", WS_TABSTOP, 312, by + 30, 110, 24, psh2);
      by += 60;
    }
    add("Button", "Cancelar", WS_TABSTOP, 312, by, 110, 24, IDCANCEL);
  }

  void load() override {
    DWORD f = fr_->Flags;
    if (fr_->lpstrFindWhat) SetWindowText(control(edt1), fr_->lpstrFindWhat);
    if (replace_ && fr_->lpstrReplaceWith) SetWindowText(control(edt2), fr_->lpstrReplaceWith);
    check(chx1, f & FR_WHOLEWORD, f & FR_NOWHOLEWORD);
    check(chx2, f & FR_MATCHCASE, f & FR_NOMATCHCASE);
    check(rad2, f & FR_DOWN, f & FR_NOUPDOWN);
    check(rad1, !(f & FR_DOWN), f & FR_NOUPDOWN);
  }

  void answer(const commdlg::Answer& a) override {
    steps_.assign(a.steps.begin(), a.steps.end());
    PostMessage(dialog_, StepMessage(), 0, 0);
  }

  bool message(UINT msg, WPARAM, LPARAM, INT_PTR*) override {
    if (msg != StepMessage()) return false;
    // Two steps take three messages: two notices, then this cancel. An answer without steps
    // cancels at the first message.
    if (steps_.empty()) {
      pressCancel();
      return true;
    }
    commdlg::FindStep s = steps_.front();
    steps_.pop_front();
    SetWindowText(control(edt1), s.findWhat.c_str());
    if (replace_) SetWindowText(control(edt2), s.replaceWith.c_str());
    check(chx1, s.options & FR_WHOLEWORD, false);
    check(chx2, s.options & FR_MATCHCASE, false);
    check(rad2, s.options & FR_DOWN, false);
    check(rad1, !(s.options & FR_DOWN), false);
    // The owner may destroy the dialog while it handles the notice, so the handle is copied first
    // and tested afterwards without reading a member.
    HWND self = dialog_;
    // The mask keeps FR_DIALOGTERM out of a step; that notice comes only from cancelled.
    notify(s.action & (FR_FINDNEXT | FR_REPLACE | FR_REPLACEALL));
    if (IsWindow(self)) PostMessage(self, StepMessage(), 0, 0);
    return true;
  }

  bool command(int id, int code, HWND) override {
    if (code != BN_CLICKED) return false;
    if (id == psh1) {
      notify(FR_REPLACE);
      return true;
    }
    if (id == psh2) {
      notify(FR_REPLACEALL);
      return true;
    }
    return false;
  }

  bool accept() override {
    notify(FR_FINDNEXT);
    return true;
  }

  void cancelled() override { notify(FR_DIALOGTERM); }

 private:
  // Controls that build left out are skipped. A nonzero disabled greys the control, but zero
  // doesn't enable it again, so what load disabled stays disabled during the steps.
  void check(int id, DWORD on, DWORD disabled) {
    HWND c = control(id);
    if (!c) return;
    SendMessage(c, BM_SETCHECK, on ? BST_CHECKED : BST_UNCHECKED, 0);
    if (disabled) EnableWindow(c, FALSE);
  }

  // For a control that build left out, the caller's fallback is the answer. FR_MATCHCASE given
  // with FR_HIDEMATCHCASE therefore survives each notice.
  bool checked(int id, bool otherwise) const {
    HWND c = control(id);
    if (!c) return otherwise;
    return SendMessage(c, BM_GETCHECK, 0, 0) == BST_CHECKED;
  }

  // The record must be complete before SendMessage, because the owner reads it during that call.
  // On FR_DIALOGTERM the text buffers keep what the last notice put there.
  void notify(DWORD action) {
    if (action != FR_DIALOGTERM) {
      CopyInto(fr_->lpstrFindWhat, fr_->wFindWhatLen, WindowText(control(edt1)));
      if (replace_) CopyInto(fr_->lpstrReplaceWith, fr_->wReplaceWithLen, WindowText(control(edt2)));
    }
    // Works on a copy: the fallbacks below still need the old option bits in fr_->Flags.
    DWORD f = fr_->Flags & ~(kActions | kOptions);
    if (checked(rad2, (fr_->Flags & FR_DOWN) != 0)) f |= FR_DOWN;
    if (checked(chx2, (fr_->Flags & FR_MATCHCASE) != 0)) f |= FR_MATCHCASE;
    if (checked(chx1, (fr_->Flags & FR_WHOLEWORD) != 0)) f |= FR_WHOLEWORD;
    fr_->Flags = f | action;
    HWND owner = fr_->hwndOwner;
    if (IsWindow(owner))
      SendMessage(owner, RegisterWindowMessage(FINDMSGSTRING), 0, reinterpret_cast<LPARAM>(fr_));
  }

  FINDREPLACE* fr_;
  bool replace_;
  std::deque<commdlg::FindStep> steps_;
};

HWND Run(FINDREPLACE* fr, bool replace) {
  if (!CheckRecord(fr, fr ? fr->Flags : 0, FR_ENABLEHOOK,
                   FR_ENABLETEMPLATE | FR_ENABLETEMPLATEHANDLE, fr && fr->lpfnHook))
    return nullptr;
  if (!IsWindow(fr->hwndOwner)) {
    SetCommDlgError(CDERR_DIALOGFAILURE);
    return nullptr;
  }
  if (!fr->lpstrFindWhat || fr->wFindWhatLen == 0 ||
      (replace && (!fr->lpstrReplaceWith || fr->wReplaceWithLen == 0))) {
    SetCommDlgError(FRERR_BUFFERLENGTHZERO);
    return nullptr;
  }
  // On the heap because a modeless dialog outlives this call; it is deleted here only when
  // takeAnswer refuses.
  auto* d = new FindDialog(fr, replace);
  if (!d->takeAnswer()) {
    delete d;
    return nullptr;
  }
  int height = replace ? 130 : 100;
  return d->runModeless(fr->hwndOwner, replace ? "Reemplazar" : "Buscar", 430, height);
}

}  // namespace

HWND FindText(FINDREPLACE* fr) { return Run(fr, false); }
HWND ReplaceText(FINDREPLACE* fr) { return Run(fr, true); }

}  // namespace tarn::win
