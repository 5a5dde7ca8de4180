// SHBrowseForFolder: a tree of the file system's folders under a title and a status line.
#include <cstring>
#include <string>

#include "platform/commdlg/commondialog.h"
#include "platform/commdlg/dialog_ids.h"
#include "platform/commdlg/folder.h"
#include "platform/commdlg/paths.h"
#include "platform/controls/controls.h"
#include "platform/win/window.h"

namespace tarn::win {

namespace {

class FolderDialog : public CommonDialog {
 public:
  explicit FolderDialog(BROWSEINFO* bi)
      : CommonDialog(commdlg::DialogKind::Folder, nullptr, LPARAM(bi)), bi_(bi) {}

  const std::string& chosen() const { return chosen_; }

 protected:
  void build() override {
    add("Static", bi_->lpszTitle ? bi_->lpszTitle : "", 0, 10, 8, 300, 32, stc1);
    if (bi_->ulFlags & BIF_STATUSTEXT) add("Static", "", 0, 10, 42, 300, 16, stc2);
    add("Button", "Aceptar", WS_TABSTOP | BS_DEFPUSHBUTTON, 150, 300, 75, 24, IDOK);
    add("Button", "Cancelar", WS_TABSTOP, 235, 300, 75, 24, IDCANCEL);
  }
  void load() override { selected_ = paths::CurrentDirectory(); }

  bool message(UINT msg, WPARAM wParam, LPARAM lParam, INT_PTR* result) override {
    if (msg == WM_INITDIALOG) return false;
    switch (msg) {
      case BFFM_SETSELECTION: {
        std::string path;
        if (wParam) {
          if (lParam) path = reinterpret_cast<const char*>(lParam);
        } else {
          char buf[MAX_PATH];
          if (SHGetPathFromIDList(reinterpret_cast<LPCITEMIDLIST>(lParam), buf)) path = buf;
        }
        if (!path.empty()) select(paths::Resolve(paths::CurrentDirectory(), path));
        return true;
      }
      case BFFM_SETSTATUSTEXT:
        if (HWND s = control(stc2)) SetWindowText(s, reinterpret_cast<const char*>(lParam));
        return true;
      case BFFM_ENABLEOK:
        EnableWindow(control(IDOK), lParam ? TRUE : FALSE);
        return true;
    }
    (void)result;
    return false;
  }

  void answer(const commdlg::Answer& a) override {
    select(paths::Resolve(paths::CurrentDirectory(), a.path));
    pressOk();
  }

  bool accept() override {
    if (!paths::IsDirectory(selected_)) return false;
    chosen_ = selected_;
    return true;
  }

  void initialised() override {
    if (bi_->lpfn) bi_->lpfn(dialog_, BFFM_INITIALIZED, 0, bi_->lParam);
  }

 private:
  void select(const std::string& path) {
    if (!paths::IsDirectory(path)) return;
    selected_ = path;
    if (bi_->lpfn) {
      LPITEMIDLIST list = ILCreateFromPath(path.c_str());
      bi_->lpfn(dialog_, BFFM_SELCHANGED, reinterpret_cast<LPARAM>(list), bi_->lParam);
      ILFree(list);
    }
  }

  BROWSEINFO* bi_;
  std::string selected_;
  std::string chosen_;
};

}  // namespace

LPITEMIDLIST SHBrowseForFolder(BROWSEINFO* bi) {
  if (!bi) return nullptr;
  FolderDialog d(bi);
  if (!d.takeAnswer()) return nullptr;
  if (!d.runModal(bi->hwndOwner, "Buscar carpeta", 320, 332)) return nullptr;
  const std::string& path = d.chosen();
  if (bi->pszDisplayName) {
    std::string name = path == "/" ? path : paths::NamePart(path);
    size_t n = std::min<size_t>(name.size(), MAX_PATH - 1);
    memcpy(bi->pszDisplayName, name.data(), n);
    bi->pszDisplayName[n] = '\0';
  }
  return ILCreateFromPath(path.c_str());
}

}  // namespace tarn::win
