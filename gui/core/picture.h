// TPicture: one image of any kind (bitmap, icon, JPEG, GIF) for the image control. It owns one
// object of each kind; loading one empties the other three, so one image is loaded at a time.
#pragma once

#include <vector>

#include "gui/core/image.h"

namespace tarn::gui {

class TPicture : public TObject {
 public:
  TPicture();
  void Create(TOwnedObject* owner) override;
  void Destroy() override;
  void RegisterMethods(uint16_t cls) override;

  // 'B', 'I', 'J', 'G', or 0 for none.
  char imageKind() const { return kind_; }
  void setImageKind(char letter) { kind_ = letter; }
  // The image of the current kind, or null.
  TImage* current() const;
  // Empties the current image by giving it an empty name.
  void clear();

  TBitmap* bitmap() const { return bitmap_.get(); }
  TIcon* icon() const { return icon_.get(); }
  TJPeg* jpeg() const { return jpeg_.get(); }
  TGif* gif() const { return gif_.get(); }

  // Called after every change of the picture's images (the image control repaints).
  void setChangeHook(TGraphic::ChangeHook hook, void* context) {
    hook_ = hook;
    hookContext_ = context;
  }

 private:
  static void ImageChanged(void* picture, TGraphic* image);
  uint16_t clearMethod();
  template <class T>
  T* adopt();

  char kind_ = 0;
  // The program may destroy one of them itself: weak, so the picture never touches it after.
  Weak<TBitmap> bitmap_;
  Weak<TIcon> icon_;
  Weak<TJPeg> jpeg_;
  Weak<TGif> gif_;
  std::vector<TImage*> images() const;
  TGraphic::ChangeHook hook_ = nullptr;
  void* hookContext_ = nullptr;
};

// TCursor: a cursor number that the screen's cursor table turns into a cursor.
class TCursor : public TObject {
 public:
  TCursor() { className = "TCursor"; }
  void RegisterMethods(uint16_t cls) override;
  int32_t number() const { return number_; }
  void setNumber(int32_t v);
  // Told of every new number (the control that shows this cursor).
  using ChangeHook = void (*)(void* context, int32_t number);
  void setChangeHook(ChangeHook hook, void* context) {
    hook_ = hook;
    hookContext_ = context;
  }

 private:
  int32_t numberValue() const { return number_; }
  int16_t number_ = 0;
  ChangeHook hook_ = nullptr;
  void* hookContext_ = nullptr;
};

}  // namespace tarn::gui
