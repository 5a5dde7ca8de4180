// The image control (xBase class TImage): draws a TPicture and can size itself to it. The C++
// name differs because TImage is the base of the image classes.
#pragma once

#include "gui/core/wincontrol.h"

namespace tarn::gui {

class TPicture;
class TGraphic;

class TImageControl : public TWinControl {
 public:
  TImageControl();
  void Create(TOwnedObject* owner) override;
  void Destroy() override;
  void RegisterMethods(uint16_t cls) override;
  void SetBounds(int l, int t, int w, int h) override;
  void PaintOverlay(win::HDC dc) override;
  win::LRESULT WMEraseBkgnd(win::WPARAM wParam, win::LPARAM lParam) override;

  TPicture* picture() const { return picture_.get(); }
  // The size of the picture's image; false when it holds none.
  bool pictureSize(int* w, int* h) const;

  bool autoSize = true;
  bool center = false;
  bool monochrome = false;
  bool stretch = false;

 private:
  static void PictureChanged(void* image, TGraphic* changed);
  template <auto Member>
  void setOption(bool v);
  void setAutoSize(bool v);

  Weak<TPicture> picture_;
};

}  // namespace tarn::gui
