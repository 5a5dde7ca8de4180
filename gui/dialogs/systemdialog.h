// TSystemDialog: the base of the dialog classes over the platform's common dialogs. Execute
// runs the dialog with the application's windows disabled and the application's window as its
// owner; the dialog's hook titles it with Caption, gives it the Icon and centres it on the
// screen. A cancelled or failed dialog changes no property.
#pragma once

#include <string>

#include "gui/core/binding.h"
#include "gui/core/image.h"
#include "gui/core/tobject.h"
#include "platform/win/types.h"

namespace tarn::gui {

class TIcon;

class TSystemDialog : public TOwnedObject {
 public:
  TSystemDialog() { className = "TSystemDialog"; }
  void Create(TOwnedObject* owner) override;
  void Destroy() override;
  void RegisterMethods(uint16_t cls) override;
  // Runs the dialog; true when the user confirmed.
  virtual bool Execute() { return false; }

  TIcon* icon() const { return icon_.get(); }
  std::string caption;

 protected:
  // Calls run(owner) with the application's windows disabled; this dialog is the one the
  // hook initialises meanwhile.
  template <class F>
  bool runDisabled(F run) {
    TSystemDialog* outer = starting_;
    starting_ = this;
    disable();
    bool confirmed = run(ownerWindow());
    enable();
    starting_ = outer;
    return confirmed;
  }
  static win::HWND ownerWindow();
  // Title, large icon and centred place, when the dialog's window is ready.
  void initialise(win::HWND dialog);
  // The hook every dialog is given: WM_INITDIALOG initialises the dialog being started.
  static win::UINT_PTR Hook(win::HWND dialog, win::UINT msg, win::WPARAM wParam,
                            win::LPARAM lParam);

 private:
  static void disable();
  static void enable();
  uint16_t executeMethod();
  Weak<TIcon> icon_;
  static TSystemDialog* starting_;
};

// Where a window of this size stands centred on the screen, kept wholly on it.
win::POINT CentreOnScreen(int width, int height);

}  // namespace tarn::gui
