// The gallery's dialogs page: each button runs one common dialog and prints its answer, so that
// a script can drive the dialogs through a real display.
#include "platform/gallery/dialogs_page.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/win.h"
#include "text/cp1252.h"

using namespace tarn::win;

namespace {

// Shows a column of buttons and runs the dialog that belongs to the one clicked, or to a name
// given at start-up. Both routes meet in Run. The font, colour, file and folder dialogs are modal
// and print their answer when they return; find and replace are modeless and report later through
// a registered message to PageProc. The shared page record keeps choices between runs and the data
// the modeless dialog uses while it is open.
struct Page {
  HWND main = nullptr;
  std::string files;
  std::string runAtOnce;
  COLORREF custom[16] = {};
  COLORREF colour = RGB(0, 128, 255);
  LOGFONT font{};
  char find[261] = "";
  char replace[261] = "";
  // The find dialog goes on using this structure and the two text buffers after RunFind returns,
  // so they cannot be locals there.
  FINDREPLACE fr;
  HWND findDialog = nullptr;
};

Page page;

struct Entry {
  const char* name;
  const char* caption;
};
// The index sets both button id and place: folder, at index 4, gets id 104 and y 140. The names
// must match those tested in Run.
constexpr Entry kEntries[] = {
    {"font", "&Fuente..."},      {"color", "&Color..."},   {"open", "&Abrir..."},
    {"save", "&Guardar..."},     {"folder", "Ca&rpeta..."}, {"find", "&Buscar..."},
    {"replace", "R&eemplazar..."},
};
constexpr int kFirstId = 100;

void Say(const std::string& ansi) {
  std::string utf8 = tarn::Utf8From1252(ansi.data(), ansi.size());
  printf("%s\n", utf8.c_str());
  fflush(stdout);
}

void RunFont() {
  CHOOSEFONT cf;
  cf.hwndOwner = page.main;
  cf.lpLogFont = &page.font;
  cf.Flags = CF_SCREENFONTS | CF_INITTOLOGFONTSTRUCT | CF_EFFECTS | CF_FORCEFONTEXIST;
  if (!ChooseFont(&cf)) return Say("fuente cancelada");
  // iPointSize is in tenths of a point and the division drops the fraction: 120 prints 12, 105
  // prints 10.
  Say("fuente " + std::string(page.font.lfFaceName) + " " + std::to_string(cf.iPointSize / 10));
}

void RunColour() {
  CHOOSECOLOR cc;
  cc.hwndOwner = page.main;
  cc.rgbResult = page.colour;
  cc.lpCustColors = page.custom;
  cc.Flags = CC_RGBINIT | CC_FULLOPEN;
  if (!ChooseColor(&cc)) return Say("color cancelado");
  page.colour = cc.rgbResult;
  char buf[40];
  // A COLORREF holds red in its lowest byte, so the digits read blue, green, red: the starting
  // RGB(0, 128, 255) prints as FF8000.
  snprintf(buf, sizeof buf, "color %06X", unsigned(cc.rgbResult));
  Say(buf);
}

void RunFile(bool save) {
  char file[MAX_PATH] = "";
  OPENFILENAME ofn;
  ofn.hwndOwner = page.main;
  // The list of name and pattern pairs ends with an empty string, made by the last \0 and the
  // literal's own terminator.
  ofn.lpstrFilter = "Texto\0*.txt\0Todos los archivos\0*.*\0";
  ofn.lpstrFile = file;
  ofn.nMaxFile = sizeof file;
  ofn.lpstrInitialDir = page.files.empty() ? nullptr : page.files.c_str();
  ofn.lpstrDefExt = "txt";
  ofn.Flags = OFN_EXPLORER | OFN_NOTESTFILECREATE | OFN_NOCHANGEDIR | OFN_HIDEREADONLY;
  const char* verb = save ? "guardar" : "abrir";
  BOOL ok = save ? GetSaveFileName(&ofn) : GetOpenFileName(&ofn);
  Say(ok ? std::string(verb) + " " + file : std::string(verb) + " cancelado");
}

int FolderStart(HWND dialog, UINT event, LPARAM, LPARAM) {
  // The folder can be selected only once the dialog exists, hence the callback. TRUE says that the
  // last argument is a path, not an item list.
  if (event == BFFM_INITIALIZED && !page.files.empty())
    SendMessage(dialog, BFFM_SETSELECTION, TRUE, reinterpret_cast<LPARAM>(page.files.c_str()));
  return 0;
}

void RunFolder() {
  char name[MAX_PATH] = "";
  BROWSEINFO bi;
  bi.hwndOwner = page.main;
  bi.pszDisplayName = name;
  bi.lpszTitle = "Elija una carpeta";
  bi.ulFlags = BIF_RETURNONLYFSDIRS | BIF_STATUSTEXT | BIF_NEWDIALOGSTYLE;
  bi.lpfn = FolderStart;
  LPITEMIDLIST list = SHBrowseForFolder(&bi);
  if (!list) return Say("carpeta cancelada");
  char path[MAX_PATH];
  SHGetPathFromIDList(list, path);
  // The caller owns the returned list and must free it, but only after the path has been read from
  // it.
  CoTaskMemFree(list);
  Say(std::string("carpeta ") + path);
}

void RunFind(bool replace) {
  if (page.findDialog && IsWindow(page.findDialog)) return;
  // Starts from a fresh structure so that flags left by the previous dialog do not carry over; the
  // search texts stay in their buffers.
  page.fr = FINDREPLACE();
  page.fr.hwndOwner = page.main;
  page.fr.Flags = FR_DOWN;
  page.fr.lpstrFindWhat = page.find;
  page.fr.wFindWhatLen = sizeof page.find;
  page.fr.lpstrReplaceWith = page.replace;
  page.fr.wReplaceWithLen = sizeof page.replace;
  page.findDialog = replace ? ReplaceText(&page.fr) : FindText(&page.fr);
}

void Run(const std::string& name) {
  if (name == "font") RunFont();
  if (name == "color") RunColour();
  if (name == "open") RunFile(false);
  if (name == "save") RunFile(true);
  if (name == "folder") RunFolder();
  if (name == "find") RunFind(false);
  if (name == "replace") RunFind(true);
}

LRESULT PageProc(HWND hwnd, UINT msg, WPARAM w, LPARAM l) {
  // The number of a registered message is known only at run time, so it cannot be a case label
  // below.
  if (msg == RegisterWindowMessage(FINDMSGSTRING)) {
    auto* fr = reinterpret_cast<FINDREPLACE*>(l);
    if (fr->Flags & FR_DIALOGTERM) {
      page.findDialog = nullptr;
      Say("buscar terminado");
      if (!page.runAtOnce.empty()) PostQuitMessage(0);
      return 0;
    }
    const char* what = (fr->Flags & FR_REPLACEALL) ? "reemplazar todo"
                       : (fr->Flags & FR_REPLACE)  ? "reemplazar"
                                                   : "buscar";
    Say(std::string(what) + " " + fr->lpstrFindWhat);
    return 0;
  }
  switch (msg) {
    case WM_COMMAND: {
      // Id 102 becomes index 2, open; an id below 100 turns negative and is rejected by the range
      // test.
      int id = LOWORD(w) - kFirstId;
      if (HIWORD(w) == BN_CLICKED && id >= 0 && id < int(std::size(kEntries)))
        Run(kEntries[id].name);
      return 0;
    }
    case WM_APP:
      Run(page.runAtOnce);
      // A modal dialog is finished when Run returns. Find and replace are still open then, so
      // their quit waits for FR_DIALOGTERM.
      if (page.runAtOnce != "find" && page.runAtOnce != "replace") PostQuitMessage(0);
      return 0;
    case WM_DESTROY: PostQuitMessage(0); return 0;
  }
  return DefWindowProc(hwnd, msg, w, l);
}

}  // namespace

HWND DialogsPageWindow() { return page.main; }

bool BuildDialogsPage(const std::string& runAtOnce, const std::string& files) {
  page.runAtOnce = runAtOnce;
  page.files = files;
  page.font.lfHeight = -13;
  strcpy(page.font.lfFaceName, "DejaVu Sans");
  WNDCLASS wc;
  wc.lpfnWndProc = PageProc;
  wc.lpszClassName = "TarnDialogsPage";
  wc.hbrBackground = HandleFrom<HBRUSH>(COLOR_BTNFACE + 1);
  if (!RegisterClass(&wc)) return false;
  page.main = CreateWindowEx(0, "TarnDialogsPage", "Tarn - di\xE1logos", WS_OVERLAPPEDWINDOW,
                             80, 80, 340, 300, nullptr, nullptr, nullptr, nullptr);
  if (!page.main) return false;
  HFONT font = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
  int y = 12;
  for (int i = 0; i < int(std::size(kEntries)); i++, y += 32) {
    HWND b = CreateWindowEx(0, "Button", kEntries[i].caption, WS_CHILD | WS_VISIBLE | WS_TABSTOP,
                            12, y, 140, 26, page.main, HandleFrom<HMENU>(uintptr_t(kFirstId + i)),
                            nullptr, nullptr);
    if (!b) return false;
    SendMessage(b, WM_SETFONT, WPARAM(HandleValue(font)), FALSE);
  }
  ShowWindow(page.main, SW_SHOWNORMAL);
  UpdateWindow(page.main);
  // Posted rather than sent, so that this function returns first and the dialog opens when
  // messages are dispatched.
  if (!runAtOnce.empty()) PostMessage(page.main, WM_APP, 0, 0);
  return true;
}
