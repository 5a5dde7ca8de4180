// Logical palettes and the stretching mode. The display is true colour, so palettes only
// need to be real, checked handles: selecting and realising one changes no pixel.
#pragma once

#include "platform/win/constants.h"

namespace tarn::win {

struct PaletteTag;
using HPALETTE = PaletteTag*;

struct PALETTEENTRY {
  BYTE peRed = 0;
  BYTE peGreen = 0;
  BYTE peBlue = 0;
  BYTE peFlags = 0;
};

// palVersion 0x300, then palNumEntries entries (declared with one; allocate the rest after).
struct LOGPALETTE {
  WORD palVersion = 0x300;
  WORD palNumEntries = 0;
  PALETTEENTRY palPalEntry[1];
};

enum : int { BLACKONWHITE = 1, WHITEONBLACK = 2, COLORONCOLOR = 3, HALFTONE = 4 };
constexpr UINT GDI_ERROR = 0xFFFFFFFF;

HPALETTE CreatePalette(const LOGPALETTE* lp);
// The palette selected before (the default palette at first); null for a bad DC or palette.
HPALETTE SelectPalette(HDC hdc, HPALETTE palette, BOOL forceBackground);
// The number of system palette entries changed: always 0 here; GDI_ERROR for a bad DC.
UINT RealizePalette(HDC hdc);
// Copies entries [start, start + count) into out; with out null, the number of entries.
UINT GetPaletteEntries(HPALETTE palette, UINT start, UINT count, PALETTEENTRY* out);

int SetStretchBltMode(HDC hdc, int mode);  // the old mode; 0 for a bad DC or mode
int GetStretchBltMode(HDC hdc);

}  // namespace tarn::win
