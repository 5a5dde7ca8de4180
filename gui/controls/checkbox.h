// TCheckBox: a check box whose state (unchecked, checked and, when allowed, grayed) the
// library keeps and cycles itself.
#pragma once

#include "gui/controls/buttoncontrol.h"

namespace tarn::gui {

class TCheckBox : public TButtonControl {
 public:
  TCheckBox();
  void RegisterMethods(uint16_t cls) override;
  bool CreateWnd() override;
  void Click() override;

  // A grayed request without AllowGrayed becomes checked; no event.
  void SetState(int s);
  bool checked();

  bool allowGrayed = false;
  uint8_t state = 0;  // BST_UNCHECKED, BST_CHECKED, BST_INDETERMINATE

 protected:
  win::DWORD buttonStyle() const override;

 private:
  void setAllowGrayed(bool v);
  void setChecked(bool v) { SetState(v ? 1 : 0); }
  void setStateValue(int32_t v) { SetState(v); }
  int32_t stateValue() const { return state; }
};

}  // namespace tarn::gui
