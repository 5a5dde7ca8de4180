// The application's desktop services (help, document registration, the find and replace
// notifications) and the small objects forms and controls own (BorderIcons, DefaultFont,
// Cursor), driven from xBase on the headless display.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "gui/core/application.h"
#include "gui/core/form.h"
#include "gui/core/guistate.h"
#include "platform/shell/help.h"
#include "platform/shell/registry.h"
#include "platform/win/constants.h"
#include "platform/win/input.h"
#include "platform/win/message.h"
#include "platform/win/window.h"
#include "tests/gui/xbase_fixture.h"

namespace tarn::gui::testing {
namespace {

// Runs small xBase functions against the application object, then checks from C++ what they left
// behind: help log entries, registry keys, window styles and the current cursor. Each function
// returns a short text that records its answers in order, often with a window handle at the end
// that WindowOf turns back into a handle. Objects needed by a later call are kept in PUBLIC
// variables, so HELPTARGET and REFUSEHELP work only after HELPCALLS, and ICONWINDOW only after
// BORDERICONS.
const char* kProgram = R"(
FUNCTION HelpCalls()
   LOCAL f := TFORM():Create(APPLICATION), w := TWINCONTROL():Create(f), c := ""
   PUBLIC HELPWINDOW := w, HELPFORM := f
   c += IIF(APPLICATION:HelpIndex(), "index ", "no-index ")
   APPLICATION:HelpFile := "ayuda.hlp"
   c += IIF(APPLICATION:HelpContext(42), "context ", "no-context ")
   c += IIF(APPLICATION:HelpKeyword("guardar"), "key ", "no-key ")
   c += IIF(APPLICATION:HelpIndex(), "index", "no-index")
   w:HelpContext := 7
   f:Show()
   RETURN c

FUNCTION HelpTarget()
   RETURN N(HELPWINDOW:Handle)

FUNCTION RefuseHelp()
   HELPFORM:OnHelp := {|o, lGo| lGo := .F. }
   RETURN ""

FUNCTION Register()
   RETURN IIF(APPLICATION:RegisterDocument("tdoc", "Documento Tarn"), "T", "F") + ;
          IIF(APPLICATION:RegisterDocument("", "nada"), "T", "F") + ;
          IIF(APPLICATION:RegisterDocument("t\x", "barra"), "T", "F") + ;
          IIF(APPLICATION:RegisterDocument("a b", "blanco"), "T", "F")

FUNCTION BorderIcons()
   LOCAL f := TFORM():Create(APPLICATION), b := f:BorderIcons, c
   PUBLIC ICONFORM := f
   c := b:ClassName() + " " + IIF(b:SystemMenu, "T", "F") + IIF(b:Minimize, "T", "F") + ;
        IIF(b:Maximize, "T", "F") + IIF(b:Help, "T", "F")
   f:Show()
   c += " " + N(f:Handle)
   b:Maximize := .F.
   b:Help := .T.
   RETURN c

FUNCTION IconWindow()
   RETURN N(ICONFORM:Handle)

FUNCTION DefaultFont()
   LOCAL d := APPLICATION:DefaultFont, f, c
   c := d:ClassName() + " " + d:Name + " " + N(d:Size)
   d:Name := "Arial"
   d:Size := 12
   d:Bold := .T.
   f := TFORM():Create(APPLICATION)
   c += " | " + f:Font:Name + " " + N(f:Font:Size) + IIF(f:Font:Bold, " bold", "")
   f:Destroy()
   RETURN c

FUNCTION Cursor()
   LOCAL f := TFORM():Create(APPLICATION), w := TWINCONTROL():Create(f), c
   w:SetBounds(10, 10, 50, 50)
   c := w:Cursor:ClassName() + " " + N(w:Cursor:Name)
   w:Cursor:Name := -4
   f:Show()
   RETURN c + " " + N(w:Handle)
)";

// Gives each test a scratch folder for PATH and the data home. The process id in the folder's name
// keeps test programs running at the same time apart.
class AppServices : public XbaseTest {
 protected:
  void SetUp() override {
    scratch_ = std::filesystem::temp_directory_path() /
               ("tarn_app_services_" + std::to_string(getpid()));
    std::filesystem::create_directories(scratch_ / "bin");
    // getenv may return null, which a std::string must not be built from, so an unset PATH is kept
    // as an empty string.
    oldPath_ = getenv("PATH") ? getenv("PATH") : "";
    // no opener on the path: every help request is logged instead of shown
    setenv("PATH", (scratch_ / "bin").c_str(), 1);
    setenv("XDG_DATA_HOME", (scratch_ / "data").c_str(), 1);
    // Started last, so the runtime and the program see the changed environment from the beginning.
    startGui(kProgram);
  }
  void TearDown() override {
    // The base class shuts down first, while the scratch folder and the changed environment are
    // still in place.
    XbaseTest::TearDown();
    setenv("PATH", oldPath_.c_str(), 1);
    unsetenv("XDG_DATA_HOME");
    std::filesystem::remove_all(scratch_);
  }

  std::filesystem::path scratch_;
  std::string oldPath_;
};

// Takes the decimal text that the program's N() made of a handle. std::stoull throws on text that
// does not start with a number, so a wrong offset into the result fails the test.
win::HWND WindowOf(const std::string& number) {
  return win::HandleFrom<win::HWND>(uintptr_t(std::stoull(number)));
}

// Passing a null value name reads the key's default value. "(none)" means that the key could not
// be opened, which sets a missing key apart from one whose value is empty.
std::string DefaultValue(const std::string& key) {
  win::HKEY k = nullptr;
  if (win::RegOpenKeyEx(win::HKEY_CLASSES_ROOT, key.c_str(), 0, win::KEY_QUERY_VALUE, &k) != 0)
    return "(none)";
  char buf[1024] = {};
  win::DWORD size = sizeof buf, type = 0;
  win::RegQueryValueEx(k, nullptr, nullptr, &type, reinterpret_cast<win::BYTE*>(buf), &size);
  win::RegCloseKey(k);
  return buf;
}

TEST_F(AppServices, HelpGoesToTheHelpFileByContextKeywordAndContents) {
  size_t before = win::HelpRequestLog().size();
  EXPECT_EQ(run("HELPCALLS"), "no-index context key index");
  // A reference, so the entries added further down show up in it without asking again.
  const auto& log = win::HelpRequestLog();
  // Four help calls were made but three entries are expected: the first HelpIndex came before
  // HelpFile was set and answered "no-index".
  ASSERT_EQ(log.size(), before + 3);
  EXPECT_NE(log[before].find("ayuda.hlp (command 1, data 42)"), std::string::npos) << log[before];
  EXPECT_NE(log[before + 1].find("(command 257,"), std::string::npos) << log[before + 1];
  EXPECT_NE(log[before + 2].find("(command 11, data 0)"), std::string::npos) << log[before + 2];

  // F1 on a control with a help context; then the form's OnHelp refuses the request
  win::HWND focus = WindowOf(run("HELPTARGET"));
  ASSERT_TRUE(win::IsWindow(focus));
  // SendMessage returns only after the window has handled the message, so the log can be checked
  // at once. The 7 expected below is the control's own HelpContext.
  win::SendMessage(focus, win::WM_HELP, 0, 0);
  ASSERT_EQ(log.size(), before + 4);
  EXPECT_NE(log.back().find("(command 1, data 7)"), std::string::npos) << log.back();
  run("REFUSEHELP");
  win::SendMessage(focus, win::WM_HELP, 0, 0);
  // OnHelp set its by-reference lGo to .F., so the count stays where the first WM_HELP left it.
  EXPECT_EQ(log.size(), before + 4);
}

TEST_F(AppServices, RegisterDocumentQuotesTheProgramAndRefusesOddExtensions) {
  // Only the plain extension is accepted; the empty one, the one with a backslash and the one with
  // a blank each answer F.
  EXPECT_EQ(run("REGISTER"), "TFFF");
  std::string exe = guiState().application->exeName;
  // The quotes keep a program path or document name with blanks in it as one argument.
  std::string open = "\"" + exe + "\" \"%1\"";
  EXPECT_EQ(DefaultValue(".tdoc"), "tdoc.Document");
  EXPECT_EQ(DefaultValue(".tdoc\\shell\\open\\command"), open);
  EXPECT_EQ(DefaultValue("tdoc.Document"), "Documento Tarn");
  EXPECT_EQ(DefaultValue("tdoc.Document\\DefaultIcon"), exe + ",0");
  EXPECT_EQ(DefaultValue("tdoc.Document\\shell\\open\\command"), open);
  // A refused extension must leave no key behind. The backslash would have made x a subkey of .t.
  EXPECT_EQ(DefaultValue(".t\\x"), "(none)");
  EXPECT_EQ(DefaultValue(".a b"), "(none)");
}

// Lives outside the test because the handler lambda captures nothing and needs somewhere to leave
// its lParam.
win::LPARAM gRouted = 0;

TEST_F(AppServices, TheFindReplaceMessageReachesTheDialogClasses) {
  run("REGISTER");  // any call: the application exists
  win::HWND app = guiState().application->window;
  // Registering the same text again gives the same id, so the test gets the number the application
  // holds without asking for it.
  win::UINT id = win::RegisterWindowMessage("commdlg_FindReplace");
  ASSERT_NE(id, 0u);
  EXPECT_EQ(guiState().application->findMessage, id);
  gRouted = 0;
  SetFindReplaceHandler([](win::LPARAM lp) {
    gRouted = lp;
    return true;
  });
  EXPECT_EQ(win::SendMessage(app, id, 0, 0x1234), 1);
  EXPECT_EQ(gRouted, 0x1234);
  SetFindReplaceHandler(nullptr);
  EXPECT_EQ(win::SendMessage(app, id, 0, 0x5678), 1);  // nobody listening: still answered
  EXPECT_EQ(gRouted, 0x1234);
}

TEST_F(AppServices, BorderIconsChangeTheFormsWindowStyle) {
  std::string out = run("BORDERICONS");
  // The class name, a blank and four flags make 17 characters; the handle starts after the next
  // blank, at 18.
  ASSERT_EQ(out.substr(0, 17), "TBORDERICONS TTTF");
  win::HWND before = WindowOf(out.substr(18));
  // BORDERICONS read this handle before it changed Maximize and Help, so it names the window that
  // was replaced.
  EXPECT_FALSE(win::IsWindow(before));  // each change made the window anew
  win::HWND now = WindowOf(run("ICONWINDOW"));
  ASSERT_TRUE(win::IsWindow(now));
  EXPECT_EQ(win::GetWindowLong(now, win::GWL_STYLE) & win::WS_MAXIMIZEBOX, 0);
  // Minimize was not touched, so its box must survive the change to its neighbour.
  EXPECT_NE(win::GetWindowLong(now, win::GWL_STYLE) & win::WS_MINIMIZEBOX, 0);
  EXPECT_NE(win::GetWindowLong(now, win::GWL_EXSTYLE) & win::WS_EX_CONTEXTHELP, 0);
}

TEST_F(AppServices, NewFontsStartAsTheApplicationsDefaultFont) {
  // The part before the bar is the default as found; the part after it is the font of a form
  // created once the default had been changed.
  EXPECT_EQ(run("DEFAULTFONT"), "TFONT MS Sans Serif 8 | Arial 12 bold");
}

TEST_F(AppServices, AControlsCursorObjectSetsTheShapeShownOverIt) {
  std::string out = run("CURSOR");
  // "TCURSOR 0 " is 10 characters long, so the handle starts at 10. The 0 is the cursor's Name
  // before the program set it to -4.
  ASSERT_EQ(out.substr(0, 10), "TCURSOR 0 ");
  win::HWND w = WindowOf(out.substr(10));
  ASSERT_TRUE(win::IsWindow(w));
  // The message carries the window in wParam, and the hit area and the mouse message in the two
  // halves of lParam, as a real mouse move over the client area would.
  win::SendMessage(w, win::WM_SETCURSOR, win::WPARAM(win::HandleValue(w)),
                   win::MAKELPARAM(win::HTCLIENT, win::WM_MOUSEMOVE));
  EXPECT_EQ(win::GetCursor(), win::LoadCursor(nullptr, win::IDC_IBEAM));
}

}  // namespace
}  // namespace tarn::gui::testing
