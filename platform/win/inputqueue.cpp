// Raw input from the backends, cooked into mouse and key messages when the queue is read:
// hit testing, cursor setting, click activation, double-click synthesis and key data.
#include <array>
#include <cstdlib>
#include <deque>

#include "platform/backend/backend.h"
#include "platform/win/desktop.h"
#include "platform/win/input.h"
#include "platform/win/message.h"
#include "platform/win/queue.h"
#include "platform/win/system.h"
#include "platform/win/window.h"

namespace tarn::win {

namespace {

using KeyStates = std::array<BYTE, 256>;

// One event as the backend reported it, before a target window is known. kind tells which fields
// count. Queue fills keys with the key state right after the event.
struct RawInput {
  enum class Kind { Move, Button, Wheel, Key } kind = Kind::Move;
  POINT pt;
  MouseButton button = MouseButton::Left;
  bool down = false;
  int delta = 0;
  int vk = 0;
  int scan = 0;
  bool extended = false;
  bool wasDown = false;
  std::string chars;
  DWORD time = 0;
  KeyStates keys{};
};

// A finished message together with the key state and text of its event, which take effect only
// when the message is removed from the queue.
struct Cooked {
  MSG msg;
  KeyStates keys{};
  std::string chars;
};

struct LastClick {
  HWND hwnd = nullptr;
  UINT message = 0;
  DWORD time = 0;
  POINT pt;
};

// Events wait in raw until a reader needs them, then move to ready as messages. async follows
// events as they arrive, while sync follows the messages taken, so sync can lag behind.
struct InputQueue {
  std::deque<RawInput> raw;
  std::deque<Cooked> ready;
  KeyStates async{};
  KeyStates sync{};
  POINT cursor{512, 384};
  LastClick lastClick;
  MSG lastKey;
  std::string lastKeyChars;
};

InputQueue& Input() {
  static InputQueue q;
  return q;
}

// Bit 0x80 means held and bit 0x01 is the toggle, which flips only when an up key goes down. From
// 0x00, press gives 0x81, release 0x01, press 0x80, release 0x00. Auto-repeat leaves the toggle
// alone.
void SetKey(KeyStates& k, int vk, bool down) {
  if (down && !(k[size_t(vk)] & 0x80)) k[size_t(vk)] ^= 0x01;
  k[size_t(vk)] = BYTE((k[size_t(vk)] & 0x01) | (down ? 0x80 : 0));
}

bool Down(const KeyStates& k, int vk) { return (k[size_t(vk)] & 0x80) != 0; }

WPARAM MouseKeys(const KeyStates& k) {
  WPARAM w = 0;
  if (Down(k, VK_LBUTTON)) w |= MK_LBUTTON;
  if (Down(k, VK_RBUTTON)) w |= MK_RBUTTON;
  if (Down(k, VK_MBUTTON)) w |= MK_MBUTTON;
  if (Down(k, VK_SHIFT)) w |= MK_SHIFT;
  if (Down(k, VK_CONTROL)) w |= MK_CONTROL;
  return w;
}

RawInput NewRaw(RawInput::Kind kind, POINT pt) {
  RawInput r;
  r.kind = kind;
  r.pt = pt;
  r.time = DWORD(CurrentBackend().now());
  return r;
}

UINT ButtonMessage(MouseButton b, bool down) {
  switch (b) {
    case MouseButton::Left: return down ? WM_LBUTTONDOWN : WM_LBUTTONUP;
    case MouseButton::Right: return down ? WM_RBUTTONDOWN : WM_RBUTTONUP;
    case MouseButton::Middle: return down ? WM_MBUTTONDOWN : WM_MBUTTONUP;
  }
  return 0;
}

int ButtonKey(MouseButton b) {
  return b == MouseButton::Left ? VK_LBUTTON : b == MouseButton::Right ? VK_RBUTTON : VK_MBUTTON;
}

void Emit(HWND hwnd, UINT message, WPARAM w, LPARAM l, const RawInput& r) {
  Cooked c;
  c.msg.hwnd = hwnd;
  c.msg.message = message;
  c.msg.wParam = w;
  c.msg.lParam = l;
  c.msg.time = r.time;
  c.msg.pt = r.pt;
  c.keys = r.keys;
  c.chars = r.chars;
  Input().ready.push_back(c);
}

// Disabled top-level windows answer HTERROR; disabled children are transparent.
HWND HitWindow(POINT pt, int* hit) {
  HWND hwnd = WindowFromPoint(pt);
  if (!hwnd) return nullptr;
  Window* top = FindWindow(TopLevelOf(hwnd));
  if (top && (top->style & WS_DISABLED)) {
    *hit = HTERROR;
    return top->handle;
  }
  *hit = int(SendMessage(hwnd, WM_NCHITTEST, 0, MAKELPARAM(pt.x, pt.y)));
  // The window may have been destroyed while it handled the hit test, so its handle is looked up
  // again.
  return FindWindow(hwnd) ? hwnd : nullptr;
}

// down is the plain button-down message, so clicks of two different buttons never pair. The
// unsigned time difference stays right when the clock wraps. Distances are doubled because the
// metric spans both sides of the first click: a metric of 4 allows 2 pixels each way.
bool IsDoubleClick(HWND hwnd, UINT down, const RawInput& r) {
  auto& lc = Input().lastClick;
  Window* w = FindWindow(hwnd);
  bool dbl = w && (w->cls->style & CS_DBLCLKS) && lc.hwnd == hwnd && lc.message == down &&
             r.time - lc.time <= 500 &&
             std::abs(r.pt.x - lc.pt.x) * 2 <= GetSystemMetrics(SM_CXDOUBLECLK) &&
             std::abs(r.pt.y - lc.pt.y) * 2 <= GetSystemMetrics(SM_CYDOUBLECLK);
  if (dbl) {
    // Forgetting the pair makes a third quick click count as a new first click, not as another
    // double click.
    lc = {};
  } else {
    lc = {hwnd, down, r.time, r.pt};
  }
  return dbl;
}

// Picks the target, lets it set the cursor and perhaps activate, then emits one message or none.
// The sent messages may destroy the window, hence the repeated FindWindow checks.
void CookMouse(const RawInput& r) {
  auto& d = TheDesktop();
  UINT message = r.kind == RawInput::Kind::Move ? WM_MOUSEMOVE : ButtonMessage(r.button, r.down);
  HWND hwnd;
  int hit = HTCLIENT;
  // Capture bypasses hit testing, cursor setting and activation. hit stays HTCLIENT, so the
  // message is a client one even outside the window.
  if (d.capture) {
    hwnd = d.capture;
  } else {
    hwnd = HitWindow(r.pt, &hit);
    if (!hwnd) return;
    SendMessage(hwnd, WM_SETCURSOR, WPARAM(HandleValue(hwnd)), MAKELPARAM(hit, int(message)));
    if (hit == HTERROR || !FindWindow(hwnd)) return;
    bool press = r.kind == RawInput::Kind::Button && r.down;
    HWND top = TopLevelOf(hwnd);
    if (press && top != d.active) {
      LRESULT ma = SendMessage(hwnd, WM_MOUSEACTIVATE, WPARAM(HandleValue(top)),
                               MAKELPARAM(hit, int(message)));
      if (ma == MA_ACTIVATE || ma == MA_ACTIVATEANDEAT) ActivateWindow(top, WA_CLICKACTIVE);
      // The two EAT answers swallow the click, whether or not the window was activated.
      if (ma == MA_ACTIVATEANDEAT || ma == MA_NOACTIVATEANDEAT || !FindWindow(hwnd)) return;
    }
  }
  bool press = r.kind == RawInput::Kind::Button && r.down;
  // Each button's double-click message is its down message plus 2, as in 0x201 to 0x203 for the
  // left button.
  if (press && IsDoubleClick(hwnd, message, r)) message += 2;
  if (hit != HTCLIENT && !d.capture) {
    // Non-client mouse messages follow the same order as client ones: 0x201 - 0x200 + 0xA0 is
    // 0xA1. They carry the hit code and screen coordinates instead of key flags and client
    // coordinates.
    UINT nc = message - WM_MOUSEMOVE + WM_NCMOUSEMOVE;
    Emit(hwnd, nc, WPARAM(hit), MAKELPARAM(r.pt.x, r.pt.y), r);
    return;
  }
  POINT p = r.pt;
  ScreenToClient(hwnd, &p);
  Emit(hwnd, message, MouseKeys(r.keys), MAKELPARAM(p.x, p.y), r);
}

void CookWheel(const RawInput& r) {
  auto& d = TheDesktop();
  // The wheel goes to the focus window, not the one under the pointer, and its point stays in
  // screen coordinates.
  HWND hwnd = d.focus ? d.focus : d.active;
  if (!hwnd) return;
  Emit(hwnd, WM_MOUSEWHEEL, MAKEWPARAM(int(MouseKeys(r.keys)), r.delta),
       MAKELPARAM(r.pt.x, r.pt.y), r);
}

void CookKey(const RawInput& r) {
  auto& d = TheDesktop();
  HWND hwnd = d.focus;
  bool alt = Down(r.keys, VK_MENU);
  bool ctrl = Down(r.keys, VK_CONTROL);
  // Alt with Ctrl is not a system key, so AltGr combinations remain ordinary typing. VK_MENU is
  // tested by itself because on its release the snapshot already shows Alt as up.
  bool sys = (alt && !ctrl) || r.vk == VK_F10 || r.vk == VK_MENU;
  if (!hwnd) {
    hwnd = d.active;
    sys = true;
  }
  if (!hwnd) return;
  UINT message = r.down ? (sys ? WM_SYSKEYDOWN : WM_KEYDOWN) : (sys ? WM_SYSKEYUP : WM_KEYUP);
  // Packs the key data: repeat count 1, scan code in bits 16-23, then flags. Releasing a key with
  // scan code 0x1E and no Alt gives 0xC01E0001.
  uint32_t data = 1 | (uint32_t(r.scan & 0xFF) << 16);
  if (r.extended) data |= 1u << 24;
  if (alt && !ctrl) data |= 1u << 29;
  if (r.wasDown || !r.down) data |= 1u << 30;
  if (!r.down) data |= 1u << 31;
  Emit(hwnd, message, WPARAM(r.vk), LPARAM(data), r);
}

void Cook(const RawInput& r) {
  switch (r.kind) {
    case RawInput::Kind::Move:
    case RawInput::Kind::Button: CookMouse(r); break;
    case RawInput::Kind::Wheel: CookWheel(r); break;
    case RawInput::Kind::Key: CookKey(r); break;
  }
}

// vk must be '0' to '9', as it indexes the string directly: '2' gives '@'.
char ShiftedDigit(int vk) { return ")!@#$%^&*("[vk - '0']; }

// Text of a key on a US layout, used where the backend gave none. An empty string means the key
// types nothing.
std::string LayoutChars(int vk, const KeyStates& k) {
  bool shift = Down(k, VK_SHIFT);
  bool ctrl = Down(k, VK_CONTROL);
  bool alt = Down(k, VK_MENU);
  switch (vk) {
    case VK_BACK: return "\x08";
    case VK_TAB: return ctrl ? "" : "\x09";
    case VK_RETURN: return ctrl ? "\x0A" : "\x0D";
    case VK_ESCAPE: return "\x1B";
    case VK_SPACE: return " ";
  }
  if (vk >= 'A' && vk <= 'Z') {
    // Ctrl with a letter gives control codes 1 to 26, so Ctrl+C is 3. With Alt also held the
    // letter stays a letter.
    if (ctrl && !alt) return std::string(1, char(vk - 'A' + 1));
    // Shift and Caps Lock cancel each other out.
    bool upper = shift != ((k[VK_CAPITAL] & 0x01) != 0);
    return std::string(1, char(upper ? vk : vk + 32));
  }
  if (ctrl && !alt) return "";
  if (vk >= '0' && vk <= '9') return std::string(1, shift ? ShiftedDigit(vk) : char(vk));
  if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9) return std::string(1, char('0' + vk - VK_NUMPAD0));
  struct Pair { int vk; char plain, shifted; };
  static const Pair pairs[] = {
      {VK_OEM_1, ';', ':'},   {VK_OEM_PLUS, '=', '+'}, {VK_OEM_COMMA, ',', '<'},
      {VK_OEM_MINUS, '-', '_'}, {VK_OEM_PERIOD, '.', '>'}, {VK_OEM_2, '/', '?'},
      {VK_OEM_3, '`', '~'},   {VK_OEM_4, '[', '{'},   {VK_OEM_5, '\\', '|'},
      {VK_OEM_6, ']', '}'},   {VK_OEM_7, '\'', '"'},  {VK_MULTIPLY, '*', '*'},
      {VK_ADD, '+', '+'},     {VK_SUBTRACT, '-', '-'}, {VK_DECIMAL, '.', '.'},
      {VK_DIVIDE, '/', '/'},
  };
  for (const Pair& p : pairs) {
    if (p.vk == vk) return std::string(1, shift ? p.shifted : p.plain);
  }
  return "";
}

// Takes the key snapshot, so callers must update async first.
void Queue(RawInput r) {
  auto& q = Input();
  r.keys = q.async;
  q.raw.push_back(std::move(r));
}

}  // namespace

void QueueMouseMove(POINT screen) {
  Input().cursor = screen;
  Queue(NewRaw(RawInput::Kind::Move, screen));
}

void QueueMouseButton(MouseButton button, bool down, POINT screen) {
  auto& q = Input();
  q.cursor = screen;
  SetKey(q.async, ButtonKey(button), down);
  RawInput r = NewRaw(RawInput::Kind::Button, screen);
  r.button = button;
  r.down = down;
  Queue(r);
}

void QueueMouseWheel(int delta, POINT screen) {
  RawInput r = NewRaw(RawInput::Kind::Wheel, screen);
  r.delta = delta;
  Queue(r);
}

void QueueKey(int vk, bool down, int scan, bool extended, const std::string& chars, bool held) {
  auto& q = Input();
  if (vk <= 0 || vk > 0xFE) return;
  RawInput r = NewRaw(RawInput::Kind::Key, q.cursor);
  // Must be read before SetKey marks the key as down, or every press would look like a repeat.
  r.wasDown = held || Down(q.async, vk);
  SetKey(q.async, vk, down);
  if (vk == VK_LSHIFT || vk == VK_RSHIFT) SetKey(q.async, VK_SHIFT, down);
  if (vk == VK_LCONTROL || vk == VK_RCONTROL) SetKey(q.async, VK_CONTROL, down);
  if (vk == VK_LMENU || vk == VK_RMENU) SetKey(q.async, VK_MENU, down);
  // A generic modifier code also marks the left-hand key, so the sided states agree with the
  // generic one.
  if (vk == VK_SHIFT || vk == VK_CONTROL || vk == VK_MENU) {
    SetKey(q.async, vk == VK_SHIFT ? VK_LSHIFT : vk == VK_CONTROL ? VK_LCONTROL : VK_LMENU, down);
  }
  // The sided state is recorded by now; the message itself carries the generic code.
  if (vk == VK_LSHIFT || vk == VK_RSHIFT) vk = VK_SHIFT;
  if (vk == VK_LCONTROL || vk == VK_RCONTROL) vk = VK_CONTROL;
  if (vk == VK_LMENU || vk == VK_RMENU) vk = VK_MENU;
  r.vk = vk;
  r.down = down;
  r.scan = scan;
  r.extended = extended;
  r.chars = chars;
  Queue(r);
}

// True does not promise a message: an event may cook to nothing or fail the caller's filter.
bool HasRawInput() { return !Input().raw.empty() || !Input().ready.empty(); }

// A range of 0 to 0 means no range. The filter value -1 accepts only messages without a window.
bool MessageMatches(const MSG& msg, HWND filter, UINT first, UINT last) {
  if (first || last) {
    if (msg.message < first || msg.message > last) return false;
  }
  if (!filter) return true;
  if (filter == HandleFrom<HWND>(uintptr_t(-1))) return msg.hwnd == nullptr;
  return msg.hwnd && IsInTree(filter, msg.hwnd);
}

// Searches the ready messages first and cooks one raw event at a time until something matches or
// raw runs out. Messages that fail the filter stay in ready, in order, for a later call.
bool TakeInput(MSG* msg, HWND filter, UINT first, UINT last, bool remove) {
  auto& q = Input();
  for (;;) {
    for (auto it = q.ready.begin(); it != q.ready.end(); ++it) {
      if (!FindWindow(it->msg.hwnd)) continue;
      if (!MessageMatches(it->msg, filter, first, last)) continue;
      *msg = it->msg;
      // Peeking leaves the key state alone. On removal sync becomes the state at the time of that
      // event, even if the key has since been released.
      if (remove) {
        q.sync = it->keys;
        if (msg->message == WM_KEYDOWN || msg->message == WM_SYSKEYDOWN) {
          q.lastKey = *msg;
          q.lastKeyChars = it->chars.empty() ? LayoutChars(int(msg->wParam), it->keys) : it->chars;
        }
        q.ready.erase(it);
      }
      return true;
    }
    std::erase_if(q.ready, [](const Cooked& c) { return !FindWindow(c.msg.hwnd); });
    if (q.raw.empty()) return false;
    // The event leaves the queue before it is cooked, because cooking sends messages whose
    // handlers may read or queue input themselves.
    RawInput r = std::move(q.raw.front());
    q.raw.pop_front();
    Cook(r);
  }
}

std::string CharsOfKey(const MSG& msg) {
  auto& q = Input();
  // The backend's text belongs only to the key message taken last, so all five fields must match;
  // other messages fall back to the layout table.
  if (msg.hwnd == q.lastKey.hwnd && msg.message == q.lastKey.message &&
      msg.wParam == q.lastKey.wParam && msg.lParam == q.lastKey.lParam &&
      msg.time == q.lastKey.time) {
    bool control = Down(q.sync, VK_CONTROL) && !Down(q.sync, VK_MENU);
    std::string layout = LayoutChars(int(msg.wParam), q.sync);
    // Control codes come from the table even if the backend supplied text: Ctrl+A gives 1 and
    // Return gives 0x0D.
    if (control || (layout.size() == 1 && BYTE(layout[0]) < 0x20)) return layout;
    return q.lastKeyChars;
  }
  return LayoutChars(int(msg.wParam), q.sync);
}

// The pointer position and the last key message are kept.
void ResetQueueInput() {
  auto& q = Input();
  q.raw.clear();
  q.ready.clear();
  q.async.fill(0);
  q.sync.fill(0);
  q.lastClick = {};
}

int16_t GetKeyState(int vk) {
  if (vk < 0 || vk > 255) return 0;
  BYTE s = Input().sync[size_t(vk)];
  // A held key gives a negative value and the low bit is the toggle: state 0x81 returns 0xFF81.
  return int16_t(((s & 0x80) ? 0xFF80 : 0) | (s & 0x01));
}

int16_t GetAsyncKeyState(int vk) {
  if (vk < 0 || vk > 255) return 0;
  // Reports the state on arrival, including events not yet read, and leaves out the toggle bit.
  return int16_t((Input().async[size_t(vk)] & 0x80) ? 0x8000 : 0);
}

BOOL GetCursorPos(POINT* pt) {
  if (!pt) return FALSE;
  *pt = Input().cursor;
  return TRUE;
}

BOOL SetCursorPos(int x, int y) {
  // The stored position changes at once, and the window gets a mouse move as if the user had made
  // it.
  QueueMouseMove({x, y});
  return TRUE;
}

}  // namespace tarn::win
