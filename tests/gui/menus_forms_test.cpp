// Menus, timers and the screen with real forms on the headless display: Ctrl+S through the
// form's keyboard handling, a popup chosen by its accelerator, timer ticks on the virtual
// clock, the screen's font lists and cursor table.
#include <gtest/gtest.h>

#include <cstdlib>

#include "gui/core/gdicache.h"
#include "gui/core/guistate.h"
#include "gui/core/screen.h"
#include "gui/core/vgui.h"
#include "platform/backend/headless/headless.h"
#include "platform/win.h"
#include "tests/gui/xbase_fixture.h"

namespace tarn::gui::testing {
namespace {

using namespace win;

// MenuForm returns the log while it is still empty, so a result of "" tells the tests that the
// form was built without a command running. It leaves the form in the public oForm, which
// ShowPopup, StartTimer and CloseForm need, so MENUFORM must run before them. ControlGraphics and
// ScreenLists stand alone.
const char* kProgram = R"(
FUNCTION MenuForm()
   LOCAL f := TFORM():Create(APPLICATION), m := TMAINMENU():Create(f), p := TPOPUPMENU():Create(f)
   PUBLIC cLog := "", oForm, oTimer
   m:BeginMenu()
      m:MenuItem("&Archivo")
      m:BeginMenu()
         m:MenuItem("&Guardar", "Guardar|Guarda el documento", {|| cLog += "guardar " }, , , , , .T., , "s")
         m:Separator()
         m:MenuItem("&Salir", "", {|| cLog += "salir " })
      m:EndMenu()
   m:EndMenu()
   p:BeginMenu()
      p:MenuItem("&Copiar", "", {|| cLog += "copiar " })
      p:MenuItem("&Pegar", "", {|| cLog += "pegar " })
   p:EndMenu()
   f:Menu := m
   f:PopupMenu := p
   f:ClientWidth := 400
   f:ClientHeight := 300
   f:Show()
   oForm := f
   RETURN cLog

FUNCTION ShowPopup()
   oForm:PopupMenu:Popup(10, 10)
   RETURN cLog

FUNCTION StartTimer()
   PUBLIC nTicks := 0
   oTimer := TTIMER():Create(oForm)
   oTimer:Interval := 250
   oTimer:OnTimer := {|o| nTicks++ }
   RETURN ""

FUNCTION Ticks()
   RETURN LTRIM(STR(nTicks)) + " " + LTRIM(STR(oTimer:Interval))

FUNCTION StopTimer()
   oTimer:Enabled := .F.
   RETURN ""

FUNCTION TheLog()
   RETURN cLog

FUNCTION CloseForm()
   oForm:Destroy()
   RETURN ""

FUNCTION ControlGraphics()
   LOCAL f := TFORM():Create(APPLICATION), c := TWINCONTROL():Create(f), cOut
   c:Font:Color := 255
   c:Font:Bold := .T.
   c:Brush:Color := -16
   cOut := LTRIM(STR(c:Font:Color)) + IIF(c:Font:Bold, " bold ", " plain ") + LTRIM(STR(c:Color)) + ;
           " " + c:Font:ClassName() + " " + c:Brush:ClassName() + " " + LTRIM(STR(c:Font:Size))
   f:Destroy()
   RETURN cOut

FUNCTION ScreenLists()
   LOCAL aFonts := SCREEN:Fonts, aTT := SCREEN:TrueTypeFonts, i, lSorted := .T., lSubset := .T.
   FOR i := 2 TO LEN(aFonts)
      IF UPPER(aFonts[i - 1]) > UPPER(aFonts[i])
         lSorted := .F.
      ENDIF
   NEXT
   FOR i := 1 TO LEN(aTT)
      IF ASCAN(aFonts, aTT[i]) == 0
         lSubset := .F.
      ENDIF
   NEXT
   RETURN IIF(LEN(aFonts) > 0, "fonts", "none") + IIF(lSorted, " sorted", " unsorted") + ;
          IIF(lSubset, " subset ", " other ") + LTRIM(STR(SCREEN:PixelsPerInch))
)";

class MenusInForms : public XbaseTest {
 protected:
  void SetUp() override {
    startGui(kProgram);
  }
  // The idle hook belongs to the display and not to the test, so it is removed here, or it would
  // still be set when the next test runs.
  void TearDown() override {
    headless::SetIdleHook(nullptr);
    XbaseTest::TearDown();
  }
};

TEST_F(MenusInForms, CtrlSReachesTheMenuFromTheForm) {
  ASSERT_EQ(run("MENUFORM"), "");
  // The form just shown is the active window, which spares the test from passing its handle out of
  // xBase.
  HWND form = GetActiveWindow();
  ASSERT_TRUE(form);
  ASSERT_TRUE(GetMenu(form));
  // Control stays down around the S so that the form sees Ctrl+S. The log is read only after Pump
  // has delivered the queued keys.
  headless::KeyDown(VK_CONTROL);
  headless::KeyPress('S');
  headless::KeyUp(VK_CONTROL);
  headless::Pump();
  EXPECT_EQ(run("THELOG"), "guardar ");
  run("CLOSEFORM");
}

TEST_F(MenusInForms, APopupItemChosenByItsAccelerator) {
  ASSERT_EQ(run("MENUFORM"), "");
  // Static because the hook is a lambda without captures. It is reset by a separate assignment, as
  // a static initializer would run only once even if the test is repeated.
  static bool pressed;
  pressed = false;
  // The P is pressed from the idle hook because the menu must be open to take it as an
  // accelerator. The hook presses the key once and answers true, then answers false on later
  // calls.
  headless::SetIdleHook([] {
    if (pressed) return false;
    pressed = true;
    headless::KeyPress('P');
    return true;
  });
  run("SHOWPOPUP");
  headless::Pump();
  EXPECT_EQ(run("THELOG"), "pegar ");
  run("CLOSEFORM");
}

TEST_F(MenusInForms, TimerTicksOnTheVirtualClock) {
  ASSERT_EQ(run("MENUFORM"), "");
  run("STARTTIMER");
  // Each round moves the virtual clock by exactly one interval and pumps, so four rounds give four
  // ticks without real waiting.
  for (int i = 0; i < 4; i++) {
    headless::AdvanceClock(250);
    headless::Pump();
  }
  EXPECT_EQ(run("TICKS"), "4 250");
  run("STOPTIMER");
  // These 1000 ms would hold four more intervals; the count staying at 4 shows that a disabled
  // timer does not tick, while its Interval is kept.
  headless::AdvanceClock(1000);
  headless::Pump();
  EXPECT_EQ(run("TICKS"), "4 250");
  run("CLOSEFORM");
}

TEST_F(MenusInForms, ControlsOwnTheirFontAndBrush) {
  // The counts are taken before the control exists and compared after its form is destroyed, so a
  // font or brush left in the cache would show as a difference.
  size_t fonts = CachedFontCount(), brushes = CachedBrushCount();
  // The -16 is read from the control's Color although the program set it on the Brush, so the two
  // share one value.
  EXPECT_EQ(run("CONTROLGRAPHICS"), "255 bold -16 TFONT TBRUSH 8");
  EXPECT_EQ(CachedFontCount(), fonts);  // freed with the control
  EXPECT_EQ(CachedBrushCount(), brushes);
}

TEST_F(MenusInForms, ScreenFontsAndCursorTable) {
  // The program compares neighbouring font names in upper case and looks up each TrueType name in
  // the full list; 96 is the headless display's pixels per inch.
  EXPECT_EQ(run("SCREENLISTS"), "fonts sorted subset 96");
  TScreen* screen = guiState().screen;
  ASSERT_TRUE(screen);
  HCURSOR arrow = LoadCursor(nullptr, IDC_ARROW);
  EXPECT_EQ(screen->CursorOf(0), arrow);
  EXPECT_EQ(screen->CursorOf(12345), arrow);  // not in the table: the arrow
  EXPECT_EQ(screen->CursorOf(-1), nullptr);   // hides the pointer
  EXPECT_EQ(screen->CursorOf(-4), LoadCursor(nullptr, IDC_IBEAM));
  EXPECT_EQ(screen->CursorOf(-19), LoadCursor(nullptr, IDC_APPSTARTING));
  EXPECT_TRUE(screen->CursorOf(-21));  // the hand
  // ShowCursor takes the same numbers as CursorOf and sets the pointer at once, with no mouse
  // message needed.
  screen->ShowCursor(-1);
  EXPECT_EQ(GetCursor(), nullptr);
  screen->ShowCursor(-11);
  EXPECT_EQ(GetCursor(), LoadCursor(nullptr, IDC_WAIT));
}

}  // namespace
}  // namespace tarn::gui::testing
