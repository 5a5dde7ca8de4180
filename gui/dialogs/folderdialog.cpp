/*
 * Browses for a folder with the shell's tree and keeps the result with a closing separator. The
 * shell calls Callback once its window exists, and that gives the window its caption, icon and
 * place, then selects the current folder. The format dialog beside it only stores its two
 * properties, and its Execute answers false.
 */
#include "gui/dialogs/folderdialog.h"

#include <cstring>

#include "image/module.h"
#include "platform/commdlg/commdlg.h"
#include "platform/commdlg/folder.h"
#include "platform/win.h"

namespace tarn::gui {

using namespace win;

namespace {

// File-system folders only, status text, new dialog style.
constexpr UINT kFolderFlags = 0x45;

bool isSeparator(char c) { return c == '/' || c == '\\'; }

}  // namespace

std::string FolderToSelect(const std::string& folder) {
  // A root keeps its separator because it means something else without it: "C:\" is the root of
  // the drive, "C:" its current folder. By contrast "/home/user/" becomes "/home/user".
  bool root = folder == "/" || folder == "\\" ||
              (folder.size() == 3 && folder[1] == ':' && isSeparator(folder[2]));
  if (root || folder.empty() || !isSeparator(folder.back())) return folder;
  return folder.substr(0, folder.size() - 1);
}

int TFolderDialog::Callback(HWND dialog, UINT event, LPARAM, LPARAM data) {
  if (event != BFFM_INITIALIZED) return 0;
  // The data is the pointer Execute put in lParam, so this route does not depend on the dialog
  // being started, as Hook does.
  auto* self = reinterpret_cast<TFolderDialog*>(data);
  self->initialise(dialog);
  std::string start = FolderToSelect(self->folder);
  if (!start.empty())
    SendMessage(dialog, BFFM_SETSELECTION, TRUE, reinterpret_cast<LPARAM>(start.c_str()));
  return 0;
}

bool TFolderDialog::Execute() {
  BROWSEINFO bi{};
  displayName_[0] = 0;
  bi.pszDisplayName = displayName_;
  bi.lpszTitle = message.c_str();
  bi.ulFlags = kFolderFlags;
  bi.lpfn = &TFolderDialog::Callback;
  bi.lParam = reinterpret_cast<LPARAM>(this);
  LPITEMIDLIST list = nullptr;
  runDisabled([&](HWND owner) {
    bi.hwndOwner = owner;
    list = SHBrowseForFolder(&bi);
    return list != nullptr;
  });
  if (!list) return false;
  char path[MAX_PATH + 1] = {};
  bool ok = SHGetPathFromIDList(list, path) != FALSE;
  IMalloc* shell = nullptr;
  // The item list belongs to the caller and must go back to the shell's allocator. This happens
  // before ok is tested, so a failed path conversion frees it too.
  if (SHGetMalloc(&shell) == S_OK && shell) {
    shell->Free(list);
    shell->Release();
  }
  if (!ok) return false;
  std::string chosen(path, strnlen(path, MAX_PATH));
  // A root such as "C:\" already ends in a separator and gets no second one.
  if (chosen.empty() || !isSeparator(chosen.back())) chosen += '/';
  setFolder(chosen);
  return true;
}

void TFolderDialog::RegisterMethods(uint16_t cls) {
  TSystemDialog::RegisterMethods(cls);
  TextProperty<&TFolderDialog::folder, &TFolderDialog::setFolder>(cls, "Folder");
  TextProperty<&TFolderDialog::message, &TFolderDialog::message>(cls, "Message");
}

void TFormatDiskDialog::setDrive(const std::string& v) {
  char c = v.empty() ? 0 : v[0];
  // Only the first character counts: "D:" gives 3, which driveLetter reads back as "D". Text that
  // does not start with a capital A to Z gives 0, drive A.
  drive = c >= 'A' && c <= 'Z' ? uint8_t(c - 'A') : 0;
}

void TFormatDiskDialog::RegisterMethods(uint16_t cls) {
  TSystemDialog::RegisterMethods(cls);
  TextProperty<&TFormatDiskDialog::driveLetter, &TFormatDiskDialog::setDrive>(cls, "Drive");
  LogicalProperty<&TFormatDiskDialog::fastFormat, &TFormatDiskDialog::fastFormat>(cls,
                                                                                   "FastFormat");
}

TARN_MODULE(gui_folderdialog) = {
    {},
    TARN_NATIVE("TFOLDERDIALOG", ClassFunction<TFolderDialog>),
    TARN_NATIVE("TFORMATDISKDIALOG", ClassFunction<TFormatDiskDialog>)};

}  // namespace tarn::gui
