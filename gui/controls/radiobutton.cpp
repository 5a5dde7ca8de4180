/*
 * Keeps the checked state of a radio button and does the grouping itself, because BS_RADIOBUTTON
 * leaves checking to the program. Click goes through SetChecked, which updates field and window,
 * fires OnChange and then unchecks the siblings; the base class's Click comes last. Handlers can
 * destroy controls on the way, so lifetimes are tested between steps.
 */
#include "gui/controls/radiobutton.h"

#include <vector>

#include "image/module.h"
#include "platform/controls/controls.h"
#include "platform/win.h"

namespace tarn::gui {

using namespace win;

TRadioButton::TRadioButton() {
  className = "TRadioButton";
  setKind(KIND_RADIOBUTTON);
}

DWORD TRadioButton::buttonStyle() const { return BS_RADIOBUTTON; }

bool TRadioButton::CreateWnd() {
  if (!TButtonControl::CreateWnd()) return false;
  SendMessage(hwnd, BM_SETCHECK, isChecked ? BST_CHECKED : BST_UNCHECKED, 0);
  return true;
}

bool TRadioButton::checked() {
  if (hwnd) isChecked = SendMessage(hwnd, BM_GETCHECK, 0, 0) == BST_CHECKED;
  return isChecked;
}

void TRadioButton::SetChecked(bool value) {
  if (value == isChecked) return;
  isChecked = value;
  if (hwnd) SendMessage(hwnd, BM_SETCHECK, value ? BST_CHECKED : BST_UNCHECKED, 0);
  // A false result ends the work before the parent or the siblings are touched.
  if (!fireChange()) return;
  if (!autoGroup || !isChecked || !parent || !parent->controls()) return;
  // the siblings are collected first: their OnChange may change the parent's list
  std::vector<Weak<TRadioButton>> others;
  TPointerList* list = parent->controls();
  for (int32_t i = 0; i < list->count(); ++i) {
    auto* c = static_cast<TBaseControl*>(list->at(i));
    if (c == this || !c->is(KIND_RADIOBUTTON)) continue;
    auto* r = static_cast<TRadioButton*>(c);
    if (r->hwnd && r->visible && r->autoGroup) others.push_back(r);
  }
  // The weak references skip siblings freed by an earlier OnChange. Each call passes false, so it
  // stops at the isChecked test above and starts no further round.
  for (auto& r : others)
    if (TRadioButton* o = r.get()) o->SetChecked(false);
}

void TRadioButton::Click() {
  uint64_t serial = this->serial();
  // Without Auto a click toggles. With it, a click on a checked button changes nothing, though the
  // base Click still runs.
  if (!autoGroup) SetChecked(!isChecked);
  else if (!isChecked) SetChecked(true);
  if (IsAlive(this, serial)) TButtonControl::Click();
}

void TRadioButton::RegisterMethods(uint16_t cls) {
  TButtonControl::RegisterMethods(cls);
  LogicalProperty<&TRadioButton::autoGroup, &TRadioButton::autoGroup>(cls, "Auto");
  LogicalProperty<&TRadioButton::checked, &TRadioButton::SetChecked>(cls, "Checked");
}

TARN_MODULE(gui_radiobutton) = {{}, TARN_NATIVE("TRADIOBUTTON", ClassFunction<TRadioButton>)};

}  // namespace tarn::gui
