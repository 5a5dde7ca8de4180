// Fonts and text: fontconfig faces through cairo, measured and drawn in code page 1252.
#pragma once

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
// Extra width for the next runs, spread over their break characters (0 breaks: none).
BOOL SetTextJustification(HDC hdc, int extra, int breaks);

using FONTENUMPROC = int (*)(const LOGFONT*, const TEXTMETRIC*, DWORD, LPARAM);
int EnumFontFamilies(HDC hdc, const char* family, FONTENUMPROC proc, LPARAM lParam);

}  // namespace tarn::win
