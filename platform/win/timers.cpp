// SetTimer and KillTimer: one pending WM_TIMER per timer, generated when the queue is read.
#include "platform/win/timers.h"

#include <algorithm>
#include <vector>

#include "platform/backend/backend.h"
#include "platform/win/desktop.h"
#include "platform/win/message.h"

namespace tarn::win {

namespace {

// Keeps the program's timers in one process-wide list and makes a WM_TIMER message out of a due
// entry at the moment a caller asks for one. SetTimer stores an absolute due time on the backend's
// clock, NextTimerDue tells how long the caller may wait, and TakeDueTimer fills the message and
// re-arms the entry. Messages are not queued here in advance, so a killed timer leaves none behind
// in this table.
struct Timer {
  HWND hwnd = nullptr;
  UINT_PTR id = 0;
  UINT elapse = 0;
  TIMERPROC proc = nullptr;
  uint64_t due = 0;
};

struct TimerTable {
  std::vector<Timer> timers;
  UINT_PTR nextThreadId = 0x7F00;
};

TimerTable& Timers() {
  static TimerTable t;
  return t;
}

// A null filter accepts any timer, the all-ones handle accepts just timers without a window, and
// any other handle accepts its own window and the descendants.
bool Matches(const Timer& t, HWND filter) {
  if (!filter) return true;
  if (filter == HandleFrom<HWND>(uintptr_t(-1))) return t.hwnd == nullptr;
  return t.hwnd && IsInTree(filter, t.hwnd);
}

}  // namespace

UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapse, TIMERPROC proc) {
  auto& tt = Timers();
  if (hwnd && !FindWindow(hwnd)) return 0;
  // The floor of 10 keeps an interval of 0 from producing a timer that is due on every call.
  elapse = std::max<UINT>(elapse, 10);
  if (!hwnd) {
    auto same = std::find_if(tt.timers.begin(), tt.timers.end(),
                             [&](const Timer& t) { return !t.hwnd && t.id == id && id; });
    // Without a window, the caller's id counts only if it names a running timer; otherwise a new
    // id is handed out, starting at 0x7F00.
    if (same == tt.timers.end()) id = tt.nextThreadId++;
  }
  // Setting an existing timer again replaces it, so its due time restarts from now.
  std::erase_if(tt.timers, [&](const Timer& t) { return t.hwnd == hwnd && t.id == id; });
  tt.timers.push_back({hwnd, id, elapse, proc, CurrentBackend().now() + elapse});
  // Zero means failure to the caller, so a window timer with id 0 returns 1 but stays stored, and
  // must be killed, under 0.
  return id ? id : 1;
}

BOOL KillTimer(HWND hwnd, UINT_PTR id) {
  auto n = std::erase_if(Timers().timers,
                         [&](const Timer& t) { return t.hwnd == hwnd && t.id == id; });
  return n ? TRUE : FALSE;
}

void KillWindowTimers(HWND hwnd) {
  std::erase_if(Timers().timers, [&](const Timer& t) { return t.hwnd == hwnd; });
}

void KillAllTimers() { Timers().timers.clear(); }

uint64_t NextTimerDue() {
  uint64_t due = UINT64_MAX;
  for (const Timer& t : Timers().timers) due = std::min(due, t.due);
  return due;
}

bool TakeDueTimer(MSG* msg, HWND filter, bool remove) {
  auto& tt = Timers();
  uint64_t now = CurrentBackend().now();
  Timer* best = nullptr;
  for (Timer& t : tt.timers) {
    if (t.due > now || !Matches(t, filter)) continue;
    // The longest overdue timer wins, so one with a short interval cannot starve the others; on a
    // tie the earlier list entry is kept.
    if (!best || t.due < best->due) best = &t;
  }
  if (!best) return false;
  msg->hwnd = best->hwnd;
  msg->message = WM_TIMER;
  msg->wParam = best->id;
  msg->lParam = reinterpret_cast<LPARAM>(best->proc);
  msg->time = DWORD(now);
  // Missed periods coalesce into the one message.
  if (remove) best->due = now + best->elapse;
  return true;
}

}  // namespace tarn::win
