// Forms, controls and the application on the headless display, driven from xBase.
#include <gtest/gtest.h>

#include <cstdlib>
#include <regex>
#include <sstream>

#include "gui/core/tobject.h"
#include "gui/core/vgui.h"
#include "platform/backend/headless/headless.h"
#include "platform/win/input.h"
#include "platform/win/message.h"
#include "platform/win/queue.h"
#include "platform/win/system.h"
#include "platform/win/window.h"
#include "tests/gui/xbase_fixture.h"

namespace tarn::gui::testing {
namespace {

// The tests run these functions by name and check the string or handle they return. Event blocks
// answer by assigning to their second parameter, as with lCan and nAction, so it must reach them
// by reference. ICON, NESTEDMODAL and MINIMISESETUP keep their forms alive, because the C++ side
// still queries the windows behind the returned handles.
const char* kProgram = R"(
FUNCTION Singletons()
   RETURN IIF(TAPPLICATION() == APPLICATION, "same", "other") + " " + APPLICATION:ClassName() + ;
          " " + SCREEN:ClassName() + " " + PRINTER:ClassName()

FUNCTION Captions()
   LOCAL o := TFORM():Create(APPLICATION), c
   o:Caption := "&&Guardar y &salir"
   c := o:Caption
   o:ClientWidth := 400
   o:ClientHeight := 300
   o:Position := 4
   o:Show()
   c += " " + LTRIM(STR(o:ClientWidth)) + "x" + LTRIM(STR(o:ClientHeight))
   c += " " + IIF(o:Handle != 0, "window", "none") + " " + o:Caption
   c += " " + LTRIM(STR(o:Left)) + "," + LTRIM(STR(o:Top))
   o:Destroy()
   RETURN c

FUNCTION Align()
   LOCAL f := TFORM():Create(APPLICATION), a, b, c, d, cOut := ""
   a := TWINCONTROL():Create(f) ; a:Height := 20 ; a:Align := 1
   b := TWINCONTROL():Create(f) ; b:Width := 30 ; b:Align := 3
   c := TWINCONTROL():Create(f) ; c:Align := 5
   d := TWINCONTROL():Create(f) ; d:Height := 10 ; d:SetPos(7, 7) ; d:Align := 1
   f:ClientWidth := 200
   f:ClientHeight := 100
   f:Show()
   AEVAL({a, b, c, d}, {|o| cOut += LTRIM(STR(o:Left)) + "," + LTRIM(STR(o:Top)) + "," + ;
                                   LTRIM(STR(o:Width)) + "," + LTRIM(STR(o:Height)) + " " })
   f:Destroy()
   RETURN cOut

FUNCTION CloseQuery()
   LOCAL f := TFORM():Create(APPLICATION), cLog := ""
   f:OnCloseQuery := {|o, lCan| cLog += "query ", lCan := (LEN(cLog) > 10) }
   f:OnClose := {|o, nAction| cLog += "close ", nAction := 2 }
   f:Show()
   f:Close()
   cLog += IIF(f:Visible, "open ", "shut ")
   f:Close()
   cLog += IIF(f:Handle == 0, "nowindow", "window")
   f:Destroy()
   RETURN cLog

FUNCTION Modal()
   LOCAL f := TFORM():Create(APPLICATION), cLog := ""
   PUBLIC MODALFORM := f
   f:BorderStyle := 3
   f:OnShow := {|o| cLog += "show " }
   f:OnClose := {|o, nAction| cLog += "close " }
   f:ShowModal()
   cLog += LTRIM(STR(f:ModalResult)) + " " + IIF(f:Visible, "visible", "hidden")
   f:ShowModal()
   cLog += " " + LTRIM(STR(f:ModalResult))
   f:Destroy()
   RETURN cLog

FUNCTION ShowForm()
   LOCAL f := TFORM():Create(APPLICATION), c
   f:Caption := "uno"
   c := CaughtText({|| f:Show() })
   f:Destroy()
   RETURN c

FUNCTION MainLoop()
   LOCAL cLog := ""
   PUBLIC FORM1
   APPLICATION:CreateForm(TFORM(), @FORM1)
   FORM1:OnShow := {|o| cLog += "show " }
   FORM1:OnClose := {|o, nAction| cLog += "close " }
   FORM1:OnCreate := {|| cLog += "never " }
   APPLICATION:Run()
   cLog += IIF(APPLICATION:MainForm == FORM1, "main", "other")
   RETURN cLog

FUNCTION Versions()
   RETURN IIF(APPLICATION:IsWindowsXP, "xp ", "") + IIF(APPLICATION:IsWindows7, "7 ", "") + ;
          IIF(APPLICATION:IsWindows2012, "2012 ", "") + IIF(APPLICATION:IsWindowsNT, "nt", "")

FUNCTION Priority()
   APPLICATION:Priority := 7
   RETURN LTRIM(STR(APPLICATION:Priority))

FUNCTION StartMinimised()
   PUBLIC FORM1
   APPLICATION:CreateForm(TFORM(), @FORM1)
   APPLICATION:Run()
   RETURN LTRIM(STR(FORM1:WindowState)) + IIF(FORM1:Visible, " visible", " hidden")

FUNCTION Icon()
   LOCAL f := TFORM():Create(APPLICATION), n
   f:Show()
   n := f:Handle
   RETURN n

// A modal form that opens a second modal form from its close query, then closes itself.
FUNCTION NestedModal()
   LOCAL m := TFORM():Create(APPLICATION), a := TFORM():Create(APPLICATION)
   LOCAL b := TFORM():Create(APPLICATION), lFirst := .T.
   m:Show()
   a:OnCloseQuery := {|o, lCan| IIF(lFirst, (lFirst := .F., b:ShowModal(), lCan := .F.), NIL) }
   a:ShowModal()
   RETURN m:Handle

// A maximised form's bounds without limits and with MinLeft/MinTop.
FUNCTION Maximised()
   LOCAL aCase, f, c := ""
   FOR EACH aCase IN {{0, 0}, {100, 50}}
      f := TFORM():Create(APPLICATION)
      f:MinLeft := aCase[1]
      f:MinTop := aCase[2]
      f:Show()
      f:WindowState := 2
      c += N(f:Left) + "," + N(f:Top) + "," + N(f:Width) + "," + N(f:Height) + " "
      f:Destroy()
   NEXT
   RETURN c

// The client and a client-aligned child, shown, minimised and restored.
FUNCTION Iconic()
   LOCAL f := TFORM():Create(APPLICATION), a := TWINCONTROL():Create(f), c := "", n
   a:Align := 5
   f:ClientWidth := 200
   f:ClientHeight := 100
   f:Show()
   FOR n := 1 TO 3
      f:WindowState := {1, 0, 0}[n]
      c += N(f:ClientWidth) + "x" + N(f:ClientHeight) + " " + N(a:Width) + "x" + N(a:Height) + ;
           IIF(n < 3, " | ", "")
   NEXT
   f:Destroy()
   RETURN c

// A main form, a normal form and a maximised one; their handles.
FUNCTION MinimiseSetUp()
   LOCAL t, z
   PUBLIC FORM1, MINLOG := ""
   APPLICATION:CreateForm(TFORM(), @FORM1)
   FORM1:Show()
   t := TFORM():Create(APPLICATION)
   t:Show()
   z := TFORM():Create(APPLICATION)
   z:Show()
   z:WindowState := 2
   APPLICATION:OnMinimize := {|| MINLOG += "min " }
   APPLICATION:OnRestore := {|| MINLOG += "restore" }
   RETURN N(FORM1:Handle) + " " + N(t:Handle) + " " + N(z:Handle)

FUNCTION MinimiseLog()
   LOCAL c := MINLOG
   MINLOG := ""
   RETURN c

// Each handle as STR() shows it.
FUNCTION Handles()
   LOCAL f := TFORM():Create(APPLICATION), il := TIMAGELIST():Create(f), c := ""
   f:Show()
   AEVAL({f:Handle, APPLICATION:Instance, il:Handle, f:Font:Handle, f:WMKeyDown(0, 0)}, ;
         {|n| c += VALTYPE(n) + LTRIM(STR(n)) + " " })
   RETURN c
)";

class Forms : public XbaseTest {
 protected:
  void SetUp() override {
    startGui(kProgram);
  }
};

TEST_F(Forms, StartUpMakesTheThreeSingletons) {
  EXPECT_EQ(run("SINGLETONS"), "same TAPPLICATION TSCREEN TPRINTER");
}

// The centred position is half of what the form leaves free: (1024 - 400) / 2 = 312 and (768 -
// 300) / 2 = 234.
TEST_F(Forms, CaptionsClientSizeReplayAndCentring) {
  // 400x300 client replayed once the frame is known; centred on the 1024x768 screen
  EXPECT_EQ(run("CAPTIONS"), "&&Guardar y &salir 400x300 window &&Guardar y &salir 312,234");
}

// Children take their share of the 200x100 client in creation order: the top one 20 rows, the left
// one 30 columns of the remaining 80 rows, the client-aligned one the last 170x80. The fourth also
// asks for the top, but nothing is handed out after the client-aligned child, so it keeps 7,7 and
// its own size.
TEST_F(Forms, AlignmentStopsAtTheClientAlignedChild) {
  EXPECT_EQ(run("ALIGN"), "0,0,200,20 0,20,30,80 30,20,170,80 7,7,0,10 ");
}

// The query block allows closing once the log is longer than 10 characters. At the first Close()
// it holds "query ", 6 characters, so the form stays open; at the second it holds "query open
// query ", 17, so OnClose runs and its action 2 takes the window away, while the form object can
// still be asked for its Handle.
TEST_F(Forms, CloseQueryCanRefuseAndActionTwoDestroysOnlyTheWindow) {
  EXPECT_EQ(run("CLOSEQUERY"), "query open query close nowindow");
}

TEST_F(Forms, ShowModalEndsOnTheCloseBoxOrWhenItsWindowIsGone) {
  // first the close box, then the window destroyed from outside
  static int idle = 0;
  idle = 0;
  // The hook stands in for the user while ShowModal() waits: it returns true after giving the loop
  // something to do, and false when there is no active window to act on.
  headless::SetIdleHook([] {
    win::HWND active = win::GetActiveWindow();
    if (!active) return false;
    if (idle++ == 0)
      win::PostMessage(active, win::WM_CLOSE, 0, 0);
    else
      win::DestroyWindow(active);
    return true;
  });
  // The second round has "show " but no "close ": destroying the window directly bypasses OnClose,
  // yet ShowModal() still returns and ModalResult reads 2.
  EXPECT_EQ(run("MODAL"), "show close 2 hiddenshow  2");
  headless::SetIdleHook(nullptr);
}

// Each fault is spent by one failure: the second run gets past registration and fails at creation,
// and the third succeeds although nothing cleared a counter.
TEST_F(Forms, InjectedWindowFailuresRaiseErrorsTenAndTwenty) {
  win::windowFaults().registerClass = 1;
  EXPECT_EQ(run("SHOWFORM"), "GUI 6010 No se puede registrar la clase 'TForm '.");
  win::windowFaults().createWindow = 1;
  EXPECT_EQ(run("SHOWFORM"), "GUI 6020 No se puede crear la ventana de la clase 'TForm '.");
  EXPECT_EQ(run("SHOWFORM"), "none");
}

TEST_F(Forms, VersionFlagsFollowTheReportedVersion) {
  struct Case {
    win::DWORD major, minor;
    win::BYTE product;
    const char* flags;
  } cases[] = {{5, 1, 1, "xp nt"}, {6, 1, 1, "7 nt"}, {6, 3, 3, "2012 nt"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags);
    // The version is set before the restart, so that the new application object starts under it.
    win::reportedVersion() = {c.major, c.minor, 2600, c.product};
    runtimeStop();
    win::ResetPlatform();
    start(kProgram);
    EXPECT_EQ(run("VERSIONS"), c.flags);
  }
  win::reportedVersion() = {};
}

// The property reads back as 0, and the process itself must be in the normal class too, not just
// the stored number.
TEST_F(Forms, PriorityAboveThreeBecomesNormal) {
  EXPECT_EQ(run("PRIORITY"), "0");
  EXPECT_EQ(win::GetPriorityClass(win::GetCurrentProcess()), win::DWORD(win::NORMAL_PRIORITY_CLASS));
}

TEST_F(Forms, AProgramStartedMinimisedStartsItsMainFormMinimised) {
  win::SetStartupShowCommand(win::SW_SHOWMINNOACTIVE);
  EXPECT_EQ(run("STARTMINIMISED"), "1 hidden");
  win::SetStartupShowCommand(-1);
}

// The form sets no icon of its own, so a non-zero answer to WM_GETICON shows the application's.
TEST_F(Forms, FormWindowsCarryTheApplicationIcon) {
  auto hwnd = reinterpret_cast<win::HWND>(uintptr_t(numberOf(runItem("ICON"))));
  EXPECT_NE(win::SendMessage(hwnd, win::WM_GETICON, win::ICON_BIG, 0), 0);
}

// Step 0 closes the outer modal form, whose close query opens the inner one. Step 1 sees the outer
// form disabled and closes the inner. Step 2 sees the outer form enabled again, since its first
// query refused to close, and closes it for good. The main form must be enabled once both are
// gone.
TEST_F(Forms, ClosingANestedModalFormReenablesOnlyWhatItDisabled) {
  static win::HWND outer;
  static std::string log;
  static int step;
  outer = nullptr;
  log.clear();
  step = 0;
  auto enabled = [](win::HWND h) { return std::string(win::IsWindowEnabled(h) ? "1" : "0"); };
  headless::SetIdleHook([enabled] {
    win::HWND active = win::GetActiveWindow();
    if (!active || step > 2) return false;
    if (step == 0) outer = active;
    if (step == 1) log += "inner: outer " + enabled(outer);
    if (step == 2) log += ", back: outer " + enabled(outer);
    win::PostMessage(step == 1 ? active : outer, win::WM_CLOSE, 0, 0);
    ++step;
    return true;
  });
  auto main = reinterpret_cast<win::HWND>(uintptr_t(numberOf(runItem("NESTEDMODAL"))));
  headless::SetIdleHook(nullptr);
  EXPECT_EQ(log + ", end: main " + enabled(main), "inner: outer 0, back: outer 1, end: main 1");
}

// MinLeft and MinTop move the left and top edges only; the right and bottom edges stay at the work
// area, so the size shrinks by the same amount. With a 1024x768 work area, 100,50 would give
// 924x718.
TEST_F(Forms, AMaximisedFormEndsAtTheWorkAreaEvenFromItsMinimumPosition) {
  win::RECT work{};
  win::SystemParametersInfo(win::SPI_GETWORKAREA, 0, &work, 0);
  auto bounds = [&](int l, int t) {
    return std::to_string(l) + "," + std::to_string(t) + "," + std::to_string(work.right - l) + "," +
           std::to_string(work.bottom - t) + " ";
  };
  EXPECT_EQ(run("MAXIMISED"), bounds(work.left, work.top) + bounds(100, 50));
}

// A minimised window has an empty client area in Win32, so the form must answer with the size it
// had before, and the client-aligned child must not be laid out to nothing. WindowState is set to
// 1, 0 and 0 again, so the last pass also covers a repeated restore.
TEST_F(Forms, AMinimisedFormKeepsItsClientSizeAndLayout) {
  EXPECT_EQ(run("ICONIC"), "200x100 200x100 | 200x100 200x100 | 200x100 200x100");
}

TEST_F(Forms, TheMainFormsMinimiseIsTheApplicationsAndTheOtherFormsFollowIt) {
  std::istringstream handles(run("MINIMISESETUP"));
  uintptr_t values[3] = {};
  handles >> values[0] >> values[1] >> values[2];
  auto states = [&] {
    std::string s;
    for (uintptr_t v : values) {
      auto h = reinterpret_cast<win::HWND>(v);
      // Visibility is tested first because a hidden window can still carry the minimised or
      // maximised state.
      s += !win::IsWindowVisible(h) ? "hidden " : win::IsIconic(h) ? "min " : win::IsZoomed(h) ? "max " : "normal ";
    }
    return s;
  };
  auto main = reinterpret_cast<win::HWND>(values[0]);
  // the system menu sends WM_SYSCOMMAND; the window manager's own buttons change the state only
  struct Way {
    const char* name;
    void (*minimise)(win::HWND);
    void (*restore)(win::HWND);
  } ways[] = {
      {"system menu", [](win::HWND h) { win::SendMessage(h, win::WM_SYSCOMMAND, win::SC_MINIMIZE, 0); },
       [](win::HWND h) { win::SendMessage(h, win::WM_SYSCOMMAND, win::SC_RESTORE, 0); }},
      {"window manager", win::NativeMinimized, win::NativeRestored},
  };
  for (const Way& way : ways) {
    SCOPED_TRACE(way.name);
    way.minimise(main);
    win::HWND active = win::GetActiveWindow();
    // The extra words appear only if a hidden window is left active, which makes the comparison
    // below fail.
    std::string log = states() + (active && !win::IsWindowVisible(active) ? "hidden active " : "") + "| ";
    way.restore(main);
    // MINIMISELOG also empties the log, so the second way starts from nothing.
    log += states() + "| " + run("MINIMISELOG");
    EXPECT_EQ(log, "min hidden hidden | normal normal max | min restore");
  }
}

TEST_F(Forms, HandlesReachXbaseAsWholeNumbers) {
  // window, module, image list, font, and a window-procedure result: no decimals anywhere
  std::string shown = run("HANDLES");
  EXPECT_EQ(shown.find('.'), std::string::npos) << shown;
  // VALTYPE gives the N and STR the digits. The pattern must match the whole text, so a minus
  // sign, or asterisks from a number too wide for STR, fail as well.
  EXPECT_TRUE(std::regex_match(shown, std::regex("(N[0-9]+ ){5}"))) << shown;
}

// No "close " appears because the loop ends by WM_QUIT rather than by closing the form, and no
// "never " because OnCreate is assigned after CreateForm() has already made it.
TEST_F(Forms, RunShowsTheMainFormAndEndsWhenTheLoopHasNothingLeft) {
  // the headless display ends a loop nothing can wake with WM_QUIT
  EXPECT_EQ(run("MAINLOOP"), "show main");
}

}  // namespace
}  // namespace tarn::gui::testing
