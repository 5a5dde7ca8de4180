/*
 * Keeps the check state in the object and mirrors it to the window, so the state outlives the
 * window. A click works out the next state, stores and sends it, runs the base click and then
 * reports the change. Reading checked() goes the other way and refreshes the field from the
 * window.
 */
#include "gui/controls/checkbox.h"

#include "image/module.h"
#include "platform/controls/controls.h"
#include "platform/win.h"

namespace tarn::gui {

using namespace win;

TCheckBox::TCheckBox() { className = "TCheckBox"; }

// BS_3STATE does not toggle on its own, so Click has to set the next state.
DWORD TCheckBox::buttonStyle() const { return BS_3STATE; }

bool TCheckBox::CreateWnd() {
  if (!TButtonControl::CreateWnd()) return false;
  SendMessage(hwnd, BM_SETCHECK, state, 0);
  return true;
}

void TCheckBox::SetState(int s) {
  if (s == BST_INDETERMINATE && !allowGrayed) s = BST_CHECKED;
  if (s < 0 || s > 2) s = BST_UNCHECKED;
  if (s == state) return;
  state = uint8_t(s);
  if (hwnd) SendMessage(hwnd, BM_SETCHECK, state, 0);
}

bool TCheckBox::checked() {
  if (hwnd) state = uint8_t(SendMessage(hwnd, BM_GETCHECK, 0, 0));
  return state == BST_CHECKED;
}

void TCheckBox::Click() {
  // With allowGrayed the cycle is 0, 2, 1, 0; without it 0 and 1 alternate, and a 2 goes to 1.
  int next = state == BST_CHECKED       ? BST_UNCHECKED
             : state == BST_INDETERMINATE ? BST_CHECKED
             : allowGrayed               ? BST_INDETERMINATE
                                         : BST_CHECKED;
  SetState(next);
  uint64_t serial = this->serial();
  TButtonControl::Click();
  if (IsAlive(this, serial)) fireChange();
}

void TCheckBox::setAllowGrayed(bool v) {
  allowGrayed = v;
  // Disallowing gray turns a stored 2 into 1 here.
  SetState(state);
}

void TCheckBox::RegisterMethods(uint16_t cls) {
  TButtonControl::RegisterMethods(cls);
  LogicalProperty<&TCheckBox::allowGrayed, &TCheckBox::setAllowGrayed>(cls, "AllowGrayed");
  LogicalProperty<&TCheckBox::checked, &TCheckBox::setChecked>(cls, "Checked");
  NumberProperty<&TCheckBox::stateValue, &TCheckBox::setStateValue>(cls, "State");
}

TARN_MODULE(gui_checkbox) = {{}, TARN_NATIVE("TCHECKBOX", ClassFunction<TCheckBox>)};

}  // namespace tarn::gui
