// GIF pictures through giflib: the first image of the file on its logical screen.
// Transparent and uncovered pixels are white.
#include <gif_lib.h>

#include <algorithm>
#include <cstring>

#include "platform/win/imagefile.h"

namespace tarn::win {

namespace {

// Read position over the caller's bytes, handed to giflib through UserData. at never passes size,
// so size - at cannot wrap.
struct Source {
  const uint8_t* data;
  size_t size;
  size_t at;
};

// Copies at most what is left and returns that count. With 10 bytes left, a request for 16 yields
// 10 and the next one 0, which giflib sees as a short read. A negative length counts as 0.
int ReadBytes(GifFileType* gif, GifByteType* out, int length) {
  auto* s = static_cast<Source*>(gif->UserData);
  size_t n = std::min(size_t(std::max(length, 0)), s->size - s->at);
  memcpy(out, s->data + s->at, n);
  s->at += n;
  return int(n);
}

bool Refuse(std::string* why, const char* reason) {
  if (why) *why = reason;
  return false;
}

// Taking int64_t keeps the product from overflowing. The pixel limit is tighter than the two side
// limits together: 16384 x 1024 just passes, 16384 x 1025 does not.
bool SizeOk(int64_t w, int64_t h) {
  return w > 0 && h > 0 && w <= kMaxImageSide && h <= kMaxImageSide && w * h <= kMaxImagePixels;
}

// Reads records up to and including the first image.
bool ReadFirstImage(GifFileType* gif, DecodedImage* out, std::string* why) {
  int transparent = -1;
  for (;;) {
    GifRecordType type;
    if (DGifGetRecordType(gif, &type) == GIF_ERROR) return Refuse(why, "damaged GIF image");
    if (type == TERMINATE_RECORD_TYPE) return Refuse(why, "GIF file without an image");
    if (type == EXTENSION_RECORD_TYPE) {
      int code;
      GifByteType* ext;
      if (DGifGetExtension(gif, &code, &ext) == GIF_ERROR) return Refuse(why, "damaged GIF image");
      // ext[0] is the block's length, so index 4 is read only when the block holds it. A later
      // control block replaces the earlier setting.
      if (code == GRAPHICS_EXT_FUNC_CODE && ext && ext[0] >= 4) {
        transparent = (ext[1] & 1) ? ext[4] : -1;
      }
      // The remaining sub-blocks must be consumed before the next record type can be read.
      while (ext) {
        if (DGifGetExtensionNext(gif, &ext) == GIF_ERROR) return Refuse(why, "damaged GIF image");
      }
      continue;
    }
    if (type != IMAGE_DESC_RECORD_TYPE) continue;
    if (DGifGetImageDesc(gif) == GIF_ERROR) return Refuse(why, "damaged GIF image");
    const GifImageDesc& d = gif->Image;
    if (!SizeOk(d.Width, d.Height)) return Refuse(why, "GIF size out of range");
    // A zero screen side falls back to the image's far edge: Left 10 and Width 50 give 60.
    int64_t sw = gif->SWidth ? gif->SWidth : d.Left + d.Width;
    int64_t sh = gif->SHeight ? gif->SHeight : d.Top + d.Height;
    if (!SizeOk(sw, sh)) return Refuse(why, "GIF size out of range");
    const ColorMapObject* map = d.ColorMap ? d.ColorMap : gif->SColorMap;
    if (!map || !map->Colors) return Refuse(why, "GIF image without colours");
    out->width = int(sw);
    out->height = int(sh);
    out->argb.assign(size_t(sw) * size_t(sh), 0xFFFFFFFFu);
    std::vector<GifPixelType> line(size_t(d.Width));
    // Interlaced rows arrive in four passes. For a height of 10 they are 0 8, then 4, then 2 6,
    // then 1 3 5 7 9.
    static const int kStart[] = {0, 4, 2, 1}, kStep[] = {8, 8, 4, 2};
    int passes = d.Interlace ? 4 : 1;
    for (int pass = 0; pass < passes; pass++) {
      int start = d.Interlace ? kStart[pass] : 0, step = d.Interlace ? kStep[pass] : 1;
      for (int row = start; row < d.Height; row += step) {
        if (DGifGetLine(gif, line.data(), d.Width) == GIF_ERROR) {
          return Refuse(why, "damaged GIF image");
        }
        int64_t y = int64_t(d.Top) + row;
        // The row is skipped only after it was read, since the decoder delivers rows strictly in
        // sequence.
        if (y >= sh) continue;
        for (int x = 0; x < d.Width; x++) {
          int64_t px = int64_t(d.Left) + x;
          int index = line[size_t(x)];
          if (px >= sw || index == transparent) continue;
          uint32_t c = 0xFF000000u;
          // An index past the colour table stays opaque black instead of reading beyond the table.
          if (index < map->ColorCount) {
            const GifColorType& g = map->Colors[index];
            c |= (uint32_t(g.Red) << 16) | (uint32_t(g.Green) << 8) | g.Blue;
          }
          out->argb[size_t(y) * size_t(sw) + size_t(px)] = c;
        }
      }
    }
    return true;
  }
}

}  // namespace

bool DecodeGif(const uint8_t* data, size_t size, DecodedImage* out, std::string* why) {
  *out = DecodedImage{};
  if (size < 6 || memcmp(data, "GIF", 3) != 0) return Refuse(why, "not a GIF image");
  Source src{data, size, 0};
  int error = 0;
  GifFileType* gif = DGifOpen(&src, ReadBytes, &error);
  if (!gif) return Refuse(why, "damaged GIF image");
  bool ok = ReadFirstImage(gif, out, why);
  DGifCloseFile(gif, &error);
  // A failure midway may leave a size and some rows in out, so they are dropped.
  if (!ok) *out = DecodedImage{};
  return ok;
}

}  // namespace tarn::win
