// Image files read into pixels: BMP, ICO and CUR (with PNG entries), JPEG and GIF.
//
// Every reader takes untrusted bytes. A file it cannot take gives false and a short reason;
// it never reads outside the bytes it was given and never allocates beyond kMaxImagePixels.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/win/types.h"

namespace tarn::win {

constexpr int kMaxImageSide = 16384;
constexpr int64_t kMaxImagePixels = int64_t(1) << 24;
constexpr int kMaxIconSide = 256;

struct DecodedImage {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> argb;    // top-down rows of 0xAARRGGBB, straight alpha
  bool alpha = false;            // the alpha bytes mean something
  std::vector<RGBQUAD> palette;  // a BMP's colour table, as the file gives it
  std::vector<uint8_t> mask;     // icons and cursors: 1 where the screen shows through
  int hotX = 0;                  // cursors
  int hotY = 0;
};

bool DecodeBmp(const uint8_t* data, size_t size, DecodedImage* out, std::string* why);
// An icon (.ico) or cursor (.cur) file: the entry of wantW x wantH, or else the last one.
bool DecodeIconFile(const uint8_t* data, size_t size, int wantW, int wantH, DecodedImage* out,
                    std::string* why);
bool DecodeJpeg(const uint8_t* data, size_t size, DecodedImage* out, std::string* why);
bool DecodeGif(const uint8_t* data, size_t size, DecodedImage* out, std::string* why);
// A PNG image no larger than maxSide on either side (icon entries).
bool DecodePng(const uint8_t* data, size_t size, int maxSide, DecodedImage* out,
               std::string* why);

// GDI objects made from decoded pixels (null when the platform refuses the size).
HBITMAP BitmapFromImage(const DecodedImage& image);
HICON IconFromImage(const DecodedImage& image);
HCURSOR CursorFromImage(const DecodedImage& image);

// The whole of a file (1252 name), at most maxBytes; false when it cannot be read or is larger.
bool ReadWholeFile(const char* name, size_t maxBytes, std::vector<uint8_t>* out);

}  // namespace tarn::win
