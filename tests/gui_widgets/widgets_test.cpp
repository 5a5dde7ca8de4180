// The combo box, memo, panel, image and progress bar from xBase on the headless display:
// item lists and selection, the memo's lines and files, bevel margins, picture sizes and the
// bar's range.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "platform/backend/headless/headless.h"
#include "platform/controls/controls.h"
#include "platform/win.h"
#include "tests/gui/xbase_fixture.h"

namespace tarn::gui::testing {
namespace {

// Some functions build a form, test it and destroy it in one call. The SetUp functions instead
// leave their form and controls in PUBLIC variables and return a window handle as text, so that a
// test can send keys or messages between calls and then ask for the state with another function.
// Those later functions need their SetUp function to have run first.
const char* kProgram = R"(
FUNCTION ComboList()
   LOCAL f := TFORM():Create(APPLICATION), o := TCOMBOBOX():Create(f), c := "", n := 0
   c += N(o:ItemIndex)
   o:OnChange := {|| n++ }
   o:Items := {"uno", "dos", "tres", "cuatro"}
   o:ItemIndex := 3
   c += " " + N(o:ItemIndex) + " " + N(n)
   o:ItemIndex := 9
   c += " " + N(o:ItemIndex)
   o:Items := {"a", "b"}
   c += " " + N(o:ItemIndex)
   o:ItemIndex := -5
   c += " " + N(o:ItemIndex) + " " + N(n)
   o:Items := {"pera", "Manzana", "banana"}
   o:Sorted := .T.
   AEVAL(o:Items, {|x| c += " " + x })
   o:Caption := "PERA"
   c += " " + N(o:ItemIndex)
   o:Caption := "nada"
   c += " " + N(o:ItemIndex)
   c += " | " + Caught({|| o:Items := "uno" }) + " " + Caught({|| o:Items := {"a", 1} })
   o:DropDownCount := 0
   c += " " + N(o:DropDownCount)
   f:Destroy()
   RETURN c

FUNCTION ListSetUp()
   RETURN ComboSetUp(2)

FUNCTION EditComboSetUp()
   RETURN ComboSetUp(0)

FUNCTION ComboSetUp(nStyle)
   PUBLIC COMBOFORM := TFORM():Create(APPLICATION), COMBO, COMBOCHANGES := 0
   COMBO := TCOMBOBOX():Create(COMBOFORM)
   COMBO:Style := nStyle
   COMBO:Items := {"uno", "dos", "tres", "cuatro", "cinco", "seis", "siete", "ocho", "nueve", "diez"}
   COMBO:DropDownCount := 4
   COMBO:OnChange := {|| COMBOCHANGES++ }
   TEDIT():Create(COMBOFORM):SetPos(0, 100)
   COMBOFORM:Show()
   COMBO:SetFocus()
   RETURN N(COMBO:Handle)

FUNCTION ComboState()
   RETURN N(COMBO:ItemIndex) + " " + N(COMBOCHANGES) + " " + COMBO:Caption + " " + ;
          IIF(COMBOFORM:ActiveControl == COMBO, "active", "elsewhere")

FUNCTION ComboDrop()
   COMBO:DroppedDown := .T.
   RETURN IIF(COMBO:DroppedDown, "open", "closed")

FUNCTION MemoLines()
   LOCAL f := TFORM():Create(APPLICATION), o := TMEMO():Create(f), c := ""
   o:Lines := {"uno", "dos", "", "tres"}
   f:Show()
   c += STRTRAN(o:Caption, CHR(13) + CHR(10), "|")
   o:Caption := "a" + CHR(13) + CHR(10) + "b"
   c += " " + N(LEN(o:Lines))
   c += " " + Caught({|| o:Lines := "x" }) + " " + Caught({|| o:Lines := {1} })
   o:ScrollBars := 3
   c += " " + N(LEN(o:Lines)) + " " + STRTRAN(o:Caption, CHR(13) + CHR(10), "|")
   f:Destroy()
   RETURN c

FUNCTION MemoSetUp()
   PUBLIC MEMOFORM := TFORM():Create(APPLICATION), MEMO, OTHER
   MEMO := TMEMO():Create(MEMOFORM)
   OTHER := TEDIT():Create(MEMOFORM)
   OTHER:SetPos(0, 100)
   MEMOFORM:Show()
   MEMO:SetFocus()
   RETURN N(MEMO:Handle)

FUNCTION MemoLong()
   LOCAL c := "", a
   MEMO:SetFocus()
   MEMO:Caption := REPLICATE("x", 5000) + CHR(13) + CHR(10) + "fin"
   OTHER:SetFocus()
   a := MEMO:Lines
   RETURN N(LEN(a)) + " " + N(LEN(a[1])) + " " + a[2]

FUNCTION MemoLinesNow()
   LOCAL c := N(LEN(MEMO:Lines))
   AEVAL(MEMO:Lines, {|x| c += " " + x })
   RETURN c

FUNCTION FocusOther()
   OTHER:SetFocus()
   RETURN ""

FUNCTION MemoFiles()
   LOCAL cIn := "widgets_memo_in.txt", cOut := "widgets_memo_out.txt"
   LOCAL f := TFORM():Create(APPLICATION), o := TMEMO():Create(f), c := ""
   o:LoadFromFile(cIn)
   c += N(LEN(o:Lines)) + " " + IIF(LEN(o:Lines) > 1, o:Lines[2], o:Caption)
   c += IIF(o:SaveToFile(cOut), " saved", " failed")
   o:LoadFromFile(cIn + ".missing")
   c += " " + N(LEN(o:Lines)) + "[" + o:Caption + "]"
   f:Destroy()
   RETURN c

FUNCTION PanelAlign()
   LOCAL f := TFORM():Create(APPLICATION), p := TPANEL():Create(f), k, c := ""
   p:SetBounds(0, 0, 100, 60)
   k := TPANEL():Create(p)
   f:Show()
   p:BevelInner := 0
   p:BevelOuter := 0
   k:Align := 5
   c += N(k:Left) + "," + N(k:Top) + "," + N(k:Width) + "," + N(k:Height)
   p:BevelInner := 1
   p:Width := 101
   c += " " + N(k:Left) + "," + N(k:Top) + "," + N(k:Width) + "," + N(k:Height)
   p:BevelInner := 0
   p:BevelOuter := 1
   p:Width := 100
   c += " " + N(k:Left) + "," + N(k:Top) + "," + N(k:Width) + "," + N(k:Height)
   p:Caption := "Panel"
   c += " " + p:Caption
   f:Destroy()
   RETURN c

FUNCTION ImageSizes()
   LOCAL f := TFORM():Create(APPLICATION), o := TIMAGE():Create(f), c := ""
   c += N(o:Width) + "x" + N(o:Height)
   o:Picture:Icon:Name := 32516
   c += " " + N(o:Width) + "x" + N(o:Height)
   o:AutoSize := .F.
   o:SetBounds(0, 0, 50, 40)
   c += " " + N(o:Width) + "x" + N(o:Height)
   o:AutoSize := .T.
   c += " " + N(o:Width) + "x" + N(o:Height)
   c += " " + Caught({|| o:Picture := NIL })
   f:Show()
   o:Stretch := .T.
   f:Destroy()
   RETURN c

FUNCTION BarSetUp()
   PUBLIC BARFORM := TFORM():Create(APPLICATION), PBAR
   PBAR := TPROGRESSBAR():Create(BARFORM)
   PBAR:Max := 50
   PBAR:Position := 20
   BARFORM:Show()
   RETURN N(PBAR:Handle)

FUNCTION BarTurn()
   LOCAL c := N(PBAR:Width) + "x" + N(PBAR:Height)
   PBAR:Orientation := 1
   c += " " + N(PBAR:Width) + "x" + N(PBAR:Height)
   PBAR:Min := 10
   PBAR:Position := 30
   RETURN c + " " + N(PBAR:Handle)
)";

class Widgets : public XbaseTest {
 protected:
  void SetUp() override { startGui(kProgram); }
  // Turns the decimal text returned by N(...:Handle) back into a window handle. A zero handle
  // becomes null, which the callers assert against; text that is not a number makes stoull throw
  // and fails the test.
  static win::HWND hwndOf(const std::string& number) {
    return reinterpret_cast<win::HWND>(uintptr_t(std::stoull(number)));
  }
  // The buffer has one extra character for the terminator that GetWindowText writes, and the
  // resize to the returned count drops it again: "tres" needs 5 characters and ends as 4.
  static std::string textOf(win::HWND hwnd) {
    int n = win::GetWindowTextLength(hwnd);
    std::string text(size_t(n) + 1, '\0');
    text.resize(size_t(win::GetWindowText(hwnd, text.data(), n + 1)));
    return text;
  }
};

// The change count is 1 after choosing item 3 and 2 at the end, so neither the ignored 9 nor the
// move caused by the shorter list fired OnChange. Sorting and the search by Caption ignore case:
// "Manzana" falls between "banana" and "pera", and "PERA" finds item 3. A caption not in the list
// gives 0, and a DropDownCount of 0 reads back as 8.
TEST_F(Widgets, ComboListAndItemIndex) {
  // an empty combo box answers 1; past the list is ignored; a shorter list moves the index to
  // its last item; a negative index selects nothing and fires once; Caption selects by text
  EXPECT_EQ(run("COMBOLIST"),
            "1 3 1 3 2 0 2 banana Manzana pera 3 0 | GUI 6001 GUI 6001 8");
}

// Style 2 is the list without an edit. ComboState reports the item index, the number of changes,
// the caption and whether the combo box is the form's active control, so "2 1 dos active" means
// one step down, one OnChange and no loss of focus.
TEST_F(Widgets, DropDownListKeysAndDropDownHeight) {
  win::HWND combo = hwndOf(run("LISTSETUP"));
  ASSERT_TRUE(combo);
  EXPECT_EQ(run("COMBOSTATE"), "1 0 uno active");
  // Up and Down move the selection of a closed drop-down list instead of the focus
  headless::KeyPress(win::VK_DOWN);
  headless::Pump();
  EXPECT_EQ(run("COMBOSTATE"), "2 1 dos active");
  // opening shows DropDownCount rows
  EXPECT_EQ(run("COMBODROP"), "open");
  // The list holds ten items, so the 4 can only come from the DropDownCount given in ComboSetUp.
  EXPECT_EQ(win::SendMessage(combo, win::CB_GETMINVISIBLE, 0, 0), 4);
}

// With style 0 the focus lands on a child edit window, yet the form must still report the combo
// box as its active control.
TEST_F(Widgets, DropDownWithEditTakesTheFocusInItsEdit) {
  win::HWND combo = hwndOf(run("EDITCOMBOSETUP"));
  ASSERT_TRUE(combo);
  win::HWND edit = win::GetFocus();
  EXPECT_NE(edit, combo);
  EXPECT_EQ(win::GetParent(edit), combo);
  EXPECT_EQ(run("COMBOSTATE"), "1 0 uno active");
  // The edit starts with "uno" and must end as exactly "tres", so typing replaces the old text
  // instead of adding to it.
  headless::TypeText("tres");
  // The edit at position (0, 100) in ComboSetUp gives Tab somewhere to go. A tab character let
  // through would also show up in the text compared below.
  headless::KeyPress(win::VK_TAB);  // swallowed as a character, moves the focus as a key
  headless::Pump();
  EXPECT_EQ(textOf(edit), "tres");
  EXPECT_NE(win::GetFocus(), edit);
}

// STRTRAN shows each CR LF as "|", so the empty third line appears as "||". The caption "a", CR
// LF, "b" counts as 1 line before ScrollBars is set and 2 after it, because making the window
// again reads the text back into lines. The two refused assignments in between change nothing.
TEST_F(Widgets, MemoLinesAndCaption) {
  // the lines joined with CR LF; a caption is one entry until read back; the scroll bars
  // make the window again with the same text
  EXPECT_EQ(run("MEMOLINES"), "uno|dos||tres 1 GUI 6001 GUI 6001 2 a|b");
}

// Lines is a stored list rather than a live view of the window: it still has 0 entries after the
// typing and gets its 2 only when the other edit takes the focus. Code that needs the typed text
// while the memo has the focus cannot rely on Lines.
TEST_F(Widgets, MemoReadsItsLinesBackWhenTheFocusLeaves) {
  win::HWND memo = hwndOf(run("MEMOSETUP"));
  ASSERT_TRUE(memo);
  EXPECT_EQ(win::GetFocus(), memo);
  headless::TypeText("hola");
  headless::KeyPress(win::VK_RETURN);
  headless::TypeText("mundo");
  headless::Pump();
  EXPECT_EQ(run("MEMOLINESNOW"), "0");
  run("FOCUSOTHER");
  EXPECT_EQ(run("MEMOLINESNOW"), "2 hola mundo");
  // a line longer than any fixed buffer comes back whole
  EXPECT_EQ(run("MEMOLONG"), "2 5000 fin");
}

// The two file names are repeated in MemoFiles and must match it; both are relative to the working
// directory. Loading a missing file empties the memo, hence "0[]", and raises no error.
TEST_F(Widgets, MemoLoadsAndSavesFiles) {
  const char* in = "widgets_memo_in.txt";
  const char* out = "widgets_memo_out.txt";
  {
    // Binary mode keeps the CR LF pairs exactly as written, and the inner scope closes the file
    // before the memo loads it.
    std::ofstream f(in, std::ios::binary);
    f << "primera\r\nsegunda\r\ntercera";
  }
  EXPECT_EQ(run("MEMOFILES"), "3 segunda saved 0[]");
  std::ifstream saved(out, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(saved)), std::istreambuf_iterator<char>());
  // The last line has no line break in the input, and saving must not add one.
  EXPECT_EQ(bytes, "primera\r\nsegunda\r\ntercera");
  std::remove(in);
  std::remove(out);
}

// The child fills the panel less a margin on every side. An inner bevel alone takes 2 pixels, so
// 101 by 60 leaves 101 - 4 = 97 by 60 - 4 = 56; an outer bevel alone takes 1, so 100 by 60 leaves
// 98 by 58. PanelAlign changes the width after each change of bevel and reads the child's bounds
// only then.
TEST_F(Widgets, PanelBevelsLeaveAMarginForAlignedChildren) {
  EXPECT_EQ(run("PANELALIGN"), "0,0,100,60 2,2,97,56 1,1,98,58 Panel");
}

// An empty image is 80 by 80. Naming an icon deep inside Picture resizes the image to 32 by 32 at
// once, so a change in the nested object must reach the control. With AutoSize off the bounds 50
// by 40 stand, and turning it on again goes back to the picture's size.
TEST_F(Widgets, ImageSizesItselfToItsPicture) {
  EXPECT_EQ(run("IMAGESIZES"), "80x80 32x32 50x40 32x32 BASE 1005");
}

TEST_F(Widgets, ProgressBarRangeAndOrientation) {
  win::HWND bar = hwndOf(run("BARSETUP"));
  ASSERT_TRUE(bar);
  EXPECT_EQ(win::SendMessage(bar, win::PBM_GETPOS, 0, 0), 20);
  // The second argument of PBM_GETRANGE chooses the limit returned: FALSE gives the upper one,
  // here 50, and TRUE the lower one.
  EXPECT_EQ(win::SendMessage(bar, win::PBM_GETRANGE, win::FALSE, 0), 50);
  std::string turned = run("BARTURN");
  // The two sizes with their spaces take exactly 14 characters, and the handle follows them. A
  // mismatch stops the test here, before the rest is parsed as a number.
  ASSERT_EQ(turned.substr(0, 14), "150x16 16x150 ");
  // The handle is read again after the turn, since the bar's window may no longer be the first
  // one. BarTurn sets the minimum and the position after turning, so the checks below show that
  // the current window receives them.
  win::HWND now = hwndOf(turned.substr(14));
  EXPECT_NE(win::GetWindowLongPtr(now, win::GWL_STYLE) & win::PBS_VERTICAL, 0);
  EXPECT_EQ(win::SendMessage(now, win::PBM_GETRANGE, win::TRUE, 0), 10);
  EXPECT_EQ(win::SendMessage(now, win::PBM_GETPOS, 0, 0), 30);
}

}  // namespace
}  // namespace tarn::gui::testing
