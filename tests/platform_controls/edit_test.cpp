// "Edit": selection clamping, lines and word wrap, the 1252 clipboard with CR LF, the limit,
// EN_CHANGE, keys and the mouse.
#include <cstring>

#include "control_fixture.h"

namespace tarn::win::testing {
namespace {

// Drives "Edit" windows the way an application would: each test makes one or more controls, sends
// messages or headless keyboard and mouse input, and then compares text, selection, line layout
// and the commands the parent recorded. Selection and lines are read back through window messages,
// so the checks depend on the control's public behaviour and not on its internals. Typed input
// goes to the window with the focus, so SetFocus comes before it, and the queue is pumped before
// anything is checked. State builds up within a test: text, caret, clipboard and command counts
// carry over from one step to the next.
class EditTest : public ControlTest {
 protected:
  // Passes both pointers so that the full 32-bit positions are read; the message's return value
  // packs each of them into 16 bits. The lower position comes first even when the selection was
  // set backwards.
  static std::pair<int, int> Sel(HWND e) {
    DWORD a = 0, b = 0;
    SendMessage(e, EM_GETSEL, reinterpret_cast<WPARAM>(&a), reinterpret_cast<LPARAM>(&b));
    return {int(a), int(b)};
  }
  // EM_GETLINE takes the buffer's capacity from its first WORD and adds no terminator, so the
  // string is built from the returned count. A line past the end copies nothing and gives an empty
  // string. Text beyond 200 characters would be cut off, which still leaves the 256-byte buffer
  // room to spare.
  static std::string Line(HWND e, int i) {
    char buf[256];
    WORD room = 200;
    // Copying the bytes avoids writing a WORD through a pointer into a char array.
    memcpy(buf, &room, sizeof room);
    int n = int(SendMessage(e, EM_GETLINE, WPARAM(i), reinterpret_cast<LPARAM>(buf)));
    return std::string(buf, size_t(n));
  }
  static void Type(const std::string& text) {
    headless::TypeText(text);
    headless::Pump();
  }
  // The modifiers go down before the first key and come up after the last, so one call holds them
  // across the whole list: two VK_RIGHT with shift extend the selection by two.
  static void Keys(std::initializer_list<int> keys, bool shift = false, bool ctrl = false) {
    if (shift) headless::KeyDown(VK_SHIFT);
    if (ctrl) headless::KeyDown(VK_CONTROL);
    for (int k : keys) headless::KeyPress(k);
    if (ctrl) headless::KeyUp(VK_CONTROL);
    if (shift) headless::KeyUp(VK_SHIFT);
    headless::Pump();
  }
};

TEST_F(EditTest, SetSelClamping) {
  HWND e = Make("Edit", WS_BORDER, 10, 10, 200, 22, "abcdef");
  struct Case {
    WPARAM start;
    LPARAM end;
    int lo, hi;
  };
  // The text has 6 characters. An end of -1 means the end of the text, and 100 is cut to 6.
  // Reversed ends are swapped: {100, 2} becomes 6 and 2, then 2 and 6. A start of -5 has to be
  // read as signed, giving 0; read as unsigned it would clamp to 6.
  const Case cases[] = {
      {1, 3, 1, 3},   {3, 1, 1, 3},       {0, LPARAM(-1), 0, 6}, {2, 100, 2, 6},
      {100, 2, 2, 6}, {WPARAM(-5), 4, 0, 4}, {4, 4, 4, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.start);
    SendMessage(e, EM_SETSEL, c.start, c.end);
    EXPECT_EQ(Sel(e), std::make_pair(c.lo, c.hi));
  }
  // A start of -1 drops the selection and keeps the caret.
  SendMessage(e, EM_SETSEL, 1, 5);
  // The selection from 1 to 5 set just before leaves the caret at 5, hence the empty selection at
  // 5 and not at 0 or 1.
  SendMessage(e, EM_SETSEL, WPARAM(-1), 0);
  EXPECT_EQ(Sel(e), std::make_pair(5, 5));
  // Positions never split a line break.
  HWND m = Make("Edit", ES_MULTILINE, 10, 40, 200, 80, "ab\r\ncd", 8);
  // In "ab\r\ncd" the CR is at 2 and the LF at 3, so position 3 lies between them and moves back
  // to 2.
  SendMessage(m, EM_SETSEL, 3, 3);
  EXPECT_EQ(Sel(m), std::make_pair(2, 2));
  // With null pointers the answer comes in the return value alone, start in the low word and end
  // in the high one. The first edit still has its caret at 5, because the work on the second did
  // not touch it.
  EXPECT_EQ(SendMessage(e, EM_GETSEL, 0, 0), LRESULT(MAKELPARAM(5, 5)));
}

TEST_F(EditTest, TypingReplacesTheSelectionAndSendsEnChangeEachTime) {
  HWND e = Make("Edit", ES_AUTOHSCROLL, 10, 10, 200, 22, "");
  SetFocus(e);
  Type("Hola");
  EXPECT_EQ(Text(e), "Hola");
  EXPECT_EQ(Count(WM_COMMAND, EN_CHANGE), 4);
  // Positions 1 to 3 cover "ol", so X gives "HXa" with the caret behind the X, and the backspace
  // that follows removes the X again.
  SendMessage(e, EM_SETSEL, 1, 3);
  Type("X");
  EXPECT_EQ(Text(e), "HXa");
  Keys({VK_BACK});
  EXPECT_EQ(Text(e), "Ha");
  // The count runs on from the 4 above: one for the X and one for the backspace. Replacing a
  // selection therefore counts as one change, not as a deletion plus an insertion.
  EXPECT_EQ(Count(WM_COMMAND, EN_CHANGE), 6);
  // The caret stands at 1, between "H" and "a". TRUE makes the replacement undoable, so a single
  // WM_UNDO takes both letters back.
  SendMessage(e, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>("ll"));
  EXPECT_EQ(Text(e), "Hlla");
  SendMessage(e, WM_UNDO, 0, 0);
  EXPECT_EQ(Text(e), "Ha");
  EXPECT_TRUE(SendMessage(e, EM_GETMODIFY, 0, 0));
  // Setting the text from the program counts as a fresh start: the modified flag is cleared and
  // the caret returns to 0.
  SetWindowText(e, "nuevo");
  EXPECT_FALSE(SendMessage(e, EM_GETMODIFY, 0, 0));
  EXPECT_EQ(Sel(e), std::make_pair(0, 0));
}

// The words of "uno dos tres" start at 0, 4 and 8, and the length is 12. Each step starts from the
// selection the previous one left, so the order of the key presses matters.
TEST_F(EditTest, KeysWithShiftAndControl) {
  HWND e = Make("Edit", ES_AUTOHSCROLL, 10, 10, 300, 22, "uno dos tres");
  SetFocus(e);
  SendMessage(e, EM_SETSEL, 0, 0);
  Keys({VK_END});
  EXPECT_EQ(Sel(e), std::make_pair(12, 12));
  Keys({VK_LEFT}, false, true);  // Ctrl+Left: start of "tres"
  EXPECT_EQ(Sel(e), std::make_pair(8, 8));
  Keys({VK_HOME}, true);  // Shift+Home selects back to the start
  EXPECT_EQ(Sel(e), std::make_pair(0, 8));
  // Shift+Home left the caret at 0 with 8 as the other end. A plain step from the caret would land
  // on 1, so 8 shows that an existing selection is dropped without moving a character.
  Keys({VK_RIGHT});  // collapses at the selection's end
  EXPECT_EQ(Sel(e), std::make_pair(8, 8));
  Keys({VK_RIGHT, VK_RIGHT}, true);
  EXPECT_EQ(Sel(e), std::make_pair(8, 10));
  // Removes "tr", the characters at 8 and 9, and leaves the caret at 8 in a text now 10 long. No
  // word follows "es", so the Ctrl+Right below stops at the end, 10.
  Keys({VK_DELETE});
  EXPECT_EQ(Text(e), "uno dos es");
  Keys({VK_RIGHT}, false, true);
  EXPECT_EQ(Sel(e), std::make_pair(10, 10));
}

// All the edits here share one clipboard, so each paste depends on the last copy or cut that
// succeeded. Byte 0x80 is the euro sign in code page 1252 but a control code in Latin-1, which
// makes it a good probe for the conversion.
TEST_F(EditTest, ClipboardRoundTripIn1252WithCrLf) {
  HWND m = Make("Edit", ES_MULTILINE | ES_AUTOVSCROLL, 10, 10, 300, 100,
                "A\xF1o \x80\r\nsegunda", 1);
  SendMessage(m, EM_SETSEL, 0, -1);
  SendMessage(m, WM_COPY, 0, 0);
  ASSERT_TRUE(OpenClipboard(nullptr));
  auto* p = static_cast<const char*>(GlobalLock(GetClipboardData(CF_TEXT)));
  ASSERT_NE(p, nullptr);
  EXPECT_STREQ(p, "A\xF1o \x80\r\nsegunda");
  // The memory belongs to the clipboard, so it is unlocked but not freed, and the pointer is not
  // used after this.
  GlobalUnlock(GetClipboardData(CF_TEXT));
  CloseClipboard();
  // Pasted into a single-line edit, the text stops at the line break.
  HWND e = Make("Edit", ES_AUTOHSCROLL, 10, 120, 300, 22, "", 2);
  SendMessage(e, WM_PASTE, 0, 0);
  EXPECT_EQ(Text(e), "A\xF1o \x80");
  // Into a multi-line one it keeps it; cutting leaves the rest.
  HWND m2 = Make("Edit", ES_MULTILINE, 10, 150, 300, 100, "", 3);
  SendMessage(m2, WM_PASTE, 0, 0);
  EXPECT_EQ(Text(m2), "A\xF1o \x80\r\nsegunda");
  // The first four characters are A, 0xF1, o and the space. The cut puts exactly these on the
  // clipboard, and the last paste of the test relies on that.
  SendMessage(m2, EM_SETSEL, 0, 4);
  SendMessage(m2, WM_CUT, 0, 0);
  EXPECT_EQ(Text(m2), "\x80\r\nsegunda");
  // Password edits give nothing away: the clipboard keeps what the cut put there.
  HWND pw = Make("Edit", ES_PASSWORD | ES_AUTOHSCROLL, 10, 260, 100, 22, "secreto", 4);
  SendMessage(pw, EM_SETSEL, 0, -1);
  SendMessage(pw, WM_COPY, 0, 0);
  // Selecting everything lets the paste replace the old text. Had the password edit copied
  // anything, "secreto" would appear here instead of the four characters cut earlier.
  SendMessage(e, EM_SETSEL, 0, -1);
  SendMessage(e, WM_PASTE, 0, 0);
  EXPECT_EQ(Text(e), "A\xF1o ");
  EXPECT_EQ(SendMessage(pw, EM_GETPASSWORDCHAR, 0, 0), '*');
}

TEST_F(EditTest, LimitTruncatesAndTellsTheParent) {
  HWND e = Make("Edit", ES_AUTOHSCROLL, 10, 10, 200, 22, "");
  SendMessage(e, EM_LIMITTEXT, 5, 0);
  EXPECT_EQ(SendMessage(e, EM_GETLIMITTEXT, 0, 0), 5);
  SetFocus(e);
  Type("abcdefg");
  EXPECT_EQ(Text(e), "abcde");
  // Seven characters against a limit of 5: "f" and "g" are each refused, and each refusal sends
  // its own EN_MAXTEXT.
  EXPECT_EQ(Count(WM_COMMAND, EN_MAXTEXT), 2);
  SendMessage(e, EM_SETSEL, 1, 2);
  // The selected "b" is removed before the room is measured, which leaves 4 characters and one
  // free place. Of "XYZ" just the X fits, giving "aXcde".
  SendMessage(e, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>("XYZ"));
  EXPECT_EQ(Text(e), "aXcde");
  // A single-line edit without ES_AUTOHSCROLL takes no more than it can show.
  HWND narrow = Make("Edit", 0, 10, 40, 30, 22, "", 2);
  SetFocus(narrow);
  Type("wwwwwwwwwwwwwwwwwwww");
  // How many letters fit in 30 pixels depends on the font, so the test asks for at least one and
  // fewer than the 20 typed.
  EXPECT_GT(Text(narrow).size(), 0u);
  EXPECT_LT(Text(narrow).size(), 20u);
}

TEST_F(EditTest, LinesWordWrapAndGetLine) {
  HWND m = Make("Edit", ES_MULTILINE | ES_AUTOVSCROLL, 10, 10, 120, 100, "");
  const char* text = "uno dos tres cuatro cinco seis siete ocho\r\nfin";
  SetWindowText(m, text);
  int lines = int(SendMessage(m, EM_GETLINECOUNT, 0, 0));
  EXPECT_GT(lines, 2);
  // The wrapped lines put the words back together, spaces kept at the line ends.
  std::string joined;
  // Stops one short because the last line is "fin". The others are pieces of the first paragraph,
  // and joining them without a separator shows that no space is lost and no CR LF leaks in.
  for (int i = 0; i < lines - 1; i++) joined += Line(m, i);
  EXPECT_EQ(joined, "uno dos tres cuatro cinco seis siete ocho");
  EXPECT_EQ(Line(m, lines - 1), "fin");
  for (int i = 0; i < lines - 1; i++) {
    std::string l = Line(m, i);
    EXPECT_NE(l.front(), ' ') << l;  // breaks come after spaces, never inside a word
    // EM_LINELENGTH takes a character position and not a line number, so the start of the line is
    // looked up first. Mapping that start back to i checks that the two lookups agree at a wrap,
    // where no line break separates the lines.
    int start = int(SendMessage(m, EM_LINEINDEX, WPARAM(i), 0));
    EXPECT_EQ(SendMessage(m, EM_LINEFROMCHAR, WPARAM(start), 0), i);
    EXPECT_EQ(SendMessage(m, EM_LINELENGTH, WPARAM(start), 0), LRESULT(l.size()));
  }
  EXPECT_EQ(Line(m, 99), "");
  EXPECT_EQ(SendMessage(m, EM_LINEINDEX, 99, 0), -1);
  // Typing in the middle re-wraps exactly as a fresh layout would.
  SendMessage(m, EM_SETSEL, 4, 4);
  // Position 4 is the start of "dos", so the typed text lands in the first paragraph and pushes
  // the words after it along.
  SetFocus(m);
  Type("largo ");
  std::vector<std::string> typed;
  for (int i = 0; i < SendMessage(m, EM_GETLINECOUNT, 0, 0); i++) typed.push_back(Line(m, i));
  std::string now = Text(m);
  // Setting the control's own text again forces a whole new layout of the same characters, which
  // serves as the reference for the one built up key by key.
  SetWindowText(m, now.c_str());
  std::vector<std::string> fresh;
  for (int i = 0; i < SendMessage(m, EM_GETLINECOUNT, 0, 0); i++) fresh.push_back(Line(m, i));
  EXPECT_EQ(typed, fresh);
  // Without wrapping the lines are the paragraphs.
  HWND h = Make("Edit", ES_MULTILINE | ES_AUTOHSCROLL, 10, 120, 120, 100, text, 2);
  EXPECT_EQ(SendMessage(h, EM_GETLINECOUNT, 0, 0), 2);
  EXPECT_EQ(Line(h, 0), "uno dos tres cuatro cinco seis siete ocho");
  // Enter breaks the line with CR LF.
  SetFocus(h);
  // The caret stands right after "uno". The space that followed it becomes the first character of
  // the second line, hence the sixth character in the check.
  SendMessage(h, EM_SETSEL, 3, 3);
  Keys({VK_RETURN});
  EXPECT_EQ(Text(h).substr(0, 6), "uno\r\n ");
}

// Every edit leaves the wrapped lines exactly as a layout from scratch would give them.
TEST_F(EditTest, IncrementalWrapMatchesAFreshLayout) {
  // Both windows are 90 by 200, so they wrap at the same width. One takes the edits piece by
  // piece, while the other is given the complete text each time and acts as the reference.
  HWND m = Make("Edit", ES_MULTILINE, 10, 10, 90, 200, "");
  HWND fresh = Make("Edit", ES_MULTILINE, 110, 10, 90, 200, "", 2);
  auto lines = [&](HWND e) {
    std::vector<std::string> out;
    for (int i = 0; i < SendMessage(e, EM_GETLINECOUNT, 0, 0); i++) out.push_back(Line(e, i));
    return out;
  };
  struct Edit {
    int at, remove;
    const char* insert;
  };
  // The edits add up, each working on the text the last one left. Among them are a word made
  // longer in place, a removed space that joins two words, a lone line break, a run of spaces at a
  // possible wrap point, a word with no place to break, and a removal of 40 characters.
  const Edit edits[] = {
      {0, 0, "uno dos tres cuatro cinco seis siete ocho nueve diez"},
      {8, 0, "largu\xEDsimo"}, {3, 1, ""}, {20, 0, "\r\n"}, {0, 0, "x"},
      {10, 12, "w"}, {5, 0, "    "}, {30, 0, "palabrasinespaciosmuylargaquenocabe"},
      {2, 40, "\r\n\r\n"}, {0, 3, ""}, {1, 0, "a b c d e f g h i j k l m n o p"},
  };
  for (const Edit& e : edits) {
    SCOPED_TRACE(e.insert);
    int len = GetWindowTextLength(m);
    // Limits both ends to the current length, so a row stays a plain range even if earlier rows
    // leave the text shorter than its position.
    int at = std::min(e.at, len), end = std::min(at + e.remove, len);
    SendMessage(m, EM_SETSEL, WPARAM(at), LPARAM(end));
    SendMessage(m, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(e.insert));
    // The reference gets whatever text the edited window really holds, so a mismatch below points
    // at the line layout and not at the text.
    std::string now = Text(m);
    SetWindowText(fresh, now.c_str());
    EXPECT_EQ(lines(m), lines(fresh));
  }
}

TEST_F(EditTest, ScrollMessagesAndTheWheel) {
  std::string text;
  for (int i = 0; i < 40; i++) text += "linea " + std::to_string(i) + "\r\n";
  HWND m = Make("Edit", ES_MULTILINE | ES_AUTOVSCROLL | WS_VSCROLL, 10, 10, 150, 80,
                text.c_str());
  EXPECT_EQ(SendMessage(m, EM_GETFIRSTVISIBLELINE, 0, 0), 0);
  LRESULT r = SendMessage(m, EM_SCROLL, SB_PAGEDOWN, 0);
  EXPECT_EQ(HIWORD(r), TRUE);
  // The low word holds the number of lines moved. It is signed, since scrolling up gives a
  // negative count, so it must be narrowed to 16 bits before it is widened.
  int page = int16_t(LOWORD(r));
  EXPECT_GT(page, 1);
  EXPECT_EQ(SendMessage(m, EM_GETFIRSTVISIBLELINE, 0, 0), page);
  SendMessage(m, EM_SCROLL, SB_LINEUP, 0);
  EXPECT_EQ(SendMessage(m, EM_GETFIRSTVISIBLELINE, 0, 0), page - 1);
  EXPECT_EQ(GetScrollPos(m, SB_VERT), page - 1);
  // The caret at the end scrolls into view.
  SendMessage(m, EM_SETSEL, WPARAM(text.size()), LPARAM(text.size()));
  SendMessage(m, EM_SCROLLCARET, 0, 0);
  EXPECT_GT(SendMessage(m, EM_GETFIRSTVISIBLELINE, 0, 0), 30);
  SendMessage(m, WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), 0);
  EXPECT_EQ(SendMessage(m, EM_GETFIRSTVISIBLELINE, 0, 0),
            LRESULT(SendMessage(m, EM_GETLINECOUNT, 0, 0) - 80 / 13 - 3));
  // A single-line edit does not scroll lines.
  HWND e = Make("Edit", 0, 10, 100, 100, 22, "x", 2);
  EXPECT_EQ(SendMessage(e, EM_SCROLL, SB_LINEDOWN, 0), FALSE);
}

TEST_F(EditTest, MouseSelectsAndDoubleClickTakesAWord) {
  HWND e = Make("Edit", ES_AUTOHSCROLL, 10, 10, 300, 22, "hola mundo feliz");
  // x = 290 is meant to lie beyond the text, so the drag runs to its end: 16 characters.
  POINT end = Screen(e, 290, 10);
  POINT a = Screen(e, 2, 10);
  headless::MouseDown(a.x, a.y);
  headless::MouseMove(end.x, end.y);
  headless::MouseUp(end.x, end.y);
  headless::Pump();
  EXPECT_EQ(GetFocus(), e);
  EXPECT_EQ(Sel(e), std::make_pair(0, 16));
  // Character 7 is the "n" of "mundo", which covers 5 to 10. Asking the control where it is keeps
  // the click independent of the font.
  LRESULT at = SendMessage(e, EM_POSFROMCHAR, 7, 0);
  POINT word = Screen(e, GET_X_LPARAM(at), 10);
  // Lets the double-click time run out, so the first click below does not pair with the drag's
  // press. The two clicks then follow with no time between them and form the double click.
  headless::AdvanceClock(1000);
  headless::Click(word.x, word.y);
  headless::Click(word.x, word.y);
  headless::Pump();
  EXPECT_EQ(Sel(e), std::make_pair(5, 10));
  EXPECT_EQ(LOWORD(SendMessage(e, EM_CHARFROMPOS, 0, MAKELPARAM(GET_X_LPARAM(at), 10))), 7);
}

TEST_F(EditTest, ReadOnlyNumberAndCase) {
  HWND ro = Make("Edit", ES_READONLY | ES_AUTOHSCROLL, 10, 10, 200, 22, "fijo");
  SetFocus(ro);
  Type("x");
  EXPECT_EQ(Text(ro), "fijo");
  SendMessage(ro, EM_SETREADONLY, FALSE, 0);
  // The refused key left the caret at 0, so the same key now goes in front of the text.
  Type("x");
  EXPECT_EQ(Text(ro), "xfijo");
  HWND num = Make("Edit", ES_NUMBER | ES_AUTOHSCROLL, 10, 40, 200, 22, "", 2);
  SetFocus(num);
  Type("1a2");
  EXPECT_EQ(Text(num), "12");
  HWND up = Make("Edit", ES_UPPERCASE | ES_AUTOHSCROLL, 10, 70, 200, 22, "", 3);
  SetFocus(up);
  SendMessage(up, WM_CHAR, 0xF1, 0);  // n with tilde
  SendMessage(up, WM_CHAR, 'a', 0);
  // The literal is split because a hex escape takes in every hex digit that follows, and "A" is
  // one. 0xD1 is the capital of 0xF1 in code page 1252, so the conversion has to reach beyond
  // ASCII.
  EXPECT_EQ(Text(up), "\xD1" "A");
}

TEST_F(EditTest, AltF4WithTheFocusInsideClosesTheWindow) {
  HWND e = Make("Edit", ES_AUTOHSCROLL, 10, 10, 200, 22, "texto");
  SetFocus(e);
  headless::KeyDown(VK_MENU);
  // F4 has to be pressed while Alt is still down. The focus is in the child, yet it is the
  // top-level window that must close.
  headless::KeyPress(VK_F4);
  headless::KeyUp(VK_MENU);
  headless::Pump();
  EXPECT_FALSE(IsWindow(parent));
}

}  // namespace
}  // namespace tarn::win::testing
