// Mouse and keyboard routing: hit testing, double clicks, capture, focus, key data, characters.
#include "tests/platform/fixture.h"

namespace tarn::win::testing {
namespace {

using InputTest = PlatformTest;

// Input is queued by the headless calls and delivered here, so a test looks at the log only after
// this returns.
void Pump() { headless::Pump(); }

// Keeps the order of presses, releases and double clicks and leaves out the moves and hit tests
// between them.
std::vector<UINT> Buttons(const Recorder& r, HWND hwnd) {
  return r.messages(hwnd, {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK});
}

TEST_F(InputTest, DoubleClicksNeedTheClassStyleTimeAndDistance) {
  HWND top = TopLevel(0, 0, 400, 300);
  HWND dbl = Child(top, 10, 10, 100, 100);
  HWND plain = Child(top, 200, 10, 100, 100, WS_VISIBLE, 0, 2, "PlainWindow");
  Pump();
  Log().clear();
  headless::Click(50, 50);
  // 100 ms and one pixel apart still makes a double click; its second press arrives as
  // WM_LBUTTONDBLCLK in place of WM_LBUTTONDOWN.
  headless::AdvanceClock(100);
  headless::Click(51, 51);
  headless::AdvanceClock(100);
  headless::Click(51, 51);  // a third click starts over
  Pump();
  EXPECT_EQ(Buttons(Rec(), dbl),
            (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP,
                               WM_LBUTTONDOWN, WM_LBUTTONUP}));
  Log().clear();
  // A long pause keeps the next click from pairing with the ones before it.
  headless::AdvanceClock(1000);
  headless::Click(50, 50);
  // One past the usual double-click time of 500 ms.
  headless::AdvanceClock(501);
  headless::Click(50, 50);  // too slow
  headless::AdvanceClock(100);
  headless::Click(56, 50);  // too far
  Pump();
  EXPECT_EQ(Rec().count(dbl, WM_LBUTTONDBLCLK), 0);
  // Each of the three clicks counts as a plain press, since none pairs with the one before.
  EXPECT_EQ(Rec().count(dbl, WM_LBUTTONDOWN), 3);
  Log().clear();
  headless::AdvanceClock(1000);
  headless::Click(250, 50);
  headless::AdvanceClock(50);
  headless::Click(250, 50);
  Pump();
  EXPECT_EQ(Rec().count(plain, WM_LBUTTONDBLCLK), 0);
  EXPECT_EQ(Rec().count(plain, WM_LBUTTONDOWN), 2);
  for (const Logged& l : Log()) {
    if (l.hwnd == plain && l.msg == WM_LBUTTONDOWN) {
      // The position is relative to the child: (250, 50) less its origin (200, 10) is (50, 40).
      EXPECT_EQ(l.lParam, MAKELPARAM(50, 40));
      EXPECT_EQ(l.wParam, WPARAM(MK_LBUTTON));
    }
  }
}

TEST_F(InputTest, HitTestAndCursorPrecedeEveryMouseMessage) {
  HWND top = TopLevel(0, 0, 400, 300);
  HWND c = Child(top, 10, 10, 100, 100);
  Pump();
  Log().clear();
  headless::MouseMove(20, 20);
  headless::MouseDown(20, 20);
  Pump();
  // The move and the press each bring their own hit test and cursor message, even though the
  // pointer stays in place.
  EXPECT_EQ(Rec().messages(c, {WM_NCHITTEST, WM_SETCURSOR, WM_MOUSEMOVE, WM_LBUTTONDOWN}),
            (std::vector<UINT>{WM_NCHITTEST, WM_SETCURSOR, WM_MOUSEMOVE, WM_NCHITTEST,
                               WM_SETCURSOR, WM_LBUTTONDOWN}));
  // WM_SETCURSOR asks the parent first.
  EXPECT_EQ(Rec().count(top, WM_SETCURSOR), 2);
  headless::MouseUp(20, 20);
  Pump();
}

TEST_F(InputTest, DisabledOwnerAnswersHtErrorAndGetsNoClick) {
  HWND owner = TopLevel(0, 0, 400, 300);
  // The popup lies away from the owner, so the click at (50, 50) lands on the disabled window
  // itself.
  HWND popup = CreateWindowEx(0, "TestWindow", "Modal", WS_POPUP | WS_VISIBLE, 500, 0, 100, 100,
                              owner, nullptr, nullptr, nullptr);
  EnableWindow(owner, FALSE);
  Pump();
  Log().clear();
  headless::Click(50, 50);
  Pump();
  EXPECT_EQ(Rec().count(owner, WM_LBUTTONDOWN), 0);
  bool sawError = false;
  for (const Logged& l : Log()) {
    if (l.hwnd == owner && l.msg == WM_SETCURSOR) {
      // HTERROR is -2 but LOWORD gives the unsigned 65534, so the cast to int16_t is needed for
      // the two to match. The high word names the mouse message that led to the query.
      sawError |= int16_t(LOWORD(l.lParam)) == HTERROR && HIWORD(l.lParam) == WM_LBUTTONDOWN;
    }
  }
  EXPECT_TRUE(sawError);
  EXPECT_EQ(GetLastActivePopup(owner), popup);
}

TEST_F(InputTest, CaptureDeliversOutsideTheWindow) {
  HWND top = TopLevel(0, 0, 400, 300);
  HWND c = Child(top, 10, 10, 100, 100);
  Pump();
  SetCapture(c);
  EXPECT_EQ(GetCapture(), c);
  Log().clear();
  headless::MouseMove(900, 700);
  Pump();
  ASSERT_EQ(Rec().count(c, WM_MOUSEMOVE), 1);
  for (const Logged& l : Log()) {
    if (l.msg == WM_MOUSEMOVE) {
      // The point (900, 700) less the child's origin (10, 10), although it lies far outside the
      // child.
      EXPECT_EQ(l.lParam, MAKELPARAM(890, 690));
    }
  }
  // While a window has the capture, no one is asked for a cursor.
  EXPECT_EQ(Rec().count(nullptr, WM_SETCURSOR), 0);
  POINT p;
  GetCursorPos(&p);
  EXPECT_EQ(p.x, 900);
  ReleaseCapture();
  // ReleaseCapture sends the message directly, so no Pump is needed before the check.
  EXPECT_EQ(Rec().count(c, WM_CAPTURECHANGED), 1);
  Log().clear();
  headless::MouseMove(901, 700);
  Pump();
  EXPECT_EQ(Rec().count(c, WM_MOUSEMOVE), 0);
  SetCapture(c);
  Log().clear();
  // The hook is empty, so it is DefWindowProc that lets go of the capture on WM_CANCELMODE.
  SendMessage(c, WM_CANCELMODE, 0, 0);
  EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(InputTest, FocusChangesSendKillThenSetAndANestedSetFocusWins) {
  HWND top = TopLevel();
  HWND a = Child(top, 0, 0, 10, 10, WS_VISIBLE, 0, 1);
  HWND b = Child(top, 20, 0, 10, 10, WS_VISIBLE, 0, 2);
  HWND c = Child(top, 40, 0, 10, 10, WS_VISIBLE, 0, 3);
  SetFocus(a);
  Log().clear();
  EXPECT_EQ(SetFocus(b), a);
  // SetFocus sends its two messages before it returns. Each names the other window in wParam: the
  // loser learns who gains the focus, and the gainer who had it.
  ASSERT_EQ(Log().size(), 2u);
  EXPECT_EQ(Log()[0].hwnd, a);
  EXPECT_EQ(Log()[0].msg, UINT(WM_KILLFOCUS));
  EXPECT_EQ(Log()[0].wParam, HandleValue(b));
  EXPECT_EQ(Log()[1].hwnd, b);
  EXPECT_EQ(Log()[1].msg, UINT(WM_SETFOCUS));
  EXPECT_EQ(Log()[1].wParam, HandleValue(a));

  // Moves the focus to c while SetFocus(a) is still telling b that it loses it. The outer call
  // must notice this and give up, so a hears nothing and c is told once.
  Rec().hook = [&](HWND hwnd, UINT msg, WPARAM, LPARAM, LRESULT*) {
    if (hwnd == b && msg == WM_KILLFOCUS) SetFocus(c);
    return false;
  };
  Log().clear();
  SetFocus(a);
  EXPECT_EQ(GetFocus(), c);
  EXPECT_EQ(Rec().count(a, WM_SETFOCUS), 0);
  EXPECT_EQ(Rec().count(c, WM_SETFOCUS), 1);
  // Left in place, the hook would run again when b loses the focus below.
  Rec().hook = nullptr;

  // Disabling or destroying the focus window moves the focus away.
  EnableWindow(c, FALSE);
  EXPECT_NE(GetFocus(), c);
  EXPECT_EQ(Rec().count(c, WM_ENABLE), 1);
  SetFocus(b);
  DestroyWindow(b);
  // The focus of a destroyed child goes to its parent.
  EXPECT_EQ(GetFocus(), top);
}

TEST_F(InputTest, KeyMessagesCarryWin32KeyData) {
  HWND top = TopLevel();
  SetFocus(top);
  Pump();
  Log().clear();
  headless::KeyDown('A');
  headless::KeyDown('A');
  headless::KeyUp('A');
  headless::KeyPress(VK_LEFT);
  headless::KeyDown(VK_MENU);
  headless::KeyPress('X');
  headless::KeyUp(VK_MENU);
  Pump();
  std::vector<Logged> keys;
  for (const Logged& l : Log()) {
    // WM_CHAR lies between WM_KEYDOWN and WM_SYSKEYUP in number, so the range alone would let it
    // in.
    if (l.msg >= WM_KEYDOWN && l.msg <= WM_SYSKEYUP && l.msg != WM_CHAR) keys.push_back(l);
  }
  // Three for A, two for Left, one for Alt down, two for X and one for Alt up.
  ASSERT_EQ(keys.size(), 9u);
  EXPECT_EQ(keys[0].msg, UINT(WM_KEYDOWN));
  // The low word is the repeat count, 1, and bits 16 to 23 hold the scan code, 0x1E for A. Bit 30
  // says the key was already down, giving 0x401E0001 for the repeat, and bit 31 marks a release,
  // giving 0xC01E0001.
  EXPECT_EQ(uint32_t(keys[0].lParam), 0x001E0001u);
  EXPECT_EQ(uint32_t(keys[1].lParam), 0x401E0001u);  // auto-repeat: previously down
  EXPECT_EQ(keys[2].msg, UINT(WM_KEYUP));
  EXPECT_EQ(uint32_t(keys[2].lParam), 0xC01E0001u);
  EXPECT_EQ(uint32_t(keys[3].lParam) & (1u << 24), 1u << 24);  // extended
  EXPECT_EQ(keys[5].msg, UINT(WM_SYSKEYDOWN));
  EXPECT_EQ(keys[6].msg, UINT(WM_SYSKEYDOWN));
  EXPECT_EQ(keys[6].wParam, WPARAM('X'));
  // Bit 29 says that Alt was held.
  EXPECT_TRUE(uint32_t(keys[6].lParam) & (1u << 29));
}

TEST_F(InputTest, TranslateMakesCharactersForTheKeyDownWindow) {
  HWND top = TopLevel();
  HWND a = Child(top, 0, 0, 10, 10, WS_VISIBLE, 0, 1);
  HWND b = Child(top, 20, 0, 10, 10, WS_VISIBLE, 0, 2);
  SetFocus(a);
  Pump();
  // Moves the focus to b while a handles the key down of Q, before its character is delivered; the
  // character must still go to a.
  Rec().hook = [&](HWND hwnd, UINT msg, WPARAM w, LPARAM, LRESULT*) {
    if (hwnd == a && msg == WM_KEYDOWN && w == 'Q') SetFocus(b);
    return false;
  };
  Log().clear();
  headless::TypeText("aB\xF1");
  headless::KeyDown(VK_CONTROL);
  headless::KeyPress('C');
  headless::KeyUp(VK_CONTROL);
  for (int vk : {VK_RETURN, VK_ESCAPE, VK_BACK, VK_TAB}) headless::KeyPress(vk);
  headless::KeyPress('Q');
  Pump();
  std::vector<int> chars;
  for (const Logged& l : Log()) {
    if (l.msg == WM_CHAR) {
      chars.push_back(int(l.wParam));
      EXPECT_EQ(l.hwnd, a);
    }
  }
  // Ctrl+C gives 3, then Enter, Escape, Backspace and TAB give 13, 27, 8 and 9. Q comes out in
  // lower case because Shift is up, and 0xF1 must arrive without sign extension.
  EXPECT_EQ(chars, (std::vector<int>{'a', 'B', 0xF1, 3, 13, 27, 8, 9, 'q'}));
  EXPECT_EQ(GetFocus(), b);

  Log().clear();
  headless::KeyDown(VK_MENU);
  headless::KeyPress('F');
  headless::KeyUp(VK_MENU);
  Pump();
  // The focus has moved to b by now, so the Alt character goes there.
  EXPECT_EQ(Rec().count(b, WM_SYSCHAR), 1);
  for (const Logged& l : Log()) {
    if (l.msg == WM_SYSCHAR) {
      EXPECT_EQ(l.wParam, WPARAM('f'));
    }
  }
}

TEST_F(InputTest, KeyStateFollowsTheMessageBeingHandled) {
  HWND top = TopLevel();
  SetFocus(top);
  Pump();
  std::vector<bool> shiftDown;
  Rec().hook = [&](HWND, UINT msg, WPARAM w, LPARAM, LRESULT*) {
    // The top bit of the SHORT means down, which makes the value negative.
    if (msg == WM_KEYDOWN && w == 'A') shiftDown.push_back(GetKeyState(VK_SHIFT) < 0);
    return false;
  };
  headless::KeyDown(VK_SHIFT);
  headless::KeyPress('A');
  headless::KeyUp(VK_SHIFT);
  headless::KeyPress('A');
  // All four are queued before the first is read: each message still sees its own state.
  Pump();
  // The first A was pressed with Shift held and the second after its release, although Shift was
  // already up in the queue's final state.
  EXPECT_EQ(shiftDown, (std::vector<bool>{true, false}));
  EXPECT_EQ(GetKeyState(VK_SHIFT) & 0x8000, 0);
  // The low bit is the toggle: one full press of Caps Lock turns it from 0 to 1.
  EXPECT_EQ(GetKeyState(VK_CAPITAL) & 1, 0);
  headless::KeyPress(VK_CAPITAL);
  Pump();
  EXPECT_EQ(GetKeyState(VK_CAPITAL) & 1, 1);
}

TEST_F(InputTest, AltF4ClosesAndF1AsksForHelp) {
  HWND top = TopLevel();
  HWND c = Child(top, 0, 0, 10, 10);
  SetFocus(c);
  Pump();
  Log().clear();
  headless::KeyPress(VK_F1);
  Pump();
  EXPECT_EQ(Rec().count(c, WM_HELP), 1);
  EXPECT_EQ(Rec().count(top, WM_HELP), 1);  // bubbled by the default procedure
  headless::KeyDown(VK_MENU);
  headless::KeyPress(VK_F4);
  headless::KeyUp(VK_MENU);
  Pump();
  // The key goes to the focused child, yet the top window closes: the system command leads to
  // WM_CLOSE, and the default answer to that destroys the window.
  EXPECT_EQ(Rec().messages(top, {WM_SYSCOMMAND, WM_CLOSE, WM_DESTROY}),
            (std::vector<UINT>{WM_SYSCOMMAND, WM_CLOSE, WM_DESTROY}));
  EXPECT_FALSE(IsWindow(top));
}

TEST_F(InputTest, WheelGoesToTheFocusAndBubblesUp) {
  HWND top = TopLevel();
  HWND c = Child(top, 0, 0, 10, 10);
  SetFocus(c);
  Pump();
  Log().clear();
  // The pointer is outside the window, which spans (100, 100) to (400, 300), so only the focus can
  // bring the wheel to c.
  headless::Wheel(500, 500, -120);
  Pump();
  ASSERT_EQ(Rec().count(c, WM_MOUSEWHEEL), 1);
  // The default procedure of c hands the message on to its parent.
  EXPECT_EQ(Rec().count(top, WM_MOUSEWHEEL), 1);
  for (const Logged& l : Log()) {
    if (l.msg == WM_MOUSEWHEEL) {
      // The delta is the signed high word of wParam; a plain HIWORD would give 65416.
      EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(l.wParam), -120);
    }
  }
}

TEST_F(InputTest, ActivationMessagesAndClickActivation) {
  HWND first = TopLevel(0, 0, 200, 200);
  Pump();
  Log().clear();
  HWND second = TopLevel(300, 0, 200, 200);
  // Creating a visible top-level window activates it at once, so this holds before any Pump.
  EXPECT_EQ(GetActiveWindow(), second);
  EXPECT_EQ(Rec().messages(first, {WM_NCACTIVATE, WM_ACTIVATE}),
            (std::vector<UINT>{WM_NCACTIVATE, WM_ACTIVATE}));
  EXPECT_EQ(Rec().messages(second, {WM_NCACTIVATE, WM_ACTIVATE, WM_SETFOCUS}),
            (std::vector<UINT>{WM_NCACTIVATE, WM_ACTIVATE, WM_SETFOCUS}));
  Pump();
  Log().clear();
  // This point is inside first only, as second starts at x = 300.
  headless::Click(50, 50);
  Pump();
  EXPECT_EQ(GetActiveWindow(), first);
  EXPECT_EQ(GetFocus(), first);
  bool clickActive = false;
  for (const Logged& l : Log()) {
    // Assigns and does not accumulate, so the last WM_ACTIVATE that first received decides.
    if (l.hwnd == first && l.msg == WM_ACTIVATE) clickActive = LOWORD(l.wParam) == WA_CLICKACTIVE;
  }
  EXPECT_TRUE(clickActive);
  // The window is asked about activation and activated before it sees the press itself.
  EXPECT_EQ(Rec().messages(first, {WM_MOUSEACTIVATE, WM_ACTIVATE, WM_LBUTTONDOWN}),
            (std::vector<UINT>{WM_MOUSEACTIVATE, WM_ACTIVATE, WM_LBUTTONDOWN}));
}

TEST_F(InputTest, RightButtonUpMakesAContextMenuRequest) {
  HWND top = TopLevel(0, 0, 400, 300);
  HWND c = Child(top, 10, 10, 100, 100);
  Pump();
  Log().clear();
  headless::Click(30, 40, true);
  Pump();
  ASSERT_EQ(Rec().count(c, WM_CONTEXTMENU), 1);
  for (const Logged& l : Log()) {
    if (l.hwnd == c && l.msg == WM_CONTEXTMENU) {
      EXPECT_EQ(l.wParam, HandleValue(c));
      // Screen coordinates, unlike the button messages: relative to the child the point would be
      // (20, 30).
      EXPECT_EQ(l.lParam, MAKELPARAM(30, 40));
    }
  }
}

}  // namespace
}  // namespace tarn::win::testing
