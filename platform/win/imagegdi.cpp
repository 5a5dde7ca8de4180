// GDI bitmaps, icons and cursors made from decoded image files, and whole-file reads.
#include <cstdio>
#include <cstring>

#include "platform/win/cursorart.h"
#include "platform/win/gdi.h"
#include "platform/win/imagefile.h"
#include "text/cp1252.h"

namespace tarn::win {

namespace {

// Word-aligned 1-bit rows, as CreateBitmap takes them: 1 keeps the screen.
std::vector<BYTE> MaskBits(const DecodedImage& image) {
  // Rows round up to whole 16-bit words: a width of 17 takes 4 bytes.
  size_t stride = size_t((image.width + 15) / 16) * 2;
  std::vector<BYTE> bits(stride * size_t(image.height), 0);
  for (int y = 0; y < image.height; y++) {
    for (int x = 0; x < image.width; x++) {
      size_t i = size_t(y) * size_t(image.width) + size_t(x);
      // A missing or short mask counts as 0, so those pixels are drawn. The leftmost pixel of each
      // eight goes into the top bit.
      bool keep = i < image.mask.size() ? image.mask[i] != 0 : false;
      if (keep) bits[size_t(y) * stride + size_t(x / 8)] |= BYTE(0x80 >> (x % 8));
    }
  }
  return bits;
}

// GDI is given a bare pointer, so argb must hold exactly width * height pixels before any bitmap
// is made from it.
bool Valid(const DecodedImage& image) {
  return image.width > 0 && image.height > 0 &&
         image.argb.size() == size_t(image.width) * size_t(image.height);
}

}  // namespace

HBITMAP BitmapFromImage(const DecodedImage& image) {
  if (!Valid(image)) return nullptr;
  return CreateBitmap(image.width, image.height, 1, 32, image.argb.data());
}

HICON IconFromImage(const DecodedImage& image) {
  if (!Valid(image) || image.width > kMaxIconSide || image.height > kMaxIconSide) return nullptr;
  std::vector<BYTE> mask = MaskBits(image);
  ICONINFO info;
  info.hbmMask = CreateBitmap(image.width, image.height, 1, 1, mask.data());
  info.hbmColor = CreateBitmap(image.width, image.height, 1, 32, image.argb.data());
  HICON icon = (info.hbmMask && info.hbmColor) ? CreateIconIndirect(&info) : nullptr;
  // Both bitmaps are only input for the icon and are deleted whether or not it was created, also
  // when just one of them exists.
  if (info.hbmMask) DeleteObject(info.hbmMask);
  if (info.hbmColor) DeleteObject(info.hbmColor);
  return icon;
}

HCURSOR CursorFromImage(const DecodedImage& image) {
  if (!Valid(image) || image.width > kMaxIconSide || image.height > kMaxIconSide) return nullptr;
  CursorPicture pic;
  pic.width = image.width;
  pic.height = image.height;
  pic.hotX = image.hotX;
  pic.hotY = image.hotY;
  pic.argb.resize(image.argb.size());
  for (size_t i = 0; i < image.argb.size(); i++) {
    uint32_t p = image.argb[i];
    // With meaningful alpha the pixels pass unchanged and the mask is ignored. Otherwise mask and
    // colour together decide each pixel's opacity.
    if (image.alpha) {
      pic.argb[i] = p;
    } else {
      bool keep = i < image.mask.size() && image.mask[i];
      // A kept pixel with colour would invert the screen, which a desktop cursor cannot do:
      // that shows black, as CreateCursor's do.
      pic.argb[i] = keep ? ((p & 0xFFFFFF) ? 0xFF000000u : 0u) : (0xFF000000u | p);
    }
  }
  return CursorFromPicture(std::move(pic));
}

// On failure out is left empty. An empty file succeeds with an empty result, so callers must go by
// the return value and not by the size.
bool ReadWholeFile(const char* name, size_t maxBytes, std::vector<uint8_t>* out) {
  out->clear();
  if (!name || !*name) return false;
  std::string path = Utf8From1252(name, strlen(name));
  FILE* f = fopen(path.c_str(), "rb");
  if (!f) return false;
  bool ok = true;
  uint8_t chunk[65536];
  for (;;) {
    size_t n = fread(chunk, 1, sizeof chunk, f);
    if (n == 0) break;
    // Tested before the append, so out never grows past maxBytes. A file of exactly maxBytes is
    // accepted.
    if (out->size() + n > maxBytes) {
      ok = false;
      break;
    }
    out->insert(out->end(), chunk, chunk + n);
  }
  // fread gives 0 both at the end of the file and on an error; only ferror tells them apart.
  if (ferror(f)) ok = false;
  fclose(f);
  if (!ok) out->clear();
  return ok;
}

}  // namespace tarn::win
