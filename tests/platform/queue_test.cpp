// Sending, posting, retrieval order, timers on the virtual clock and nested loops.
#include "tests/platform/fixture.h"

namespace tarn::win::testing {
namespace {

using QueueTest = PlatformTest;

// Removes and dispatches messages, returning their ids in the order retrieved. The limit stops the
// loop if a window never validates itself and WM_PAINT keeps coming. WM_QUIT is recorded but not
// dispatched, as it belongs to no window.
std::vector<UINT> Drain(int limit = 100) {
  std::vector<UINT> got;
  MSG m;
  while (limit-- > 0 && PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
    got.push_back(m.message);
    if (m.message != WM_QUIT) DispatchMessage(&m);
  }
  return got;
}

// The five events are created in exactly the reverse of the expected order, so the result cannot
// come from order of arrival.
TEST_F(QueueTest, RetrievalOrderIsPostedQuitInputPaintTimer) {
  HWND top = TopLevel();
  SetFocus(top);
  Drain();
  SetTimer(top, 1, 50, nullptr);
  // The clock moves past the 50 ms period first, so the timer is already due while everything else
  // is being queued.
  headless::AdvanceClock(60);
  InvalidateRect(top, nullptr, TRUE);
  headless::KeyDown('A');
  PostQuitMessage(3);
  PostMessage(top, WM_USER, 0, 0);
  auto got = Drain(5);
  EXPECT_EQ(got, (std::vector<UINT>{WM_USER, WM_QUIT, WM_KEYDOWN, WM_PAINT, WM_TIMER}));
}

TEST_F(QueueTest, PaintGoesToParentsFirstAndStopsOnceValidated) {
  HWND top = TopLevel();
  HWND child = Child(top, 10, 10, 50, 50);
  Drain();
  Log().clear();
  InvalidateRect(top, nullptr, TRUE);
  std::vector<HWND> painted;
  MSG m;
  while (PeekMessage(&m, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE)) {
    painted.push_back(m.hwnd);
    DispatchMessage(&m);
    // An area that was not validated would yield WM_PAINT again and again; this turns an endless
    // loop into a failure.
    ASSERT_LT(painted.size(), 10u);
  }
  EXPECT_EQ(painted, (std::vector<HWND>{top, child}));
}

TEST_F(QueueTest, FiltersByWindowAndRange) {
  HWND a = TopLevel();
  HWND b = TopLevel();
  HWND ac = Child(a, 0, 0, 10, 10);
  Drain();
  PostMessage(b, WM_USER + 1, 0, 0);
  PostMessage(ac, WM_USER + 2, 0, 0);
  PostMessage(nullptr, WM_USER + 3, 0, 0);
  MSG m;
  // Filtering on a window also matches its descendants, so the child's message is found, while
  // those for the other window and for the thread are passed over.
  ASSERT_TRUE(PeekMessage(&m, a, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.message, UINT(WM_USER + 2));
  EXPECT_FALSE(PeekMessage(&m, a, 0, 0, PM_REMOVE));
  // A window handle of -1 selects only messages posted without a window. PM_NOREMOVE leaves this
  // one in the queue.
  ASSERT_TRUE(PeekMessage(&m, HandleFrom<HWND>(uintptr_t(-1)), 0, 0, PM_NOREMOVE));
  EXPECT_EQ(m.message, UINT(WM_USER + 3));
  EXPECT_EQ(m.hwnd, nullptr);
  EXPECT_FALSE(PeekMessage(&m, nullptr, WM_USER + 5, WM_USER + 9, PM_REMOVE));
  ASSERT_TRUE(PeekMessage(&m, nullptr, WM_USER + 1, WM_USER + 1, PM_REMOVE));
  EXPECT_EQ(m.hwnd, b);
}

TEST_F(QueueTest, TimersCoalesceAndRespectTheMinimum) {
  // Style 0 leaves the window invisible.
  HWND hidden = TopLevel(0, 0, 10, 10, 0);
  Drain();
  SetTimer(hidden, 7, 100, nullptr);
  // Three periods of 100 ms have passed by 350, yet only one WM_TIMER may be delivered.
  headless::AdvanceClock(350);
  Log().clear();
  Drain();
  EXPECT_EQ(Rec().count(hidden, WM_TIMER), 1);
  // This passes the 400 mark without a tick: the next period is counted from 350, so the timer is
  // due at 450, one millisecond later.
  headless::AdvanceClock(99);
  Drain();
  EXPECT_EQ(Rec().count(hidden, WM_TIMER), 1);
  headless::AdvanceClock(1);
  Drain();
  EXPECT_EQ(Rec().count(hidden, WM_TIMER), 2);

  SetTimer(hidden, 7, 1, nullptr);  // replaces, and is raised to 10 ms
  // With the period raised to 10, 5 ms is too early and the next 5 complete it.
  headless::AdvanceClock(5);
  Drain();
  EXPECT_EQ(Rec().count(hidden, WM_TIMER), 2);
  headless::AdvanceClock(5);
  Drain();
  EXPECT_EQ(Rec().count(hidden, WM_TIMER), 3);
  EXPECT_TRUE(KillTimer(hidden, 7));
  EXPECT_FALSE(KillTimer(hidden, 7));
  headless::AdvanceClock(1000);
  Drain();
  EXPECT_EQ(Rec().count(hidden, WM_TIMER), 3);
}

int g_ticks = 0;
// A timer procedure is a plain function with no user pointer, so it counts in a global that the
// test resets before use.
void Tick(HWND, UINT, UINT_PTR, DWORD) { g_ticks++; }

TEST_F(QueueTest, TimerProceduresAndThreadTimers) {
  g_ticks = 0;
  // Without a window the id argument is not used; the call picks a new id, which is what KillTimer
  // needs later.
  UINT_PTR id1 = SetTimer(nullptr, 0, 20, Tick);
  UINT_PTR id2 = SetTimer(nullptr, 0, 20, Tick);
  EXPECT_NE(id1, 0u);
  EXPECT_NE(id1, id2);
  MSG m;
  // GetMessage sleeps on the virtual clock until the timer is due.
  ASSERT_TRUE(GetMessage(&m, nullptr, 0, 0));
  EXPECT_EQ(m.message, UINT(WM_TIMER));
  EXPECT_EQ(headless::Now(), 20u);
  DispatchMessage(&m);
  // Both timers are due at 20, but only one message has been dispatched, so only one tick is
  // counted.
  EXPECT_EQ(g_ticks, 1);
  KillTimer(nullptr, id1);
  KillTimer(nullptr, id2);
}

// Each level handles WM_USER by running a loop inside the handler, so SendMessage returns only
// after all the inner loops have ended. A positive entry marks going in, a negative one coming
// out.
TEST_F(QueueTest, NestedLoopsAtAnyDepth) {
  HWND top = TopLevel();
  Drain();
  std::vector<int> trace;
  Rec().hook = [&](HWND hwnd, UINT msg, WPARAM w, LPARAM, LRESULT*) {
    if (msg != WM_USER) return false;
    int depth = int(w);
    trace.push_back(depth);
    if (depth < 3) {
      PostMessage(hwnd, WM_USER, depth + 1, 0);
      PostMessage(hwnd, WM_USER + 1, depth, 0);
      MSG m;
      // The loop ends on its own level's marker or when GetMessage returns FALSE. Level 2 starts
      // with marker 1 still queued ahead of its own messages, so it takes and dispatches that one;
      // level 1 then ends because the queue is empty.
      while (GetMessage(&m, nullptr, 0, 0)) {
        if (m.message == WM_USER + 1 && m.wParam == WPARAM(depth)) break;
        DispatchMessage(&m);
      }
      trace.push_back(-depth);
    }
    return true;
  };
  SendMessage(top, WM_USER, 1, 0);
  EXPECT_EQ(trace, (std::vector<int>{1, 2, 3, -2, -1}));
}

TEST_F(QueueTest, RegisteredMessagesAndSends) {
  // Registered names get ids from 0xC000 up, ignore case and stay the same for a repeated name. An
  // empty name is refused with 0.
  UINT a = RegisterWindowMessage("commdlg_FindReplace");
  EXPECT_GE(a, 0xC000u);
  EXPECT_EQ(RegisterWindowMessage("COMMDLG_FINDREPLACE"), a);
  EXPECT_NE(RegisterWindowMessage("other"), a);
  EXPECT_EQ(RegisterWindowMessage(""), 0u);
  HWND top = TopLevel();
  // The hook passes its result back through the last argument, and SendMessage returns it: 40 + 2.
  Rec().hook = [](HWND, UINT msg, WPARAM w, LPARAM l, LRESULT* r) {
    if (msg != WM_USER) return false;
    *r = LRESULT(w) + l;
    return true;
  };
  EXPECT_EQ(SendMessage(top, WM_USER, 40, 2), 42);
}

TEST_F(QueueTest, HeadlessLoopWithNothingLeftEndsUnlessTheIdleHookFeedsIt) {
  MSG m;
  // With no message, window or timer, nothing could ever arrive, so GetMessage reports WM_QUIT
  // instead of waiting forever.
  EXPECT_FALSE(GetMessage(&m, nullptr, 0, 0));
  EXPECT_EQ(m.message, UINT(WM_QUIT));
  HWND top = TopLevel();
  SetFocus(top);
  int fed = 0;
  headless::SetIdleHook([&] {
    // The hook feeds a key when the counter is 0 and 1 and refuses at 2, so the loop sees two key
    // presses and then ends.
    if (fed++ == 2) return false;
    headless::KeyPress('A');
    return true;
  });
  int keys = 0;
  while (GetMessage(&m, nullptr, 0, 0)) {
    keys += m.message == WM_KEYDOWN;
    DispatchMessage(&m);
  }
  EXPECT_EQ(keys, 2);
}

}  // namespace
}  // namespace tarn::win::testing
