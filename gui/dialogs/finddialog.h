// TFindDialog and TReplaceDialog: the modeless find and replace dialogs, run until closed.
// Each keeps its own texts; their notifications reach OnFind and OnReplace:
//   OnFind (oDialog, cFindWhat, nFlags)  OnReplace (oDialog, cFindWhat, cReplaceWith, nFlags)
// with nFlags the action (FR_FINDNEXT 8, FR_REPLACE 16, FR_REPLACEALL 32) plus the options
// (FR_DOWN 1, FR_WHOLEWORD 2, FR_MATCHCASE 4).
#pragma once

#include "gui/core/binding.h"
#include "gui/dialogs/systemdialog.h"
#include "platform/commdlg/commdlg.h"

namespace tarn::gui {

class TFindDialog : public TSystemDialog {
 public:
  TFindDialog() { className = "TFindDialog"; }
  void Create(TOwnedObject* owner) override;
  void Destroy() override;
  void RegisterMethods(uint16_t cls) override;
  // Shows the dialog and handles messages until it is closed or the application ends; true.
  bool Execute() override;

  Event onFind, onReplace;

 protected:
  virtual bool replacing() const { return false; }

 private:
  static bool Notified(win::LPARAM record);
  void notify();

  win::FINDREPLACE record_{};
  char findWhat_[261] = {};
  char replaceWith_[261] = {};
  win::HWND window_ = nullptr;
};

class TReplaceDialog : public TFindDialog {
 public:
  TReplaceDialog() { className = "TReplaceDialog"; }
  void RegisterMethods(uint16_t cls) override;

 protected:
  bool replacing() const override { return true; }
};

}  // namespace tarn::gui
