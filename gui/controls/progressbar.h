// TProgressBar: the common control "msctls_progress32" with its range and position kept by
// the library.
#pragma once

#include "gui/core/wincontrol.h"

namespace tarn::gui {

class TProgressBar : public TWinControl {
 public:
  TProgressBar();
  void RegisterMethods(uint16_t cls) override;
  void CreateParams(CreateParamsData* p) override;
  bool CreateWnd() override;

  void SetRange(int32_t min, int32_t max);
  void SetPosition(int32_t v);

  int32_t min = 0, max = 100, position = 0;
  uint8_t orientation = 0;  // 0 horizontal, 1 vertical
  bool smooth = false;

 private:
  void setMin(int32_t v) { SetRange(v, max); }
  void setMax(int32_t v) { SetRange(min, v); }
  void setOrientation(int32_t v);
  void setSmooth(bool v);
  int32_t orientationValue() const { return orientation; }
};

}  // namespace tarn::gui
