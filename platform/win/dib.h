// Device-independent bitmap headers and pixel rows, shared by the BMP and icon readers
// (internal).
#pragma once

#include <string>

#include "platform/win/imagefile.h"
#include "platform/win/lebytes.h"

namespace tarn::win {

enum : uint32_t { kBiRgb = 0, kBiRle8 = 1, kBiRle4 = 2, kBiBitFields = 3, kBiAlphaBitFields = 6 };

struct DibHeader {
  uint32_t headerSize = 0;  // 12 (core) or 40 and its later extensions
  int width = 0;
  int height = 0;            // rows as stored, always positive
  bool topDown = false;      // a negative height in the file
  int bpp = 0;
  uint32_t compression = kBiRgb;
  uint32_t masks[4] = {};    // red, green, blue, alpha for bit fields
  int colours = 0;           // colour-table entries that follow the header (and masks)
  int entrySize = 4;         // 3 for the core header
  size_t tableAt = 0;        // file offset of the colour table
  size_t tableEnd = 0;       // first byte after it
};

// Reads the header at `at`, the bit-field masks and the colour table's position, checked
// against the bytes. In an icon the stored height covers the colour and the mask rows.
bool ReadDibHeader(Bytes file, size_t at, DibHeader* h, std::string* why);
// Reads the colour table the header announces.
std::vector<RGBQUAD> ReadColourTable(Bytes file, const DibHeader& h);
// Bytes per stored row: the width times the depth, rounded up to 32 bits.
size_t DibStride(int width, int bpp);
// Decodes `rows` rows of pixels at `bitsAt` (uncompressed, bit fields or run-length coded)
// into out->argb, out->width and out->height.
bool DecodeDibPixels(Bytes file, size_t bitsAt, const DibHeader& h, int rows,
                     const std::vector<RGBQUAD>& table, DecodedImage* out, std::string* why);

}  // namespace tarn::win
