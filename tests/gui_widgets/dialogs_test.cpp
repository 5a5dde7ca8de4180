// The dialog classes over the common dialogs, headless with scripted answers: each Execute
// copies the answer into its properties, a cancel changes nothing, and the dialog was titled,
// given its icon and centred by the class's hook.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "gui/core/guierror.h"
#include "platform/backend/headless/headless.h"
#include "platform/commdlg/folder.h"
#include "platform/commdlg/script.h"
#include "platform/win.h"
#include "tests/gui/xbase_fixture.h"

namespace tarn::gui::testing {
namespace {

// Each function here creates one dialog, runs it and returns everything it saw as one string, so a
// test compares a single line of text. Execute comes out as T or F, and Caught adds the error a
// refused assignment raised, or "none" when it was accepted. SaveChoice, OpenIn and FolderChoice
// take the test folder as a parameter; the wrappers that pass it are appended in SetUp.
const char* kProgram = R"(
FUNCTION FontChoice()
   LOCAL o := TFONTDIALOG():Create(APPLICATION), c := "", f
   o:Caption := "Tipo de letra"
   o:Icon:Name := 32516
   f := o:Font
   f:Name := "Serif"
   c += IIF(o:Execute(), "T", "F") + " " + f:Name + " " + N(f:Height) + IIF(f:Bold, " bold", "") + ;
        IIF(f:Italic, " italic", "") + IIF(f:Underline, " underline", "") + " " + N(f:Color)
   c += " | " + IIF(o:Execute(), "T", "F") + " " + f:Name + " " + N(f:Height) + " " + N(f:Color)
   c += " | " + Caught({|| o:Font := NIL }) + " " + Caught({|| o:Icon := NIL })
   o:Destroy()
   RETURN c

FUNCTION ColorChoice()
   LOCAL o := TCOLORDIALOG():Create(APPLICATION), c := ""
   o:Color := 255
   c += IIF(o:Execute(), "T", "F") + " " + N(o:Color)
   c += " " + IIF(o:Execute(), "T", "F") + " " + N(o:Color)
   o:Destroy()
   RETURN c

FUNCTION SaveChoice(cDir)
   LOCAL o := TSAVEDIALOG():Create(APPLICATION), c := ""
   o:Filter := {{"Texto", "*.txt"}}
   o:FileName := cDir + "/viejo.txt"
   c += IIF(o:Execute(), "T", "F") + " " + o:FileName + " " + N(o:FilterIndex)
   c += " " + IIF(o:Execute(), "T", "F") + " " + o:FileName
   c += " | " + Caught({|| o:Filter := "x" }) + " " + Caught({|| o:Filter := {{"a"}} }) + ;
        " " + Caught({|| o:Filter := {{"a", 1}} }) + " " + Caught({|| o:FilterIndex := 2 })
   c += " " + N(LEN(o:Filter)) + o:Filter[1][2]
   o:Destroy()
   RETURN c

FUNCTION OpenIn(cDir)
   LOCAL o := TOPENDIALOG():Create(APPLICATION), c := ""
   o:Filter := {{"Todos", "*.*"}, {"Texto", "*.txt"}}
   o:FileName := cDir + "/"
   c += IIF(o:Execute(), "T", "F") + " " + o:FileName + " " + N(o:FilterIndex)
   o:Destroy()
   RETURN c

FUNCTION FolderChoice(cDir)
   LOCAL o := TFOLDERDIALOG():Create(APPLICATION), c := ""
   o:Message := "Elija una carpeta"
   o:Folder := cDir + "/"
   c += IIF(o:Execute(), "T", "F") + " " + o:Folder
   c += " " + IIF(o:Execute(), "T", "F") + " " + o:Folder
   o:Destroy()
   RETURN c

FUNCTION FormatDisk()
   LOCAL o := TFORMATDISKDIALOG():Create(APPLICATION), c := ""
   o:Drive := "C"
   o:FastFormat := .T.
   c += IIF(o:Execute(), "T", "F") + " " + o:Drive + IIF(o:FastFormat, " fast", "")
   o:Drive := "1"
   c += " " + o:Drive
   o:Destroy()
   RETURN c

FUNCTION FindAndReplace()
   LOCAL f := TFINDDIALOG():Create(APPLICATION), r := TREPLACEDIALOG():Create(APPLICATION), c := "", l
   f:OnFind := {|o, cWhat, nFlags| c += "find " + cWhat + " " + N(nFlags) + "; " }
   l := f:Execute()
   c += IIF(l, "T ", "F ")
   r:OnFind := {|o, cWhat, nFlags| c += "next " + cWhat + "; " }
   r:OnReplace := {|o, cWhat, cWith, nFlags| c += "replace " + cWhat + ">" + cWith + " " + N(nFlags) + "; " }
   l := r:Execute()
   c += IIF(l, "T ", "F ")
   c += "| " + Caught({|| f:OnFind := 5 }) + " " + Caught({|| f:OnFind := NIL })
   f:Destroy()
   r:Destroy()
   RETURN c

FUNCTION FindTerminated()
   LOCAL f := TFINDDIALOG():Create(APPLICATION), n := 0, c
   f:OnFind := {|| n++, APPLICATION:Terminate() }
   c := IIF(f:Execute(), "T ", "F ") + N(n)
   f:Destroy()
   RETURN c
)";

class Dialogs : public XbaseTest {
 protected:
  void SetUp() override {
    SetLanguage(1);
    // Answers are used up in the order they were queued, so one left over from elsewhere would be
    // taken by this test's first Execute.
    commdlg::ClearDialogAnswers();
    // one folder per test: the tests run in parallel processes
    dir_ = std::filesystem::absolute(std::string("widgets_dialogs_") +
                                     ::testing::UnitTest::GetInstance()->current_test_info()->name())
               .string();
    // Creating the inner folder creates dir_ as well; FolderChoiceAndCancel picks "sub".
    std::filesystem::create_directories(dir_ + "/sub");
    // The folder reaches the xBase side as a string literal returned by Dir(), so its path must
    // not contain a double quote. The wrappers take no parameters because the tests call run()
    // with a name alone.
    startGui(kProgram + std::string("\nFUNCTION Dir()\n   RETURN \"") + dir_ + "\"\n" +
             "FUNCTION SaveIn()\n   RETURN SaveChoice(Dir())\n" +
             "FUNCTION OpenInDir()\n   RETURN OpenIn(Dir())\n" +
             "FUNCTION FolderIn()\n   RETURN FolderChoice(Dir())\n");
  }
  // The folder is removed last, once the base fixture has finished its own teardown.
  void TearDown() override {
    commdlg::ClearDialogAnswers();
    XbaseTest::TearDown();
    std::filesystem::remove_all(dir_);
  }
  // Absolute and without a trailing slash; the tests and the xBase code add "/" themselves.
  std::string dir_;
};

// The xBase code keeps o:Font in f before the first Execute and reads the answer through f
// afterwards, so Execute must fill in the existing font object rather than replace it. The
// cancelled second run returns F and still shows the first answer.
TEST_F(Dialogs, FontChoiceAndCancel) {
  win::LOGFONT lf{};
  // A negative height asks for a character height of 20 rather than a cell height, and the sign
  // must survive into f:Height.
  lf.lfHeight = -20;
  // Weight 700 is the standard bold weight, which is what turns f:Bold on.
  lf.lfWeight = 700;
  lf.lfItalic = 1;
  std::strcpy(lf.lfFaceName, "DejaVu Sans");
  commdlg::AnswerNextFontDialog(lf, 0x0000FF);
  commdlg::CancelNextDialog();
  EXPECT_EQ(run("FONTCHOICE"),
            "T DejaVu Sans -20 bold italic 255 | F DejaVu Sans -20 255 | BASE 1005 BASE 1005");
  // the hook titled the dialog, gave it its icon and centred it
  const auto& seen = commdlg::DialogsSeen();
  // An assertion that stops the test, because front() on an empty list is undefined.
  ASSERT_FALSE(seen.empty());
  const commdlg::DialogSeen& d = seen.front();
  EXPECT_EQ(d.title, "Tipo de letra");
  EXPECT_NE(d.bigIcon, nullptr);
  EXPECT_FALSE(d.ownerEnabled);
  int w = d.rect.right - d.rect.left, h = d.rect.bottom - d.rect.top;
  // Centring is checked against a 1024 by 768 screen; a dialog 400 wide would have to start at
  // (1024 - 400) / 2 = 312.
  EXPECT_EQ(d.rect.left, (1024 - w) / 2);
  EXPECT_EQ(d.rect.top, (768 - h) / 2);
}

// The dialog starts from colour 255, so reading 1193046 (0x123456) proves the answer was copied,
// and reading it again after the cancel proves it was kept.
TEST_F(Dialogs, ColorChoiceAndCancel) {
  commdlg::AnswerNextColorDialog(0x123456);
  commdlg::CancelNextDialog();
  EXPECT_EQ(run("COLORCHOICE"), "T " + std::to_string(0x123456) + " F " + std::to_string(0x123456));
}

// The answer has no extension, so "notas" gains ".txt" from the filter "*.txt". Three malformed
// filters (a string, a row of one, a row with a number) raise GUI 6001, and index 2 over a single
// filter raises BASE 1005. The closing "1*.txt" is the filter's length and pattern, still as they
// were before the refused assignments.
TEST_F(Dialogs, SaveAddsTheFilterExtensionAndCancelKeepsTheName) {
  commdlg::AnswerNextFileDialog(dir_ + "/notas");
  commdlg::CancelNextDialog();
  EXPECT_EQ(run("SAVEIN"), "T " + dir_ + "/notas.txt 1 F " + dir_ +
                               "/notas.txt | GUI 6001 GUI 6001 GUI 6001 BASE 1005 1*.txt");
}

// The answer also picks the second filter, which comes back as FilterIndex 2. No carta.txt is ever
// created, so the open dialog accepts a name that does not exist.
TEST_F(Dialogs, AFileNameEndingInASeparatorOpensInThatFolder) {
  // a name typed alone is taken in the folder shown
  commdlg::AnswerNextFileDialog("carta.txt", 2);
  EXPECT_EQ(run("OPENINDIR"), "T " + dir_ + "/carta.txt 2");
}

// The answer is given without a final slash and Folder returns it with one; the cancelled run
// leaves that value alone.
TEST_F(Dialogs, FolderChoiceAndCancel) {
  commdlg::AnswerNextFolderDialog(dir_ + "/sub");
  commdlg::CancelNextDialog();
  EXPECT_EQ(run("FOLDERIN"), "T " + dir_ + "/sub/ F " + dir_ + "/sub/");
  EXPECT_EQ(win::ShellBlocksLive(), 0u);  // the chosen item list went back to the allocator
}

// No answer is queued because Execute returns F without showing a dialog, leaving drive C and the
// fast option as set. Assigning the drive "1", which is not a letter, reads back as A.
TEST_F(Dialogs, FormatDiskNeverFormats) {
  EXPECT_EQ(run("FORMATDISK"), "F C fast A");
  EXPECT_TRUE(commdlg::DialogsSeen().empty());
}

// The numbers are the flags of each event added together: 8 (find next) + 1 (down) = 9, 8 + 4
// (match case) = 12, 16 (replace) + 1 = 17 and 32 (replace all) + 1 = 33. In the replace dialog a
// find-next event goes to OnFind, while both kinds of replace go to OnReplace. A block property
// refuses a number but accepts NIL.
TEST_F(Dialogs, FindAndReplaceNotifyTheirBlocks) {
  commdlg::AnswerNextFindDialog({{win::FR_FINDNEXT, "hola", "", win::FR_DOWN},
                                 {win::FR_FINDNEXT, "adios", "", win::FR_MATCHCASE}});
  commdlg::AnswerNextFindDialog({{win::FR_FINDNEXT, "uno", "", win::FR_DOWN},
                                 {win::FR_REPLACE, "uno", "dos", win::FR_DOWN},
                                 {win::FR_REPLACEALL, "tres", "cuatro", win::FR_DOWN}});
  EXPECT_EQ(run("FINDANDREPLACE"),
            "find hola 9; find adios 12; T next uno; replace uno>dos 17; replace tres>cuatro 33; "
            "T | GUI 6001 none");
}

// The block terminates the application on the first event, so the second scripted event must not
// reach it and the count stays at 1. Execute still returns T.
TEST_F(Dialogs, TheFindLoopEndsWithTheApplication) {
  commdlg::AnswerNextFindDialog({{win::FR_FINDNEXT, "a", "", win::FR_DOWN},
                                 {win::FR_FINDNEXT, "b", "", win::FR_DOWN}});
  EXPECT_EQ(run("FINDTERMINATED"), "T 1");
}

}  // namespace
}  // namespace tarn::gui::testing
