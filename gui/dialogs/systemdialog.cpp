/*
 * Supplies what the common dialogs share: an icon object, an owner window, the disabling of the
 * application's windows and the set-up of a new dialog window. The platform's hook carries no
 * object here, so runDisabled records the running dialog in starting_ and Hook passes the window
 * to it. Programs reach the virtual Execute of the derived class through executeMethod.
 */
#include "gui/dialogs/systemdialog.h"

#include <algorithm>

#include "gui/core/application.h"
#include "gui/core/form.h"
#include "gui/core/binding.h"
#include "gui/core/graphic.h"
#include "gui/core/guistate.h"
#include "gui/core/image.h"
#include "image/module.h"
#include "platform/commdlg/commdlg.h"
#include "platform/win.h"
#include "vm/native.h"

namespace tarn::gui {

using namespace win;

// Null while no dialog runs. runDisabled saves and restores the former value, so a dialog opened
// from within another hands the place back when it ends.
TSystemDialog* TSystemDialog::starting_ = nullptr;

POINT CentreOnScreen(int width, int height) {
  int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
  // On a 1920 wide screen a 400 wide window starts at 760. A window wider than the screen gives a
  // negative value, raised to 0 so that its left edge stays visible.
  int x = std::max(0, std::min((sw - width) / 2, sw - width));
  int y = std::max(0, std::min((sh - height) / 2, sh - height));
  return POINT{x, y};
}

void TSystemDialog::Create(TOwnedObject* owner) {
  TOwnedObject::Create(owner);
  icon_ = NewGraphic<TIcon>();
}

void TSystemDialog::Destroy() {
  if (TIcon* i = icon_.get()) i->Free();
  icon_ = nullptr;
  TOwnedObject::Destroy();
}

HWND TSystemDialog::ownerWindow() {
  TApplication* app = guiState().application;
  return app ? app->window : nullptr;
}

void TSystemDialog::disable() {
  if (TApplication* app = guiState().application) app->DisableTaskWindows(nullptr);
}

void TSystemDialog::enable() {
  if (TApplication* app = guiState().application) app->EnableTaskWindows();
}

void TSystemDialog::initialise(HWND dialog) {
  // An empty caption leaves the dialog the title it came with.
  if (!caption.empty()) SetWindowText(dialog, caption.c_str());
  if (TIcon* i = icon_.get(); i && i->handle())
    SendMessage(dialog, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(i->handle()));
  RECT r{};
  GetWindowRect(dialog, &r);
  POINT at = CentreOnScreen(r.right - r.left, r.bottom - r.top);
  SetWindowPos(dialog, nullptr, at.x, at.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

UINT_PTR TSystemDialog::Hook(HWND dialog, UINT msg, WPARAM, LPARAM) {
  if (msg != WM_INITDIALOG) return 0;
  if (starting_) starting_->initialise(dialog);
  // A true answer to WM_INITDIALOG lets the system set the default focus; the zero above leaves
  // other messages to the dialog's own handling.
  return TRUE;
}

uint16_t TSystemDialog::executeMethod() {
  bool confirmed = Execute();
  ReturnLogical(confirmed);
  return MethodResult(0);
}

void TSystemDialog::RegisterMethods(uint16_t cls) {
  TOwnedObject::RegisterMethods(cls);
  TextProperty<&TSystemDialog::caption, &TSystemDialog::caption>(cls, "Caption");
  Method<&TSystemDialog::executeMethod>(cls, "Execute");
  ObjectProperty<&TSystemDialog::icon>(cls, "Icon");
}

TARN_MODULE(gui_systemdialog) = {{}, TARN_NATIVE("TSYSTEMDIALOG", ClassFunction<TSystemDialog>)};

}  // namespace tarn::gui
