// The .bmp file reader.
//
// BITMAPFILEHEADER (14 bytes), then the bitmap header and colour table (see dib.cpp):
// OFFSET SIZE MEANING
//   0     2   "BM"
//   2     4   file size (not trusted: many writers get it wrong)
//   6     4   reserved
//  10     4   offset of the pixel bits from the start of the file (0: right after the table)
#include <algorithm>

#include "platform/win/dib.h"

namespace tarn::win {

bool DecodeBmp(const uint8_t* data, size_t size, DecodedImage* out, std::string* why) {
  *out = DecodedImage{};
  Bytes file{data, size};
  if (!file.has(0, 14) || file.u8(0) != 'B' || file.u8(1) != 'M') {
    if (why) *why = "not a bitmap file";
    return false;
  }
  DibHeader h;
  if (!ReadDibHeader(file, 14, &h, why)) return false;
  if (h.height > kMaxImageSide || int64_t(h.width) * h.height > kMaxImagePixels) {
    if (why) *why = "bitmap size out of range";
    return false;
  }
  size_t bitsAt = file.u32(10);
  if (bitsAt == 0) bitsAt = h.tableEnd;
  if (bitsAt < 14 + size_t(h.headerSize) || bitsAt > size) {
    if (why) *why = "pixel offset outside the file";
    return false;
  }
  std::vector<RGBQUAD> table = ReadColourTable(file, h);
  if (!DecodeDibPixels(file, bitsAt, h, h.height, table, out, why)) return false;
  // Only a header that names an alpha mask makes the spare byte an alpha channel.
  bool alphaMask = (h.compression == kBiBitFields || h.compression == kBiAlphaBitFields) &&
                   h.masks[3] != 0;
  if (!alphaMask || !out->alpha) {
    out->alpha = false;
    for (uint32_t& p : out->argb) p |= 0xFF000000u;
  }
  out->palette = std::move(table);
  return true;
}

}  // namespace tarn::win
