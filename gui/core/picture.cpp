/*
 * Bundles four image objects, one for each kind, behind one picture and funnels their changes to a
 * single listener. Create makes the objects and points their change hooks at the picture. When one
 * reports a change, the others are emptied first and only then is the picture's own hook called.
 * The kind letter is set from outside and alone decides which image is current; a change does not
 * alter it. A small cursor-number object with a similar hook follows at the end.
 */
#include "gui/core/picture.h"

#include "vm/native.h"

namespace tarn::gui {

TPicture::TPicture() {
  className = "TPicture";
  setKind(KIND_PICTURE);
}

template <class T>
T* TPicture::adopt() {
  T* image = NewGraphic<T>();
  if (image) {
    image->picture = this;
    image->setChangeHook(&TPicture::ImageChanged, this);
  }
  return image;
}

// Collects the images that still exist; one that was destroyed separately reads as null and is
// left out.
std::vector<TImage*> TPicture::images() const {
  std::vector<TImage*> out;
  for (TImage* image : {static_cast<TImage*>(bitmap()), static_cast<TImage*>(icon()),
                        static_cast<TImage*>(jpeg()), static_cast<TImage*>(gif())}) {
    if (image) out.push_back(image);
  }
  return out;
}

void TPicture::Create(TOwnedObject* owner) {
  TObject::Create(owner);
  // A repeated Create makes nothing as long as at least one of the images is alive.
  if (!images().empty()) return;
  // The class functions leave their objects in the ReturnSlot; Create's caller sets it after.
  bitmap_ = adopt<TBitmap>();
  icon_ = adopt<TIcon>();
  jpeg_ = adopt<TJPeg>();
  gif_ = adopt<TGif>();
}

void TPicture::Destroy() {
  for (TImage* image : images()) {
    // Both links back are cut before Free, so an image that reports a change while being freed no
    // longer reaches this picture.
    image->picture = nullptr;
    image->setChangeHook(nullptr, nullptr);
    image->Free();
  }
  bitmap_ = nullptr;
  icon_ = nullptr;
  jpeg_ = nullptr;
  gif_ = nullptr;
  TObject::Destroy();
}

void TPicture::ImageChanged(void* context, TGraphic* changed) {
  auto* self = static_cast<TPicture*>(context);
  for (TImage* image : self->images()) {
    if (image != changed) image->empty();
  }
  if (self->hook_ && self->hookContext_) self->hook_(self->hookContext_, changed);
}

TImage* TPicture::current() const {
  switch (kind_) {
    case 'B': return bitmap();
    case 'I': return icon();
    case 'J': return jpeg();
    case 'G': return gif();
  }
  return nullptr;
}

void TPicture::clear() {
  // With no kind set, or with its image gone, there is no current image and nothing happens.
  if (TImage* image = current()) image->SetNameText("");
}

uint16_t TPicture::clearMethod() {
  clear();
  return 0;
}

void TPicture::RegisterMethods(uint16_t cls) {
  TObject::RegisterMethods(cls);
  ObjectProperty<&TPicture::bitmap>(cls, "Bitmap");
  ObjectProperty<&TPicture::icon>(cls, "Icon");
  ObjectProperty<&TPicture::jpeg>(cls, "JPeg");
  ObjectProperty<&TPicture::gif>(cls, "Gif");
  Method<&TPicture::clearMethod>(cls, "Clear");
}

void TCursor::setNumber(int32_t v) {
  // Only 16 bits are kept: 70000 is stored as 4464. The hook is given the stored number, and is
  // called even if it did not change.
  number_ = int16_t(v);
  if (hook_) hook_(hookContext_, number_);
}

void TCursor::RegisterMethods(uint16_t cls) {
  TObject::RegisterMethods(cls);
  NumberProperty<&TCursor::numberValue, &TCursor::setNumber>(cls, "Name");
}

}  // namespace tarn::gui
