// What every common dialog shares (internal): checking the caller's record, the hook, the
// scripted answer, the OK and Cancel buttons, and the last error.
#pragma once

#include <optional>

#include "platform/commdlg/answers.h"
#include "platform/commdlg/dialogwindow.h"

namespace tarn::win {

void SetCommDlgError(DWORD code);

// One run of a common dialog. The derived dialog builds its controls, reads the record into
// them, and on OK checks them and writes the record back.
class CommonDialog {
 public:
  CommonDialog(commdlg::DialogKind kind, LPCCHOOKPROC hook, LPARAM record)
      : kind_(kind), hook_(hook), record_(record) {}
  virtual ~CommonDialog() = default;
  CommonDialog(const CommonDialog&) = delete;
  CommonDialog& operator=(const CommonDialog&) = delete;

  // Takes the scripted answer meant for this dialog; false (with CDERR_DIALOGFAILURE) when
  // the next answer is for another kind of dialog.
  bool takeAnswer();
  // Builds the dialog and runs it modally: true when confirmed.
  bool runModal(HWND owner, const char* title, int width, int height);
  // Builds the dialog and shows it without a loop of its own. The object (made with new) is
  // deleted with its window, or at once when the window could not be made (null then).
  HWND runModeless(HWND owner, const char* title, int width, int height);

  HWND window() const { return dialog_; }

 protected:
  virtual void build() = 0;                 // the controls
  virtual void load() {}                    // the record into the controls, before the hook
  virtual void initialised() {}             // after the hook's WM_INITDIALOG
  virtual bool accept() = 0;                // OK: check and write the record; false stays open
  virtual void answer(const commdlg::Answer& a) = 0;  // a scripted answer, typed in
  virtual bool command(int id, int code, HWND control) { return false; }
  virtual bool message(UINT msg, WPARAM wParam, LPARAM lParam, INT_PTR* result) {
    return false;
  }
  virtual void cancelled() {}
  virtual void destroyed() {}

  // Presses OK as the person would: accept() and, when it agrees, the end of the dialog.
  void pressOk();
  void pressCancel();
  HWND control(int id) const;
  HWND add(const char* cls, const char* text, DWORD style, int x, int y, int w, int h, int id,
           DWORD exStyle = 0);

  HWND dialog_ = nullptr;
  bool modeless_ = false;

 private:
  static INT_PTR Proc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam);
  INT_PTR handle(UINT msg, WPARAM wParam, LPARAM lParam);
  bool make(HWND owner, const char* title, int width, int height);

  commdlg::DialogKind kind_;
  LPCCHOOKPROC hook_;
  LPARAM record_;
  std::optional<commdlg::Answer> answer_;
};

}  // namespace tarn::win
