// The .ico and .cur file reader, with PNG-compressed entries.
//
// ICONDIR (6 bytes)                     ICONDIRENTRY (16 bytes each, after the ICONDIR)
// OFFSET SIZE MEANING                   OFFSET SIZE MEANING
//   0     2   reserved (0)                0     1   width (0: 256)
//   2     2   type: 1 icon, 2 cursor      1     1   height (0: 256)
//   4     2   number of entries           2     1   colours (0: 256 or more)
//                                         3     1   reserved
//                                         4     2   planes (cursor: hot spot x)
//                                         6     2   bits per pixel (cursor: hot spot y)
//                                         8     4   size of the entry's image
//                                        12     4   offset of the image in the file
// An image is a PNG file or a bitmap header whose height counts the colour rows and the
// 1-bit mask rows, then the colour table, the colour rows and the mask rows.
#include <algorithm>

#include "platform/win/dib.h"

namespace tarn::win {

namespace {

constexpr uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};

bool Refuse(std::string* why, const char* reason) {
  if (why) *why = reason;
  return false;
}

bool IsPng(Bytes b) { return b.has(0, 8) && std::equal(kPngSignature, kPngSignature + 8, b.data); }

bool DecodeDibEntry(Bytes entry, DecodedImage* out, std::string* why) {
  DibHeader h;
  if (!ReadDibHeader(entry, 0, &h, why)) return false;
  if (h.headerSize < 40) return Refuse(why, "icon image without an info header");
  if (h.compression != kBiRgb && h.compression != kBiBitFields) {
    return Refuse(why, "compressed icon image");
  }
  int rows = h.height / 2;
  if (rows < 1 || rows > kMaxIconSide || h.width > kMaxIconSide) {
    return Refuse(why, "icon size out of range");
  }
  std::vector<RGBQUAD> table = ReadColourTable(entry, h);
  if (!DecodeDibPixels(entry, h.tableEnd, h, rows, table, out, why)) return false;
  size_t maskAt = h.tableEnd + DibStride(h.width, h.bpp) * size_t(rows);
  size_t maskStride = DibStride(h.width, 1);
  out->mask.assign(size_t(h.width) * size_t(rows), 0);
  if (entry.has(maskAt, maskStride * size_t(rows))) {
    for (int r = 0; r < rows; r++) {
      int y = h.topDown ? r : rows - 1 - r;
      const uint8_t* s = entry.data + maskAt + size_t(r) * maskStride;
      for (int x = 0; x < h.width; x++) {
        out->mask[size_t(y) * size_t(h.width) + size_t(x)] = (s[x / 8] >> (7 - x % 8)) & 1;
      }
    }
  } else if (h.bpp == 32) {
    // Some writers leave out the mask of an image with alpha: the alpha decides.
    for (size_t i = 0; i < out->mask.size(); i++) out->mask[i] = (out->argb[i] >> 24) == 0;
  } else {
    return Refuse(why, "icon mask cut short");
  }
  if (!out->alpha) {
    for (uint32_t& p : out->argb) p &= 0xFFFFFF;
  }
  return true;
}

}  // namespace

bool DecodeIconFile(const uint8_t* data, size_t size, int wantW, int wantH, DecodedImage* out,
                    std::string* why) {
  *out = DecodedImage{};
  Bytes file{data, size};
  if (!file.has(0, 6) || file.u16(0) != 0 || (file.u16(2) != 1 && file.u16(2) != 2)) {
    return Refuse(why, "not an icon or cursor file");
  }
  bool cursor = file.u16(2) == 2;
  size_t count = file.u16(4);
  if (count == 0) return Refuse(why, "icon file without entries");
  if (!file.has(6, count * 16)) return Refuse(why, "icon directory cut short");
  size_t chosen = count - 1;
  for (size_t i = 0; i < count; i++) {
    size_t e = 6 + i * 16;
    int w = file.u8(e) ? file.u8(e) : 256, hgt = file.u8(e + 1) ? file.u8(e + 1) : 256;
    if (w == wantW && hgt == wantH) {
      chosen = i;
      break;
    }
  }
  size_t e = 6 + chosen * 16;
  size_t length = file.u32(e + 8), offset = file.u32(e + 12);
  if (!file.has(offset, length)) return Refuse(why, "icon image outside the file");
  if (offset < 6 + count * 16) return Refuse(why, "icon image overlaps the directory");
  Bytes entry = file.sub(offset, length);
  if (IsPng(entry)) {
    if (!DecodePng(entry.data, entry.size, kMaxIconSide, out, why)) return false;
    out->mask.assign(out->argb.size(), 0);
    for (size_t i = 0; i < out->argb.size(); i++) out->mask[i] = (out->argb[i] >> 24) == 0;
  } else if (!DecodeDibEntry(entry, out, why)) {
    *out = DecodedImage{};
    return false;
  }
  if (cursor) {
    out->hotX = std::min<int>(file.u16(e + 4), out->width - 1);
    out->hotY = std::min<int>(file.u16(e + 6), out->height - 1);
  }
  return true;
}

}  // namespace tarn::win
