// TTimer: a hidden window, a child of the application window, that fires OnTimer every
// Interval milliseconds while it is enabled.
#pragma once

#include "gui/core/wincontrol.h"

namespace tarn::gui {

class TTimer : public TWinControl {
 public:
  TTimer();
  void Create(TOwnedObject* owner) override;
  void Destroy() override;
  void RegisterMethods(uint16_t cls) override;
  void CreateParams(CreateParamsData* p) override;
  bool CreateWnd() override;
  void EnabledChanged() override;
  win::LRESULT Perform(win::UINT msg, win::WPARAM wParam, win::LPARAM lParam) override;
  win::LRESULT WMDestroy(win::WPARAM wParam, win::LPARAM lParam) override;

  int32_t interval() const { return interval_; }
  void setInterval(int32_t ms);

  Event onTimer;
  // For native users: called on every tick before OnTimer.
  void (*timerHook)(TTimer* timer) = nullptr;

 private:
  void start();
  void stop();

  int32_t interval_ = 1000;
};

}  // namespace tarn::gui
