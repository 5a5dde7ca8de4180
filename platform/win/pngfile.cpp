// PNG images (icon entries) through cairo's reader, after checking the declared size.
//
// A PNG file starts with its 8-byte signature and the IHDR chunk:
// OFFSET SIZE MEANING
//   8     4   chunk length (13, big-endian)
//  12     4   "IHDR"
//  16     4   width (big-endian)
//  20     4   height (big-endian)
#include <cairo.h>

#include <algorithm>
#include <cstring>

#include "platform/win/imagefile.h"

namespace tarn::win {

namespace {

// Decodes a PNG held in memory into straight, non-premultiplied ARGB pixels. DecodePng reads the
// declared size from the header with Be32 and rejects bad sizes before cairo decodes anything;
// cairo then pulls the bytes through ReadChunk, which advances a Source over the caller's buffer.
uint32_t Be32(const uint8_t* p) {
  return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

struct Source {
  const uint8_t* data;
  size_t size;
  size_t at;
};

cairo_status_t ReadChunk(void* closure, unsigned char* out, unsigned int length) {
  auto* s = static_cast<Source*>(closure);
  // at never passes size, so the subtraction cannot wrap; a request beyond the end fails whole
  // instead of returning fewer bytes.
  if (length > s->size - s->at) return CAIRO_STATUS_READ_ERROR;
  memcpy(out, s->data + s->at, length);
  s->at += length;
  return CAIRO_STATUS_SUCCESS;
}

}  // namespace

bool DecodePng(const uint8_t* data, size_t size, int maxSide, DecodedImage* out,
               std::string* why) {
  *out = DecodedImage{};
  // 24 bytes reach to the end of the height field, so the reads below stay inside the data.
  if (size < 24 || data[0] != 0x89 || memcmp(data + 1, "PNG\r\n\x1a\n", 7) != 0 ||
      memcmp(data + 12, "IHDR", 4) != 0) {
    if (why) *why = "not a PNG image";
    return false;
  }
  uint32_t w = Be32(data + 16), h = Be32(data + 20);
  if (w == 0 || h == 0 || w > uint32_t(maxSide) || h > uint32_t(maxSide) ||
      int64_t(w) * h > kMaxImagePixels) {
    if (why) *why = "PNG size out of range";
    return false;
  }
  Source src{data, size, 0};
  cairo_surface_t* s = cairo_image_surface_create_from_png_stream(ReadChunk, &src);
  // Cairo reports failure through an error surface rather than null, so the surface is destroyed
  // on this path too.
  if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS ||
      cairo_image_surface_get_width(s) != int(w) || cairo_image_surface_get_height(s) != int(h)) {
    cairo_surface_destroy(s);
    if (why) *why = "damaged PNG image";
    return false;
  }
  cairo_surface_flush(s);
  bool hasAlpha = cairo_image_surface_get_format(s) == CAIRO_FORMAT_ARGB32;
  const uint8_t* base = cairo_image_surface_get_data(s);
  int stride = cairo_image_surface_get_stride(s);
  out->width = int(w);
  out->height = int(h);
  out->argb.resize(size_t(w) * h);
  for (uint32_t y = 0; y < h; y++) {
    const auto* row = reinterpret_cast<const uint32_t*>(base + size_t(y) * size_t(stride));
    for (uint32_t x = 0; x < w; x++) {
      // ARGB32 pixels are premultiplied, so each channel is divided by alpha with rounding: 64 at
      // alpha 128 gives (64 * 255 + 64) / 128 = 128. Alpha 0 skips the division and leaves the
      // colour 0.
      uint32_t p = row[x], a = hasAlpha ? p >> 24 : 255, straight = 0;
      if (a) {
        for (int sh = 0; sh < 24; sh += 8) {
          straight |= std::min<uint32_t>(255, (((p >> sh) & 0xFF) * 255 + a / 2) / a) << sh;
        }
      }
      out->argb[size_t(y) * w + x] = (a << 24) | straight;
    }
  }
  out->alpha = true;
  cairo_surface_destroy(s);
  return true;
}

}  // namespace tarn::win
