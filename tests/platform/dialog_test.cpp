// Dialog keys through IsDialogMessage: tab order, groups, the default and cancel buttons,
// mnemonics, and the keys a control claims through WM_GETDLGCODE.
#include <map>

#include "tests/platform/fixture.h"

namespace tarn::win::testing {
namespace {

// Drives IsDialogMessage with headless key presses against a dialog of plain recording windows
// whose answers are scripted. SetUp installs a hook on the shared Recorder that answers
// WM_GETDLGCODE from codes and DM_GETDEFID from defId; Control creates a window and fills in its
// code. Press queues a key and Run drains the queue, after which the tests look at the focus and
// read the log through Commands and Received. The log keeps growing, so a test clears it just
// before the keys it wants to judge.
class DialogTest : public PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    dialog = TopLevel(100, 100, 400, 300);
    Rec().hook = [this](HWND hwnd, UINT msg, WPARAM, LPARAM l, LRESULT* out) {
      if (msg == WM_GETDLGCODE) {
        if (l) keyQueries++;
        // A window without an entry, such as the dialog itself, answers 0 and so claims no keys.
        auto it = codes.find(hwnd);
        *out = it == codes.end() ? 0 : it->second;
        return true;
      }
      // With defId 0 the message goes on to DefWindowProc and the dialog names no default. With
      // defId 7 the answer has 7 in its low word and DC_HASDEFID in its high word.
      if (msg == DM_GETDEFID && hwnd == dialog && defId) {
        *out = MAKELPARAM(defId, DC_HASDEFID);
        return true;
      }
      return false;
    };
  }

  // Controls are siblings in the order they are created, and that is the order TAB and the arrows
  // follow. They all lie on the same spot, which does no harm because only keys are used. The id
  // travels in the menu parameter, as it does for any child window.
  HWND Control(HWND parent, int id, DWORD style, LRESULT code, const char* text = "",
               DWORD exStyle = 0) {
    HWND c = CreateWindowEx(exStyle, "TestWindow", text, WS_CHILD | WS_VISIBLE | style, 0, 0, 50,
                            20, parent, HandleFrom<HMENU>(uintptr_t(id)), nullptr, nullptr);
    codes[c] = code;
    return c;
  }

  // The modeless dialog's loop.
  void Run() {
    MSG msg;
    // PeekMessage returns false on an empty queue, so the loop ends where GetMessage would wait.
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
      // A message the dialog has used must not be dispatched as well, or the control would also
      // receive the key.
      if (!IsDialogMessage(dialog, &msg)) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
      }
    }
  }

  // The modifier's press and release are queued around the key before Run reads any of them, so
  // the key is handled with the modifier down.
  void Press(int vk, int modifier = 0) {
    if (modifier) headless::KeyDown(modifier);
    headless::KeyPress(vk);
    if (modifier) headless::KeyUp(modifier);
    Run();
  }

  // The WM_COMMAND ids the dialog received, with BN_CLICKED and the control in lParam.
  std::vector<int> Commands(std::vector<HWND>* controls = nullptr) {
    std::vector<int> ids;
    for (const Logged& l : Log()) {
      if (l.hwnd != dialog || l.msg != WM_COMMAND) continue;
      // The notification code is checked here, so each test that reads its commands checks it too.
      EXPECT_EQ(HIWORD(l.wParam), BN_CLICKED);
      ids.push_back(LOWORD(l.wParam));
      // Filled in step with the ids, so entry i of both lists belongs to the same command.
      if (controls) controls->push_back(reinterpret_cast<HWND>(l.lParam));
    }
    return ids;
  }

  // Matches wParam as well, which picks out one key or character among messages of the same kind.
  int Received(HWND hwnd, UINT msg, WPARAM wParam) {
    int n = 0;
    for (const Logged& l : Log()) n += l.hwnd == hwnd && l.msg == msg && l.wParam == wParam;
    return n;
  }

  HWND dialog = nullptr;
  std::map<HWND, LRESULT> codes;
  int defId = 0;
  int keyQueries = 0;
};

TEST_F(DialogTest, TabVisitsUsableTabStopsInOrderAndWraps) {
  HWND name = Control(dialog, 10, WS_TABSTOP, DLGC_HASSETSEL | DLGC_WANTCHARS);
  Control(dialog, 11, 0, DLGC_STATIC, "&Apellido");
  HWND surname = Control(dialog, 12, WS_TABSTOP, DLGC_WANTCHARS);
  HWND hidden = Control(dialog, 13, WS_TABSTOP, 0);
  ShowWindow(hidden, SW_HIDE);
  Control(dialog, 14, WS_TABSTOP | WS_DISABLED, 0);
  // The panel is no tab stop itself; WS_EX_CONTROLPARENT is what lets TAB go into it and reach
  // inPanel.
  HWND panel = Control(dialog, 15, 0, 0, "", WS_EX_CONTROLPARENT);
  HWND inPanel = Control(panel, 16, WS_TABSTOP, 0);
  HWND ok = Control(dialog, IDOK, WS_TABSTOP, DLGC_BUTTON | DLGC_DEFPUSHBUTTON);
  SetFocus(name);
  Run();

  std::vector<HWND> visited;
  for (int i = 0; i < 4; i++) {
    Press(VK_TAB);
    visited.push_back(GetFocus());
  }
  // From name the static label is passed over for surname, then the hidden and the disabled
  // control for inPanel; the fourth TAB wraps from OK back to name.
  EXPECT_EQ(visited, (std::vector<HWND>{surname, inPanel, ok, name}));
  Log().clear();
  Press(VK_TAB, VK_SHIFT);
  EXPECT_EQ(GetFocus(), ok);
  Press(VK_TAB, VK_SHIFT);
  EXPECT_EQ(GetFocus(), inPanel);
  // Tabbing into a control that selects its text selects all of it; TAB types nothing.
  Log().clear();
  SetFocus(ok);
  Press(VK_TAB);
  EXPECT_EQ(GetFocus(), name);
  EXPECT_EQ(Received(name, EM_SETSEL, 0), 1);
  EXPECT_EQ(Rec().count(nullptr, WM_CHAR), 0);
  EXPECT_GT(keyQueries, 0);  // the key's MSG goes with WM_GETDLGCODE

  // Without a starting control the search gives the first tab stop going forward and the last one
  // going back.
  EXPECT_EQ(GetNextDlgTabItem(dialog, nullptr, FALSE), name);
  EXPECT_EQ(GetNextDlgTabItem(dialog, nullptr, TRUE), ok);
  EXPECT_EQ(GetDlgItem(dialog, IDOK), ok);
  EXPECT_EQ(GetDlgItem(dialog, 16), nullptr);  // not a direct child
  EXPECT_EQ(GetDlgCtrlID(inPanel), 16);
  EXPECT_EQ(GetDlgCtrlID(dialog), 0);
}

TEST_F(DialogTest, ControlsThatWantTheKeysGetThem) {
  HWND editor = Control(dialog, 10, WS_TABSTOP, DLGC_WANTTAB | DLGC_WANTARROWS | DLGC_WANTCHARS);
  // DLGC_WANTALLKEYS claims Enter and Escape too, which would otherwise press the two buttons
  // below.
  HWND memo = Control(dialog, 11, WS_TABSTOP, DLGC_WANTALLKEYS);
  Control(dialog, IDOK, WS_TABSTOP, DLGC_DEFPUSHBUTTON);
  Control(dialog, IDCANCEL, WS_TABSTOP, DLGC_UNDEFPUSHBUTTON);
  SetFocus(editor);
  Run();
  Log().clear();
  Press(VK_TAB);
  Press(VK_DOWN);
  EXPECT_EQ(GetFocus(), editor);
  EXPECT_EQ(Received(editor, WM_KEYDOWN, VK_TAB), 1);
  // The tab character exists only if the key went through TranslateMessage in Run, so this shows
  // that the dialog left it alone.
  EXPECT_EQ(Received(editor, WM_CHAR, '\t'), 1);
  EXPECT_EQ(Received(editor, WM_KEYDOWN, VK_DOWN), 1);

  SetFocus(memo);
  Run();
  Log().clear();
  Press(VK_RETURN);
  Press(VK_ESCAPE);
  Press(VK_TAB);
  EXPECT_EQ(GetFocus(), memo);
  EXPECT_TRUE(Commands().empty());
  EXPECT_EQ(Received(memo, WM_CHAR, '\r'), 1);
  EXPECT_EQ(Received(memo, WM_CHAR, 27), 1);
  EXPECT_EQ(Received(memo, WM_CHAR, '\t'), 1);
}

TEST_F(DialogTest, ArrowsMoveWithinTheGroupAndClickRadioButtons) {
  // The group runs from this WS_GROUP control up to the next one, id 30, so the arrows move among
  // 20 to 23.
  HWND first = Control(dialog, 20, WS_GROUP | WS_TABSTOP, DLGC_RADIOBUTTON | DLGC_BUTTON);
  HWND second = Control(dialog, 21, 0, DLGC_RADIOBUTTON | DLGC_BUTTON);
  HWND off = Control(dialog, 22, WS_DISABLED, DLGC_RADIOBUTTON | DLGC_BUTTON);
  HWND third = Control(dialog, 23, 0, DLGC_RADIOBUTTON | DLGC_BUTTON);
  HWND after = Control(dialog, 30, WS_GROUP | WS_TABSTOP, 0);
  SetFocus(first);
  Run();
  Log().clear();
  std::vector<HWND> visited;
  for (int vk : {VK_DOWN, VK_RIGHT, VK_DOWN, VK_UP, VK_LEFT}) {
    Press(vk);
    visited.push_back(GetFocus());
  }
  // Down goes to second, Right skips the disabled button to third, Down wraps to first, Up wraps
  // back to third and Left returns to second.
  EXPECT_EQ(visited, (std::vector<HWND>{second, third, first, third, second}));
  // Second was reached by the first and last presses and third by the second and fourth, so each
  // was clicked twice.
  EXPECT_EQ(Received(second, BM_CLICK, 0), 2);
  EXPECT_EQ(Received(third, BM_CLICK, 0), 2);
  EXPECT_EQ(Received(off, BM_CLICK, 0), 0);
  EXPECT_EQ(Rec().count(nullptr, WM_KEYDOWN), 0);  // the arrows were the dialog's
  // TAB leaves the group for the next group's tab stop.
  Press(VK_TAB);
  EXPECT_EQ(GetFocus(), after);
  EXPECT_EQ(GetNextDlgGroupItem(dialog, after, FALSE), after);  // a group of one
}

TEST_F(DialogTest, EnterPressesTheDefaultButtonAndEscapeCancels) {
  HWND name = Control(dialog, 10, WS_TABSTOP, DLGC_WANTCHARS);
  HWND ok = Control(dialog, IDOK, WS_TABSTOP, DLGC_DEFPUSHBUTTON | DLGC_BUTTON);
  HWND cancel = Control(dialog, IDCANCEL, WS_TABSTOP, DLGC_UNDEFPUSHBUTTON | DLGC_BUTTON);
  HWND other = Control(dialog, 7, WS_TABSTOP, DLGC_UNDEFPUSHBUTTON | DLGC_BUTTON);
  SetFocus(name);
  Run();

  struct Case {
    HWND focus;
    int key;
    int defId;
    int command;  // 0: none
    HWND control;
  };
  const Case cases[] = {
      {name, VK_RETURN, 0, IDOK, ok},          // the default push button
      {name, VK_ESCAPE, 0, IDCANCEL, cancel},  // the cancel button
      {cancel, VK_RETURN, 0, IDCANCEL, cancel},  // a focused push button is the default
      {name, VK_RETURN, 7, 7, other},          // the dialog names its default id
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    // The hook reads defId when the dialog asks, so it must be set before the key is pressed.
    defId = c.defId;
    SetFocus(c.focus);
    // Delivers what is still waiting from the focus change, so that the cleared log holds only the
    // key's effects.
    Run();
    Log().clear();
    Press(c.key);
    std::vector<HWND> controls;
    EXPECT_EQ(Commands(&controls), std::vector<int>{c.command});
    EXPECT_EQ(controls, std::vector<HWND>{c.control});
    EXPECT_EQ(Rec().count(nullptr, WM_CHAR), 0);
  }
  // A disabled default button does nothing; without any button Enter is IDOK.
  defId = 0;
  EnableWindow(ok, FALSE);
  SetFocus(name);
  Run();
  Log().clear();
  Press(VK_RETURN);
  EXPECT_TRUE(Commands().empty());
  DestroyWindow(ok);
  DestroyWindow(cancel);
  // With code 0 this window no longer counts as a push button, which leaves the dialog without
  // any.
  codes[other] = 0;
  Log().clear();
  Press(VK_RETURN);
  Press(VK_ESCAPE);
  std::vector<HWND> controls;
  EXPECT_EQ(Commands(&controls), (std::vector<int>{IDOK, IDCANCEL}));
  // No control stands behind these commands, so lParam is null.
  EXPECT_EQ(controls, (std::vector<HWND>{nullptr, nullptr}));
}

TEST_F(DialogTest, MnemonicsAndMessagesOutsideTheDialog) {
  HWND name = Control(dialog, 10, WS_TABSTOP, DLGC_WANTCHARS);
  // The label cannot take the focus, so its mnemonic goes to the next control, city.
  Control(dialog, 11, 0, DLGC_STATIC, "&Ciudad");
  HWND city = Control(dialog, 12, WS_TABSTOP, DLGC_WANTCHARS);
  HWND check = Control(dialog, 13, WS_TABSTOP, DLGC_BUTTON, "&Activo");
  SetFocus(name);
  Run();
  Log().clear();
  headless::TypeText("c");  // a control that wants characters gets them
  Run();
  EXPECT_EQ(GetFocus(), name);
  EXPECT_EQ(Received(name, WM_CHAR, 'c'), 1);
  Press('C', VK_MENU);  // Alt+C: the label's mnemonic passes the focus on
  EXPECT_EQ(GetFocus(), city);
  SetFocus(check);
  Run();
  Press('C');  // a button does not take characters: plain letters are mnemonics too
  EXPECT_EQ(GetFocus(), city);
  Log().clear();
  Press('A', VK_MENU);
  EXPECT_EQ(GetFocus(), check);
  // On a button the mnemonic clicks as well as moving the focus.
  EXPECT_EQ(Received(check, BM_CLICK, 0), 1);

  HWND elsewhere = TopLevel(0, 0, 50, 50);
  // The TAB is addressed to a window outside the dialog, so it must be left for the loop to
  // dispatch.
  MSG msg{elsewhere, WM_KEYDOWN, VK_TAB, 0, 0, {0, 0}};
  EXPECT_FALSE(IsDialogMessage(dialog, &msg));
  EXPECT_FALSE(IsDialogMessage(HandleFrom<HWND>(0xDEAD), &msg));
  EXPECT_FALSE(IsDialogMessage(dialog, nullptr));
}

}  // namespace
}  // namespace tarn::win::testing
