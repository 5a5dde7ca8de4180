// The controls from xBase on the headless display: check-box and radio cycles, label sizes,
// buttons, the tree's building and handles, the explorer bar's sheets, and the masked edit in
// its window.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "gui/core/vgui.h"
#include "platform/backend/headless/headless.h"
#include "platform/controls/controls.h"
#include "platform/win.h"
#include "tests/gui/xbase_fixture.h"

namespace tarn::gui::testing {
namespace {

// Each function returns one compact text, so a whole sequence of steps is checked by a single
// comparison in its test. The SetUp functions keep their forms in PUBLIC variables, because the
// test calls run several times and sends input in between. The tests pass the names in capitals,
// since xBase turns symbols into upper case.
const char* kProgram = R"(
FUNCTION CheckCycles()
   LOCAL f := TFORM():Create(APPLICATION), o := TCHECKBOX():Create(f), c := "", nChanges := 0
   f:Show()
   o:OnChange := {|| nChanges++ }
   o:Click() ; c += N(o:State) ; o:Click() ; c += N(o:State) ; o:Click() ; c += N(o:State)
   o:State := 0
   o:AllowGrayed := .T.
   o:Click() ; c += " " + N(o:State) ; o:Click() ; c += N(o:State) ; o:Click() ; c += N(o:State)
   o:Click() ; c += " " + N(o:State)
   o:AllowGrayed := .F.
   c += N(o:State) + IIF(o:Checked, "c", "u")
   o:Checked := .F.
   c += " " + N(nChanges)
   f:Destroy()
   RETURN c

FUNCTION RadioGroup()
   LOCAL f := TFORM():Create(APPLICATION), a := TRADIOBUTTON():Create(f)
   LOCAL b := TRADIOBUTTON():Create(f), d := TRADIOBUTTON():Create(f), c := ""
   AEVAL({a, b, d}, {|o| o:Auto := .T. })
   f:Show()
   a:OnChange := {|o| c += "a" + IIF(o:Checked, "+", "-") }
   b:OnChange := {|o| c += "b" + IIF(o:Checked, "+", "-") }
   a:Checked := .T.
   b:Click()
   b:Click()
   c += " " + IIF(a:Checked, "A", "") + IIF(b:Checked, "B", "") + IIF(d:Checked, "D", "")
   d:Auto := .F.
   d:Click() ; d:Click()
   c += " " + IIF(d:Checked, "D", "d") + IIF(b:Checked, "B", "b")
   f:Destroy()
   RETURN c

FUNCTION LabelSizes()
   LOCAL f := TFORM():Create(APPLICATION), a := TLABEL():Create(f), b := TLABEL():Create(f), c
   a:Caption := "Estructura:"
   b:BorderStyle := 1
   b:Caption := "Estructura:"
   c := N(b:Width - a:Width) + " " + N(b:Height - a:Height) + " " + IIF(a:Width > 20, "wide", "narrow")
   a:AutoSize := .F.
   a:SetBounds(0, 0, 10, 10)
   a:Caption := "un texto bastante largo"
   c += " " + N(a:Width)
   f:Destroy()
   RETURN c

FUNCTION ModalButton()
   LOCAL f := TFORM():Create(APPLICATION), b := TBUTTON():Create(f)
   b:ModalResult := 1
   f:OnShow := {|| b:SetFocus() }
   f:ShowModal()
   RETURN N(f:ModalResult) + " " + IIF(f:Visible, "visible", "hidden")

FUNCTION SpaceSetUp()
   PUBLIC SPACEFORM := TFORM():Create(APPLICATION), SPACEBUTTON, SPACECLICKS := 0
   SPACEBUTTON := TBUTTON():Create(SPACEFORM)
   SPACEBUTTON:OnClick := {|| SPACECLICKS++ }
   SPACEFORM:Show()
   SPACEBUTTON:SetFocus()
   RETURN N(SPACECLICKS)

FUNCTION SpaceClicks()
   RETURN N(SPACECLICKS)

FUNCTION TreeBuilding()
   LOCAL f := TFORM():Create(APPLICATION), t := TTREEVIEW():Create(f), c := "", h, nA
   f:Show()
   t:BeginTree()
   nA := t:TreeItem(NIL, "A", 0)
   t:BeginTree()
   t:TreeItem(NIL, "A1", 0)
   t:TreeItem("A2", 0)
   t:EndTree()
   t:TreeItem(NIL, "B", 0)
   t:BeginTree()
   t:TreeItem(NIL, "X", 0)
   t:EndTree()
   t:EndTree()
   t:TreeItem(nA, "X", 0)
   c += N(t:GetCount())
   h := t:GetRoot()
   c += " " + t:GetItemText(h) + ">" + t:GetItemText(t:GetChild(h)) + "," + ;
        t:GetItemText(t:GetNextSibling(t:GetChild(h))) + " " + t:GetItemText(t:GetNextSibling(h))
   h := t:GetItem("X")
   c += " " + t:GetItemText(t:GetParent(h))
   c += " " + N(t:GetItem("nada"))
   c += " | " + Caught({|| t:GetItemText(12345) }) + " " + Caught({|| t:DeleteItem(-1) })
   t:DeleteItem(nA)
   c += " " + N(t:GetCount()) + " " + Caught({|| t:GetItemText(h) })
   t:SetItem(t:GetRoot(), "Be", 0)
   c += " " + t:GetItemText(t:GetRoot()) + N(t:GetImageItem(t:GetRoot()))
   t:SetBoldItem(t:GetRoot(), .T.)
   t:BorderStyle := 0
   c += " " + t:GetItemText(t:GetRoot()) + IIF(t:GetBoldItem(t:GetRoot()), " bold", " plain")
   f:Destroy()
   RETURN c

FUNCTION Sheets()
   LOCAL f := TFORM():Create(APPLICATION), b := TEXPLORERBAR():Create(f), c := "", a
   b:Sheets := {"1", "2", "3", "4", "5"}
   a := b:Pages
   b:Sheets := {"uno", "dos", "tres"}
   c += N(LEN(b:Pages)) + IIF(b:Pages[1] == a[1], " same", " new") + " " + b:Pages[3]:Caption
   b:Sheets := {"solo"}
   b:Sheets := {"solo", "otra", "mas"}
   c += " " + N(LEN(b:Pages)) + IIF(b:Pages[1] == a[1], " kept", " lost") + " " + b:Pages[3]:Caption
   c += " | " + Caught({|| b:Sheets := "uno" }) + " " + Caught({|| b:Sheets := {"a", 2} })
   c += " " + N(LEN(b:Sheets))
   b:Pages[1]:Icon:Name := 32516
   c += IIF(b:Pages[1]:Icon:Handle != 0, " icon", " none") + IIF(b:Pages[2]:Icon:Handle != 0, " icon", " none")
   f:Destroy()
   RETURN c

FUNCTION Expansion()
   LOCAL f := TFORM():Create(APPLICATION), b := TEXPLORERBAR():Create(f), c := "", p
   b:Sheets := {"a", "b", "c"}
   p := b:Pages
   AEVAL(p, {|o, i| o:OnCollapse := {|s| c += "-" + s:Caption }, o:OnExpand := {|s| c += "+" + s:Caption } })
   c += Ex(p) + " "
   b:AutoExpand := .F.
   p[3]:Expanded := .T.
   c += Ex(p) + " "
   b:AutoExpand := .T.
   c += Ex(p) + " "
   p[2]:Expanded := .T.
   c += Ex(p) + " "
   p[1]:Expanded := .F.
   p[1]:Height := 50
   c += N(p[1]:Height)
   p[1]:Expanded := .T.
   c += " " + N(p[1]:Height)
   f:Destroy()
   RETURN c

FUNCTION Ex(p)
   LOCAL c := ""
   AEVAL(p, {|o| c += IIF(o:Expanded, "E", "c") })
   RETURN c

FUNCTION BarSetUp()
   PUBLIC BARFORM := TFORM():Create(APPLICATION), BAR, BARLOG := ""
   BAR := TEXPLORERBAR():Create(BARFORM)
   BARFORM:ClientWidth := 300
   BARFORM:ClientHeight := 300
   BAR:SetBounds(0, 0, 177, 300)
   BAR:Sheets := {"a", "b", "c"}
   AEVAL(BAR:Pages, {|o| o:Height := 50, o:OnCollapse := {|s| BARLOG += "-" + s:Caption }, ;
                                      o:OnExpand := {|s| BARLOG += "+" + s:Caption } })
   BARFORM:Show()
   BAR:Pages[3]:Enabled := .F.
   RETURN N(BAR:Handle)

FUNCTION BarState()
   LOCAL c := BARLOG + " "
   AEVAL(BAR:Pages, {|o| c += IIF(o:Expanded, "E", "c") })
   BARLOG := ""
   RETURN c

// The scroll bar for bar heights around 9 + (50 + 40) + (0 + 40) + (0 + 40) = 179.
FUNCTION BarScrolls()
   LOCAL c := "", k, i, a, aHeights := {178, 179, 300, 60}
   FOR k := 1 TO LEN(aHeights)
      BAR:Height := aHeights[k]
      a := BAR:Controls
      FOR i := 1 TO LEN(a)
         IF a[i]:ClassName() == "TSCROLLBAR"
            c += IIF(a[i]:Visible, "scroll ", "none ")
         ENDIF
      NEXT
   NEXT
   RETURN c

// A collapsed sheet's edit comes first in the tab order, yet the tree on the open sheet gets
// the focus, and Tab from there skips the edit.
FUNCTION CollapsedFocus()
   LOCAL f := TFORM():Create(APPLICATION), b := TEXPLORERBAR():Create(f), t, e, k, c := ""
   b:Align := 3
   b:Sheets := {"uno", "dos"}
   t := TTREEVIEW():Create(b:Pages[1])
   k := TCHECKBOX():Create(b:Pages[1])
   k:SetPos(0, 50)
   e := TEDIT():Create(b:Pages[2])
   e:TabOrder := 1
   f:Show()
   c += IIF(t:Focused, "tree", IIF(e:Focused, "edit", "other"))
   k:SetFocus()
   c += IIF(k:Focused, " check", " other")
   f:Destroy()
   RETURN c

// Sheets made by the bar draw bold, Special sets their font colour; a sheet's and a label's
// font colours reach the screen; an edit's window follows its font.
FUNCTION FontSetUp()
   PUBLIC FONTFORM := TFORM():Create(APPLICATION), FONTBAR, FONTLABEL, FONTEDIT
   LOCAL c := "", p
   FONTBAR := TEXPLORERBAR():Create(FONTFORM)
   FONTBAR:SetBounds(0, 0, 177, 300)
   FONTBAR:Sheets := {"uno", "dos"}
   FONTBAR:AutoExpand := .F.
   p := FONTBAR:Pages
   c += IIF(p[1]:Font:Bold, "bold", "plain") + " " + N(p[1]:Font:Color)
   p[1]:Special := .T.
   c += " " + N(p[1]:Font:Color)
   p[1]:Special := .F.
   c += " " + N(p[1]:Font:Color)
   p[2]:Font:Color := 255
   FONTLABEL := TLABEL():Create(FONTFORM)
   FONTLABEL:SetPos(200, 10)
   FONTLABEL:Caption := "MMMM"
   FONTLABEL:Font:Color := 65280
   FONTEDIT := TEDIT():Create(FONTFORM)
   FONTEDIT:SetPos(200, 40)
   FONTFORM:Show()
   RETURN c

FUNCTION FontHandles()
   RETURN N(FONTBAR:Handle) + " " + N(FONTLABEL:Handle) + " " + N(FONTEDIT:Handle) + " " + ;
          N(FONTEDIT:Font:Handle)

FUNCTION FontBolder()
   FONTEDIT:Font:Bold := .T.
   RETURN N(FONTEDIT:Font:Handle)

// Files written by the test beside it (its working directory).
FUNCTION ImageFiles()
   LOCAL o := TIMAGELIST():Create(APPLICATION), c
   LOCAL cBitmap := "imagelist_files/rojo.bmp", cIcon := "imagelist_files/azul.ico"
   o:Images := {"imagelist_files/nada.bmp", cBitmap, cIcon}
   c := N(LEN(o:Images)) + " " + N(o:Handle)
   c += " " + Caught({|| o:Images := {cBitmap, {}} })
   RETURN c

FUNCTION EditSetUp()
   PUBLIC EDITFORM := TFORM():Create(APPLICATION), EDITS := {}
   AADD(EDITS, TEDIT():Create(EDITFORM))
   AADD(EDITS, TEDIT():Create(EDITFORM))
   AADD(EDITS, TEDIT():Create(EDITFORM))
   EDITS[1]:Picture := "@E 999,999.99"
   EDITS[1]:Caption := 1234.5
   EDITS[2]:SetPos(0, 30)
   EDITS[2]:Caption := CTOD("02/01/20")
   EDITS[3]:SetPos(0, 60)
   EDITS[3]:Picture := "@!"
   EDITS[3]:Caption := SPACE(10)
   EDITFORM:Show()
   RETURN Caught({|| EDITS[1]:Caption := {} }) + " " + Caught({|| EDITS[1]:Caption := NIL })

FUNCTION Focus1()
   EDITS[1]:SetFocus()
   RETURN ""

FUNCTION Focus2()
   EDITS[2]:SetFocus()
   RETURN ""

FUNCTION Focus3()
   EDITS[3]:SetFocus()
   RETURN ""

FUNCTION Values()
   LOCAL c := "", x, i
   FOR i := 1 TO 3
      x := EDITS[i]:Caption
      c += VALTYPE(x) + ":" + IIF(VALTYPE(x) == "N", N(x), IIF(VALTYPE(x) == "D", DTOC(x), x)) + " "
   NEXT
   RETURN c
)";

// Every test compiles the program again and gets its own runtime, so PUBLIC variables left by one
// test are not seen by the next.
class Controls : public XbaseTest {
 protected:
  void SetUp() override {
    startGui(kProgram);
  }
  // Reads the text the window itself holds, not the control's Caption property, so the masked
  // edit's display can be compared with its value. Text beyond 255 characters would be cut.
  static std::string textOf(win::HWND hwnd) {
    char buffer[256] = {};
    win::GetWindowText(hwnd, buffer, sizeof buffer);
    return buffer;
  }
};

// The final 7 is the number of Click calls: three, then three, then one. The assignments to State,
// AllowGrayed and Checked therefore add nothing to the count. In "21c", 2 is the grayed state
// after the last click, 1 is the state once AllowGrayed is off, and c means Checked is true.
TEST_F(Controls, CheckBoxCyclesAndGrayedState) {
  // unchecked-checked-unchecked; with grayed allowed unchecked-grayed-checked-unchecked;
  // turning grayed off while grayed checks it; setting Checked fires nothing
  EXPECT_EQ(run("CHECKCYCLES"), "101 210 21c 7");
}

// Checking a from code fires "a+". The click on b fires "b+" before a reports "a-", and the second
// click on b changes nothing. With Auto off, two clicks on d neither check it nor uncheck b, hence
// "dB".
TEST_F(Controls, AutoRadioButtonsUncheckTheirSiblings) {
  EXPECT_EQ(run("RADIOGROUP"), "a+b+a- B dB");
}

// The same caption is 5 pixels wider and 3 higher with the border. Once AutoSize is off, the width
// stays at the 10 given to SetBounds although the new caption is longer.
TEST_F(Controls, LabelSizesToItsTextAndBorder) {
  EXPECT_EQ(run("LABELSIZES"), "5 3 wide 10");
}

TEST_F(Controls, ButtonModalResultEndsTheModalLoop) {
  // Space on the focused button while the modal loop waits
  static int presses = 0;
  presses = 0;
  // ShowModal does not return until the form closes, so the key has to come from inside its loop.
  // The first idle call presses Space and answers true; later calls answer false and send no more
  // keys.
  headless::SetIdleHook([] {
    if (presses++ > 0) return false;
    headless::KeyPress(win::VK_SPACE);
    return true;
  });
  EXPECT_EQ(run("MODALBUTTON"), "1 hidden");
  // The hook is global to the headless display, so it is taken out before another test can meet
  // it.
  headless::SetIdleHook(nullptr);
}

// The count is read between the two key events: it must still be 0 while Space is down and become
// 1 only after the release. Pump lets the window handle each event before the next run call reads
// SPACECLICKS.
TEST_F(Controls, SpaceClicksAFocusedButtonOnRelease) {
  EXPECT_EQ(run("SPACESETUP"), "0");
  headless::KeyDown(win::VK_SPACE);
  headless::Pump();
  EXPECT_EQ(run("SPACECLICKS"), "0");
  headless::KeyUp(win::VK_SPACE);
  headless::Pump();
  EXPECT_EQ(run("SPACECLICKS"), "1");
}

// Six items are made: A, A1, A2, B, an X under B and later an X under A. GetItem("X") finds the
// one under A, which comes first in tree order although it was added last. Deleting A takes its
// three children along, so 6 becomes 2, and the handle h of the deleted X is refused like the
// invented 12345 and -1. Text and bold survive the change of BorderStyle.
TEST_F(Controls, TreeBuildingOrderAndCheckedHandles) {
  EXPECT_EQ(run("TREEBUILDING"),
            "6 A>A1,A2 B A 0 | GUI 6001 GUI 6001 2 GUI 6001 Be1 Be bold");
}

// Going from five sheets to three keeps the first page object and renames the pages in place;
// "same" and "kept" compare that object with the one saved at the start. The two refused
// assignments, a plain text and an array holding a number, leave the three sheets as they were.
// The icon set on page 1 does not appear on page 2.
TEST_F(Controls, ExplorerSheetsGrowAndShrink) {
  EXPECT_EQ(run("SHEETS"), "3 same tres 3 kept mas | GUI 6001 GUI 6001 3 icon none");
}

TEST_F(Controls, ExpandedFromCodeAndAutoExpand) {
  // only the first stays open; Expanded from code opens and closes without touching the
  // others (events fire); AutoExpand closes the later ones without events; a collapsed
  // sheet keeps a new height for its expansion
  EXPECT_EQ(run("EXPANSION"), "Ecc +cEcE Ecc +bEEc -a0+a 50");
}

TEST_F(Controls, HeaderPressesAndTheScrollThreshold) {
  // The window handle travels as decimal text, because run only returns text.
  win::HWND bar = reinterpret_cast<win::HWND>(uintptr_t(std::stoull(run("BARSETUP"))));
  ASSERT_TRUE(bar);
  // Positions are given inside the bar, while the headless mouse works in screen coordinates. The
  // queue is pumped at once so that the event log is complete when BARSTATE reads it; BARSTATE
  // also empties the log, so each reading shows one press only.
  auto press = [&](int x, int y) {
    win::POINT pt{x, y};
    win::ClientToScreen(bar, &pt);
    headless::Click(pt.x, pt.y);
    headless::Pump();
  };
  // headers: a at 12..37; then b at 102..127 (a's body is 50 high)
  press(20, 20);  // the expanded sheet a collapses
  EXPECT_EQ(run("BARSTATE"), "-a ccc");
  // With a collapsed, its 50 pixel body is gone and b's header moves up from 102..127 to 52..77,
  // so y = 62 lands on it.
  press(20, 62);  // b's header now follows a's empty body
  EXPECT_EQ(run("BARSTATE"), "+b cEc");
  // A press on a header closes the other sheet, unlike setting Expanded from code, which leaves
  // the others alone.
  press(20, 20);  // a opens and b closes without an event
  EXPECT_EQ(run("BARSTATE"), "+a Ecc");
  press(20, 200);  // c is disabled
  EXPECT_EQ(run("BARSTATE"), " Ecc");
  // Sheet a must be open here, as the sum of 179 counts its 50 pixel body. A height of 178 is one
  // pixel short and shows the scroll bar, 179 and 300 fit, and 60 is short again.
  EXPECT_EQ(run("BARSCROLLS"), "scroll none none scroll ");
}

// The edit's TabOrder of 1 does not help it while its sheet "dos" is closed. "check" then shows
// that SetFocus still moves the focus to another control on the open sheet.
TEST_F(Controls, ControlsOnACollapsedSheetTakeNoFocus) {
  EXPECT_EQ(run("COLLAPSEDFOCUS"), "tree check");
}

TEST_F(Controls, ControlsDrawWithTheirFont) {
  // Special changes the sheet's font colour from -9 to -15, and turning it off brings -9 back.
  EXPECT_EQ(run("FONTSETUP"), "bold -9 -15 -9");
  std::string handles = run("FONTHANDLES");
  uintptr_t bar = 0, label = 0, edit = 0, font = 0;
  ASSERT_EQ(std::sscanf(handles.c_str(), "%zu %zu %zu %zu", &bar, &label, &edit, &font), 4) << handles;
  // pixels where one channel (0 red, 1 green, 2 blue) stands out: anti-aliased text included
  auto inked = [](uintptr_t window, int channel) {
    auto hwnd = reinterpret_cast<win::HWND>(window);
    win::RECT r{};
    win::GetClientRect(hwnd, &r);
    win::HDC dc = win::GetDC(hwnd);
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) {
        win::COLORREF c = win::GetPixel(dc, x, y);
        // A COLORREF keeps red in its lowest byte, so 255 set from xBase is pure red and 65280,
        // which is 0xFF00, is pure green.
        int v[3] = {int(c & 0xFF), int(c >> 8 & 0xFF), int(c >> 16 & 0xFF)};
        n += v[channel] > 128 && v[(channel + 1) % 3] < 100 && v[(channel + 2) % 3] < 100;
      }
    win::ReleaseDC(hwnd, dc);
    return n;
  };
  EXPECT_GT(inked(bar, 0), 20);    // "dos" and its chevrons in red
  EXPECT_GT(inked(label, 1), 20);  // the label's caption in green
  // Asks the window which font it draws with, so the test sees whether the control passed its Font
  // on and not merely that the property changed.
  auto windowFont = [&] {
    return uintptr_t(win::SendMessage(reinterpret_cast<win::HWND>(edit), win::WM_GETFONT, 0, 0));
  };
  EXPECT_EQ(windowFont(), font);
  // Making the font bold yields a new handle. The edit's existing window must be given it, or it
  // would go on drawing with the old one.
  uintptr_t bolder = std::stoull(run("FONTBOLDER"));
  EXPECT_NE(bolder, font);
  EXPECT_EQ(windowFont(), bolder);
}

// Little-endian bytes of a 16 x 16 picture: a 24-bit BMP, or an icon file holding one 32-bit
// image (the colour rows, then an empty AND mask).
std::string Le(uint32_t v, int bytes) {
  std::string s;
  for (int i = 0; i < bytes; ++i) s += char((v >> (8 * i)) & 0xFF);
  return s;
}

// The size field is 14 + 40 + 768 = 822 bytes and the pixels start at 54. A row is 16 * 3 = 48
// bytes, already a multiple of four, so no padding is needed. All pixels are alike, so the order
// of the rows does not matter.
std::string BmpFile(uint32_t rgb) {
  std::string pixels;
  for (int i = 0; i < 16 * 16; ++i) pixels += Le(rgb, 3);  // B, G, R from 0x00RRGGBB
  std::string info = Le(40, 4) + Le(16, 4) + Le(16, 4) + Le(1, 2) + Le(24, 2) + Le(0, 4) +
                     Le(uint32_t(pixels.size()), 4) + std::string(16, '\0');
  return "BM" + Le(uint32_t(14 + info.size() + pixels.size()), 4) + Le(0, 4) +
         Le(uint32_t(14 + info.size()), 4) + info + pixels;
}

// The height is given as 32 because an icon's header counts the colour rows and the mask rows
// together. A mask row needs 16 bits, padded to 4 bytes, which makes 64 bytes in all. The image
// starts at 22, after the 6 byte directory and its one 16 byte entry. The colour's top byte is
// alpha, so 0xFF0000FF is opaque blue.
std::string IcoFile(uint32_t argb) {
  std::string pixels;
  for (int i = 0; i < 16 * 16; ++i) pixels += Le(argb, 4);
  std::string mask(16 * 4, '\0');
  std::string image = Le(40, 4) + Le(16, 4) + Le(32, 4) + Le(1, 2) + Le(32, 2) + Le(0, 4) +
                      Le(uint32_t(pixels.size() + mask.size()), 4) + std::string(16, '\0') +
                      pixels + mask;
  // The length 4 is spelled out because the text holds zero bytes, at which a plain literal would
  // end.
  return Le(0, 2) + Le(1, 2) + Le(1, 2) + std::string("\x10\x10\0\0", 4) + Le(1, 2) + Le(32, 2) +
         Le(uint32_t(image.size()), 4) + Le(22, 4) + image;
}

TEST_F(Controls, ImageListTakesBitmapAndIconFiles) {
  std::string dir = "imagelist_files";
  // The result is not looked at, since the directory may remain from an earlier run; a directory
  // that cannot be used shows up when fopen fails.
  mkdir(dir.c_str(), 0755);
  std::string bmp = dir + "/rojo.bmp", ico = dir + "/azul.ico";
  for (auto [path, bytes] :
       {std::pair{bmp, BmpFile(0xFF0000)}, std::pair{ico, IcoFile(0xFF0000FF)}}) {
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_TRUE(f);
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }
  std::string result = run("IMAGEFILES");
  unsigned sources = 0;
  uintptr_t handle = 0;
  char rest[64] = {};
  // The text holds the number of names, the list's handle and the error raised for an array
  // element that is not a file name. The last field takes up to 63 characters, blanks included,
  // which leaves room for the closing zero.
  ASSERT_EQ(std::sscanf(result.c_str(), "%u %zu %63[^\n]", &sources, &handle, rest), 3) << result;
  // Images keeps all three names, including the missing file, while the list itself holds only two
  // pictures.
  EXPECT_EQ(sources, 3u);
  EXPECT_EQ(std::string(rest), "GUI 6001");
  auto list = reinterpret_cast<win::HIMAGELIST>(handle);
  // the missing file leaves no gap: the bitmap is image 0 and the icon image 1
  ASSERT_EQ(win::ImageList_GetImageCount(list), 2);
  win::HDC screen = win::GetDC(nullptr);
  win::HDC dc = win::CreateCompatibleDC(screen);
  // The two images are drawn side by side from x = 0 and x = 20, so the pixels at 8 and 28 both
  // lie 8 pixels inside their own image.
  win::HBITMAP target = win::CreateCompatibleBitmap(screen, 40, 20);
  win::HGDIOBJ old = win::SelectObject(dc, target);
  win::ImageList_Draw(list, 0, dc, 0, 0, win::ILD_NORMAL);
  win::ImageList_Draw(list, 1, dc, 20, 0, win::ILD_NORMAL);
  EXPECT_EQ(win::GetPixel(dc, 8, 8), win::RGB(255, 0, 0));
  EXPECT_EQ(win::GetPixel(dc, 28, 8), win::RGB(0, 0, 255));
  // The bitmap must leave the device context before it is deleted.
  win::SelectObject(dc, old);
  win::DeleteObject(target);
  win::DeleteDC(dc);
  win::ReleaseDC(nullptr, screen);
}

TEST_F(Controls, MaskedEditInItsWindow) {
  // values of other types are refused
  EXPECT_EQ(run("EDITSETUP"), "GUI 6001 GUI 6001");
  const char* focus[] = {"FOCUS1", "FOCUS2", "FOCUS3"};
  win::HWND edits[3];
  // The handles are picked up by focusing each edit in turn. This also leaves the focus on the
  // third, so the first shows its unfocused text in the next check.
  for (int i = 0; i < 3; ++i) {
    run(focus[i]);
    edits[i] = win::GetFocus();
    ASSERT_TRUE(edits[i]) << i;
  }
  // the European number: display picture unfocused, edit template focused
  EXPECT_EQ(textOf(edits[0]), "1.234,50");
  run("FOCUS1");
  EXPECT_EQ(textOf(edits[0]), "1234,50");
  // "!" upper-cases and the mask holds ten characters
  run("FOCUS3");
  // Thirteen letters are typed into a mask made from ten blanks, so the last three are refused.
  headless::TypeText("abcdefghijklm");
  headless::Pump();
  EXPECT_EQ(textOf(edits[2]), "ABCDEFGHIJ");
  // an impossible date keeps the focus, selected; a blank one may leave
  run("FOCUS2");
  // Only digits are typed; the mask steps over the separators of MM/DD/YY by itself.
  headless::TypeText("023120");
  headless::Pump();
  EXPECT_EQ(textOf(edits[1]), "02/31/20");
  headless::KeyPress(win::VK_TAB);
  headless::Pump();
  EXPECT_EQ(win::GetFocus(), edits[1]);
  win::DWORD start = 0, end = 0;
  // EM_GETSEL writes the two ends through the pointers. 0 to 8 covers the whole of "02/31/20".
  win::SendMessage(edits[1], win::EM_GETSEL, reinterpret_cast<win::WPARAM>(&start),
                   reinterpret_cast<win::LPARAM>(&end));
  EXPECT_EQ(start, 0u);
  EXPECT_EQ(end, 8u);
  // The refused Tab left everything selected, so one backspace blanks the whole date, and the
  // second Tab may then leave.
  headless::KeyPress(win::VK_BACK);
  headless::KeyPress(win::VK_TAB);
  headless::Pump();
  EXPECT_NE(win::GetFocus(), edits[1]);
  // The values keep their types after all the typing: the number comes back without its European
  // marks and the date is an empty date, not a text.
  EXPECT_EQ(run("VALUES"), "N:1234.50 D:  /  /   C:ABCDEFGHIJ ");
}

}  // namespace
}  // namespace tarn::gui::testing
