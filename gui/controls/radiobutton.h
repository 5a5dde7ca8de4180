// TRadioButton: a radio button; with Auto, checking it unchecks its Auto siblings.
#pragma once

#include "gui/controls/buttoncontrol.h"

namespace tarn::gui {

class TRadioButton : public TButtonControl {
 public:
  TRadioButton();
  void RegisterMethods(uint16_t cls) override;
  bool CreateWnd() override;
  void Click() override;

  // Fires OnChange when the value changes.
  void SetChecked(bool value);
  bool checked();

  bool autoGroup = false;  // Auto
  bool isChecked = false;

 protected:
  win::DWORD buttonStyle() const override;
};

}  // namespace tarn::gui
