// System colours and metrics, message boxes, start-up information and the check bitmap.
#include "platform/win/system.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/backend/backend.h"
#include "platform/win/desktop.h"
#include "platform/win/gdi.h"
#include "platform/win/gdistate.h"
#include "platform/win/imagefile.h"
#include "platform/win/resource.h"

namespace tarn::win {

namespace {

// The classic scheme, fixed so that every machine draws the same colours.
const COLORREF kSysColors[31] = {
    RGB(212, 208, 200), RGB(58, 110, 165),  RGB(10, 36, 106),   RGB(128, 128, 128),
    RGB(212, 208, 200), RGB(255, 255, 255), RGB(0, 0, 0),       RGB(0, 0, 0),
    RGB(0, 0, 0),       RGB(255, 255, 255), RGB(212, 208, 200), RGB(212, 208, 200),
    RGB(128, 128, 128), RGB(10, 36, 106),   RGB(255, 255, 255), RGB(212, 208, 200),
    RGB(128, 128, 128), RGB(128, 128, 128), RGB(0, 0, 0),       RGB(212, 208, 200),
    RGB(255, 255, 255), RGB(64, 64, 64),    RGB(212, 208, 200), RGB(0, 0, 0),
    RGB(255, 255, 225), RGB(181, 181, 181), RGB(0, 0, 128),     RGB(166, 202, 240),
    RGB(192, 192, 192), RGB(10, 36, 106),   RGB(212, 208, 200),
};

}  // namespace

DWORD GetSysColor(int index) {
  // The table has entries 0 to 30; other indexes give 0, which is also the value of black.
  if (index < 0 || index > 30) return 0;
  return kSysColors[index];
}

// Creates each brush on first use and hands out the same handle afterwards, so callers share it
// and have nothing to delete.
HBRUSH GetSysColorBrush(int index) {
  if (index < 0 || index > 30) return nullptr;
  auto& g = TheGdi();
  auto it = g.sysBrushes.find(index);
  if (it != g.sysBrushes.end()) return reinterpret_cast<HBRUSH>(it->second);
  HBRUSH b = CreateSolidBrush(kSysColors[index]);
  // Marked as a stock object because it belongs to the table and not to the caller.
  FindObject(b, OBJ_BRUSH)->stock = true;
  g.sysBrushes[index] = reinterpret_cast<uintptr_t>(b);
  return b;
}

// Screen sizes are asked of the backend on each call; the other metrics are constants, so layouts
// come out alike on every machine. An unknown index gives 0.
int GetSystemMetrics(int index) {
  SIZE screen = CurrentBackend().screenSize();
  switch (index) {
    case SM_CXSCREEN:
    case SM_CXFULLSCREEN:
    case SM_CXVIRTUALSCREEN:
    case SM_CXMAXIMIZED: return screen.cx;
    case SM_CYSCREEN:
    case SM_CYVIRTUALSCREEN:
    case SM_CYMAXIMIZED: return screen.cy;
    case SM_CYFULLSCREEN: return screen.cy - 18;
    case SM_CXMAXTRACK: return screen.cx + 12;
    case SM_CYMAXTRACK: return screen.cy + 12;
    case SM_CXVSCROLL:
    case SM_CYHSCROLL:
    case SM_CYVSCROLL:
    case SM_CXHSCROLL:
    case SM_CYVTHUMB:
    case SM_CXHTHUMB: return 17;
    case SM_CYCAPTION: return 19;
    case SM_CXBORDER:
    case SM_CYBORDER: return 1;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME: return 3;
    case SM_CXFRAME:
    case SM_CYFRAME: return 4;
    case SM_CXEDGE:
    case SM_CYEDGE: return 2;
    case SM_CXICON:
    case SM_CYICON:
    case SM_CXCURSOR:
    case SM_CYCURSOR: return 32;
    case SM_CXSMICON:
    case SM_CYSMICON: return 16;
    case SM_CYMENU: return 19;
    case SM_CYSMCAPTION: return 15;
    case SM_CXSIZE:
    case SM_CYSIZE: return 18;
    case SM_CXSMSIZE:
    case SM_CYSMSIZE: return 15;
    case SM_CXMENUSIZE:
    case SM_CYMENUSIZE: return 18;
    case SM_CXMIN: return 112;
    case SM_CYMIN: return 27;
    case SM_CXMINTRACK: return 112;
    case SM_CYMINTRACK: return 27;
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK:
    case SM_CXDRAG:
    case SM_CYDRAG: return 4;
    case SM_CXICONSPACING:
    case SM_CYICONSPACING: return 75;
    case SM_CXMENUCHECK:
    case SM_CYMENUCHECK: return 13;
    case SM_MOUSEPRESENT:
    case SM_MOUSEWHEELPRESENT:
    case SM_CMONITORS: return 1;
    case SM_CMOUSEBUTTONS: return 3;
  }
  return 0;
}

namespace {
// Any negative value means that no show command was given.
int gStartupShow = -1;
bool gAnimation = true;
}  // namespace

// Handles the animation setting, the work area and the non-client metrics; other actions, or null
// data, fail.
BOOL SystemParametersInfo(UINT action, UINT, void* data, UINT) {
  if (!data) return FALSE;
  if (action == SPI_GETANIMATION || action == SPI_SETANIMATION) {
    auto* a = static_cast<ANIMATIONINFO*>(data);
    // The caller must have filled in cbSize, for reading as well as for setting.
    if (a->cbSize != sizeof(ANIMATIONINFO)) return FALSE;
    if (action == SPI_GETANIMATION)
      a->iMinAnimate = gAnimation ? 1 : 0;
    else
      gAnimation = a->iMinAnimate != 0;
    return TRUE;
  }
  if (action == SPI_GETWORKAREA) {
    // The work area is the whole screen, with no strip kept back for a task bar.
    SIZE s = CurrentBackend().screenSize();
    *static_cast<RECT*>(data) = {0, 0, s.cx, s.cy};
    return TRUE;
  }
  if (action == SPI_GETNONCLIENTMETRICS) {
    auto* m = static_cast<NONCLIENTMETRICS*>(data);
    *m = NONCLIENTMETRICS{};
    m->iBorderWidth = 1;
    m->iScrollWidth = m->iScrollHeight = 17;
    m->iCaptionWidth = m->iCaptionHeight = 18;
    m->iSmCaptionWidth = m->iSmCaptionHeight = 15;
    m->iMenuWidth = m->iMenuHeight = 18;
    for (LOGFONT* lf : {&m->lfCaptionFont, &m->lfSmCaptionFont, &m->lfMenuFont, &m->lfStatusFont,
                        &m->lfMessageFont}) {
      // A negative height asks for the character height without internal leading: 8 points at 96
      // dpi are 8 * 96 / 72, rounded to 11 pixels.
      lf->lfHeight = -11;
      lf->lfWeight = FW_NORMAL;
      strcpy(lf->lfFaceName, "Tahoma");
    }
    // Has to follow the loop, which sets all five fonts to normal weight.
    m->lfCaptionFont.lfWeight = FW_BOLD;
    return TRUE;
  }
  return FALSE;
}

// Looks up the button that a box of this type has as its default. The low four bits choose the row
// and bits 8 to 11 the column: 0x104, a Yes/No box with the second button as default, reads row 4,
// column 1 and gives IDNO. Rows with fewer than three buttons repeat their last one.
int DefaultMessageBoxAnswer(UINT type) {
  static const int buttons[6][3] = {
      {IDOK, IDOK, IDOK},           {IDOK, IDCANCEL, IDCANCEL}, {IDABORT, IDRETRY, IDIGNORE},
      {IDYES, IDNO, IDCANCEL},      {IDYES, IDNO, IDNO},        {IDRETRY, IDCANCEL, IDCANCEL},
  };
  UINT kind = type & 0xF;
  UINT def = (type >> 8) & 0xF;
  // An unknown kind counts as a plain OK box, and a default beyond the third button as the first.
  if (kind > 5) kind = 0;
  if (def > 2) def = 0;
  return buttons[kind][def];
}

int MessageBox(HWND owner, const char* text, const char* caption, UINT type) {
  // An owner that no longer exists is dropped, and the box is shown without one.
  if (owner && !FindWindow(owner)) owner = nullptr;
  return CurrentBackend().messageBox(owner, text ? text : "", caption ? caption : "Error", type);
}

BOOL MessageBeep(UINT) { return TRUE; }

void SetStartupShowCommand(int command) { gStartupShow = command; }

void GetStartupInfo(STARTUPINFO* info) {
  if (!info) return;
  *info = STARTUPINFO{};
  // SW_HIDE is 0, so zero has to count as a command. Without one, the flag stays clear and
  // wShowWindow carries no meaning.
  if (gStartupShow >= 0) {
    info->dwFlags = STARTF_USESHOWWINDOW;
    info->wShowWindow = WORD(gStartupShow);
  }
}

// The program's own bitmaps come first. If none matches, or its data can't be decoded, the name is
// tried as a system bitmap.
HBITMAP LoadBitmap(HINSTANCE instance, uintptr_t name) {
  if (const ProgramResource* r = FindProgramResource(instance, name, ResourceKind::Bitmap)) {
    DecodedImage image;
    if (DecodeBmp(r->data, r->size, &image, nullptr)) return BitmapFromImage(image);
  }
  // Numbers fall back to the system's bitmaps; each load is a new bitmap the caller deletes.
  if (name != OBM_CHECK) return nullptr;
  int size = GetSystemMetrics(SM_CXMENUCHECK);
  // Rows of a monochrome bitmap are padded to 16 bits: 13 pixels take 2 bytes.
  size_t stride = size_t((size + 15) / 16) * 2;
  // Set bits are the white background; ink clears them to draw.
  std::vector<BYTE> bits(stride * size_t(size), 0xFF);
  // A check mark of three-pixel strokes: down to the right, then up to the right.
  auto ink = [&](int x, int y) {
    // The leftmost pixel is the highest bit of its byte, so x = 9 clears 0x40 in the row's second
    // byte. Points outside the square are skipped.
    if (x >= 0 && y >= 0 && x < size && y < size) bits[size_t(y) * stride + size_t(x / 8)] &= BYTE(~(0x80 >> (x % 8)));
  };
  // Each pass draws the mark one pixel lower, which makes the strokes three pixels tall: column 3
  // covers rows 5 to 7 and column 9 rows 4 to 6.
  for (int i = 0; i < 3; i++) {
    for (int x = 3; x <= 5; x++) ink(x, 5 + (x - 3) + i);
    for (int x = 6; x <= 9; x++) ink(x, 7 - (x - 6) + i);
  }
  return CreateBitmap(size, size, 1, 1, bits.data());
}

}  // namespace tarn::win
