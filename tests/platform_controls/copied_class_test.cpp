// Each control copied under a class name of its own and subclassed, as the GUI library does,
// paints through a memory DC in WM_PAINT's wParam exactly what it paints on its window.
#include <vector>

#include "control_fixture.h"

namespace tarn::win::testing {
namespace {

// Copies each system control class under a new name, subclasses the window made from it, and
// checks that painting into a caller's memory DC gives the same pixels as painting on screen. The
// copied class's procedure is kept in this one shared slot, and the subclass procedure forwards
// every message to it. The slot must therefore be set before the window is subclassed, and serves
// one class at a time, which is why a case destroys its window before the next one begins.
WNDPROC& Original() {
  static WNDPROC p = nullptr;
  return p;
}

// The library's common procedure in miniature: everything goes on to the copied class's.
LRESULT Subclass(HWND hwnd, UINT msg, WPARAM w, LPARAM l) {
  return CallWindowProc(Original(), hwnd, msg, w, l);
}

class CopiedClassTest : public ControlTest {
 protected:
  // Copies the source into a bitmap of its own and reads that back, so the same code serves a
  // window DC and a memory DC.
  std::vector<uint8_t> Pixels(HDC source, int w, int h) {
    HDC screen = GetDC(nullptr);
    HBITMAP bm = CreateCompatibleBitmap(screen, w, h);
    HDC mem = CreateCompatibleDC(screen);
    HGDIOBJ old = SelectObject(mem, bm);
    BitBlt(mem, 0, 0, w, h, source, 0, 0, SRCCOPY);
    // The bitmap has to leave the DC before its bits are read and before it can be deleted.
    SelectObject(mem, old);
    // Four bytes per pixel, so an area of 80 by 24 gives 7680 bytes.
    std::vector<uint8_t> bits(size_t(w) * size_t(h) * 4);
    GetBitmapBits(bm, LONG(bits.size()), bits.data());
    DeleteObject(bm);
    DeleteDC(mem);
    ReleaseDC(nullptr, screen);
    return bits;
  }

  std::vector<uint8_t> ThroughMemoryDc(HWND hwnd, int w, int h) {
    HDC screen = GetDC(nullptr);
    HBITMAP bm = CreateCompatibleBitmap(screen, w, h);
    HDC mem = CreateCompatibleDC(screen);
    HGDIOBJ old = SelectObject(mem, bm);
    // The DC handle travels in wParam, and the control has to draw there instead of on its window.
    // Being sent, the message is finished before the pixels are read.
    SendMessage(hwnd, WM_PAINT, WPARAM(HandleValue(mem)), 0);
    std::vector<uint8_t> bits = Pixels(mem, w, h);
    SelectObject(mem, old);
    DeleteObject(bm);
    DeleteDC(mem);
    ReleaseDC(nullptr, screen);
    return bits;
  }

  std::vector<uint8_t> Direct(HWND hwnd, int w, int h) {
    // Marks the whole client area and its background for repainting. UpdateWindow then paints at
    // once, so the copy does not pick up stale pixels.
    InvalidateRect(hwnd, nullptr, TRUE);
    UpdateWindow(hwnd);
    HDC dc = GetDC(hwnd);
    std::vector<uint8_t> bits = Pixels(dc, w, h);
    ReleaseDC(hwnd, dc);
    return bits;
  }
};

TEST_F(CopiedClassTest, MemoryDcPaintEqualsDirectPaint) {
  struct Case {
    const char* cls;
    DWORD style;
    const char* text;
    int w, h;
  };
  const Case cases[] = {
      {"Button", BS_PUSHBUTTON, "Aceptar", 80, 24},
      {"Button", BS_DEFPUSHBUTTON, "Buscar", 80, 24},
      {"Button", BS_AUTOCHECKBOX, "Casilla", 100, 20},
      {"Button", BS_AUTORADIOBUTTON, "Opci\xF3n", 100, 20},
      {"Button", BS_GROUPBOX, "Grupo", 120, 60},
      {"Edit", ES_AUTOHSCROLL, "Texto de prueba", 120, 22},
      {"Edit", ES_MULTILINE | WS_VSCROLL, "una dos tres cuatro cinco seis siete", 90, 60},
      {"ScrollBar", SBS_VERT, "", 17, 120},
      {"ScrollBar", SBS_HORZ, "", 120, 17},
      {"msctls_progress32", 0, "", 150, 16},
      {"SysTreeView32", TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_CHECKBOXES, "", 150, 90},
      {"ComboBox", CBS_DROPDOWNLIST, "", 120, 100},
  };
  HFONT font = CreateFont(-11, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "Tahoma");
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.cls) + " " + std::to_string(c.style));
    WNDCLASS wc;
    ASSERT_TRUE(GetClassInfo(nullptr, c.cls, &wc));
    // The counter makes each class name new, so registration does not collide with an earlier
    // case.
    std::string name = "TCopia" + std::to_string(n++);
    Original() = wc.lpfnWndProc;
    wc.lpszClassName = name.c_str();
    // Drops the global flag and the DC-sharing flags, so the copy is an ordinary class with
    // ordinary DCs, and adds full repainting on resize.
    wc.style = (wc.style & ~(CS_GLOBALCLASS | CS_PARENTDC | CS_CLASSDC | CS_OWNDC)) | CS_HREDRAW |
               CS_VREDRAW;
    ASSERT_NE(RegisterClass(&wc), 0);
    HWND hwnd = Make(name.c_str(), c.style, 20, 20, c.w, c.h, c.text, 50 + n);
    ASSERT_NE(hwnd, nullptr);
    SetWindowLongPtr(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Subclass));
    SendMessage(hwnd, WM_SETFONT, WPARAM(HandleValue(font)), TRUE);
    if (std::string(c.cls) == "SysTreeView32") {
      TVINSERTSTRUCT ins;
      ins.hInsertAfter = TVI_LAST;
      ins.item.mask = TVIF_TEXT;
      ins.item.pszText = const_cast<char*>("Carpeta");
      // The returned handle is needed twice: as the child's parent, and to expand and select the
      // root. The child has to exist before TVM_EXPAND has anything to show.
      auto root = HandleFrom<HTREEITEM>(uintptr_t(SendMessage(hwnd, TVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&ins))));
      ins.hParent = root;
      ins.item.pszText = const_cast<char*>("Hijo");
      SendMessage(hwnd, TVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&ins));
      SendMessage(hwnd, TVM_EXPAND, TVE_EXPAND, LPARAM(HandleValue(root)));
      SendMessage(hwnd, TVM_SELECTITEM, TVGN_CARET, LPARAM(HandleValue(root)));
    }
    if (std::string(c.cls) == "ComboBox") {
      SendMessage(hwnd, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("Elemento"));
      SendMessage(hwnd, CB_SETCURSEL, 0, 0);
    }
    if (std::string(c.cls) == "ScrollBar") {
      SCROLLINFO si;
      si.fMask = SIF_ALL;
      si.nMax = 99;
      si.nPage = 20;
      // With a range up to 99 and a page of 20, position 30 puts the thumb away from both ends.
      si.nPos = 30;
      SetScrollInfo(hwnd, SB_CTL, &si, TRUE);
    }
    if (std::string(c.cls) == "msctls_progress32") SendMessage(hwnd, PBM_SETPOS, 45, 0);
    if (std::string(c.cls) == "Edit") SendMessage(hwnd, EM_SETSEL, 2, 6);
    headless::Pump();
    RECT r;
    GetClientRect(hwnd, &r);
    // A client area without width would leave the pixel vector empty, and direct[0] below would be
    // invalid.
    ASSERT_GT(r.right, 0);
    std::vector<uint8_t> direct = Direct(hwnd, r.right, r.bottom);
    std::vector<uint8_t> viaMemory = ThroughMemoryDc(hwnd, r.right, r.bottom);
    // Compared inside EXPECT_TRUE so that a mismatch does not print thousands of byte values.
    EXPECT_TRUE(direct == viaMemory);
    // The painting shows something besides the background.
    EXPECT_NE(std::count(direct.begin(), direct.end(), direct[0]), long(direct.size()));
    DestroyWindow(hwnd);
  }
  // Deleted only after the loop, because the controls were given this font and do not own it.
  DeleteObject(font);
}

}  // namespace
}  // namespace tarn::win::testing
