// The message queue: sending, posting, retrieval order, dispatch and translation.
#include "platform/win/message.h"

#include <strings.h>

#include <deque>
#include <map>
#include <string>

#include "platform/backend/backend.h"
#include "platform/win/desktop.h"
#include "platform/win/input.h"
#include "platform/win/queue.h"
#include "platform/win/timers.h"
#include "platform/win/window.h"

namespace tarn::win {

namespace {

// Holds the single queue behind all message calls. PeekMessage looks at its sources in a fixed
// order: posted messages, quit, input, painting, then timers; GetMessage repeats that and sleeps
// in WaitMessage between tries. SendMessage bypasses the queue and calls the window procedure
// directly.
struct MessageQueue {
  std::deque<MSG> posted;
  bool quit = false;
  int quitCode = 0;
  DWORD lastTime = 0;
  POINT lastPos;
  int sendDepth = 0;
  std::map<std::string, UINT> registered;  // upper-cased names
  UINT nextRegistered = 0xC000;
};

MessageQueue& Queue() {
  static MessageQueue q;
  return q;
}

// As a window filter this limits PeekMessage to messages that belong to no window: input and
// painting are skipped.
const HWND kThreadOnly = HandleFrom<HWND>(uintptr_t(-1));

// A range of 0 to 0 means no filter, here and in the two tests below.
bool QuitMatches(UINT first, UINT last) {
  return (!first && !last) || (first <= WM_QUIT && WM_QUIT <= last);
}

bool PaintMatches(UINT first, UINT last) {
  return (!first && !last) || (first <= WM_PAINT && WM_PAINT <= last);
}

bool TimerMatches(UINT first, UINT last) {
  return (!first && !last) || (first <= WM_TIMER && WM_TIMER <= last);
}

// Takes the oldest match; messages that are passed over keep their place.
bool TakePosted(MSG* msg, HWND filter, UINT first, UINT last, bool remove) {
  auto& q = Queue();
  for (auto it = q.posted.begin(); it != q.posted.end(); ++it) {
    if (!MessageMatches(*it, filter, first, last)) continue;
    *msg = *it;
    if (remove) q.posted.erase(it);
    return true;
  }
  return false;
}

void Stamp(MSG* msg) {
  auto& q = Queue();
  // Posted messages already carry their time; only those without one are stamped now.
  if (!msg->time) msg->time = DWORD(CurrentBackend().now());
  q.lastTime = msg->time;
  q.lastPos = msg->pt;
}

}  // namespace

LRESULT SendMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (hwnd == HWND_BROADCAST) {
    // Works on a copy, since a handler may create or destroy windows; each one is checked again
    // before its turn.
    std::vector<HWND> tops = TheDesktop().topLevels;
    for (HWND t : tops) {
      if (FindWindow(t)) SendMessage(t, msg, wParam, lParam);
    }
    return 0;
  }
  Window* w = FindWindow(hwnd);
  if (!w || !w->proc) return 0;
  auto& q = Queue();
  q.sendDepth++;
  // The procedure may destroy its own window, so w must not be used after this call.
  LRESULT r = w->proc(hwnd, msg, wParam, lParam);
  q.sendDepth--;
  return r;
}

BOOL InSendMessage() { return FALSE; }

BOOL PostMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (hwnd == HWND_BROADCAST) {
    for (HWND t : TheDesktop().topLevels) PostMessage(t, msg, wParam, lParam);
    return TRUE;
  }
  // A null window is allowed and posts a message to the thread itself.
  if (hwnd && !FindWindow(hwnd)) return FALSE;
  MSG m;
  m.hwnd = hwnd;
  m.message = msg;
  m.wParam = wParam;
  m.lParam = lParam;
  m.time = DWORD(CurrentBackend().now());
  GetCursorPos(&m.pt);
  Queue().posted.push_back(m);
  return TRUE;
}

BOOL PostThreadMessage(DWORD, UINT msg, WPARAM wParam, LPARAM lParam) {
  return PostMessage(nullptr, msg, wParam, lParam);
}

void PostQuitMessage(int exitCode) {
  Queue().quit = true;
  Queue().quitCode = exitCode;
}

BOOL PeekMessage(MSG* msg, HWND hwnd, UINT first, UINT last, UINT remove) {
  if (!msg) return FALSE;
  CurrentBackend().pump();
  bool take = (remove & PM_REMOVE) != 0;
  auto& q = Queue();
  *msg = MSG{};
  if (TakePosted(msg, hwnd, first, last, take)) {
    Stamp(msg);
    return TRUE;
  }
  // Quit is a flag rather than a queued message, so matching posted messages are delivered before
  // it.
  if (q.quit && QuitMatches(first, last) && (!hwnd || hwnd == kThreadOnly)) {
    msg->message = WM_QUIT;
    msg->wParam = WPARAM(q.quitCode);
    if (take) q.quit = false;
    Stamp(msg);
    return TRUE;
  }
  if (hwnd != kThreadOnly && TakeInput(msg, hwnd, first, last, take)) {
    Stamp(msg);
    return TRUE;
  }
  if (hwnd != kThreadOnly && PaintMatches(first, last)) {
    // WM_PAINT is made up on demand and never stored, so there is nothing to remove here.
    if (HWND target = FindPaintTarget(hwnd)) {
      msg->hwnd = target;
      msg->message = WM_PAINT;
      Stamp(msg);
      return TRUE;
    }
  }
  if (TimerMatches(first, last) && TakeDueTimer(msg, hwnd, take)) {
    GetCursorPos(&msg->pt);
    Stamp(msg);
    return TRUE;
  }
  // Reached only when no message is returned, so finished drawing is shown once the program runs
  // out of work.
  PresentDirtyWindows();
  return FALSE;
}

BOOL GetMessage(MSG* msg, HWND hwnd, UINT first, UINT last) {
  if (!msg) return -1;
  while (!PeekMessage(msg, hwnd, first, last, PM_REMOVE)) WaitMessage();
  return msg->message == WM_QUIT ? FALSE : TRUE;
}

BOOL WaitMessage() {
  auto& q = Queue();
  if (!q.posted.empty() || q.quit || HasRawInput()) return TRUE;
  PresentDirtyWindows();
  // Sleeps no longer than until the next timer is due.
  CurrentBackend().wait(NextTimerDue());
  return TRUE;
}

BOOL TranslateMessage(const MSG* msg) {
  if (!msg) return FALSE;
  if (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN) return FALSE;
  std::string chars = CharsOfKey(*msg);
  if (chars.empty()) return FALSE;
  UINT type = msg->message == WM_KEYDOWN ? WM_CHAR : WM_SYSCHAR;
  for (char c : chars) {
    MSG m = *msg;
    m.message = type;
    // The BYTE cast prevents sign extension: 0xF1 stays 0xF1.
    m.wParam = WPARAM(BYTE(c));
    Queue().posted.push_back(m);
  }
  return TRUE;
}

LRESULT DispatchMessage(const MSG* msg) {
  if (!msg) return 0;
  // A timer with its own callback never reaches the window procedure.
  if (msg->message == WM_TIMER && msg->lParam) {
    auto proc = reinterpret_cast<TIMERPROC>(msg->lParam);
    proc(msg->hwnd, WM_TIMER, msg->wParam, msg->time);
    return 0;
  }
  Window* w = FindWindow(msg->hwnd);
  if (!w) return 0;
  return CallWindowProc(w->proc, msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

UINT RegisterWindowMessage(const char* name) {
  if (!name || !*name) return 0;
  std::string key = name;
  // Names are compared without regard to case, so spellings that differ only in case share one id.
  for (char& c : key) c = char(toupper(static_cast<unsigned char>(c)));
  auto& q = Queue();
  auto it = q.registered.find(key);
  if (it != q.registered.end()) return it->second;
  // Ids run from 0xC000 to 0xFFFE; after that new names get 0, while known ones still resolve.
  if (q.nextRegistered == 0xFFFF) return 0;
  UINT id = q.nextRegistered++;
  q.registered[key] = id;
  return id;
}

DWORD GetMessageTime() { return Queue().lastTime; }

DWORD GetMessagePos() { return DWORD(MAKELPARAM(Queue().lastPos.x, Queue().lastPos.y)); }

DWORD GetTickCount() { return DWORD(CurrentBackend().now()); }

// Registered message names are kept, so ids already handed out stay valid.
void ResetQueue() {
  auto& q = Queue();
  q.posted.clear();
  q.quit = false;
  q.quitCode = 0;
  ResetQueueInput();
  KillAllTimers();
}

}  // namespace tarn::win
