/*
 * Shows a picture in a window and, with autoSize, takes its size from the image. The picture
 * reports its changes through a hook, which sizes the control again and repaints it. Every size
 * request passes through SetBounds, where the image's dimensions replace the requested ones.
 * Painting first fills the client area with the parent's brush and then leaves the drawing to
 * DrawPicture.
 */
#include "gui/controls/imagecontrol.h"

#include "gui/core/graphic.h"
#include "gui/core/picture.h"
#include "gui/core/picturedraw.h"
#include "image/module.h"
#include "platform/win.h"

namespace tarn::gui {

using namespace win;

TImageControl::TImageControl() {
  className = "TImage";
  width = 80;
  height = 80;
  nonFocusable = true;
}

void TImageControl::Create(TOwnedObject* owner) {
  TWinControl::Create(owner);
  if (TPicture* p = NewGraphic<TPicture>()) {
    picture_ = p;
    p->setChangeHook(&TImageControl::PictureChanged, this);
  }
}

void TImageControl::Destroy() {
  if (TPicture* p = picture_.get()) {
    // The hook holds a bare pointer to this control, so it is cleared before the picture is freed.
    p->setChangeHook(nullptr, nullptr);
    p->Free();
  }
  picture_ = nullptr;
  TWinControl::Destroy();
}

void TImageControl::PictureChanged(void* image, TGraphic*) {
  auto* self = static_cast<TImageControl*>(image);
  // The width and height passed here matter only when the picture holds no image, since SetBounds
  // otherwise replaces them.
  if (self->autoSize) self->SetBounds(self->left, self->top, self->width, self->height);
  self->Invalidate(true);
}

// On false, w and h are left as they were, which SetBounds relies on to keep the requested size.
bool TImageControl::pictureSize(int* w, int* h) const {
  TPicture* p = picture_.get();
  if (!p) return false;
  switch (p->imageKind()) {
    case 'I':
      if (!p->icon() || !p->icon()->hasHandle()) return false;
      *w = *h = 32;
      return true;
    case 'B':
    case 'J':
    case 'G': {
      // The casts bring the three kinds to their common base, so one handle check and one size
      // query serve them all.
      TBitmap* b = p->imageKind() == 'B'   ? p->bitmap()
                   : p->imageKind() == 'J' ? static_cast<TBitmap*>(p->jpeg())
                                           : static_cast<TBitmap*>(p->gif());
      if (!b || !b->hasHandle()) return false;
      *w = b->width();
      *h = b->height();
      return true;
    }
  }
  return false;
}

void TImageControl::SetBounds(int l, int t, int w, int h) {
  // With a 640 by 480 bitmap loaded, a request for 80 by 80 becomes 640 by 480; left and top are
  // kept.
  if (autoSize) pictureSize(&w, &h);
  TWinControl::SetBounds(l, t, w, h);
}

LRESULT TImageControl::WMEraseBkgnd(WPARAM wParam, LPARAM lParam) {
  // Fills only when both parameters carry the same device context; any other erase request is
  // reported as done, with nothing drawn.
  if (wParam != WPARAM(lParam) || !wParam) return 1;
  RECT client{};
  ::tarn::win::GetClientRect(hwnd, &client);
  FillRect(reinterpret_cast<HDC>(wParam), &client, parent ? parent->brushHandle() : brushHandle());
  return 1;
}

void TImageControl::PaintOverlay(HDC dc) {
  int32_t background = parent ? parent->color : color;
  DrawPicture(picture_.get(), dc, 0, 0, width, height, background, monochrome, center, stretch);
}

// The member pointer is a template argument, so each flag gets its own setter that RegisterMethods
// can bind.
template <auto Member>
void TImageControl::setOption(bool v) {
  this->*Member = v;
  if (hwnd) Refresh();
}

void TImageControl::setAutoSize(bool v) {
  autoSize = v;
  // Turning the option on applies the image's size at once; turning it off keeps the current size.
  if (v) SetBounds(left, top, width, height);
}

void TImageControl::RegisterMethods(uint16_t cls) {
  TWinControl::RegisterMethods(cls);
  LogicalProperty<&TImageControl::autoSize, &TImageControl::setAutoSize>(cls, "AutoSize");
  LogicalProperty<&TImageControl::center, &TImageControl::setOption<&TImageControl::center>>(
      cls, "Center");
  LogicalProperty<&TImageControl::monochrome,
                  &TImageControl::setOption<&TImageControl::monochrome>>(cls, "Monochrome");
  ObjectProperty<&TImageControl::picture>(cls, "Picture");
  LogicalProperty<&TImageControl::stretch, &TImageControl::setOption<&TImageControl::stretch>>(
      cls, "Stretch");
}

TARN_MODULE(gui_imagecontrol) = {{}, TARN_NATIVE("TIMAGE", ClassFunction<TImageControl>)};

}  // namespace tarn::gui
