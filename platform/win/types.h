// The Win32-shaped value types of the platform layer: handles, records and callbacks.
//
// Handles are small integers carried in pointer types; they are never reused, so a stale one
// is simply not found. Strings at this interface are code page 1252 bytes.
#pragma once

#include <cstdint>

namespace tarn::win {

using BOOL = int;
using BYTE = uint8_t;
using WORD = uint16_t;
using DWORD = uint32_t;
using UINT = uint32_t;
using LONG = int32_t;
using ATOM = uint16_t;
using COLORREF = uint32_t;
using WPARAM = uintptr_t;
using LPARAM = intptr_t;
using LRESULT = intptr_t;
using LONG_PTR = intptr_t;
using UINT_PTR = uintptr_t;

// BOOL is a plain int, so any non-zero value counts as true; test against FALSE or zero rather
// than comparing with TRUE.
constexpr BOOL TRUE = 1;
constexpr BOOL FALSE = 0;

// These tags are only declared here. Each gives its handle a distinct pointer type, so the
// compiler rejects an HPEN where an HBRUSH is expected, but the pointer holds a number and must
// not be dereferenced.
struct WindowTag;
struct DcTag;
struct PenTag;
struct BrushTag;
struct FontTag;
struct BitmapTag;
struct RegionTag;
struct MenuTag;
struct CursorTag;
struct IconTag;
struct InstanceTag;
struct DropTag;

using HWND = WindowTag*;
using HDC = DcTag*;
using HGDIOBJ = void*;
using HPEN = PenTag*;
using HBRUSH = BrushTag*;
using HFONT = FontTag*;
using HBITMAP = BitmapTag*;
using HRGN = RegionTag*;
using HMENU = MenuTag*;
using HCURSOR = CursorTag*;
using HICON = IconTag*;
using HINSTANCE = InstanceTag*;
using HMODULE = InstanceTag*;
using HDROP = DropTag*;
using HANDLE = void*;

// Handle numbers travel as pointers; these convert without pointer arithmetic.
template <typename H>
inline uintptr_t HandleValue(H h) {
  // A cast is enough because the number itself is the pointer's bit pattern; the value 0 becomes
  // the null handle and back.
  return reinterpret_cast<uintptr_t>(h);
}
template <typename H>
inline H HandleFrom(uintptr_t v) {
  return reinterpret_cast<H>(v);
}

inline WORD LOWORD(uintptr_t v) { return WORD(v & 0xFFFF); }
// The mask drops anything above bit 31, so on a 64-bit value this is the high half of the low 32
// bits.
inline WORD HIWORD(uintptr_t v) { return WORD((v >> 16) & 0xFFFF); }
// The int16_t conversion restores the sign, which LOWORD would lose: 0xFFFB gives -5 here but
// 65531 there. Coordinates left of or above the origin depend on it.
inline int GET_X_LPARAM(LPARAM l) { return int16_t(l & 0xFFFF); }
inline int GET_Y_LPARAM(LPARAM l) { return int16_t((l >> 16) & 0xFFFF); }
// The delta is signed and sits in the high half: a stored 0xFF88 comes back as -120.
inline int GET_WHEEL_DELTA_WPARAM(WPARAM w) { return int16_t((w >> 16) & 0xFFFF); }
inline LPARAM MAKELPARAM(int lo, int hi) {
  // Each half is cut to 16 bits before joining, or the sign bits of a negative lo would overwrite
  // hi. For lo = -5 and hi = 3 the result is 0x0003FFFB, and GET_X_LPARAM returns -5 again. Values
  // outside 16 bits wrap.
  return LPARAM(uint32_t(uint16_t(lo)) | (uint32_t(uint16_t(hi)) << 16));
}
// Going through uint32_t leaves the upper half of a 64-bit WPARAM zero.
inline WPARAM MAKEWPARAM(int lo, int hi) { return WPARAM(uint32_t(MAKELPARAM(lo, hi))); }
inline constexpr COLORREF RGB(int r, int g, int b) {
  // Red takes the lowest byte, so RGB(255, 128, 0) is 0x0080FF. Components are reduced to 8 bits,
  // which turns 256 into 0 instead of spilling into the next colour.
  return COLORREF(uint8_t(r)) | (COLORREF(uint8_t(g)) << 8) | (COLORREF(uint8_t(b)) << 16);
}
inline constexpr int GetRValue(COLORREF c) { return c & 0xFF; }
inline constexpr int GetGValue(COLORREF c) { return (c >> 8) & 0xFF; }
inline constexpr int GetBValue(COLORREF c) { return (c >> 16) & 0xFF; }

struct POINT {
  LONG x = 0;
  LONG y = 0;
};

struct SIZE {
  LONG cx = 0;
  LONG cy = 0;
};

// The right and bottom edges lie just outside the rectangle: width is right - left, and PtInRect
// rejects a point on either of those edges.
struct RECT {
  LONG left = 0;
  LONG top = 0;
  LONG right = 0;
  LONG bottom = 0;
};

using WNDPROC = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);
using TIMERPROC = void (*)(HWND, UINT, UINT_PTR, DWORD);
using WNDENUMPROC = BOOL (*)(HWND, LPARAM);

// For WM_TIMER, TakeDueTimer puts the timer id in wParam and the callback pointer in lParam, and
// leaves pt untouched.
struct MSG {
  HWND hwnd = nullptr;
  UINT message = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
  DWORD time = 0;
  POINT pt;
};

struct WNDCLASS {
  UINT style = 0;
  WNDPROC lpfnWndProc = nullptr;
  int cbClsExtra = 0;
  int cbWndExtra = 0;
  HINSTANCE hInstance = nullptr;
  HICON hIcon = nullptr;
  HCURSOR hCursor = nullptr;
  HBRUSH hbrBackground = nullptr;  // a brush, or a COLOR_* index plus one
  // May hold a small integer id in place of a string. RegisterClass copies the text only when the
  // value is 0x10000 or more, so check that before reading through it.
  const char* lpszMenuName = nullptr;
  const char* lpszClassName = nullptr;
};

// Carries the arguments of CreateWindowEx to the WM_NCCREATE and WM_CREATE handlers. The record
// lives on that function's stack, so a handler must copy what it wants to keep. The size and
// position fields run backwards, cy before cx and y before x, which matters for positional
// initialisation.
struct CREATESTRUCT {
  void* lpCreateParams = nullptr;
  HINSTANCE hInstance = nullptr;
  HMENU hMenu = nullptr;
  HWND hwndParent = nullptr;
  int cy = 0;
  int cx = 0;
  int y = 0;
  int x = 0;
  LONG style = 0;
  const char* lpszName = nullptr;
  const char* lpszClass = nullptr;
  DWORD dwExStyle = 0;
};

struct WINDOWPOS {
  HWND hwnd = nullptr;
  HWND hwndInsertAfter = nullptr;
  int x = 0;
  int y = 0;
  int cx = 0;
  int cy = 0;
  UINT flags = 0;
};

// Belongs to WM_NCCALCSIZE with a true wParam. CalcClient sends FALSE with a bare RECT, so a
// handler must look at wParam before it reads lParam as this record.
struct NCCALCSIZE_PARAMS {
  RECT rgrc[3];
  WINDOWPOS* lppos = nullptr;
};

struct MINMAXINFO {
  POINT ptReserved;
  POINT ptMaxSize;
  POINT ptMaxPosition;
  POINT ptMinTrackSize;
  POINT ptMaxTrackSize;
};

struct WINDOWPLACEMENT {
  // Default member initialisers are compiled with the class complete, which is why a structure may
  // take its own size here.
  UINT length = sizeof(WINDOWPLACEMENT);
  UINT flags = 0;
  UINT showCmd = 0;
  POINT ptMinPosition;
  POINT ptMaxPosition;
  RECT rcNormalPosition;
};

struct PAINTSTRUCT {
  HDC hdc = nullptr;
  BOOL fErase = FALSE;
  RECT rcPaint;
  BOOL fRestore = FALSE;
  BOOL fIncUpdate = FALSE;
  BYTE rgbReserved[32] = {};
};

struct HELPINFO {
  UINT cbSize = sizeof(HELPINFO);
  int iContextType = 0;
  int iCtrlId = 0;
  HANDLE hItemHandle = nullptr;
  uintptr_t dwContextId = 0;
  POINT MousePos;
};

struct LOGPEN {
  UINT lopnStyle = 0;
  // In Win32 the pen width is the x member and y is ignored.
  POINT lopnWidth;
  COLORREF lopnColor = 0;
};

struct LOGBRUSH {
  UINT lbStyle = 0;
  COLORREF lbColor = 0;
  uintptr_t lbHatch = 0;
};

constexpr int LF_FACESIZE = 32;

struct LOGFONT {
  LONG lfHeight = 0;
  LONG lfWidth = 0;
  LONG lfEscapement = 0;
  LONG lfOrientation = 0;
  LONG lfWeight = 0;
  BYTE lfItalic = 0;
  BYTE lfUnderline = 0;
  BYTE lfStrikeOut = 0;
  BYTE lfCharSet = 0;
  BYTE lfOutPrecision = 0;
  BYTE lfClipPrecision = 0;
  BYTE lfQuality = 0;
  BYTE lfPitchAndFamily = 0;
  // The 32 bytes include the terminating zero, which leaves 31 characters for the name.
  char lfFaceName[LF_FACESIZE] = {};
};

struct TEXTMETRIC {
  LONG tmHeight = 0;
  LONG tmAscent = 0;
  LONG tmDescent = 0;
  LONG tmInternalLeading = 0;
  LONG tmExternalLeading = 0;
  LONG tmAveCharWidth = 0;
  LONG tmMaxCharWidth = 0;
  LONG tmWeight = 0;
  LONG tmOverhang = 0;
  LONG tmDigitizedAspectX = 96;
  LONG tmDigitizedAspectY = 96;
  BYTE tmFirstChar = 32;
  BYTE tmLastChar = 255;
  BYTE tmDefaultChar = 31;
  BYTE tmBreakChar = 32;
  BYTE tmItalic = 0;
  BYTE tmUnderlined = 0;
  BYTE tmStruckOut = 0;
  BYTE tmPitchAndFamily = 0;
  BYTE tmCharSet = 0;
};

struct BITMAP {
  LONG bmType = 0;
  LONG bmWidth = 0;
  LONG bmHeight = 0;
  LONG bmWidthBytes = 0;
  WORD bmPlanes = 1;
  WORD bmBitsPixel = 0;
  void* bmBits = nullptr;
};

// Blue comes first in memory, while a COLORREF keeps red in its lowest byte, so the two cannot be
// copied into each other as raw bytes.
struct RGBQUAD {
  BYTE rgbBlue = 0;
  BYTE rgbGreen = 0;
  BYTE rgbRed = 0;
  BYTE rgbReserved = 0;
};

struct BITMAPINFOHEADER {
  DWORD biSize = sizeof(BITMAPINFOHEADER);
  LONG biWidth = 0;
  LONG biHeight = 0;  // positive: bottom-up rows
  WORD biPlanes = 1;
  WORD biBitCount = 0;
  DWORD biCompression = 0;
  DWORD biSizeImage = 0;
  LONG biXPelsPerMeter = 0;
  LONG biYPelsPerMeter = 0;
  DWORD biClrUsed = 0;
  DWORD biClrImportant = 0;
};

struct BITMAPINFO {
  BITMAPINFOHEADER bmiHeader;
  // One entry is declared but a real table is longer, so allocate by hand: 256 colours need 40 +
  // 256 * 4 = 1064 bytes, not sizeof(BITMAPINFO).
  RGBQUAD bmiColors[1];  // followed by the rest of the colour table
};

struct ICONINFO {
  BOOL fIcon = TRUE;
  DWORD xHotspot = 0;
  DWORD yHotspot = 0;
  HBITMAP hbmMask = nullptr;
  HBITMAP hbmColor = nullptr;
};

struct OSVERSIONINFO {
  DWORD dwOSVersionInfoSize = sizeof(OSVERSIONINFO);
  DWORD dwMajorVersion = 0;
  DWORD dwMinorVersion = 0;
  DWORD dwBuildNumber = 0;
  DWORD dwPlatformId = 0;
  char szCSDVersion[128] = {};
};

// Error codes: registry results and GetLastError.
enum : LONG {
  ERROR_SUCCESS = 0, ERROR_FILE_NOT_FOUND = 2, ERROR_ACCESS_DENIED = 5, ERROR_INVALID_HANDLE = 6,
  ERROR_INVALID_PARAMETER = 87, ERROR_INSUFFICIENT_BUFFER = 122, ERROR_MOD_NOT_FOUND = 126,
  ERROR_PROC_NOT_FOUND = 127, ERROR_MORE_DATA = 234,
};

// The extended version structure: 156 bytes, as the GUI passes it.
struct OSVERSIONINFOEX {
  DWORD dwOSVersionInfoSize = sizeof(OSVERSIONINFOEX);
  DWORD dwMajorVersion = 0;
  DWORD dwMinorVersion = 0;
  DWORD dwBuildNumber = 0;
  DWORD dwPlatformId = 0;
  char szCSDVersion[128] = {};
  WORD wServicePackMajor = 0;
  WORD wServicePackMinor = 0;
  WORD wSuiteMask = 0;
  BYTE wProductType = 0;
  BYTE wReserved = 0;
};
// Five DWORDs and 128 characters make 148 bytes; three WORDs and two BYTEs bring the extended form
// to 156. The size field tells the two layouts apart, so a changed member must fail the build.
static_assert(sizeof(OSVERSIONINFO) == 148 && sizeof(OSVERSIONINFOEX) == 156);

struct NONCLIENTMETRICS {
  // Ten 4-byte numbers and five LOGFONT records of 60 bytes give 340; adding a member changes the
  // size that callers state here.
  UINT cbSize = sizeof(NONCLIENTMETRICS);
  int iBorderWidth = 0;
  int iScrollWidth = 0;
  int iScrollHeight = 0;
  int iCaptionWidth = 0;
  int iCaptionHeight = 0;
  LOGFONT lfCaptionFont;
  int iSmCaptionWidth = 0;
  int iSmCaptionHeight = 0;
  LOGFONT lfSmCaptionFont;
  int iMenuWidth = 0;
  int iMenuHeight = 0;
  LOGFONT lfMenuFont;
  LOGFONT lfStatusFont;
  LOGFONT lfMessageFont;
};

}  // namespace tarn::win

namespace tarn::win {

struct MENUITEMINFO {
  UINT cbSize = sizeof(MENUITEMINFO);
  UINT fMask = 0;
  UINT fType = 0;
  UINT fState = 0;
  UINT wID = 0;
  HMENU hSubMenu = nullptr;
  HBITMAP hbmpChecked = nullptr;
  HBITMAP hbmpUnchecked = nullptr;
  uintptr_t dwItemData = 0;
  char* dwTypeData = nullptr;
  UINT cch = 0;
  HBITMAP hbmpItem = nullptr;
};

struct MEASUREITEMSTRUCT {
  UINT CtlType = 0;
  UINT CtlID = 0;
  UINT itemID = 0;
  UINT itemWidth = 0;
  UINT itemHeight = 0;
  uintptr_t itemData = 0;
};

struct DRAWITEMSTRUCT {
  UINT CtlType = 0;
  UINT CtlID = 0;
  UINT itemID = 0;
  UINT itemAction = 0;
  UINT itemState = 0;
  HANDLE hwndItem = nullptr;  // the menu, for menu items
  HDC hDC = nullptr;
  RECT rcItem;
  uintptr_t itemData = 0;
};

}  // namespace tarn::win
