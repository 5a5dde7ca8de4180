// "Button": styles against mouse, Space and BM_CLICK sequences, check states and the group.
#include "control_fixture.h"

namespace tarn::win::testing {
namespace {

// Plays mouse and keyboard input on buttons of several styles and compares the BN_CLICKED notices
// with the check and push state. Input is queued on the headless display and takes effect when
// pumped, while sent messages act at once, so assertions follow a pump or a direct send. The
// notices are read from the list the parent's window procedure fills, which is shared by the cases
// of a table and has to be cleared between them.
class ButtonTest : public ControlTest {};

enum class Input { Click, DragOut, Space, BmClick, DoubleClick };

// Turns one gesture into headless input and pumps it, so the caller can check the result at once.
// The callback maps client points to screen points, which is what the mouse functions take.
void Play(ControlTest* t, HWND b, Input in, std::function<POINT(int, int)> screen) {
  // Both points share a height, but x = 200 lies past the right edge of the 120-wide button the
  // table test makes.
  POINT in0 = screen(10, 10), out = screen(200, 10);
  switch (in) {
    case Input::Click:
      headless::Click(in0.x, in0.y);
      break;
    case Input::DoubleClick:
      headless::Click(in0.x, in0.y);
      headless::Click(in0.x, in0.y);
      break;
    case Input::DragOut:
      headless::MouseDown(in0.x, in0.y);
      // The pointer has to leave the button before the release, otherwise this would be an
      // ordinary click.
      headless::MouseMove(out.x, out.y);
      headless::MouseUp(out.x, out.y);
      break;
    case Input::Space:
      // Keys go to the focused window, so without this the button would never see Space.
      SetFocus(b);
      headless::KeyPress(VK_SPACE);
      break;
    // Sent straight to the button, with neither mouse position nor focus involved.
    case Input::BmClick: SendMessage(b, BM_CLICK, 0, 0); break;
  }
  (void)t;
  headless::Pump();
}

TEST_F(ButtonTest, StylesAgainstInputs) {
  // The expected clicks are the total over the repeats, and check is the state after the last one.
  // "auto 3-state twice" goes from unchecked to checked to indeterminate, with two clicks.
  struct Case {
    const char* name;
    DWORD style;
    Input input;
    int repeat;
    int clicks;
    UINT check;
  };
  const Case cases[] = {
      {"push click", BS_PUSHBUTTON, Input::Click, 1, 1, BST_UNCHECKED},
      {"push drag out", BS_PUSHBUTTON, Input::DragOut, 1, 0, BST_UNCHECKED},
      {"push space", BS_PUSHBUTTON, Input::Space, 1, 1, BST_UNCHECKED},
      {"default push double click", BS_DEFPUSHBUTTON, Input::DoubleClick, 1, 2, BST_UNCHECKED},
      {"check box keeps its state", BS_CHECKBOX, Input::Click, 1, 1, BST_UNCHECKED},
      {"auto check box", BS_AUTOCHECKBOX, Input::Click, 1, 1, BST_CHECKED},
      {"auto check box twice", BS_AUTOCHECKBOX, Input::Space, 2, 2, BST_UNCHECKED},
      {"auto check box drag out", BS_AUTOCHECKBOX, Input::DragOut, 1, 0, BST_UNCHECKED},
      {"auto 3-state once", BS_AUTO3STATE, Input::BmClick, 1, 1, BST_CHECKED},
      {"auto 3-state twice", BS_AUTO3STATE, Input::BmClick, 2, 2, BST_INDETERMINATE},
      {"auto 3-state thrice", BS_AUTO3STATE, Input::Click, 3, 3, BST_UNCHECKED},
      {"3-state keeps its state", BS_3STATE, Input::Space, 1, 1, BST_UNCHECKED},
      {"radio keeps its state", BS_RADIOBUTTON, Input::Click, 1, 1, BST_UNCHECKED},
      {"auto radio", BS_AUTORADIOBUTTON, Input::Click, 2, 2, BST_CHECKED},
      {"auto radio by space", BS_AUTORADIOBUTTON, Input::Space, 1, 1, BST_CHECKED},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The list outlives the case, so old clicks would otherwise add to this count.
    Notes().clear();
    HWND b = Make("Button", c.style | WS_TABSTOP, 10, 10, 120, 24, "Aceptar");
    for (int i = 0; i < c.repeat; i++) {
      Play(this, b, c.input, [&](int x, int y) { return Screen(b, x, y); });
    }
    EXPECT_EQ(Count(WM_COMMAND, BN_CLICKED), c.clicks);
    EXPECT_EQ(SendMessage(b, BM_GETCHECK, 0, 0), LRESULT(c.check));
    // Only the pushed bit is compared, because the Space cases leave the focus bit set.
    EXPECT_EQ(SendMessage(b, BM_GETSTATE, 0, 0) & BST_PUSHED, 0);
    DestroyWindow(b);
  }
}

TEST_F(ButtonTest, SpaceClicksOnReleaseAndShowsThePress) {
  HWND b = Make("Button", BS_PUSHBUTTON, 10, 10, 80, 24, "Buscar");
  SetFocus(b);
  headless::KeyDown(VK_SPACE);
  headless::Pump();
  EXPECT_EQ(Count(WM_COMMAND, BN_CLICKED), 0);
  // The whole state is compared here: held down and focused, with no check bits.
  EXPECT_EQ(SendMessage(b, BM_GETSTATE, 0, 0), LRESULT(BST_PUSHED) | BST_FOCUS);
  headless::KeyUp(VK_SPACE);
  headless::Pump();
  EXPECT_EQ(Count(WM_COMMAND, BN_CLICKED), 1);
  EXPECT_EQ(SendMessage(b, BM_GETSTATE, 0, 0), LRESULT(BST_FOCUS));
  // Losing the focus between press and release cancels the click.
  headless::KeyDown(VK_SPACE);
  headless::Pump();
  // The focus leaves while Space is down, so the release that follows must not raise a second
  // click.
  SetFocus(parent);
  headless::KeyUp(VK_SPACE);
  headless::Pump();
  EXPECT_EQ(Count(WM_COMMAND, BN_CLICKED), 1);
}

// BM_SETCHECK takes a value the style may not support, and the table gives what is kept. A
// two-state box turns indeterminate into checked, a three-state one turns the out-of-range 7 into
// checked, and a push button stays unchecked.
TEST_F(ButtonTest, SetCheckClampsToTheStyle) {
  struct Case {
    DWORD style;
    WPARAM set;
    UINT got;
  };
  const Case cases[] = {
      {BS_CHECKBOX, BST_INDETERMINATE, BST_CHECKED}, {BS_3STATE, BST_INDETERMINATE, BST_INDETERMINATE},
      {BS_AUTO3STATE, 7, BST_CHECKED},               {BS_RADIOBUTTON, BST_CHECKED, BST_CHECKED},
      {BS_PUSHBUTTON, BST_CHECKED, BST_UNCHECKED},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.style);
    HWND b = Make("Button", c.style, 10, 10, 80, 20);
    SendMessage(b, BM_SETCHECK, c.set, 0);
    EXPECT_EQ(SendMessage(b, BM_GETCHECK, 0, 0), LRESULT(c.got));
    DestroyWindow(b);
  }
}

TEST_F(ButtonTest, AutoRadioUnchecksItsGroupOnly) {
  HWND a = Make("Button", BS_AUTORADIOBUTTON | WS_GROUP, 10, 10, 80, 20, "A", 1);
  HWND b = Make("Button", BS_AUTORADIOBUTTON, 10, 40, 80, 20, "B", 2);
  HWND c = Make("Button", BS_AUTORADIOBUTTON, 10, 70, 80, 20, "C", 3);
  // A second WS_GROUP starts a new group here, so A, B and C form one and D stands alone. Creation
  // order matters, as groups follow the order of sibling windows.
  HWND d = Make("Button", BS_AUTORADIOBUTTON | WS_GROUP, 10, 100, 80, 20, "D", 4);
  SendMessage(a, BM_SETCHECK, BST_CHECKED, 0);
  SendMessage(d, BM_SETCHECK, BST_CHECKED, 0);
  // A starts checked, so its clearing shows the group rule at work, while D must keep its check.
  ClickAt(c, 5, 5);
  EXPECT_EQ(SendMessage(a, BM_GETCHECK, 0, 0), LRESULT(BST_UNCHECKED));
  EXPECT_EQ(SendMessage(b, BM_GETCHECK, 0, 0), LRESULT(BST_UNCHECKED));
  EXPECT_EQ(SendMessage(c, BM_GETCHECK, 0, 0), LRESULT(BST_CHECKED));
  EXPECT_EQ(SendMessage(d, BM_GETCHECK, 0, 0), LRESULT(BST_CHECKED));
}

TEST_F(ButtonTest, StyleChangesTakeEffect) {
  HWND b = Make("Button", BS_PUSHBUTTON, 10, 10, 80, 24, "Aceptar");
  EXPECT_EQ(SendMessage(b, WM_GETDLGCODE, 0, 0), LRESULT(DLGC_BUTTON) | DLGC_UNDEFPUSHBUTTON);
  SendMessage(b, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
  EXPECT_EQ(SendMessage(b, WM_GETDLGCODE, 0, 0), LRESULT(DLGC_BUTTON) | DLGC_DEFPUSHBUTTON);
  // BM_SETSTYLE may change only the button's own style bits; losing WS_CHILD would break the
  // window.
  EXPECT_EQ(GetWindowLongPtr(b, GWL_STYLE) & WS_CHILD, LONG_PTR(WS_CHILD));
  // OR is enough here because the button types are small numbers: BS_DEFPUSHBUTTON is 1,
  // BS_AUTOCHECKBOX is 3, and 1 | 3 = 3.
  SetWindowLongPtr(b, GWL_STYLE, GetWindowLongPtr(b, GWL_STYLE) | BS_AUTOCHECKBOX);
  SendMessage(b, BM_CLICK, 0, 0);
  EXPECT_EQ(SendMessage(b, BM_GETCHECK, 0, 0), LRESULT(BST_CHECKED));
}

TEST_F(ButtonTest, DisabledButtonIgnoresTheMouse) {
  HWND b = Make("Button", BS_AUTOCHECKBOX, 10, 10, 80, 24, "No");
  EnableWindow(b, FALSE);
  ClickAt(b, 5, 5);
  // BM_CLICK skips mouse hit-testing, so it checks that the button itself honours the disabled
  // state.
  SendMessage(b, BM_CLICK, 0, 0);
  EXPECT_EQ(Count(WM_COMMAND, BN_CLICKED), 0);
  EXPECT_EQ(SendMessage(b, BM_GETCHECK, 0, 0), LRESULT(BST_UNCHECKED));
}

TEST_F(ButtonTest, AltF4WithTheFocusOnAButtonClosesTheWindow) {
  HWND b = Make("Button", BS_PUSHBUTTON, 10, 10, 80, 24, "Salir");
  SetFocus(b);
  // Alt is held across the F4 press, which makes it a system key. The button has to let it through
  // to default handling for the parent to close.
  headless::KeyDown(VK_MENU);
  headless::KeyPress(VK_F4);
  headless::KeyUp(VK_MENU);
  headless::Pump();
  EXPECT_FALSE(IsWindow(parent));
}

// The parent's procedure gives no colour answer of its own and passes such messages to
// DefWindowProc, so the button has to paint with defaults. The paint only has to complete; its
// pixels are not compared.
TEST_F(ButtonTest, TextFontAndPaintWithoutParentAnswer) {
  HWND b = Make("Button", BS_CHECKBOX, 10, 10, 80, 24, "Uno");
  HFONT f = CreateFont(-12, 0, 0, 0, FW_BOLD, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
  SendMessage(b, WM_SETFONT, WPARAM(HandleValue(f)), TRUE);
  EXPECT_EQ(SendMessage(b, WM_GETFONT, 0, 0), LRESULT(HandleValue(f)));
  SetWindowText(b, "Dos");
  EXPECT_EQ(Text(b), "Dos");
  headless::Pump();
  // The window goes before the font, because the control uses the handle without owning it.
  DestroyWindow(b);
  DeleteObject(f);
}

}  // namespace
}  // namespace tarn::win::testing
