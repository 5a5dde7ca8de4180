// Fonts and text: fontconfig faces through cairo, measured and drawn in code page 1252.
#pragma once

#include <string>

#include "platform/win/constants.h"

namespace tarn::win {

HFONT CreateFontIndirect(const LOGFONT* lf);
HFONT CreateFont(int height, int width, int escapement, int orientation, int weight,
                 DWORD italic, DWORD underline, DWORD strikeOut, DWORD charSet,
                 DWORD outPrecision, DWORD clipPrecision, DWORD quality, DWORD pitchAndFamily,
                 const char* face);
BOOL GetTextMetrics(HDC hdc, TEXTMETRIC* tm);
BOOL GetTextExtentPoint32(HDC hdc, const char* text, int count, SIZE* size);
BOOL TextOut(HDC hdc, int x, int y, const char* text, int count);
BOOL ExtTextOut(HDC hdc, int x, int y, UINT options, const RECT* rect, const char* text,
                UINT count, const int* dx);
int DrawText(HDC hdc, const char* text, int count, RECT* rect, UINT format);
int GetTextFace(HDC hdc, int size, char* out);
// Font data of the DC's font, in logical units at its height (the em square in font units).
struct ABC {
  int abcA = 0;
  UINT abcB = 0;
  int abcC = 0;
};
struct OUTLINETEXTMETRIC {
  UINT otmSize = sizeof(OUTLINETEXTMETRIC);
  TEXTMETRIC otmTextMetrics;
  UINT otmfsSelection = 0;
  UINT otmfsType = 0;           // the embedding licence bits of the OS/2 table
  int otmItalicAngle = 0;       // tenths of a degree
  UINT otmEMSquare = 0;
  int otmAscent = 0;
  int otmDescent = 0;           // negative below the baseline
  UINT otmLineGap = 0;
  UINT otmsCapEmHeight = 0;
  UINT otmsXHeight = 0;
  RECT otmrcFontBox;            // left, top (ascender side), right, bottom
  int otmsUnderscoreSize = 0;
  int otmsUnderscorePosition = 0;
  UINT otmsStrikeoutSize = 0;
  int otmsStrikeoutPosition = 0;
  bool otmHasCff = false;       // PostScript outlines: no glyf table to embed as TrueType
};
UINT GetOutlineTextMetrics(HDC hdc, UINT size, OUTLINETEXTMETRIC* out);
BOOL GetCharABCWidths(HDC hdc, UINT first, UINT last, ABC* out);
// table 0: the whole font file; else a table's tag, its first letter in the low byte.
DWORD GetFontData(HDC hdc, DWORD table, DWORD offset, void* buffer, DWORD size);
// The index of the DC's face in its font file (a collection holds several), and the file.
int GetFontFaceIndex(HDC hdc, std::string* file);

// Extra width for the next runs, spread over their break characters (0 breaks: none).
BOOL SetTextJustification(HDC hdc, int extra, int breaks);

using FONTENUMPROC = int (*)(const LOGFONT*, const TEXTMETRIC*, DWORD, LPARAM);
int EnumFontFamilies(HDC hdc, const char* family, FONTENUMPROC proc, LPARAM lParam);

}  // namespace tarn::win
