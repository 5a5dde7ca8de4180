// The headless backend: everything happens in memory against a virtual clock.
#include "platform/backend/headless/headless.h"

#include <algorithm>
#include <cctype>
#include <deque>

#include "platform/win/constants.h"
#include "platform/win/desktop.h"
#include "platform/win/message.h"
#include "platform/win/queue.h"
#include "platform/win/system.h"
#include "platform/win/window.h"

namespace tarn::headless {

using namespace tarn::win;

namespace {

// Input helpers queue raw events through the platform's input queue, and Pump or a program's own
// message loop later delivers them to windows. One process-wide state is shared by the backend
// object and the free functions, so replacing the backend does not by itself reset the clock,
// scripted answers or hooks. Time stands still until a waiting loop jumps to its next timer or a
// caller advances it. The display callbacks do nothing, and screen pictures are composed from the
// windows' surfaces on request.
struct HeadlessState {
  uint64_t clock = 0;
  SIZE screen{1024, 768};
  std::deque<int> answers;
  std::vector<std::string> log;
  std::function<bool()> idle;
  std::function<bool(uint64_t)> script;
};

HeadlessState& State() {
  static HeadlessState s;
  return s;
}

class HeadlessBackend : public Backend {
 public:
  uint64_t now() override { return State().clock; }
  void pump() override {}
  // The script gets the first chance, then the idle hook, but the hook only when no timer is
  // pending. With the clock at 100, a timer due at 250 moves it to 250, while one due at 80 leaves
  // it at 100, so waiting never turns time back.
  void wait(uint64_t timerDue) override {
    auto& s = State();
    if (s.script && s.script(timerDue)) return;
    // UINT64_MAX means no timer. It must be handled before the jump below, which would otherwise
    // push the clock to its maximum.
    if (timerDue == UINT64_MAX) {
      if (s.idle && s.idle()) return;
      // Nothing can ever arrive: end the loop rather than hang.
      PostQuitMessage(0);
      return;
    }
    if (timerDue > s.clock) s.clock = timerDue;
  }
  SIZE screenSize() override { return State().screen; }
  void windowChanged(HWND) override {}
  void windowRaised(HWND) override {}
  void windowDestroyed(HWND) override {}
  void present(HWND, cairo_surface_t*) override {}
  void captureChanged(bool) override {}
  void cursorChanged(HCURSOR) override {}
  // Scripted answers are used in the order they were added, one per box, and are not checked
  // against the buttons in type. The box is logged in either case.
  int messageBox(HWND, const char* text, const char* caption, UINT type) override {
    auto& s = State();
    s.log.push_back(std::string(caption) + ": " + text);
    if (!s.answers.empty()) {
      int a = s.answers.front();
      s.answers.pop_front();
      return a;
    }
    return DefaultMessageBoxAnswer(type);
  }
};

// Letters are numbered along their keyboard row: 'S' is at index 1 of the second row, giving 30 +
// 1 = 31. Only uppercase letters match, as in virtual key codes; a key not covered gives 0.
int ScanOf(int vk) {
  static const char* const rows[] = {"QWERTYUIOP", "ASDFGHJKL", "ZXCVBNM"};
  static const int starts[] = {16, 30, 44};
  for (int r = 0; r < 3; r++) {
    for (int i = 0; rows[r][i]; i++) {
      if (rows[r][i] == vk) return starts[r] + i;
    }
  }
  if (vk >= '1' && vk <= '9') return vk - '1' + 2;
  if (vk >= VK_F1 && vk <= VK_F10) return 59 + vk - VK_F1;
  switch (vk) {
    case '0': return 11;
    case VK_ESCAPE: return 1;
    case VK_BACK: return 14;
    case VK_TAB: return 15;
    case VK_RETURN: return 28;
    case VK_CONTROL: return 29;
    case VK_SHIFT: return 42;
    case VK_MENU: return 56;
    case VK_SPACE: return 57;
    case VK_UP: return 72;
    case VK_LEFT: return 75;
    case VK_RIGHT: return 77;
    case VK_DOWN: return 80;
    case VK_HOME: return 71;
    case VK_END: return 79;
    case VK_PRIOR: return 73;
    case VK_NEXT: return 81;
    case VK_INSERT: return 82;
    case VK_DELETE: return 83;
  }
  return 0;
}

// The navigation keys from VK_PRIOR to VK_DOWN have consecutive codes. They share scan codes with
// the numeric keypad, and this flag tells the two apart.
bool IsExtended(int vk) {
  return (vk >= VK_PRIOR && vk <= VK_DOWN) || vk == VK_INSERT || vk == VK_DELETE ||
         vk == VK_DIVIDE || vk == VK_RCONTROL || vk == VK_RMENU;
}

// The caller owns the returned surface and must destroy it.
cairo_surface_t* ComposeScreen() {
  auto& s = State();
  cairo_surface_t* screen = cairo_image_surface_create(CAIRO_FORMAT_RGB24, s.screen.cx, s.screen.cy);
  cairo_t* cr = cairo_create(screen);
  COLORREF desk = GetSysColor(COLOR_BACKGROUND);
  cairo_set_source_rgb(cr, GetRValue(desk) / 255.0, GetGValue(desk) / 255.0, GetBValue(desk) / 255.0);
  cairo_paint(cr);
  auto& tops = TheDesktop().topLevels;
  // Painting runs from the last entry to the first, so the first window in the list ends up on
  // top.
  for (auto it = tops.rbegin(); it != tops.rend(); ++it) {
    Window* w = FindWindow(*it);
    if (!w || !(w->style & WS_VISIBLE) || (w->style & WS_MINIMIZE)) continue;
    EnsureSurface(*w);
    cairo_set_source_surface(cr, w->surface, w->rect.left, w->rect.top);
    cairo_paint(cr);
  }
  cairo_destroy(cr);
  // ScreenPixel reads the pixel memory directly, which cairo requires to be flushed first.
  cairo_surface_flush(screen);
  return screen;
}

}  // namespace

// The size is stored in the shared state at once, even before the returned backend is installed.
std::unique_ptr<Backend> MakeBackend(int width, int height) {
  auto& s = State();
  s.screen = {width, height};
  return std::make_unique<HeadlessBackend>();
}

void Start(int width, int height) {
  auto& s = State();
  s.clock = 0;
  s.answers.clear();
  s.log.clear();
  s.idle = nullptr;
  // The new size and the resets above are already in place when InstallBackend destroys the old
  // windows.
  InstallBackend(MakeBackend(width, height));
}

void SetIdleHook(std::function<bool()> hook) { State().idle = std::move(hook); }
void SetInputScript(std::function<bool(uint64_t)> step) { State().script = std::move(step); }

// This only moves the time; due timers fire when a message loop or Pump next runs.
void AdvanceClock(uint32_t ms) { State().clock += ms; }
uint64_t Now() { return State().clock; }

void MouseMove(int x, int y) { QueueMouseMove({x, y}); }

void MouseDown(int x, int y, bool right) {
  QueueMouseButton(right ? MouseButton::Right : MouseButton::Left, true, {x, y});
}

void MouseUp(int x, int y, bool right) {
  QueueMouseButton(right ? MouseButton::Right : MouseButton::Left, false, {x, y});
}

void Click(int x, int y, bool right) {
  MouseDown(x, y, right);
  MouseUp(x, y, right);
}

void Wheel(int x, int y, int delta) { QueueMouseWheel(delta, {x, y}); }

void KeyDown(int vk) { QueueKey(vk, true, ScanOf(vk), IsExtended(vk), ""); }
void KeyUp(int vk) { QueueKey(vk, false, ScanOf(vk), IsExtended(vk), ""); }

void KeyPress(int vk) {
  KeyDown(vk);
  KeyUp(vk);
}

// An 'A' is sent as Shift down, key down with its text, key up, Shift up; an 'a' uses the same key
// without Shift. Punctuation such as '!' goes out as VK_OEM_102 with scan code 0, and the text
// argument carries the real character.
void TypeText(const std::string& text) {
  for (char c : text) {
    // The character functions are undefined for negative values, which a plain char can hold for
    // bytes above 0x7F.
    unsigned char u = static_cast<unsigned char>(c);
    int vk = std::isalpha(u) && u < 0x80 ? std::toupper(u) : std::isdigit(u) ? int(u)
             : c == ' '                                      ? int(VK_SPACE)
                                                             : int(VK_OEM_102);
    bool shift = std::isupper(u) && u < 0x80;
    if (shift) QueueKey(VK_SHIFT, true, ScanOf(VK_SHIFT), false, "");
    QueueKey(vk, true, ScanOf(vk), false, std::string(1, c));
    QueueKey(vk, false, ScanOf(vk), false, "");
    if (shift) QueueKey(VK_SHIFT, false, ScanOf(VK_SHIFT), false, "");
  }
}

void Pump() {
  MSG msg;
  // The limit ends the loop even if windows keep posting messages to themselves.
  for (int guard = 0; guard < 1000000 && PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE); guard++) {
    if (msg.message == WM_QUIT) {
      // The quit message was removed from the queue, so it is posted again with its exit code for
      // the enclosing loop to see.
      PostQuitMessage(int(msg.wParam));
      break;
    }
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
}

COLORREF ScreenPixel(int x, int y) {
  auto& s = State();
  if (x < 0 || y < 0 || x >= s.screen.cx || y >= s.screen.cy) return CLR_INVALID;
  cairo_surface_t* screen = ComposeScreen();
  auto* data = cairo_image_surface_get_data(screen);
  int stride = cairo_image_surface_get_stride(screen);
  // The stride counts bytes, so the row offset is added before the cast. A pixel of 0x00FF8000
  // holds red 255, green 128 and blue 0, which RGB repacks in COLORREF's opposite order.
  uint32_t p = reinterpret_cast<uint32_t*>(data + y * stride)[x];
  cairo_surface_destroy(screen);
  return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
}

bool SnapshotScreen(const std::string& path) {
  cairo_surface_t* screen = ComposeScreen();
  bool ok = cairo_surface_write_to_png(screen, path.c_str()) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(screen);
  return ok;
}

bool SnapshotWindow(HWND hwnd, const std::string& path) {
  Window* top = FindWindow(TopLevelOf(hwnd));
  if (!top) return false;
  EnsureSurface(*top);
  RECT r, tr;
  GetWindowRect(hwnd, &r);
  GetWindowRect(top->handle, &tr);
  // A PNG cannot have a zero dimension, so an empty window still yields one pixel.
  int w = std::max(1, int(r.right - r.left)), h = std::max(1, int(r.bottom - r.top));
  // A child's picture is cut from its top-level window's pixels.
  cairo_surface_t* shot = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
  cairo_t* cr = cairo_create(shot);
  // With the top-level window at (100, 50) and the child at (110, 80), the surface is drawn at
  // (-10, -30), putting the child's corner at the picture's origin.
  cairo_set_source_surface(cr, top->surface, tr.left - r.left, tr.top - r.top);
  cairo_paint(cr);
  cairo_destroy(cr);
  bool ok = cairo_surface_write_to_png(shot, path.c_str()) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(shot);
  return ok;
}

void DropFiles(int x, int y, const std::vector<std::string>& paths) { QueueDrop({x, y}, paths); }

void AnswerNextMessageBox(int id) { State().answers.push_back(id); }

// The reference is to the live log, which later boxes extend and Start empties.
const std::vector<std::string>& MessageBoxLog() { return State().log; }

}  // namespace tarn::headless
