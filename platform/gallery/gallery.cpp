// platform-gallery: a small native program that exercises the platform layer on screen.
//
//   platform-gallery                           opens a real window (SDL2)
//   platform-gallery --headless --snapshot F   renders one frame without a display into F (PNG)
//   --page controls                            shows the predefined controls instead
//   --page dialogs [--run NAME] [--files DIR]  a button for each common dialog (or NAME at once)
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/backend/headless/headless.h"
#include "platform/gallery/controls_page.h"
#include "platform/gallery/dialogs_page.h"
#include "platform/backend/sdl/sdl.h"
#include "platform/win.h"

using namespace tarn::win;

namespace {

// Shows one window of sample drawing, or a page built elsewhere, either on a display or headless.
// main reads the options, starts a backend, which must come before any window is made, and then
// builds one page. Build registers three window classes and makes a main window with two children.
// The window procedures share their state through g: they change it, invalidate the window that
// shows it, and the next WM_PAINT draws from g. On a display, Run dispatches messages until the
// main window is destroyed; a headless run pumps once, may write a snapshot and returns.
constexpr UINT_PTR kCounterTimer = 1;
// The menu bar and the context menu use the same ids, so one WM_COMMAND case serves both.
constexpr int kCmdAbout = 100, kCmdQuit = 101, kCmdReset = 102;

struct Gallery {
  HWND main = nullptr;
  HWND tracker = nullptr;
  HWND counter = nullptr;
  // Counts timer messages since the start or the last reset; at 500 ms each, 10 ticks are about 5
  // seconds.
  int ticks = 0;
  // A negative x means there is no click to show, and the tracker then paints its prompt instead
  // of coordinates.
  POINT lastClick{-1, -1};
  // Set on button down but cleared only in WM_CAPTURECHANGED, so a capture lost in some other way
  // ends the drag too.
  bool captured = false;
  std::string typed;
};

Gallery g;

// A negative height asks for the height of the characters, a positive one for that of the whole
// cell. The caller owns the font and must delete it.
HFONT Font(const char* face, int height, int weight = FW_NORMAL, bool italic = false,
           bool underline = false) {
  LOGFONT lf;
  lf.lfHeight = height;
  lf.lfWeight = weight;
  lf.lfItalic = italic;
  lf.lfUnderline = underline;
  strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
  return CreateFontIndirect(&lf);
}

// Makes a font for this one call. The old font is selected back before DeleteObject, because a
// font must not be deleted while a DC still has it selected.
void Text(HDC dc, const char* face, int height, int weight, bool italic, bool underline,
          RECT r, const char* text, UINT format) {
  HFONT f = Font(face, height, weight, italic, underline);
  HGDIOBJ old = SelectObject(dc, f);
  DrawText(dc, text, -1, &r, format);
  SelectObject(dc, old);
  DeleteObject(f);
}

void PaintMain(HWND hwnd, HDC dc) {
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, RGB(0, 0, 0));
  // The literal is split after \xED because a hex escape takes in every hex digit that follows,
  // and the next letter, a, is one.
  Text(dc, "Arial", -18, FW_BOLD, false, false, {10, 8, 400, 32}, "Galer\xED" "a de la plataforma",
       DT_SINGLELINE);
  Text(dc, "Times New Roman", -14, FW_NORMAL, true, false, {10, 34, 300, 54},
       "Times New Roman, cursiva", DT_SINGLELINE);
  Text(dc, "Courier New", -13, FW_NORMAL, false, true, {10, 54, 300, 72}, "Courier New subrayado",
       DT_SINGLELINE);
  // Without DT_NOPREFIX the ampersand is not printed; it underlines the A after it, as in a menu.
  Text(dc, "Tahoma", -11, FW_NORMAL, false, false, {10, 74, 300, 90}, "Tahoma &Archivo (prefijo)",
       DT_SINGLELINE);

  // DrawText alignments in framed boxes.
  const UINT aligns[3] = {DT_LEFT, DT_CENTER, DT_RIGHT};
  for (int i = 0; i < 3; i++) {
    // The boxes are 120 wide with gaps of 10: x runs 10 to 130, 140 to 260 and 270 to 390.
    RECT box{10 + i * 130, 100, 130 + i * 130, 140};
    FrameRect(dc, &box, GetSysColorBrush(COLOR_BTNSHADOW));
    Text(dc, "MS Sans Serif", -11, FW_NORMAL, false, false, box, "Alineado",
         aligns[i] | DT_SINGLELINE | DT_VCENTER);
  }
  RECT wrap{10, 150, 250, 230};
  FrameRect(dc, &wrap, GetSysColorBrush(COLOR_BTNSHADOW));
  // Shrinking comes after the frame is drawn, so the text wraps inside 14,154 to 246,226 and keeps
  // 4 pixels clear of the border.
  InflateRect(&wrap, -4, -4);
  Text(dc, "MS Sans Serif", -11, FW_NORMAL, false, false, wrap,
       "Un texto largo que se ajusta por palabras dentro de su rect\xE1ngulo, como una etiqueta.",
       DT_WORDBREAK);

  // Pens and brushes.
  HPEN pens[3] = {CreatePen(PS_SOLID, 1, RGB(200, 0, 0)), CreatePen(PS_DOT, 1, RGB(0, 0, 200)),
                  CreatePen(PS_SOLID, 3, RGB(0, 128, 0))};
  for (int i = 0; i < 3; i++) {
    HGDIOBJ old = SelectObject(dc, pens[i]);
    MoveToEx(dc, 270, 160 + i * 12, nullptr);
    LineTo(dc, 400, 160 + i * 12);
    SelectObject(dc, old);
    DeleteObject(pens[i]);
  }
  HBRUSH hatch = CreateHatchBrush(HS_DIAGCROSS, RGB(0, 0, 160));
  HBRUSH solid = CreateSolidBrush(RGB(255, 200, 0));
  // Only this first selection returns the DC's own brush. Selecting hatch later returns solid,
  // which is ignored; putting oldBrush back frees both for deletion.
  HGDIOBJ oldBrush = SelectObject(dc, solid);
  Rectangle(dc, 270, 200, 330, 240);
  SelectObject(dc, hatch);
  // The gaps of a hatch brush are filled with the background colour only in OPAQUE mode; in
  // TRANSPARENT mode the window would show through the ellipse.
  SetBkMode(dc, OPAQUE);
  SetBkColor(dc, RGB(255, 255, 255));
  Ellipse(dc, 340, 200, 400, 240);
  SetBkMode(dc, TRANSPARENT);
  SelectObject(dc, oldBrush);
  DeleteObject(hatch);
  DeleteObject(solid);

  // A bitmap made in memory and copied in, and a system icon.
  HDC mem = CreateCompatibleDC(dc);
  // The bitmap is made compatible with dc, not mem: a new memory DC holds a monochrome bitmap, and
  // one compatible with it would lose the colours.
  HBITMAP bm = CreateCompatibleBitmap(dc, 32, 32);
  HGDIOBJ oldBm = SelectObject(mem, bm);
  for (int y = 0; y < 32; y++) {
    // Red grows with x and green with y; the largest value is 31 * 8 = 248, so it fits a colour
    // byte.
    for (int x = 0; x < 32; x++) SetPixel(mem, x, y, RGB(x * 8, y * 8, 128));
  }
  BitBlt(dc, 420, 100, 32, 32, mem, 0, 0, SRCCOPY);
  SelectObject(mem, oldBm);
  DeleteObject(bm);
  DeleteDC(mem);
  DrawIconEx(dc, 460, 100, LoadIcon(nullptr, IDI_INFORMATION), 32, 32, 0, nullptr, DI_NORMAL);
  RECT edge{420, 150, 520, 190};
  DrawEdge(dc, &edge, EDGE_RAISED, BF_RECT | BF_MIDDLE);
  RECT sunk{420, 200, 520, 240};
  DrawEdge(dc, &sunk, EDGE_SUNKEN, BF_RECT);
}

LRESULT MainProc(HWND hwnd, UINT msg, WPARAM w, LPARAM l) {
  switch (msg) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      // BeginPaint also validates the update region; without it WM_PAINT would keep coming back.
      HDC dc = BeginPaint(hwnd, &ps);
      PaintMain(hwnd, dc);
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_TIMER:
      if (w == kCounterTimer) {
        g.ticks++;
        // Only the counter is repainted. TRUE erases its background first, which matters because
        // the digits are drawn transparently and would pile up on the old ones.
        InvalidateRect(g.counter, nullptr, TRUE);
      }
      return 0;
    case WM_COMMAND:
      // The low word holds the command id. Ids without a case leave the inner switch and reach
      // DefWindowProc.
      switch (LOWORD(w)) {
        case kCmdAbout:
          MessageBox(hwnd, "Galer\xED" "a de la capa de plataforma de Tarn.", "Acerca de",
                     MB_OK | MB_ICONINFORMATION);
          return 0;
        case kCmdQuit: DestroyWindow(hwnd); return 0;
        case kCmdReset:
          g.ticks = 0;
          InvalidateRect(g.counter, nullptr, TRUE);
          return 0;
      }
      break;
    case WM_CONTEXTMENU: {
      // The menu is built for each use and destroyed after tracking. TPM_RETURNCMD is not given,
      // so the choice arrives as WM_COMMAND on this window; l already holds screen coordinates, as
      // TrackPopupMenu expects.
      HMENU popup = CreatePopupMenu();
      AppendMenu(popup, MF_STRING, kCmdReset, "&Reiniciar contador");
      AppendMenu(popup, MF_SEPARATOR, 0, nullptr);
      AppendMenu(popup, MF_STRING, kCmdAbout, "&Acerca de...");
      TrackPopupMenu(popup, TPM_RIGHTBUTTON, GET_X_LPARAM(l), GET_Y_LPARAM(l), 0, hwnd, nullptr);
      DestroyMenu(popup);
      return 0;
    }
    // Posting the quit message makes GetMessage answer 0 in Run, and the 0 given here becomes the
    // exit code.
    case WM_DESTROY: PostQuitMessage(0); return 0;
  }
  return DefWindowProc(hwnd, msg, w, l);
}

LRESULT TrackerProc(HWND hwnd, UINT msg, WPARAM w, LPARAM l) {
  switch (msg) {
    case WM_LBUTTONDOWN:
      // A click does not move the focus to a child window by itself; without this call WM_CHAR
      // would not arrive here.
      SetFocus(hwnd);
      // With the capture held, mouse moves keep arriving while the pointer is outside the window,
      // so a drag can be followed past its edges.
      SetCapture(hwnd);
      g.captured = true;
      g.lastClick = {GET_X_LPARAM(l), GET_Y_LPARAM(l)};
      InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case WM_MOUSEMOVE:
      if (g.captured) {
        g.lastClick = {GET_X_LPARAM(l), GET_Y_LPARAM(l)};
        InvalidateRect(hwnd, nullptr, TRUE);
      }
      return 0;
    case WM_LBUTTONUP:
      // ReleaseCapture brings WM_CAPTURECHANGED, which clears g.captured and repaints, so neither
      // is done here.
      if (g.captured) ReleaseCapture();
      return 0;
    case WM_CAPTURECHANGED:
      g.captured = false;
      InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case WM_CHAR:
      // 8 is backspace, and on empty text it removes nothing. Other codes below 32, such as 13 for
      // Enter, add nothing to the text.
      if (w == 8) {
        if (!g.typed.empty()) g.typed.pop_back();
      } else if (w >= 32) {
        g.typed += char(w);
      }
      InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS: InvalidateRect(hwnd, nullptr, TRUE); return 0;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      RECT r;
      GetClientRect(hwnd, &r);
      SetBkMode(dc, TRANSPARENT);
      char line[128];
      if (g.lastClick.x >= 0) {
        snprintf(line, sizeof line, "Clic en (%ld, %ld)%s", long(g.lastClick.x),
                 long(g.lastClick.y), g.captured ? " [captura]" : "");
      } else {
        snprintf(line, sizeof line, "Haga clic y escriba aqu\xED");
      }
      // t is the box for the text lines and moves down 18 pixels for the second one; r stays the
      // whole client area for the focus rectangle.
      RECT t = r;
      InflateRect(&t, -4, -4);
      DrawText(dc, line, -1, &t, DT_SINGLELINE);
      OffsetRect(&t, 0, 18);
      std::string typed = "Texto: " + g.typed;
      DrawText(dc, typed.c_str(), -1, &t, DT_SINGLELINE | DT_END_ELLIPSIS);
      if (GetFocus() == hwnd) {
        InflateRect(&r, -1, -1);
        DrawFocusRect(dc, &r);
      }
      EndPaint(hwnd, &ps);
      return 0;
    }
  }
  return DefWindowProc(hwnd, msg, w, l);
}

LRESULT CounterProc(HWND hwnd, UINT msg, WPARAM w, LPARAM l) {
  if (msg == WM_PAINT) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    RECT r;
    GetClientRect(hwnd, &r);
    char text[32];
    snprintf(text, sizeof text, "%d", g.ticks);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(0, 0, 128));
    HFONT f = Font("Arial", -20, FW_BOLD);
    HGDIOBJ old = SelectObject(dc, f);
    DrawText(dc, text, -1, &r, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
    SelectObject(dc, old);
    DeleteObject(f);
    EndPaint(hwnd, &ps);
    return 0;
  }
  return DefWindowProc(hwnd, msg, w, l);
}

// background is a COLOR_ index. A class takes such an index plus one in place of a brush, so that
// index 0 is not mistaken for no brush. The answer is false when the class could not be
// registered.
bool Register(const char* name, WNDPROC proc, int background, UINT style = 0) {
  WNDCLASS wc;
  wc.style = style;
  wc.lpfnWndProc = proc;
  wc.lpszClassName = name;
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  wc.hbrBackground = HandleFrom<HBRUSH>(uintptr_t(background + 1));
  return RegisterClass(&wc) != 0;
}

bool Build() {
  if (!Register("GalleryMain", MainProc, COLOR_BTNFACE, CS_HREDRAW | CS_VREDRAW) ||
      !Register("GalleryTracker", TrackerProc, COLOR_WINDOW, CS_DBLCLKS) ||
      !Register("GalleryCounter", CounterProc, COLOR_INFOBK)) {
    return false;
  }
  HMENU bar = CreateMenu();
  HMENU file = CreatePopupMenu();
  AppendMenu(file, MF_STRING, kCmdReset, "&Reiniciar contador\tCtrl+R");
  AppendMenu(file, MF_SEPARATOR, 0, nullptr);
  AppendMenu(file, MF_STRING, kCmdQuit, "&Salir");
  HMENU help = CreatePopupMenu();
  AppendMenu(help, MF_STRING, kCmdAbout, "&Acerca de...");
  // A popup attached with MF_POPUP belongs to the bar, and the bar to the window it is given to,
  // so these menus are not destroyed by hand.
  AppendMenu(bar, MF_POPUP, reinterpret_cast<uintptr_t>(file), "&Archivo");
  AppendMenu(bar, MF_POPUP, reinterpret_cast<uintptr_t>(help), "A&yuda");
  g.main = CreateWindowEx(0, "GalleryMain", "Tarn - galer\xED" "a de la plataforma",
                          WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 60, 40, 640, 420, nullptr, bar,
                          nullptr, nullptr);
  if (!g.main) return false;
  // For a child window the menu argument carries its child id, here 1, and 2 for the counter.
  g.tracker = CreateWindowEx(WS_EX_CLIENTEDGE, "GalleryTracker", "", WS_CHILD | WS_VISIBLE,
                             10, 260, 300, 70, g.main, HandleFrom<HMENU>(1), nullptr, nullptr);
  g.counter = CreateWindowEx(0, "GalleryCounter", "", WS_CHILD | WS_VISIBLE | WS_BORDER, 330, 260,
                             120, 70, g.main, HandleFrom<HMENU>(2), nullptr, nullptr);
  SetTimer(g.main, kCounterTimer, 500, nullptr);
  // The main window is made without WS_VISIBLE and shown only now, when its children exist.
  ShowWindow(g.main, SW_SHOWNORMAL);
  UpdateWindow(g.main);
  return g.tracker && g.counter;
}

int Run() {
  MSG msg;
  // GetMessage answers 0 for the quit message. TranslateMessage turns key presses into the WM_CHAR
  // messages that the tracker collects.
  while (GetMessage(&msg, nullptr, 0, 0)) {
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
  return int(msg.wParam);
}

}  // namespace

int main(int argc, char** argv) {
  bool headless = false;
  const char* snapshot = nullptr;
  bool controls = false;
  bool dialogs = false;
  std::string runAtOnce, files;
  // Each option that takes a value also checks that one follows and then steps over it. A missing
  // value or an unknown page name therefore ends in the usage text and exit code 2.
  for (int i = 1; i < argc; i++) {
    if (strcmp(argv[i], "--headless") == 0) {
      headless = true;
    } else if (strcmp(argv[i], "--page") == 0 && i + 1 < argc && strcmp(argv[i + 1], "controls") == 0) {
      controls = true;
      i++;
    } else if (strcmp(argv[i], "--page") == 0 && i + 1 < argc && strcmp(argv[i + 1], "dialogs") == 0) {
      dialogs = true;
      i++;
    } else if (strcmp(argv[i], "--run") == 0 && i + 1 < argc) {
      runAtOnce = argv[++i];
    } else if (strcmp(argv[i], "--files") == 0 && i + 1 < argc) {
      files = argv[++i];
    } else if (strcmp(argv[i], "--snapshot") == 0 && i + 1 < argc) {
      snapshot = argv[++i];
    } else {
      fprintf(stderr,
              "usage: platform-gallery [--page controls | --page dialogs [--run DIALOG] "
              "[--files DIR]] [--headless --snapshot FILE.png]\n");
      return 2;
    }
  }
  if (headless) {
    tarn::headless::Start();
  } else if (!tarn::sdl::Start()) {
    fprintf(stderr, "platform-gallery: no display available (use --headless)\n");
    return 1;
  }
  // When both pages are asked for, dialogs wins; the choice of window for the snapshot below must
  // keep this same order.
  bool built = dialogs ? BuildDialogsPage(runAtOnce, files) : controls ? BuildControlsPage() : Build();
  if (!built) {
    fprintf(stderr, "platform-gallery: could not create the windows\n");
    return 1;
  }
  if (headless) {
    tarn::headless::Pump();
    HWND shown = dialogs ? DialogsPageWindow() : controls ? ControlsPageWindow() : g.main;
    // Without --snapshot a headless run still builds and pumps the page, then succeeds without
    // writing a file.
    if (snapshot && !tarn::headless::SnapshotWindow(shown, snapshot)) {
      fprintf(stderr, "platform-gallery: could not write %s\n", snapshot);
      return 1;
    }
    return 0;
  }
  return Run();
}
