/*
 * Builds a Win32 image list from texts and numbers that name bitmaps or icons, and exposes it to
 * xBase code. An assignment to Images is checked element by element, then SetImages empties the
 * list, loads each source in order and calls the change hook. The sources are stored beside the
 * list, so the Images getter returns what was assigned, even where an element loaded nothing. The
 * native list lives from Create to Destroy.
 */
#include "gui/controls/imagelist.h"

#include "gui/core/guistate.h"
#include "gui/core/wincontrol.h"
#include "image/module.h"
#include "lib/datenum/characters.h"
#include "platform/win.h"
#include "platform/win/imagefile.h"
#include "vm/array.h"
#include "vm/native.h"

namespace tarn::gui {

using namespace win;

TImageList::TImageList() { className = "TImageList"; }

void TImageList::Create(TOwnedObject* owner) {
  TOwnedObject::Create(owner);
  if (!list_) list_ = ImageList_Create(16, 16, ILC_COLOR32 | ILC_MASK, 0, 4);
}

void TImageList::Destroy() {
  if (list_) ImageList_Destroy(list_);
  list_ = nullptr;
  sources_.clear();
  TOwnedObject::Destroy();
}

int TImageList::count() const { return list_ ? ImageList_GetImageCount(list_) : 0; }

namespace {

// 16 << 20 is 16,777,216 bytes, the size limit passed for each image file read.
constexpr size_t kMaxImageFile = 16u << 20;

// A bitmap or icon file (1252 name); null when it cannot be read or decoded.
HBITMAP BitmapFile(const std::string& name) {
  std::vector<uint8_t> bytes;
  DecodedImage image;
  std::string why;
  if (!ReadWholeFile(name.c_str(), kMaxImageFile, &bytes)) return nullptr;
  if (!DecodeBmp(bytes.data(), bytes.size(), &image, &why)) return nullptr;
  return BitmapFromImage(image);
}

HICON IconFile(const std::string& name) {
  std::vector<uint8_t> bytes;
  DecodedImage image;
  std::string why;
  if (!ReadWholeFile(name.c_str(), kMaxImageFile, &bytes)) return nullptr;
  // Asks for a 16 by 16 image, the size the list is created with.
  if (!DecodeIconFile(bytes.data(), bytes.size(), 16, 16, &image, &why)) return nullptr;
  return IconFromImage(image);
}

}  // namespace

// A text is a bitmap or icon resource, else a bitmap or icon file; a number a resource
// identifier.  An element that loads nothing adds no image, so the later ones move up.
void TImageList::add(const Source& s) {
  HINSTANCE instance = guiState().instance;
  // One integer carries either a pointer to the name or the number itself, the way Win32 passes
  // resource names. Numbers must therefore lie in 1 to 65535, and the text must outlive the load
  // calls.
  uintptr_t name = s.isText ? reinterpret_cast<uintptr_t>(s.text.c_str()) : uintptr_t(s.number);
  if (!s.isText && (s.number <= 0 || s.number > 0xFFFF)) return;
  auto addBitmap = [&](HBITMAP bitmap) {
    // Pixels of maskColor become transparent. The list copies the bitmap, so the handle is deleted
    // straight after. The image count follows from the bitmap's width: a strip 48 pixels wide adds
    // three images.
    ImageList_AddMasked(list_, bitmap, ResolveColor(maskColor));
    DeleteObject(bitmap);
  };
  if (HBITMAP bitmap = LoadBitmap(instance, name)) return addBitmap(bitmap);
  if (HICON icon = LoadIcon(instance, name)) {
    // Index -1 appends. An icon from LoadIcon is shared and must not be destroyed, unlike the one
    // made from a file below.
    ImageList_ReplaceIcon(list_, -1, icon);
    return;
  }
  // A number can only mean a resource, so the file attempts are for texts alone.
  if (!s.isText) return;
  if (HBITMAP bitmap = BitmapFile(s.text)) return addBitmap(bitmap);
  if (HICON icon = IconFile(s.text)) {
    ImageList_ReplaceIcon(list_, -1, icon);  // the list keeps its own copy
    DestroyIcon(icon);
  }
}

void TImageList::SetImages(const std::vector<Source>& sources) {
  if (!list_) list_ = ImageList_Create(16, 16, ILC_COLOR32 | ILC_MASK, 0, 4);
  sources_ = sources;
  // Index -1 removes every image, so the new ones are numbered from 0 again.
  ImageList_Remove(list_, -1);
  for (const Source& s : sources_) add(s);
  // Runs last, so the hook finds the list already refilled.
  if (changeHook) changeHook(changeContext);
}

uint16_t TImageList::handleGetter() {
  ReturnHandle(HandleValue(list_));
  return 0;
}

uint16_t TImageList::imagesGetter() {
  // Array elements count from 1 and the vector from 0, hence i + 1 below. The array is filled
  // through its holder, which is released only after the result has been returned.
  Item array = newArray(uint32_t(sources_.size()));
  Item* held = NewHolder(&array);
  for (size_t i = 0; i < sources_.size(); ++i) {
    const Source& s = sources_[i];
    if (s.isText) arraySetText(*held, uint32_t(i + 1), s.text.data(), uint32_t(s.text.size()));
    else arraySet(*held, uint32_t(i + 1), intItem(s.number));
  }
  ReturnItem(*held);
  ReleaseHolder(held);
  return 0;
}

uint16_t TImageList::imagesSetter() {
  Item value = *ParamItem(1);
  if (!isArray(value)) return RaiseGuiError(GUI_ERROR_ARGUMENT);
  // Collected in a local vector first, so that an element of the wrong type raises the error with
  // the current images still in place.
  std::vector<Source> sources;
  for (uint32_t i = 1; i <= arrayLength(value); ++i) {
    const Item& e = *arrayElement(value, i);
    Source s;
    if (isString(e)) {
      s.isText = true;
      s.text.assign(CharacterBytes(e));
    } else if (isNumeric(e)) {
      s.number = int32_t(numberOf(e));
    } else {
      return RaiseGuiError(GUI_ERROR_ARGUMENT);
    }
    sources.push_back(std::move(s));
  }
  SetImages(sources);
  ReturnItem(value);
  return 0;
}

void TImageList::RegisterMethods(uint16_t cls) {
  TOwnedObject::RegisterMethods(cls);
  AddNativeProperty(cls, "Handle", &detail::methodCall<&TImageList::handleGetter>, nullptr);
  AddNativeProperty(cls, "Images", &detail::methodCall<&TImageList::imagesGetter>,
                    &detail::methodCall<&TImageList::imagesSetter>);
}

TARN_MODULE(gui_imagelist) = {{}, TARN_NATIVE("TIMAGELIST", ClassFunction<TImageList>)};

}  // namespace tarn::gui
