// Every common dialog answered from the script: the record checks, the hook's WM_INITDIALOG,
// the owner disabled while it runs, what each writes back, cancel, and the application's end.
#include <cstring>

#include "tests/platform_commdlg/dialog_fixture.h"

namespace tarn::win::testing {
namespace {

using commdlg::DialogKind;

// Queues a scripted answer or a cancel, calls a common dialog function, then checks its result,
// the fields written to the caller's record and, on failure, the extended error code. The answer
// has to be queued before the call, because the modal functions return only once their dialog has
// ended. Hook, owner and scratch come from the fixture, whose recorded hook observations let a
// test see what was true while the dialog was up. The find and replace test differs: its dialog is
// modeless, so the steps play out when the message loop is pumped.
class ScriptedTest : public DialogTest {
 protected:
  // Returns a record that passes the checks, for a test to alter. It keeps the caller's buffer
  // pointer, so the buffer must outlive the record. The flags include the hook bit: clearing
  // lpfnHook alone is enough to get CDERR_NOHOOK below.
  OPENFILENAME FileRecord(char* buffer, DWORD size) {
    OPENFILENAME ofn;
    ofn.hwndOwner = owner;
    // Two pairs of label and pattern, counted from 1. The literal's own terminator follows the
    // last \0 and gives the double zero that ends the list.
    ofn.lpstrFilter = "Texto\0*.txt\0Todos\0*.*\0";
    ofn.lpstrFile = buffer;
    ofn.nMaxFile = size;
    ofn.Flags = 0x9002C;
    ofn.lpfnHook = Hook;
    return ofn;
  }
};

// The buffer goes in holding only a folder and comes back holding a full path. With either
// separator, "nota" becomes dir + "/nota.txt": the extension comes from lpstrDefExt, and the
// separator comes back as a slash.
TEST_F(ScriptedTest, SaveAppendsTheDefaultExtensionInTheFolderNamedWithATrailingSeparator) {
  // Both separators end a folder name; the scripted name is typed relative to that folder.
  for (const char* sep : {"/", "\\"}) {
    SCOPED_TRACE(sep);
    std::string dir = MakeFolder("datos");
    char file[260];
    snprintf(file, sizeof file, "%s%s", dir.c_str(), sep);
    OPENFILENAME ofn = FileRecord(file, sizeof file);
    ofn.lpstrDefExt = "txt";
    HookTitle() = "Guardar la nota";
    commdlg::AnswerNextFileDialog("nota");
    ASSERT_TRUE(GetSaveFileName(&ofn));
    EXPECT_EQ(std::string(file), dir + "/nota.txt");
    // Both offsets are indexes into the returned path: one lands just after the last separator,
    // the other just after the dot.
    EXPECT_EQ(std::string(file + ofn.nFileOffset), "nota.txt");
    EXPECT_EQ(std::string(file + ofn.nFileExtension), "txt");
    // FileRecord leaves the filter index unset, and the dialog reports the first pair, which is
    // number 1.
    EXPECT_EQ(ofn.nFilterIndex, 1u);
    // WM_INITDIALOG must carry the address of the caller's own record, not of a copy, since hooks
    // reach their data through it.
    EXPECT_EQ(HookInitParam(), reinterpret_cast<LPARAM>(&ofn));
    EXPECT_FALSE(OwnerEnabledInHook());
    EXPECT_TRUE(IsWindowEnabled(owner));
    // Stops the test here when nothing was recorded, because back() on an empty container is
    // undefined.
    ASSERT_FALSE(commdlg::DialogsSeen().empty());
    const commdlg::DialogSeen& seen = commdlg::DialogsSeen().back();
    EXPECT_EQ(seen.kind, DialogKind::File);
    EXPECT_EQ(seen.title, "Guardar la nota");
    EXPECT_FALSE(seen.ownerEnabled);
  }
}

TEST_F(ScriptedTest, OpenTakesTheChosenFilterAndAnAbsolutePath) {
  std::string path = MakeFile("a/informe.prg");
  char file[260] = "";
  OPENFILENAME ofn = FileRecord(file, sizeof file);
  ofn.lpstrInitialDir = scratch.c_str();
  commdlg::AnswerNextFileDialog(path, 2);
  ASSERT_TRUE(GetOpenFileName(&ofn));
  EXPECT_EQ(std::string(file), path);
  EXPECT_EQ(ofn.nFilterIndex, 2u);
}

TEST_F(ScriptedTest, ANameThatDoesNotFitFailsWithTheSizeItNeeds) {
  std::string dir = MakeFolder("d");
  char file[260];
  snprintf(file, sizeof file, "%s/", dir.c_str());
  OPENFILENAME ofn = FileRecord(file, sizeof file);
  // The array really has 260 bytes; only the record claims fewer. A folder of 20 characters gives
  // a limit of 23, while the full path needs 20 + 10 + 1 = 31.
  ofn.nMaxFile = DWORD(dir.size() + 3);  // room for the folder, not for the name
  commdlg::AnswerNextFileDialog("largo.txt");
  EXPECT_FALSE(GetOpenFileName(&ofn));
  EXPECT_EQ(CommDlgExtendedError(), DWORD(FNERR_BUFFERTOOSMALL));
  size_t needed = dir.size() + strlen("/largo.txt") + 1;
  // The needed size is stored in the first two bytes, low byte first: 300 would be 0x2C, 0x01. The
  // uint8_t casts keep a byte of 0x80 or more from being sign-extended.
  EXPECT_EQ(size_t(uint8_t(file[0])) | size_t(uint8_t(file[1])) << 8, needed);
}

TEST_F(ScriptedTest, CancelLeavesEveryRecordAsItWas) {
  char file[260] = "previo.txt";
  OPENFILENAME ofn = FileRecord(file, sizeof file);
  ofn.nFilterIndex = 2;
  commdlg::CancelNextDialog();
  EXPECT_FALSE(GetOpenFileName(&ofn));
  // Zero is what tells a cancel from a failure, as the function returns FALSE for both.
  EXPECT_EQ(CommDlgExtendedError(), 0u);
  EXPECT_STREQ(file, "previo.txt");
  EXPECT_EQ(ofn.nFilterIndex, 2u);

  LOGFONT lf{};
  lf.lfHeight = -13;
  strcpy(lf.lfFaceName, "Arial");
  CHOOSEFONT cf;
  cf.hwndOwner = owner;
  cf.lpLogFont = &lf;
  cf.Flags = 0x10149;
  cf.lpfnHook = Hook;
  cf.rgbColors = RGB(1, 2, 3);
  // A cancel serves one dialog, so the font dialog needs its own.
  commdlg::CancelNextDialog();
  EXPECT_FALSE(ChooseFont(&cf));
  EXPECT_EQ(lf.lfHeight, -13);
  EXPECT_EQ(cf.rgbColors, RGB(1, 2, 3));
  EXPECT_TRUE(IsWindowEnabled(owner));
}

TEST_F(ScriptedTest, AnAnswerForAnotherDialogFailsTheDialog) {
  commdlg::AnswerNextColorDialog(RGB(9, 9, 9));
  char file[260] = "";
  OPENFILENAME ofn = FileRecord(file, sizeof file);
  EXPECT_FALSE(GetOpenFileName(&ofn));
  EXPECT_EQ(CommDlgExtendedError(), DWORD(CDERR_DIALOGFAILURE));
  // The mismatched answer is used up by the failure, so it cannot reach a later dialog.
  EXPECT_EQ(commdlg::PendingDialogAnswers(), 0u);
}

// Each case spoils one field of a fresh record, so an error can come only from that field. The
// lambdas capture nothing, which lets them convert to plain function pointers.
TEST_F(ScriptedTest, BadRecordsAreRefusedBeforeAnyWindowOpens) {
  char file[260] = "";
  struct Case {
    const char* name;
    void (*spoil)(OPENFILENAME&);
    DWORD error;
  } cases[] = {
      {"size", [](OPENFILENAME& o) { o.lStructSize = 12; }, CDERR_STRUCTSIZE},
      {"hook flag without hook", [](OPENFILENAME& o) { o.lpfnHook = nullptr; }, CDERR_NOHOOK},
      {"template", [](OPENFILENAME& o) { o.Flags |= OFN_ENABLETEMPLATE; }, CDERR_NOTEMPLATE},
      {"no buffer", [](OPENFILENAME& o) { o.lpstrFile = nullptr; }, FNERR_INVALIDFILENAME},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OPENFILENAME ofn = FileRecord(file, sizeof file);
    c.spoil(ofn);
    EXPECT_FALSE(GetOpenFileName(&ofn));
    EXPECT_EQ(CommDlgExtendedError(), c.error);
  }
  // A null record has no size to inspect, so it has an error code of its own.
  EXPECT_FALSE(GetOpenFileName(nullptr));
  EXPECT_EQ(CommDlgExtendedError(), DWORD(CDERR_INITIALIZATION));
  // The hook heard nothing in the whole test, so the refusals came before WM_INITDIALOG.
  EXPECT_TRUE(HookMessages().empty());
}

TEST_F(ScriptedTest, WithNoAnswerAndNobodyToAnswerTheApplicationsEndCancels) {
  // Headless, a loop that nothing can wake gets WM_QUIT: the dialog ends as cancelled and
  // leaves the WM_QUIT for the application's own loop.
  char file[260] = "";
  OPENFILENAME ofn = FileRecord(file, sizeof file);
  EXPECT_FALSE(GetOpenFileName(&ofn));
  // Unlike the refused records above, this dialog did open and reach its hook before it ended.
  EXPECT_TRUE(HookSaw(WM_INITDIALOG));
  EXPECT_TRUE(QuitPending());
  EXPECT_TRUE(IsWindowEnabled(owner));
}

TEST_F(ScriptedTest, FontAnswerComesBackAsLogFontSizeColourAndType) {
  LOGFONT lf{};
  lf.lfHeight = -11;
  strcpy(lf.lfFaceName, "Arial");
  CHOOSEFONT cf;
  cf.hwndOwner = owner;
  cf.lpLogFont = &lf;
  cf.Flags = 0x10149;
  cf.lpfnHook = Hook;
  LOGFONT want{};
  want.lfHeight = -16;  // 12 points at 96 dpi
  want.lfWeight = 700;
  want.lfItalic = 1;
  want.lfUnderline = 1;
  strcpy(want.lfFaceName, "DejaVu Sans");
  commdlg::AnswerNextFontDialog(want, RGB(200, 0, 0));
  ASSERT_TRUE(ChooseFont(&cf));
  EXPECT_EQ(lf.lfHeight, -16);
  EXPECT_EQ(lf.lfWeight, 700);
  EXPECT_EQ(lf.lfItalic, 1);
  EXPECT_EQ(lf.lfUnderline, 1);
  EXPECT_STREQ(lf.lfFaceName, "DejaVu Sans");
  // The size is in tenths of a point: 16 pixels * 72 / 96 = 12 points, so 120.
  EXPECT_EQ(cf.iPointSize, 120);
  EXPECT_EQ(cf.rgbColors, RGB(200, 0, 0));
  EXPECT_TRUE(cf.nFontType & BOLD_FONTTYPE);
  EXPECT_TRUE(cf.nFontType & ITALIC_FONTTYPE);
  EXPECT_EQ(HookInitParam(), reinterpret_cast<LPARAM>(&cf));
}

TEST_F(ScriptedTest, ColourAnswerComesBackAndTheCustomColoursStay) {
  COLORREF custom[16];
  for (int i = 0; i < 16; i++) custom[i] = RGB(i, i, i);
  CHOOSECOLOR cc;
  cc.hwndOwner = owner;
  cc.rgbResult = RGB(1, 1, 1);
  cc.lpCustColors = custom;
  cc.Flags = 0x13;
  cc.lpfnHook = Hook;
  commdlg::AnswerNextColorDialog(RGB(10, 20, 30));
  ASSERT_TRUE(ChooseColor(&cc));
  EXPECT_EQ(cc.rgbResult, RGB(10, 20, 30));
  // One entry stands for the array; with i = 5 it was filled with RGB(5, 5, 5).
  EXPECT_EQ(custom[5], RGB(5, 5, 5));
  EXPECT_TRUE(HookSaw(WM_INITDIALOG));
}

// Reaches the callback as a raw pointer in BROWSEINFO's lParam, so it must outlive the
// SHBrowseForFolder call.
struct BrowseLog {
  std::vector<UINT> events;
  std::string selectAtStart;
};

int BrowseCallback(HWND dialog, UINT event, LPARAM, LPARAM data) {
  auto* log = reinterpret_cast<BrowseLog*>(data);
  // Recorded before the selection is sent, so a BFFM_SELCHANGED raised by that send still lands
  // after BFFM_INITIALIZED. An empty selectAtStart sends nothing.
  log->events.push_back(event);
  if (event == BFFM_INITIALIZED && !log->selectAtStart.empty())
    SendMessage(dialog, BFFM_SETSELECTION, TRUE,
                reinterpret_cast<LPARAM>(log->selectAtStart.c_str()));
  return 0;
}

TEST_F(ScriptedTest, FolderAnswerIsAnItemListFreedWithTheShellAllocator) {
  std::string dir = MakeFolder("uno/dos");
  BrowseLog log;
  log.selectAtStart = scratch;
  char name[MAX_PATH] = "";
  BROWSEINFO bi;
  bi.hwndOwner = owner;
  bi.pszDisplayName = name;
  bi.lpszTitle = "Elija una carpeta";
  bi.ulFlags = 0x45;
  bi.lpfn = BrowseCallback;
  bi.lParam = reinterpret_cast<LPARAM>(&log);
  // Baseline for the leak check: the count must return to it after the list and the allocator are
  // let go.
  size_t before = ShellBlocksLive();
  commdlg::AnswerNextFolderDialog(dir);
  LPITEMIDLIST list = SHBrowseForFolder(&bi);
  ASSERT_NE(list, nullptr);
  char path[MAX_PATH];
  ASSERT_TRUE(SHGetPathFromIDList(list, path));
  EXPECT_EQ(std::string(path), dir);
  // The display name is the last folder only, "dos" out of "uno/dos".
  EXPECT_STREQ(name, "dos");
  ASSERT_GE(log.events.size(), 2u);
  EXPECT_EQ(log.events[0], UINT(BFFM_INITIALIZED));
  EXPECT_EQ(log.events[1], UINT(BFFM_SELCHANGED));  // the selection made at start
  IMalloc* malloc = nullptr;
  ASSERT_EQ(SHGetMalloc(&malloc), S_OK);
  // The caller owns the returned list and must free it through the shell's allocator, before
  // releasing that interface.
  malloc->Free(list);
  malloc->Release();
  EXPECT_EQ(ShellBlocksLive(), before);
  // path still holds the folder from the successful call, so the empty string below shows that the
  // failed call clears it.
  EXPECT_FALSE(SHGetPathFromIDList(nullptr, path));
  EXPECT_STREQ(path, "");

  commdlg::CancelNextDialog();
  EXPECT_EQ(SHBrowseForFolder(&bi), nullptr);
}

TEST_F(ScriptedTest, FindAndReplaceTellTheOwnerOfEachStepAndOfTheirEnd) {
  char what[261] = "";
  char with[261] = "";
  FINDREPLACE fr;
  fr.hwndOwner = owner;
  fr.Flags = 0x10101;
  fr.lpstrFindWhat = what;
  fr.wFindWhatLen = sizeof what;
  fr.lpstrReplaceWith = with;
  fr.wReplaceWithLen = sizeof with;
  fr.lpfnHook = Hook;
  commdlg::AnswerNextFindDialog({{FR_FINDNEXT, "casa", "", FR_DOWN | FR_MATCHCASE},
                                 {FR_REPLACEALL, "casa", "hogar", FR_DOWN}});
  // Returns at once with the dialog still open. The record and both buffers must stay alive until
  // the pump has played the two steps and closed it.
  HWND dialog = ReplaceText(&fr);
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(IsWindowEnabled(owner));  // modeless
  headless::Pump();
  EXPECT_FALSE(IsWindow(dialog));
  // Two scripted steps plus the closing FR_DIALOGTERM notice.
  ASSERT_EQ(Notices().size(), 3u);
  // The mask keeps the low seven bits, where the step and search options lie, and drops higher
  // bits that the caller set in fr.Flags.
  EXPECT_EQ(Notices()[0].flags & 0x7F, DWORD(FR_FINDNEXT | FR_DOWN | FR_MATCHCASE));
  EXPECT_EQ(Notices()[0].findWhat, "casa");
  EXPECT_EQ(Notices()[1].flags & 0x7F, DWORD(FR_REPLACEALL | FR_DOWN));
  EXPECT_EQ(Notices()[1].replaceWith, "hogar");
  EXPECT_TRUE(Notices()[2].flags & FR_DIALOGTERM);
  EXPECT_TRUE(fr.Flags & FR_HIDEWHOLEWORD);  // the caller's own flags stay

  fr.wFindWhatLen = 0;
  EXPECT_EQ(FindText(&fr), nullptr);
  EXPECT_EQ(CommDlgExtendedError(), DWORD(FRERR_BUFFERLENGTHZERO));
}

}  // namespace
}  // namespace tarn::win::testing
