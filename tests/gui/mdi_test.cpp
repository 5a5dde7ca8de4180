// MDI forms on the headless display: a frame with its client, children made through
// WM_MDICREATE, the window menu that lists them, tiling, cascading, activation and closing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/win/constants.h"
#include "platform/win/mdi.h"
#include "platform/win/menu.h"
#include "platform/win/message.h"
#include "platform/win/system.h"
#include "platform/win/window.h"
#include "tests/gui/xbase_fixture.h"

namespace tarn::gui::testing {
namespace {

const char* kProgram = R"(
FUNCTION OpenFrame()
   LOCAL oMenu, i, o
   PUBLIC FORM1, aKids := {}, nWindowItem
   APPLICATION:CreateForm(TFORM(), @FORM1)
   FORM1:FormStyle := 2
   FORM1:Caption := "Marco"
   oMenu := TMAINMENU():Create(FORM1)
   oMenu:BeginMenu()
      nWindowItem := oMenu:MenuItem("&Ventana")
      oMenu:BeginMenu()
         oMenu:MenuItem("&Cerrar", "", {|| FORM1:ActiveMDIChild:Close() })
      oMenu:EndMenu()
   oMenu:EndMenu()
   FORM1:Menu := oMenu
   FORM1:WindowMenu := nWindowItem
   FORM1:ClientWidth := 600
   FORM1:ClientHeight := 400
   FORM1:Show()
   FOR i := 1 TO 3
      o := TFORM():Create(FORM1)
      o:FormStyle := 1
      o:Caption := {"Uno", "Dos", "Tres"}[i]
      o:SetSize(200, 150)
      o:Show()
      AADD(aKids, o)
   NEXT
   RETURN N(FORM1:Handle) + " " + N(FORM1:Color) + " " + N(FORM1:MDIChildCount) + " " + ;
          FORM1:ActiveMDIChild:Caption

FUNCTION Places()
   LOCAL c := ""
   AEVAL(aKids, {|o| c += IIF(o:Handle == 0, "none ", N(o:Left) + "," + N(o:Top) + "," + ;
                                         N(o:Width) + "," + N(o:Height) + " ") })
   RETURN c

FUNCTION TileSideBySide()
   FORM1:TileMode := 1
   FORM1:Tile()
   RETURN Places()

FUNCTION TileStacked()
   FORM1:TileMode := 0
   FORM1:Tile()
   RETURN Places()

FUNCTION Cascade()
   FORM1:Cascade()
   RETURN Places()

FUNCTION Active()
   LOCAL o := FORM1:ActiveMDIChild
   RETURN IIF(o == NIL, "none", o:Caption) + " " + N(FORM1:MDIChildCount)

FUNCTION CloseActive()
   FORM1:ActiveMDIChild:Close()
   RETURN Active()

FUNCTION ChildWithoutFrame()
   LOCAL o := TFORM():Create(APPLICATION), c
   o:FormStyle := 1
   c := CaughtText({|| o:Show() })
   APPLICATION:Language := 2
   c += " | " + CaughtText({|| o:Show() })
   APPLICATION:Language := 1
   o:Destroy()
   RETURN c

FUNCTION DestroyFrame()
   LOCAL c := "", i
   FORM1:Destroy()
   FOR i := 1 TO LEN(aKids)
      c += Caught({|| aKids[i]:Caption }) + " "
   NEXT
   RETURN c
)";

class Mdi : public XbaseTest {
 protected:
  void SetUp() override { startGui(kProgram); }

  // Opens the frame; answers its window.
  win::HWND openFrame() {
    std::string out = run("OPENFRAME");
    size_t blank = out.find(' ');
    EXPECT_EQ(out.substr(blank), " -13 3 Tres");  // the frame takes the workspace colour
    return win::HandleFrom<win::HWND>(uintptr_t(std::stoull(out.substr(0, blank))));
  }

  // The texts of the window menu's items, the checked one marked with "*".
  static std::string windowMenu(win::HWND frame) {
    win::HMENU popup = win::GetSubMenu(win::GetMenu(frame), 0);
    std::string out;
    for (int i = 0; i < win::GetMenuItemCount(popup); ++i) {
      char text[64] = {};
      win::GetMenuString(popup, win::UINT(i), text, sizeof text, win::MF_BYPOSITION);
      bool checked = win::GetMenuState(popup, win::UINT(i), win::MF_BYPOSITION) & win::MF_CHECKED;
      // the library draws its own items (no text here); the client's are plain strings
      bool separator = win::GetMenuItemID(popup, i) == 0;
      out += std::string(checked ? "*" : "") + (text[0] ? text : separator ? "-" : "own") + "|";
    }
    return out;
  }
};

TEST_F(Mdi, TheWindowMenuListsTheChildrenAndActivatesThem) {
  win::HWND frame = openFrame();
  EXPECT_EQ(windowMenu(frame), "own|-|&1 Uno|&2 Dos|*&3 Tres|");
  // a child's item activates it
  win::SendMessage(frame, win::WM_COMMAND, 0xFF00, 0);
  EXPECT_EQ(run("ACTIVE"), "Uno 3");
  EXPECT_EQ(windowMenu(frame), "own|-|*&1 Uno|&2 Dos|&3 Tres|");
  // closing the active child gives its window back; the others are renumbered
  EXPECT_EQ(run("CLOSEACTIVE"), "Tres 2");
  EXPECT_EQ(windowMenu(frame), "own|-|&1 Dos|*&2 Tres|");
  EXPECT_EQ(run("CLOSEACTIVE"), "Dos 1");
  EXPECT_EQ(run("CLOSEACTIVE"), "none 0");
  EXPECT_EQ(windowMenu(frame), "own|");
  EXPECT_EQ(run("PLACES"), "none none none ");
}

TEST_F(Mdi, TileAndCascadeSplitTheClientArea) {
  openFrame();
  // the client fills the frame's 600x400 client area inside its 2-pixel sunken edge
  EXPECT_EQ(run("TILESIDEBYSIDE"), "0,0,198,396 198,0,199,396 397,0,199,396 ");
  EXPECT_EQ(run("TILESTACKED"), "0,0,596,132 0,132,596,132 0,264,596,132 ");
  int step = win::GetSystemMetrics(win::SM_CYCAPTION) + win::GetSystemMetrics(win::SM_CYFRAME);
  // the active child (the last shown) is the last of the cascade, on top
  std::string expect;
  for (int i : {0, 1, 2})
    expect += std::to_string(i * step) + "," + std::to_string(i * step) + ",447,297 ";
  EXPECT_EQ(run("CASCADE"), expect);
}

TEST_F(Mdi, AChildNeedsAnMdiFrame) {
  EXPECT_EQ(run("CHILDWITHOUTFRAME"),
            "GUI 6009 No hay formularios MDI activos. | GUI 6009 No MDI forms are currently active.");
}

TEST_F(Mdi, DestroyingTheFrameDestroysTheChildrenItOwns) {
  openFrame();
  EXPECT_EQ(run("DESTROYFRAME"), "GUI 6021 GUI 6021 GUI 6021 ");
}

}  // namespace
}  // namespace tarn::gui::testing
