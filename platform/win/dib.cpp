// Device-independent bitmap headers, colour tables and pixel rows.
//
// BITMAPCOREHEADER (12 bytes)            BITMAPINFOHEADER (40 bytes) and its extensions
// OFFSET SIZE MEANING                    OFFSET SIZE MEANING
//   0     4   header size (12)             0     4   header size (40, 52, 56, 108, 124)
//   4     2   width                        4     4   width (> 0)
//   6     2   height (rows bottom-up)      8     4   height (< 0: rows top-down)
//   8     2   planes (1)                  12     2   planes (1)
//  10     2   bits per pixel              14     2   bits per pixel (1, 4, 8, 16, 24, 32)
//                                         16     4   compression (RGB, RLE8, RLE4, bit fields)
// Colour table: 3-byte entries           20     4   image size (may be 0 for RGB)
// (blue, green, red) after a core        32     4   colours used (0: all of 2^bpp)
// header, 4-byte RGBQUADs otherwise.     40    12   red, green, blue masks (52 bytes and up)
//                                         52     4   alpha mask (56 bytes and up)
// With a 40-byte header the bit-field masks follow the header (12 bytes, 16 with alpha).
#include "platform/win/dib.h"

#include <algorithm>
#include <bit>

namespace tarn::win {

namespace {

// Parses a bitmap header into a DibHeader, checks it against the bytes of the file and decodes the
// rows to 32-bit ARGB. ReadDibHeader has to run first, because ReadColourTable and DecodeDibPixels
// rely on the offsets, masks and sizes it fills in. DecodeDibPixels gives run-length data to
// DecodeRle and other data row by row to DecodeRow; both work in stored order, and the rows are
// put top-down once at the end. Failures return through Refuse, which sets the reason when the
// caller passed a string.
bool Refuse(std::string* why, const char* reason) {
  if (why) *why = reason;
  return false;
}

// One channel of a bit-field pixel, scaled to 0..255.
uint32_t Channel(uint32_t value, uint32_t mask) {
  // An absent channel reads as 0; without this the shift would be 32 and the division by zero.
  if (mask == 0) return 0;
  int shift = std::countr_zero(mask);
  uint32_t max = mask >> shift;
  // The product is taken in 64 bits because a mask may span all 32. With mask 0x7C00 and value
  // 0x4000, 16 * 255 / 31 gives 131.
  return uint32_t(uint64_t((value & mask) >> shift) * 255 / max);
}

uint32_t FromTable(const std::vector<RGBQUAD>& table, uint32_t index) {
  // A table may hold fewer entries than the depth can index; such a pixel becomes opaque black.
  if (index >= table.size()) return 0xFF000000u;
  const RGBQUAD& q = table[index];
  return 0xFF000000u | (uint32_t(q.rgbRed) << 16) | (uint32_t(q.rgbGreen) << 8) | q.rgbBlue;
}

// One stored row of uncompressed pixels; the caller has checked that the row is present.
void DecodeRow(const uint8_t* s, const DibHeader& h, const std::vector<RGBQUAD>& table,
               uint32_t* d) {
  for (int x = 0; x < h.width; x++) {
    switch (h.bpp) {
      // The leftmost pixel sits in the highest bit: x = 0 shifts by 7, and x = 9 reads byte 1 and
      // shifts by 6.
      case 1: d[x] = FromTable(table, (s[x / 8] >> (7 - x % 8)) & 1); break;
      case 4: d[x] = FromTable(table, (s[x / 2] >> ((1 - x % 2) * 4)) & 0xF); break;
      case 8: d[x] = FromTable(table, s[x]); break;
      case 16: {
        uint32_t v = uint32_t(s[x * 2] | (s[x * 2 + 1] << 8));
        d[x] = 0xFF000000u | (Channel(v, h.masks[0]) << 16) | (Channel(v, h.masks[1]) << 8) |
               Channel(v, h.masks[2]);
        break;
      }
      case 24:
        d[x] = 0xFF000000u | (uint32_t(s[x * 3 + 2]) << 16) | (uint32_t(s[x * 3 + 1]) << 8) |
               s[x * 3];
        break;
      default: {
        const uint8_t* p = s + size_t(x) * 4;
        uint32_t v = uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) |
                     (uint32_t(p[3]) << 24);
        d[x] = (Channel(v, h.masks[3]) << 24) | (Channel(v, h.masks[0]) << 16) |
               (Channel(v, h.masks[1]) << 8) | Channel(v, h.masks[2]);
        break;
      }
    }
  }
}

// Run-length coded rows (bottom-up only). Every step consumes input, so it ends.
void DecodeRle(Bytes in, const DibHeader& h, const std::vector<RGBQUAD>& table,
               std::vector<uint32_t>& rows) {
  bool four = h.compression == kBiRle4;
  int x = 0, y = 0;
  size_t at = 0;
  auto put = [&](uint32_t index) {
    // Pixels past the right edge are dropped but still advance x; a row ends only by an escape,
    // never by wrapping.
    if (x < h.width && y < h.height) rows[size_t(y) * size_t(h.width) + size_t(x)] = FromTable(table, index);
    x++;
  };
  while (in.has(at, 2) && y < h.height) {
    uint8_t count = in.u8(at), value = in.u8(at + 1);
    at += 2;
    if (count > 0) {
      // RLE4 alternates the two halves of value: count 5 with 0x12 gives 1, 2, 1, 2, 1.
      for (int i = 0; i < count; i++) put(four ? (i % 2 ? value & 0xF : value >> 4) : value);
      continue;
    }
    if (value == 0) {
      x = 0;
      y++;
    } else if (value == 1) {
      break;
    } else if (value == 2) {
      if (!in.has(at, 2)) break;
      // A jump leaves the skipped pixels at the fill the caller put in rows. x is clamped to the
      // width; y needs no clamp, since the loop stops once it reaches the height.
      x = std::min(x + in.u8(at), h.width);
      y += in.u8(at + 1);
      at += 2;
    } else {
      // Two pixels to a byte, rounded up: 5 pixels take 3 bytes, and the padding below then moves
      // at on by 4.
      size_t bytes = four ? (size_t(value) + 1) / 2 : value;
      if (!in.has(at, bytes)) break;
      for (int i = 0; i < value; i++) {
        uint8_t b = in.u8(at + (four ? size_t(i / 2) : size_t(i)));
        put(four ? (i % 2 ? b & 0xF : b >> 4) : b);
      }
      at += (bytes + 1) & ~size_t(1);  // absolute runs are padded to 16 bits
    }
  }
}

}  // namespace

// Example: 5 pixels of 24 bits are 120 bits, (120 + 31) / 32 = 4 words, so 16 bytes.
size_t DibStride(int width, int bpp) { return ((size_t(width) * size_t(bpp) + 31) / 32) * 4; }

bool ReadDibHeader(Bytes file, size_t at, DibHeader* h, std::string* why) {
  *h = DibHeader{};
  if (!file.has(at, 4)) return Refuse(why, "no bitmap header");
  h->headerSize = file.u32(at);
  int64_t width, height;
  int planes;
  if (h->headerSize == 12) {
    if (!file.has(at, 12)) return Refuse(why, "bitmap header cut short");
    width = file.u16(at + 4);
    height = file.u16(at + 6);
    planes = file.u16(at + 8);
    h->bpp = file.u16(at + 10);
    h->entrySize = 3;
  } else if (h->headerSize >= 40 && h->headerSize <= 124) {
    if (!file.has(at, h->headerSize)) return Refuse(why, "bitmap header cut short");
    width = file.s32(at + 4);
    height = file.s32(at + 8);
    planes = file.u16(at + 12);
    h->bpp = file.u16(at + 14);
    h->compression = file.u32(at + 16);
  } else {
    return Refuse(why, "unknown bitmap header size");
  }
  if (planes != 1) return Refuse(why, "bitmap planes other than 1");
  h->topDown = height < 0;
  // In 64 bits even the lowest 32-bit height can be negated.
  if (height < 0) height = -height;
  // Height and area get twice the limit because an icon's header counts the mask rows too;
  // DecodeDibPixels holds the rows actually decoded to the single limit.
  if (width <= 0 || height <= 0 || width > kMaxImageSide || height > 2 * kMaxImageSide ||
      width * height > 2 * kMaxImagePixels) {
    return Refuse(why, "bitmap size out of range");
  }
  h->width = int(width);
  h->height = int(height);

  int bpp = h->bpp;
  bool bitFields = h->compression == kBiBitFields || h->compression == kBiAlphaBitFields;
  if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) {
    return Refuse(why, "unsupported bits per pixel");
  }
  if (!(h->compression == kBiRgb || (bitFields && (bpp == 16 || bpp == 32)) ||
        (h->compression == kBiRle8 && bpp == 8) || (h->compression == kBiRle4 && bpp == 4))) {
    return Refuse(why, "unsupported compression");
  }
  if (h->topDown && (h->compression == kBiRle8 || h->compression == kBiRle4)) {
    return Refuse(why, "run-length bitmaps are stored bottom-up");
  }

  size_t tableAt = at + h->headerSize;
  if (bpp == 16) {
    h->masks[0] = 0x7C00, h->masks[1] = 0x03E0, h->masks[2] = 0x001F;
  } else if (bpp == 32) {
    h->masks[0] = 0xFF0000, h->masks[1] = 0xFF00, h->masks[2] = 0xFF, h->masks[3] = 0xFF000000u;
  }
  if (bitFields) {
    size_t count = h->compression == kBiAlphaBitFields ? 4 : 3;
    size_t masksAt = at + 40;
    if (h->headerSize == 40) {
      if (!file.has(masksAt, count * 4)) return Refuse(why, "bit-field masks cut short");
      tableAt += count * 4;
    } else {
      // Past 40 bytes the masks belong to the header itself; a header too short to hold them
      // is refused rather than read beyond.
      count = h->headerSize >= 56 ? 4 : 3;
      if (h->headerSize < 40 + count * 4) return Refuse(why, "bit-field masks cut short");
    }
    // Offset 40 is right in both cases: just after a 40-byte header or inside a longer one. A
    // missing alpha mask becomes 0, replacing the default set above.
    for (size_t i = 0; i < 4; i++) h->masks[i] = i < count ? file.u32(masksAt + i * 4) : 0;
    if (!h->masks[0] && !h->masks[1] && !h->masks[2]) return Refuse(why, "empty bit-field masks");
  }

  // The core header has no colour count, and a read at offset 32 would land beyond it.
  uint32_t used = h->headerSize == 12 ? 0 : file.u32(at + 32);
  // Zero means the full palette, so 4 bits give 16 entries. Deeper images need no table, but any
  // entries announced still move tableEnd.
  if (bpp <= 8) {
    uint32_t all = 1u << bpp;
    if (used > all) return Refuse(why, "more colours than the depth allows");
    h->colours = int(used ? used : all);
  } else {
    if (used > 256) return Refuse(why, "colour table too long");
    h->colours = int(used);
  }
  h->tableAt = tableAt;
  size_t tableSize = size_t(h->colours) * size_t(h->entrySize);
  if (!file.has(tableAt, tableSize)) return Refuse(why, "colour table cut short");
  h->tableEnd = tableAt + tableSize;
  return true;
}

// Relies on ReadDibHeader having checked that the table lies inside the file, which is why no
// length is tested here.
std::vector<RGBQUAD> ReadColourTable(Bytes file, const DibHeader& h) {
  std::vector<RGBQUAD> table(size_t(h.colours));
  for (size_t i = 0; i < table.size(); i++) {
    size_t at = h.tableAt + i * size_t(h.entrySize);
    table[i].rgbBlue = file.u8(at);
    table[i].rgbGreen = file.u8(at + 1);
    table[i].rgbRed = file.u8(at + 2);
  }
  return table;
}

bool DecodeDibPixels(Bytes file, size_t bitsAt, const DibHeader& h, int rows,
                     const std::vector<RGBQUAD>& table, DecodedImage* out, std::string* why) {
  if (rows <= 0 || rows > h.height || int64_t(h.width) * rows > kMaxImagePixels) {
    return Refuse(why, "bitmap size out of range");
  }
  // Makes sure bitsAt is no further than the end, so the subtraction that sizes the run-length
  // input cannot wrap.
  if (!file.has(bitsAt, 0)) return Refuse(why, "pixel data outside the file");
  // Starts from colour 0, which is what run-length data that skips pixels or stops early leaves
  // behind.
  std::vector<uint32_t> stored(size_t(h.width) * size_t(rows), FromTable(table, 0));
  DibHeader view = h;
  view.height = rows;
  if (h.compression == kBiRle8 || h.compression == kBiRle4) {
    DecodeRle(file.sub(bitsAt, file.size - bitsAt), view, table, stored);
  } else {
    size_t stride = DibStride(h.width, h.bpp);
    if (!file.has(bitsAt, stride * size_t(rows))) return Refuse(why, "pixel data cut short");
    for (int r = 0; r < rows; r++) {
      DecodeRow(file.data + bitsAt + size_t(r) * stride, view, table,
                stored.data() + size_t(r) * size_t(h.width));
    }
  }
  out->width = h.width;
  out->height = rows;
  out->argb.assign(stored.size(), 0);
  for (int r = 0; r < rows; r++) {
    // Stored rows run upward unless topDown: of 3 rows, r = 0 lands at y = 2.
    int y = h.topDown ? r : rows - 1 - r;
    std::copy_n(stored.begin() + ptrdiff_t(size_t(r) * size_t(h.width)), size_t(h.width),
                out->argb.begin() + ptrdiff_t(size_t(y) * size_t(h.width)));
  }
  out->alpha = false;
  if (h.bpp == 32) {
    // One pixel with a non-zero top byte sets the flag; if all are 0 it stays false, though argb
    // keeps those zeros.
    for (uint32_t p : out->argb) out->alpha |= (p >> 24) != 0;
  }
  return true;
}

}  // namespace tarn::win
