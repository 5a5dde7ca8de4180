// The bitmap a STRETCHBLT record carries, as the player and the PDF translation both read it.
#include <cstring>
#include <vector>

#include "platform/metafile/metafile.h"
#include "platform/win/gdi.h"
#include "platform/win/paint.h"

namespace tarn::win {

using namespace emf;

HBITMAP BitmapOfStretchRecord(const ENHMETARECORD* r, HDC hdc) {
  StretchBltRecord s;
  std::memcpy(&s, r, sizeof s);
  if (!s.cbBmiSrc) return nullptr;
  auto* base = reinterpret_cast<const uint8_t*>(r);
  // The header as the bitmap code reads it (40 bytes), then the colour table.
  DibHeader dh;
  std::memcpy(&dh, base + s.offBmiSrc, sizeof dh);
  size_t colours = dh.bitCount <= 8 ? (dh.clrUsed ? dh.clrUsed : 1u << dh.bitCount) : 0;
  std::vector<uint8_t> info(sizeof(BITMAPINFO) + colours * 4);
  std::memcpy(info.data(), &dh, sizeof dh);
  reinterpret_cast<DibHeader*>(info.data())->size = sizeof(DibHeader);
  std::memcpy(info.data() + sizeof dh, base + s.offBmiSrc + dh.size, colours * 4);
  auto* bmi = reinterpret_cast<const BITMAPINFO*>(info.data());
  HDC screen = hdc ? nullptr : GetDC(nullptr);
  HBITMAP bm = CreateDIBitmap(hdc ? hdc : screen, &bmi->bmiHeader, CBM_INIT, base + s.offBitsSrc,
                              bmi, DIB_RGB_COLORS);
  if (screen) ReleaseDC(nullptr, screen);
  return bm;
}

}  // namespace tarn::win
