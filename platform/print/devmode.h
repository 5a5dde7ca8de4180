// A printer's device settings (DEVMODE) and the paper sizes behind its paper codes.
//
// The block keeps the Win32 layout, since callers copy it whole between the
// spooler calls, the print dialog and their own settings:
//
//   OFFSET SIZE MEANING
//        0   32 dmDeviceName, the printer's name (1252, NUL-terminated, cut to 31)
//       32    2 dmSpecVersion (0x0401)
//       34    2 dmDriverVersion
//       36    2 dmSize (156)
//       38    2 dmDriverExtra (0: no private bytes follow)
//       40    4 dmFields, the DM_* bits of the fields that hold values
//       44    2 dmOrientation (DMORIENT_PORTRAIT 1, DMORIENT_LANDSCAPE 2)
//       46    2 dmPaperSize, a DMPAPER code (0 with length and width: custom)
//       48    2 dmPaperLength, tenths of a millimetre
//       50    2 dmPaperWidth, tenths of a millimetre
//       52    2 dmScale (percent)
//       54    2 dmCopies
//       56    2 dmDefaultSource
//       58    2 dmPrintQuality (dots per inch)
//       60    2 dmColor (1 monochrome, 2 colour)
//       62    2 dmDuplex (1 simplex)
//       64    2 dmYResolution (dots per inch)
//       66    2 dmTTOption
//       68    2 dmCollate (0 off, 1 on)
//       70   32 dmFormName
//      102    2 dmLogPixels
//      104   12 dmBitsPerPel, dmPelsWidth, dmPelsHeight (display only)
//      116   40 display, ICM, media, dither, reserved and panning fields (unused here)
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/win/types.h"

namespace tarn::win {

struct DEVMODE {
  char dmDeviceName[32];
  WORD dmSpecVersion;
  WORD dmDriverVersion;
  WORD dmSize;
  WORD dmDriverExtra;
  DWORD dmFields;
  int16_t dmOrientation;
  int16_t dmPaperSize;
  int16_t dmPaperLength;
  int16_t dmPaperWidth;
  int16_t dmScale;
  int16_t dmCopies;
  int16_t dmDefaultSource;
  int16_t dmPrintQuality;
  int16_t dmColor;
  int16_t dmDuplex;
  int16_t dmYResolution;
  int16_t dmTTOption;
  int16_t dmCollate;
  char dmFormName[32];
  WORD dmLogPixels;
  DWORD dmBitsPerPel;
  DWORD dmPelsWidth;
  DWORD dmPelsHeight;
  DWORD dmDisplayFlags;
  DWORD dmDisplayFrequency;
  DWORD dmICMMethod;
  DWORD dmICMIntent;
  DWORD dmMediaType;
  DWORD dmDitherType;
  DWORD dmReserved1;
  DWORD dmReserved2;
  DWORD dmPanningWidth;
  DWORD dmPanningHeight;
};
static_assert(sizeof(DEVMODE) == 156);
static_assert(offsetof(DEVMODE, dmFields) == 40);
static_assert(offsetof(DEVMODE, dmOrientation) == 44);
static_assert(offsetof(DEVMODE, dmPaperWidth) == 50);
static_assert(offsetof(DEVMODE, dmCopies) == 54);
static_assert(offsetof(DEVMODE, dmCollate) == 68);
static_assert(offsetof(DEVMODE, dmFormName) == 70);
static_assert(offsetof(DEVMODE, dmLogPixels) == 102);
static_assert(offsetof(DEVMODE, dmPanningHeight) == 152);

enum : DWORD {
  DM_ORIENTATION = 0x1, DM_PAPERSIZE = 0x2, DM_PAPERLENGTH = 0x4, DM_PAPERWIDTH = 0x8,
  DM_SCALE = 0x10, DM_COPIES = 0x100, DM_DEFAULTSOURCE = 0x200, DM_PRINTQUALITY = 0x400,
  DM_COLOR = 0x800, DM_DUPLEX = 0x1000, DM_YRESOLUTION = 0x2000, DM_TTOPTION = 0x4000,
  DM_COLLATE = 0x8000, DM_FORMNAME = 0x10000,
};
enum : int16_t { DMORIENT_PORTRAIT = 1, DMORIENT_LANDSCAPE = 2 };
enum : int16_t { DMCOLLATE_FALSE = 0, DMCOLLATE_TRUE = 1 };
constexpr WORD DM_SPECVERSION = 0x0401;

// A DMPAPER code's size in tenths of a millimetre, portrait; false for codes
// this layer does not know (0, custom, among them).
struct PaperSize {
  int width = 0;
  int length = 0;
};
bool PaperSizeOf(int paperCode, PaperSize* size);

// The DMPAPER code of a size in tenths of a millimetre (portrait or turned),
// within 1 mm; 0 when none matches.
int PaperCodeOfSize(int width, int length);

// The page size the settings ask for, in tenths of a millimetre and oriented
// as they say: the paper code's size, or the custom length and width.
// False when neither gives a size.
bool PageSizeOf(const DEVMODE& settings, PaperSize* size);

}  // namespace tarn::win
