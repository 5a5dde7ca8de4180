/*
 * Wraps the Windows "Button" class as a form control. Properties become style bits when the window
 * is created, so changing the alignment or word wrap rebuilds it. Keyboard presses are turned into
 * mouse messages, and focus changes switch the default-button look.
 */
#include "gui/controls/button.h"

#include "gui/core/form.h"
#include "image/module.h"
#include "platform/controls/controls.h"
#include "platform/win.h"

namespace tarn::gui {

using namespace win;

TButton::TButton() {
  className = "TButton";
  width = 70;
  height = 24;
  tabKeyFlags = 30;
  tabStop = true;
  capturesMouse = false;
}

void TButton::CreateParams(CreateParamsData* p) {
  TWinControl::CreateParams(p);
  p->systemClassName = "Button";
  p->style |= BS_PUSHBUTTON;
  // Alignment 2 adds neither bit, which leaves the system's centred text.
  if (alignment == 0) p->style |= BS_LEFT;
  else if (alignment == 1) p->style |= BS_RIGHT;
  if (wordWrap) p->style |= BS_MULTILINE;
}

void TButton::Click() {
  // Stored before the inherited Click, so code run from there already sees the result on the form.
  if (form) form->modalResult = modalResult;
  TWinControl::Click();
}

// Enter or Space press the button; their release clicks it (the press lies inside).
LRESULT TButton::WMChar(WPARAM wParam, LPARAM lParam) {
  if (wParam == VK_RETURN || wParam == VK_SPACE) return WMButtonDown(WM_LBUTTONDOWN, MK_LBUTTON, 0);
  return TWinControl::WMChar(wParam, lParam);
}

LRESULT TButton::WMKeyUp(WPARAM wParam, LPARAM lParam) {
  if (wParam == VK_RETURN || wParam == VK_SPACE) return WMButtonUp(WM_LBUTTONUP, MK_LBUTTON, 0);
  return TWinControl::WMKeyUp(wParam, lParam);
}

LRESULT TButton::WMSetFocus(WPARAM wParam, LPARAM lParam) {
  // The serial is taken first because the inherited handler may destroy this button; IsAlive must
  // pass before any member is read.
  uint64_t serial = this->serial();
  LRESULT r = TWinControl::WMSetFocus(wParam, lParam);
  // focused is tested again because the focus may have moved on during the inherited call.
  if (IsAlive(this, serial) && hwnd && focused) SendMessage(hwnd, BM_SETSTYLE, BS_DEFPUSHBUTTON, 1);
  return r;
}

LRESULT TButton::WMKillFocus(WPARAM wParam, LPARAM lParam) {
  uint64_t serial = this->serial();
  LRESULT r = TWinControl::WMKillFocus(wParam, lParam);
  if (IsAlive(this, serial) && hwnd && !focused) SendMessage(hwnd, BM_SETSTYLE, BS_PUSHBUTTON, 1);
  return r;
}

void TButton::setAlignment(int32_t v) {
  alignment = uint8_t(v);
  // CreateParams reads the alignment only while the window is being made, so a new one is needed.
  RecreateWnd();
}

void TButton::setWordWrap(bool v) {
  wordWrap = v;
  RecreateWnd();
}

void TButton::Create(TOwnedObject* owner) {
  TWinControl::Create(owner);
  // Runs after the inherited Create, so that form is read only once that has finished.
  if (tabStop && form) form->TabStopChanged(this);
}

void TButton::RegisterMethods(uint16_t cls) {
  TWinControl::RegisterMethods(cls);
  NumberProperty<&TButton::alignmentValue, &TButton::setAlignment>(cls, "Alignment");
  // Bound straight to the member, as no window style here depends on it; Alignment and WordWrap go
  // through setters that rebuild the window.
  LogicalProperty<&TButton::cancel, &TButton::cancel>(cls, "Cancel");
  NumberProperty<&TButton::modalResultValue, &TButton::setModalResult>(cls, "ModalResult");
  LogicalProperty<&TButton::wordWrap, &TButton::setWordWrap>(cls, "WordWrap");
}

TARN_MODULE(gui_button) = {{}, TARN_NATIVE("TBUTTON", ClassFunction<TButton>)};

}  // namespace tarn::gui
