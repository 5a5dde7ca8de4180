// Logical palettes and the stretching mode of device contexts.
#include "platform/win/palette.h"

#include <algorithm>
#include <cstring>

#include "platform/win/desktop.h"
#include "platform/win/gdi.h"
#include "platform/win/gdistate.h"

namespace tarn::win {

namespace {

// Stores palettes as GDI objects holding one 32-bit word per entry, and keeps the selected palette
// and the stretch mode in the state of the device context. CreatePalette packs the entries byte
// for byte, and GetPaletteEntries copies them back out the same way. SelectPalette only swaps the
// handle.
uint32_t Packed(const PALETTEENTRY& e) {
  uint32_t v;
  memcpy(&v, &e, sizeof v);
  return v;
}

}  // namespace

HPALETTE CreatePalette(const LOGPALETTE* lp) {
  if (!lp || lp->palVersion != 0x300 || lp->palNumEntries == 0) return nullptr;
  GdiObject o;
  o.type = OBJ_PAL;
  o.palette.resize(lp->palNumEntries);
  const PALETTEENTRY* entries = lp->palPalEntry;
  for (size_t i = 0; i < o.palette.size(); i++) o.palette[i] = Packed(entries[i]);
  uintptr_t id = NewHandle();
  TheGdi().objects.emplace(id, std::move(o));
  return HandleFrom<HPALETTE>(id);
}

HPALETTE SelectPalette(HDC hdc, HPALETTE palette, BOOL) {
  DeviceContext* dc = FindDc(hdc);
  GdiObject* o = FindObject(palette, OBJ_PAL);
  // All checks come before any change, so a failed call leaves the selection as it was.
  if (!dc || !o || o->deletePending) return nullptr;
  HGDIOBJ old = dc->st.palette ? dc->st.palette : GetStockObject(DEFAULT_PALETTE);
  // A palette the program deleted meanwhile reads as the default one.
  if (!FindObject(old, OBJ_PAL)) old = GetStockObject(DEFAULT_PALETTE);
  dc->st.palette = palette;
  return static_cast<HPALETTE>(old);
}

UINT RealizePalette(HDC hdc) { return FindDc(hdc) ? 0 : GDI_ERROR; }

UINT GetPaletteEntries(HPALETTE palette, UINT start, UINT count, PALETTEENTRY* out) {
  GdiObject* o = FindObject(palette, OBJ_PAL);
  if (!o) return 0;
  UINT size = UINT(o->palette.size());
  if (!out) return size;
  if (start >= size) return 0;
  // start is below size here, so the subtraction cannot wrap: size 16, start 10 and count 20 copy
  // 6 entries.
  UINT n = std::min(count, size - start);
  for (UINT i = 0; i < n; i++) memcpy(&out[i], &o->palette[start + i], sizeof(PALETTEENTRY));
  return n;
}

int SetStretchBltMode(HDC hdc, int mode) {
  DeviceContext* dc = FindDc(hdc);
  // Valid modes run from 1 to 4, which leaves 0 free to report failure.
  if (!dc || mode < BLACKONWHITE || mode > HALFTONE) return 0;
  int old = dc->st.stretchMode;
  dc->st.stretchMode = mode;
  return old;
}

int GetStretchBltMode(HDC hdc) {
  DeviceContext* dc = FindDc(hdc);
  return dc ? dc->st.stretchMode : 0;
}

}  // namespace tarn::win
