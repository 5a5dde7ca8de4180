// Shared body of the image-file fuzz targets: a decoder either refuses and leaves nothing,
// or gives a consistent picture that the GDI takes.
#pragma once

#include <cstdlib>

#include "platform/win/gdi.h"
#include "platform/win/imagefile.h"

namespace tarn::win {

template <typename Decode>
int FuzzImage(const uint8_t* data, size_t size, Decode decode, bool icon) {
  DecodedImage image;
  std::string why;
  if (!decode(data, size, &image, &why)) {
    if (image.width || image.height || !image.argb.empty() || why.empty()) abort();
    return 0;
  }
  if (image.width <= 0 || image.height <= 0 ||
      image.argb.size() != size_t(image.width) * size_t(image.height)) {
    abort();
  }
  if (icon) {
    if (image.mask.size() != image.argb.size()) abort();
    if (HICON h = IconFromImage(image)) DestroyIcon(h);
  } else if (HBITMAP h = BitmapFromImage(image)) {
    DeleteObject(h);
  }
  return 0;
}

}  // namespace tarn::win
