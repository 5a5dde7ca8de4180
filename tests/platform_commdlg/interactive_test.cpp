// The dialogs driven as a person would: clicks and typing on the headless display, one step
// each time the dialog's loop waits.
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/commdlg/dialog_ids.h"
#include "tests/platform_commdlg/dialog_fixture.h"

namespace tarn::win::testing {
namespace {

// The dialog calls do not return until the dialog closes, so a test hands over its steps first and
// then opens the dialog. The idle hook runs them from inside the dialog's loop, the helpers find
// controls through the active window, and steps() tells afterwards how far the run got.
class InteractiveTest : public DialogTest {
 protected:
  // Runs the steps, one per idle moment of the dialog's loop; a step that fails its checks
  // stops the run (the loop then gets WM_QUIT).
  void Script(std::vector<std::function<void()>> steps) {
    steps_ = std::move(steps);
    next_ = 0;
    headless::SetIdleHook([this] {
      // HasFatalFailure() reacts to ASSERT failures. A failed EXPECT marks the test as failed but
      // lets the next step run.
      if (next_ >= steps_.size() || ::testing::Test::HasFatalFailure()) return false;
      // The index moves on before the step runs, so if the step itself waits in a loop, the hook
      // goes on to the next step and does not repeat this one.
      steps_[next_++]();
      return true;
    });
  }
  // Looked up anew on each use, because the dialog does not exist yet when the steps are written.
  static HWND Dialog() { return GetActiveWindow(); }
  static HWND Item(int id) { return GetDlgItem(Dialog(), id); }
  static std::vector<std::string> Lines(HWND list) {
    std::vector<std::string> out;
    int n = int(SendMessage(list, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < n; i++) {
      char buf[300];
      SendMessage(list, LB_GETTEXT, WPARAM(i), reinterpret_cast<LPARAM>(buf));
      out.push_back(buf);
    }
    return out;
  }
  static void ClickLine(HWND list, int i, bool twice = false) {
    RECT r;
    SendMessage(list, LB_GETITEMRECT, WPARAM(i), reinterpret_cast<LPARAM>(&r));
    // The item rectangle is in the list's client coordinates while clicks take screen ones, hence
    // the conversion.
    POINT p{10, (r.top + r.bottom) / 2};
    ClientToScreen(list, &p);
    headless::Click(p.x, p.y);
    // A second click at the same point makes a double-click, which opens a folder in the file
    // dialog.
    if (twice) headless::Click(p.x, p.y);
  }
  static void ClickControl(HWND c) {
    RECT r;
    GetWindowRect(c, &r);
    headless::Click((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  }
  size_t steps() const { return next_; }

 private:
  std::vector<std::function<void()>> steps_;
  size_t next_ = 0;
};

TEST_F(InteractiveTest, FileDialogListsFoldersAndFilteredFilesAndTakesATypedPath) {
  MakeFile("a.txt");
  std::string prg = MakeFile("b.prg");
  MakeFile("sub/c.txt");
  char file[260] = "";
  OPENFILENAME ofn;
  ofn.hwndOwner = owner;
  // The filter is a run of name and pattern pairs, each ended by a null. The literal's own
  // terminator adds the second null that closes the list.
  ofn.lpstrFilter = "Texto\0*.txt\0Programas\0*.prg\0";
  ofn.lpstrFile = file;
  ofn.nMaxFile = sizeof file;
  ofn.lpstrInitialDir = scratch.c_str();
  ofn.Flags = 0x9002C;
  ofn.lpfnHook = Hook;
  // The steps capture locals by reference. That works because they run during GetOpenFileName,
  // while this function is still active.
  Script({
      [&] {
        // The first filter pair is in force, so b.prg is left out although it lies in the same
        // folder.
        EXPECT_EQ(Lines(Item(lst1)), std::vector<std::string>{"a.txt"});
        EXPECT_EQ(Lines(Item(lst2)), (std::vector<std::string>{"..", "sub"}));
        EXPECT_EQ(Text(Item(stc1)), scratch);
        ClickLine(Item(lst2), 1, true);  // into "sub"
      },
      [&] {
        EXPECT_EQ(Lines(Item(lst1)), std::vector<std::string>{"c.txt"});
        ClickLine(Item(lst1), 0);
      },
      [&] {
        EXPECT_EQ(Text(Item(edt1)), "c.txt");
        ClickControl(Item(edt1));
      },
      [&] {
        EXPECT_EQ(GetFocus(), Item(edt1));
        // Selecting everything first makes the typed text replace "c.txt" and not join it.
        SendMessage(Item(edt1), EM_SETSEL, 0, -1);
        // The path is relative to the folder now shown, "sub", so it leads back up to b.prg in the
        // scratch folder.
        headless::TypeText("../b.prg");
      },
      [&] {
        EXPECT_EQ(Text(Item(edt1)), "../b.prg");
        headless::KeyPress(VK_RETURN);
      },
  });
  ASSERT_TRUE(GetOpenFileName(&ofn));
  // All five steps must have run. A dialog that closed early would leave the later checks undone
  // without a failure of its own.
  EXPECT_EQ(steps(), 5u);
  EXPECT_EQ(std::string(file), prg);
  EXPECT_EQ(ofn.nFilterIndex, 1u);  // the filter shown, though the name typed is a program
}

TEST_F(InteractiveTest, TypingAFolderOpensItAndEscapeCancels) {
  MakeFile("uno/x.txt");
  char file[260] = "";
  OPENFILENAME ofn;
  ofn.hwndOwner = owner;
  ofn.lpstrFilter = "Todos\0*.*\0";
  ofn.lpstrFile = file;
  ofn.nMaxFile = sizeof file;
  ofn.lpstrInitialDir = scratch.c_str();
  ofn.Flags = 0x9002C;
  ofn.lpfnHook = Hook;
  Script({
      [&] {
        SetFocus(Item(edt1));
        // A typed folder name followed by Enter opens that folder instead of ending the dialog, so
        // the second step still finds it on screen.
        headless::TypeText("uno\\");
        headless::KeyPress(VK_RETURN);
      },
      [&] {
        EXPECT_EQ(Text(Item(stc1)), scratch + "/uno");
        EXPECT_EQ(Text(Item(edt1)), "");
        EXPECT_EQ(Lines(Item(lst1)), std::vector<std::string>{"x.txt"});
        headless::KeyPress(VK_ESCAPE);
      },
  });
  EXPECT_FALSE(GetOpenFileName(&ofn));
  EXPECT_EQ(steps(), 2u);
  // Cancelling leaves the caller's buffer as it was. The extended error of 0 is what tells a
  // cancel from a real failure, since both return FALSE.
  EXPECT_STREQ(file, "");
  EXPECT_EQ(CommDlgExtendedError(), 0u);
  EXPECT_TRUE(IsWindowEnabled(owner));
}

// The inner edit field of a combo box.
HWND FieldOf(HWND combo) {
  COMBOBOXINFO info;
  GetComboBoxInfo(combo, &info);
  return info.hwndItem;
}

void Retype(HWND field, const std::string& text) {
  SetFocus(field);
  SendMessage(field, EM_SETSEL, 0, -1);
  headless::TypeText(text);
}

TEST_F(InteractiveTest, FontDialogListsTheScreenFontsAndRefusesAnUnknownName) {
  LOGFONT lf{};
  // A negative height is the character height in pixels. At 96 dots per inch 16 pixels are 16 * 72
  // / 96 = 12 points, the size the dialog must show.
  lf.lfHeight = -16;
  strcpy(lf.lfFaceName, "DejaVu Sans");
  CHOOSEFONT cf;
  cf.hwndOwner = owner;
  cf.lpLogFont = &lf;
  cf.Flags = 0x10149;
  cf.lpfnHook = Hook;
  // Taken before the dialog opens, so the step below can check that exactly one box was added.
  size_t boxes = headless::MessageBoxLog().size();
  Script({
      [&] {
        HWND faces = Item(cmb1);
        // A start of -1 searches from the first item. The result is an index or a negative error,
        // so 0 or more means the font is listed.
        EXPECT_GE(SendMessage(faces, CB_FINDSTRINGEXACT, WPARAM(-1),
                              reinterpret_cast<LPARAM>("Liberation Serif")), 0);
        EXPECT_EQ(Text(FieldOf(faces)), "DejaVu Sans");
        EXPECT_EQ(Text(FieldOf(Item(cmb3))), "12");
        Retype(FieldOf(faces), "Ninguna Tal");
        headless::KeyPress(VK_RETURN);
      },
      [&] {
        EXPECT_EQ(headless::MessageBoxLog().size(), boxes + 1);  // refused, the dialog stays
        Retype(FieldOf(Item(cmb1)), "Liberation Serif");
      },
      [&] { Retype(FieldOf(Item(cmb3)), "14"); },
      [&] {
        SendMessage(Item(chx2), BM_CLICK, 0, 0);
        SendMessage(Item(cmb4), CB_SETCURSEL, 9, 0);  // Rojo
      },
      [&] {
        EXPECT_EQ(Text(FieldOf(Item(cmb1))), "Liberation Serif");
        EXPECT_EQ(Text(FieldOf(Item(cmb3))), "14");
        headless::KeyPress(VK_RETURN);
      },
  });
  ASSERT_TRUE(ChooseFont(&cf));
  EXPECT_STREQ(lf.lfFaceName, "Liberation Serif");
  // 14 points are 14 * 96 / 72 = 18.67 pixels, rounded to 19 and negative as a character height.
  // iPointSize counts tenths of a point, hence 140.
  EXPECT_EQ(lf.lfHeight, -19);
  EXPECT_EQ(cf.iPointSize, 140);
  EXPECT_EQ(lf.lfUnderline, 1);
  EXPECT_EQ(lf.lfWeight, 400);
  EXPECT_EQ(cf.rgbColors, RGB(255, 0, 0));
}

TEST_F(InteractiveTest, ColourDialogPicksASwatchTakesTypedValuesAndStoresACustomColour) {
  COLORREF custom[16] = {};
  CHOOSECOLOR cc;
  cc.hwndOwner = owner;
  cc.rgbResult = RGB(0, 128, 255);
  cc.lpCustColors = custom;
  cc.Flags = 0x13;
  cc.lpfnHook = Hook;
  Script({
      [&] {
        EXPECT_EQ(Text(Item(COLOR_RED)), "0");
        EXPECT_EQ(Text(Item(COLOR_GREEN)), "128");
        EXPECT_EQ(Text(Item(COLOR_BLUE)), "255");
        // The point is 18,57 in the dialog's client area. It is tied to the swatch layout, so
        // moving the swatches means changing it.
        POINT p{8 + 10, 26 + 22 + 9};  // the second row's first swatch: red
        ClientToScreen(Dialog(), &p);
        headless::Click(p.x, p.y);
      },
      [&] {
        EXPECT_EQ(Text(Item(COLOR_RED)), "255");
        EXPECT_EQ(Text(Item(COLOR_BLUE)), "0");
        SetFocus(Item(COLOR_GREEN));
        SendMessage(Item(COLOR_GREEN), EM_SETSEL, 0, -1);
        headless::TypeText("64");
      },
      [&] { ClickControl(Item(COLOR_ADD)); },
      [&] {
        // The colour is written to the caller's array while the dialog is still open: red 255 from
        // the swatch, green 64 as typed, blue 0.
        EXPECT_EQ(custom[0], RGB(255, 64, 0));
        ClickControl(Item(IDOK));  // Enter would press the focused button again
      },
  });
  ASSERT_TRUE(ChooseColor(&cc));
  EXPECT_EQ(cc.rgbResult, RGB(255, 64, 0));
}

// Reaches the callback through the lParam of BROWSEINFO. It carries the starting folder in and the
// number of selection changes out.
struct FolderStart {
  std::string path;
  int changes = 0;
};

// Waits for BFFM_INITIALIZED before selecting, when the dialog is ready for such messages. That
// selection itself reports BFFM_SELCHANGED, so it counts as the first change.
int StartIn(HWND dialog, UINT event, LPARAM, LPARAM data) {
  auto* start = reinterpret_cast<FolderStart*>(data);
  if (event == BFFM_INITIALIZED) {
    // TRUE says that the last argument is a path string and not an item list.
    SendMessage(dialog, BFFM_SETSELECTION, TRUE, reinterpret_cast<LPARAM>(start->path.c_str()));
    SendMessage(dialog, BFFM_SETSTATUSTEXT, 0, reinterpret_cast<LPARAM>("Listo"));
  }
  if (event == BFFM_SELCHANGED) start->changes++;
  return 0;
}

std::string TreeText(HWND tree, HTREEITEM item) {
  char buf[300] = "";
  TVITEM it;
  it.mask = TVIF_TEXT | TVIF_HANDLE;
  it.hItem = item;
  // The control copies the text into this buffer, so its size has to go along. The buffer starts
  // empty, so a request that writes nothing gives an empty string.
  it.pszText = buf;
  it.cchTextMax = sizeof buf;
  SendMessage(tree, TVM_GETITEM, 0, reinterpret_cast<LPARAM>(&it));
  return buf;
}

// Asking for the caret item needs no starting point, so from may be left null. The child and
// next-sibling requests need an item.
HTREEITEM TreeNext(HWND tree, WPARAM which, HTREEITEM from = nullptr) {
  return HandleFrom<HTREEITEM>(
      uintptr_t(SendMessage(tree, TVM_GETNEXTITEM, which, LPARAM(HandleValue(from)))));
}

TEST_F(InteractiveTest, FolderTreeOpensAtTheCallersFolderAndAClickChoosesAnother) {
  std::string dos = MakeFolder("uno/dos");
  MakeFolder("uno/tres");
  FolderStart start{scratch + "/uno"};
  BROWSEINFO bi;
  bi.hwndOwner = owner;
  bi.lpszTitle = "Elija una carpeta";
  bi.ulFlags = 0x45;
  bi.lpfn = StartIn;
  bi.lParam = reinterpret_cast<LPARAM>(&start);
  Script({
      [&] {
        HWND tree = Item(IDC_FOLDERTREE);
        HTREEITEM at = TreeNext(tree, TVGN_CARET);
        EXPECT_EQ(TreeText(tree, at), "uno");
        EXPECT_EQ(Text(Item(stc2)), "Listo");
        // The folder is opened first so that its children are in the tree and visible before they
        // are looked up and clicked.
        SendMessage(tree, TVM_EXPAND, TVE_EXPAND, LPARAM(HandleValue(at)));
        HTREEITEM first = TreeNext(tree, TVGN_CHILD, at);
        EXPECT_EQ(TreeText(tree, first), "dos");
        EXPECT_EQ(TreeText(tree, TreeNext(tree, TVGN_NEXT, first)), "tres");
        // TVM_GETITEMRECT reads the item handle from the start of the same RECT that it then
        // fills, so the handle is stored there first. TRUE limits the result to the label, and the
        // click lands on the text.
        RECT r;
        *reinterpret_cast<HTREEITEM*>(&r) = first;
        SendMessage(tree, TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&r));
        POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
        ClientToScreen(tree, &p);
        headless::Click(p.x, p.y);
      },
      [&] { ClickControl(Item(IDOK)); },
  });
  LPITEMIDLIST list = SHBrowseForFolder(&bi);
  ASSERT_NE(list, nullptr);
  char path[MAX_PATH];
  ASSERT_TRUE(SHGetPathFromIDList(list, path));
  EXPECT_EQ(std::string(path), dos);
  EXPECT_EQ(start.changes, 2);  // the selection at start, then the click
  // The returned list belongs to the caller and is released once the path has been read.
  CoTaskMemFree(list);
}

}  // namespace
}  // namespace tarn::win::testing
