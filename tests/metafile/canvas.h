// A white memory bitmap to draw on and read back, for comparing drawings pixel by pixel.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "platform/backend/headless/headless.h"
#include "platform/metafile/metafile.h"
#include "platform/win.h"

namespace tarn::win::testing {

// Owns its DC and bitmap and releases both in the destructor, so hand it on by reference.
struct Canvas {
  int width, height;
  HDC dc;
  HBITMAP bitmap;
  HGDIOBJ old;
  Canvas(int w, int h) : width(w), height(h) {
    HDC screen = GetDC(nullptr);
    dc = CreateCompatibleDC(screen);
    // Made from the screen DC, because a new memory DC holds a monochrome bitmap and would give a
    // monochrome one here.
    bitmap = CreateCompatibleBitmap(screen, w, h);
    ReleaseDC(nullptr, screen);
    old = SelectObject(dc, bitmap);
    RECT all{0, 0, w, h};
    FillRect(dc, &all, HBRUSH(GetStockObject(WHITE_BRUSH)));
  }
  ~Canvas() {
    // The bitmap has to be out of the DC before it can be deleted.
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
  }
  std::vector<uint32_t> Pixels() const {
    std::vector<uint32_t> p(size_t(width) * size_t(height));
    GetBitmapBits(bitmap, LONG(p.size() * 4), p.data());
    // Drops the unused top byte, so that pixels compare as plain 0xRRGGBB.
    for (uint32_t& v : p) v &= 0xFFFFFF;
    return p;
  }
};

// The smallest box holding every non-white pixel inside the area; empty when there is none.
inline RECT InkBox(const std::vector<uint32_t>& px, int width, RECT area) {
  // Starts inside out, so the first inked pixel sets all four sides. Right and bottom are
  // exclusive: a single pixel at (3, 4) gives {3, 4, 4, 5}.
  RECT box{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
  for (int y = area.top; y < area.bottom; y++) {
    for (int x = area.left; x < area.right; x++) {
      if (px[size_t(y) * size_t(width) + size_t(x)] == 0xFFFFFF) continue;
      box.left = std::min<LONG>(box.left, x);
      box.top = std::min<LONG>(box.top, y);
      box.right = std::max<LONG>(box.right, x + 1);
      box.bottom = std::max<LONG>(box.bottom, y + 1);
    }
  }
  if (box.left == INT32_MAX) return {};
  return box;
}

class MetafileTest : public ::testing::Test {
 protected:
  void SetUp() override { headless::Start(); }
  void TearDown() override { ResetPlatform(); }
};

// The records of a metafile, in order.
inline std::vector<std::vector<uint8_t>> Records(HENHMETAFILE mf) {
  UINT n = GetEnhMetaFileBits(mf, 0, nullptr);
  std::vector<uint8_t> bytes(n);
  GetEnhMetaFileBits(mf, n, bytes.data());
  std::vector<std::vector<uint8_t>> out;
  size_t at = 0;
  while (at + 8 <= bytes.size()) {
    uint32_t size;
    memcpy(&size, bytes.data() + at + 4, 4);
    // A size below the 8 bytes of type and size would stall the walk, and one past the end would
    // read outside the buffer, so either ends it.
    if (size < 8 || at + size > bytes.size()) break;
    out.emplace_back(bytes.begin() + long(at), bytes.begin() + long(at + size));
    at += size;
  }
  return out;
}

inline uint32_t TypeOf(const std::vector<uint8_t>& r) {
  uint32_t t;
  memcpy(&t, r.data(), 4);
  return t;
}

template <typename T>
T As(const std::vector<uint8_t>& r) {
  T v{};
  // A record shorter than T leaves the remaining fields zero; copying also avoids reading through
  // a misaligned pointer.
  memcpy(&v, r.data(), std::min(sizeof v, r.size()));
  return v;
}

}  // namespace tarn::win::testing
