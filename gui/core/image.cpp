/*
 * Loads icons and bitmaps into GDI handles and releases them again. A file goes from loadFromFile
 * through the class's loadBytes, which decodes it and stores a handle, while a name or number goes
 * from SetNameText or SetNameId to loadResource. Both paths end in Changed, which records the kind
 * letter in the owning picture. The code that stores a new handle does not release the old one, so
 * empty has to run first.
 */
#include "gui/core/image.h"

#include "gui/core/picture.h"
#include "platform/win.h"
#include "vm/native.h"

namespace tarn::gui {

using namespace win;

namespace {

// Larger files are not pictures a form shows.
constexpr size_t kMaxImageFile = size_t(64) << 20;

HINSTANCE ProgramInstance() { return GetModuleHandle(nullptr); }

}  // namespace

// ---- TImage ----

void TImage::Destroy() {
  empty();
  TGraphic::Destroy();
}

void TImage::Changed() {
  // Without a handle the picture keeps the kind it had, so a failed load does not change it; TIcon
  // overrides this.
  if (picture && hasHandle()) picture->setImageKind(kindLetter);
  TGraphic::Changed();
}

void TImage::loadFromFile(const std::string& file) {
  empty();
  std::vector<uint8_t> bytes;
  if (ReadWholeFile(file.c_str(), kMaxImageFile, &bytes)) loadBytes(bytes);
  // Set after the load because empty cleared it, and set even when the file could not be read or
  // decoded.
  fileName_ = file;
  Changed();
}

// Serves both LoadFromFile and assignment to FileName, and hands back its argument; a value that
// is not a string loads nothing.
uint16_t TImage::loadMethod() {
  Item value = *ParamItem(1);
  if (isString(value)) loadFromFile(std::string(ParamText(1), ParamTextLength(1)));
  ReturnItem(value);
  return 0;
}

uint16_t TImage::fileNameGetter() {
  ReturnText(fileName_.data(), uint32_t(fileName_.size()));
  return 0;
}

void TImage::RegisterMethods(uint16_t cls) {
  TGraphic::RegisterMethods(cls);
  AddNativeProperty(cls, "FileName", &detail::methodCall<&TImage::fileNameGetter>,
                    &detail::methodCall<&TImage::loadMethod>);
  Method<&TImage::loadMethod>(cls, "LoadFromFile");
}

// ---- TIcon ----

TIcon::TIcon() {
  className = "TIcon";
  kindLetter = 'I';
  setKind(KIND_ICON);
}

void TIcon::empty() {
  if (handle_ && owned_) DestroyIcon(handle_);
  handle_ = nullptr;
  owned_ = false;
  fileName_.clear();
}

// An icon records its kind in its picture even when it is empty.
void TIcon::Changed() {
  if (picture) picture->setImageKind(kindLetter);
  TGraphic::Changed();
}

void TIcon::loadBytes(const std::vector<uint8_t>& bytes) {
  DecodedImage image;
  if (!DecodeIconFile(bytes.data(), bytes.size(), GetSystemMetrics(SM_CXICON),
                      GetSystemMetrics(SM_CYICON), &image, nullptr)) {
    return;
  }
  handle_ = IconFromImage(image);
  owned_ = handle_ != nullptr;
}

void TIcon::loadResource(uintptr_t name) {
  // Clearing fileName_ here makes assign follow the new name or number instead of an earlier file.
  empty();
  handle_ = LoadIcon(ProgramInstance(), name);
  if (!handle_) handle_ = LoadIcon(nullptr, name);
}

void TIcon::SetNameText(const std::string& text) {
  TGraphic::SetNameText(text);
  if (text.empty()) {
    empty();
  } else {
    loadResource(reinterpret_cast<uintptr_t>(nameText_.c_str()));
  }
  Changed();
}

void TIcon::SetNameId(int32_t id) {
  TGraphic::SetNameId(id);
  // Resource numbers are 16 bits wide: 1 to 65535 load, while 65536 would be taken as a string
  // pointer, so it empties the icon.
  if (id > 0 && id < 0x10000) {
    loadResource(uintptr_t(id));
  } else {
    empty();
  }
  Changed();
}

// Reloads from the other icon's source instead of sharing its handle, so each icon releases just
// its own. The file wins over the number and the number over the name. The strings are copied
// first because, when an icon is assigned to itself, empty would clear the file name being read.
void TIcon::assign(const TIcon& other) {
  if (!other.fileName_.empty()) {
    loadFromFile(std::string(other.fileName_));
  } else if (other.nameId_) {
    SetNameId(other.nameId_);
  } else {
    SetNameText(std::string(other.nameText_));
  }
}

uint16_t TIcon::assignMethod() {
  uint16_t status = 0;
  TGraphic* other = assignSource(&status);
  if (!other) return status;
  assign(*static_cast<TIcon*>(other));
  ReturnItem(selfOrNil());
  return 0;
}

void TIcon::RegisterMethods(uint16_t cls) {
  TImage::RegisterMethods(cls);
  Method<&TIcon::assignMethod>(cls, "Assign");
  NumberProperty<&TIcon::handleNumber>(cls, "Handle");
  NumberProperty<&TIcon::side>(cls, "Height");
  NumberProperty<&TIcon::side>(cls, "Width");
}

// ---- TBitmap, TJPeg, TGif ----

TBitmap::TBitmap(const char* name, char letter, Kind kind) {
  className = name;
  kindLetter = letter;
  setKind(kind);
}

void TBitmap::empty() {
  if (handle_) DeleteObject(handle_);
  if (palette_) DeleteObject(palette_);
  handle_ = nullptr;
  palette_ = nullptr;
  width_ = height_ = 0;
  fileName_.clear();
}

// Takes ownership of the bitmap. Callers run empty first, so a null bitmap leaves the size at 0 x
// 0.
void TBitmap::adopt(HBITMAP bitmap) {
  handle_ = bitmap;
  BITMAP bm;
  if (bitmap && GetObject(bitmap, sizeof bm, &bm)) {
    width_ = bm.bmWidth;
    height_ = bm.bmHeight;
  }
}

bool TBitmap::decode(const std::vector<uint8_t>& bytes, DecodedImage* out) {
  return DecodeBmp(bytes.data(), bytes.size(), out, nullptr);
}

bool TJPeg::decode(const std::vector<uint8_t>& bytes, DecodedImage* out) {
  return DecodeJpeg(bytes.data(), bytes.size(), out, nullptr);
}

bool TGif::decode(const std::vector<uint8_t>& bytes, DecodedImage* out) {
  return DecodeGif(bytes.data(), bytes.size(), out, nullptr);
}

void TBitmap::loadBytes(const std::vector<uint8_t>& bytes) {
  DecodedImage image;
  if (!decode(bytes, &image)) return;
  adopt(BitmapFromImage(image));
  if (!handle_ || image.palette.size() <= 16) return;
  // More than 16 colours keep a logical palette of the colour table, realised on the screen.
  std::vector<uint8_t> storage(sizeof(LOGPALETTE) + image.palette.size() * sizeof(PALETTEENTRY));
  auto* lp = reinterpret_cast<LOGPALETTE*>(storage.data());
  lp->palVersion = 0x300;
  lp->palNumEntries = WORD(image.palette.size());
  for (size_t i = 0; i < image.palette.size(); i++) {
    lp->palPalEntry[i] = {image.palette[i].rgbRed, image.palette[i].rgbGreen,
                          image.palette[i].rgbBlue, 0};
  }
  palette_ = CreatePalette(lp);
  HDC screen = GetDC(nullptr);
  // The old palette is selected back before the DC is released, so palette_ is not left selected
  // in it when empty deletes it.
  HPALETTE old = SelectPalette(screen, palette_, FALSE);
  RealizePalette(screen);
  if (old) SelectPalette(screen, old, FALSE);
  ReleaseDC(nullptr, screen);
}

void TBitmap::loadResource(uintptr_t name) {
  HBITMAP b = LoadBitmap(ProgramInstance(), name);
  if (!b) b = LoadBitmap(nullptr, name);
  adopt(b);
}

void TBitmap::SetNameText(const std::string& text) {
  TGraphic::SetNameText(text);
  // TBitmap's loadResource does not release the old handle, so that happens here. For TJPeg and
  // TGif it also leaves the image empty, as their loadResource does nothing.
  empty();
  if (!text.empty()) loadResource(reinterpret_cast<uintptr_t>(nameText_.c_str()));
  Changed();
}

void TBitmap::SetNameId(int32_t id) {
  TGraphic::SetNameId(id);
  empty();
  if (id > 0 && id < 0x10000) loadResource(uintptr_t(id));
  Changed();
}

void TBitmap::setMaskColor(int32_t v) {
  if (v == maskColor_) return;
  maskColor_ = v;
  Changed();
}

void TBitmap::RegisterMethods(uint16_t cls) {
  TImage::RegisterMethods(cls);
  NumberProperty<&TBitmap::handleNumber>(cls, "Handle");
  NumberProperty<&TBitmap::height_>(cls, "Height");
  NumberProperty<&TBitmap::width_>(cls, "Width");
  NumberProperty<&TBitmap::maskColor, &TBitmap::setMaskColor>(cls, "MaskColor");
}

}  // namespace tarn::gui
