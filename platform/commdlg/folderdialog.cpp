// SHBrowseForFolder: a tree of the file system's folders (filled as it is opened) under a
// title and a status line.
#include <cstring>
#include <string>
#include <vector>

#include "platform/commdlg/commondialog.h"
#include "platform/commdlg/dialog_ids.h"
#include "platform/commdlg/folder.h"
#include "platform/commdlg/paths.h"
#include "platform/controls/controls.h"
#include "platform/win/message.h"
#include "platform/win/window.h"

namespace tarn::win {

namespace {

// Shows a modal folder tree that is read from disk one level at a time. build inserts only the
// root; fill adds a folder's children when its item is opened or when reveal walks down a path.
// Each item's lParam is an index into paths_, which pathOf uses to get from an item to its folder.
// Clicks, BFFM_SETSELECTION and prepared answers all end in selected_, which accept copies to
// chosen_ for SHBrowseForFolder to return as an item list.
class FolderDialog : public CommonDialog {
 public:
  explicit FolderDialog(BROWSEINFO* bi)
      : CommonDialog(commdlg::DialogKind::Folder, nullptr, LPARAM(bi)), bi_(bi) {}

  const std::string& chosen() const { return chosen_; }

 protected:
  void build() override {
    add("Static", bi_->lpszTitle ? bi_->lpszTitle : "", 0, 10, 8, 300, 32, stc1);
    if (bi_->ulFlags & BIF_STATUSTEXT) add("Static", "", 0, 10, 42, 300, 16, stc2);
    tree_ = add("SysTreeView32", "",
                WS_TABSTOP | WS_BORDER | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT |
                    TVS_SHOWSELALWAYS,
                10, 62, 300, 228, IDC_FOLDERTREE, WS_EX_CLIENTEDGE);
    root_ = insert(TVI_ROOT, "/", "/");
    add("Button", "Aceptar", WS_TABSTOP | BS_DEFPUSHBUTTON, 150, 300, 75, 24, IDOK);
    add("Button", "Cancelar", WS_TABSTOP, 235, 300, 75, 24, IDCANCEL);
  }
  // The starting folder is selected without telling the callback.
  void load() override { select(paths::CurrentDirectory(), false); }

  bool message(UINT msg, WPARAM wParam, LPARAM lParam, INT_PTR* result) override {
    if (msg == WM_INITDIALOG) return false;
    switch (msg) {
      case WM_NOTIFY: {
        auto* nm = reinterpret_cast<NMTREEVIEW*>(lParam);
        if (!nm || nm->hdr.hwndFrom != tree_) return false;
        // This notice comes before the item opens, so the children are in place when the tree
        // draws them.
        if (nm->hdr.code == TVN_ITEMEXPANDING) fill(nm->itemNew.hItem);
        if (nm->hdr.code == TVN_SELCHANGED && !selecting_) {
          std::string path = pathOf(nm->itemNew.hItem);
          if (!path.empty()) changed(path);
        }
        return true;
      }
      case BFFM_SETSELECTION: {
        std::string path;
        if (wParam) {
          if (lParam) path = reinterpret_cast<const char*>(lParam);
        } else {
          char buf[MAX_PATH];
          if (SHGetPathFromIDList(reinterpret_cast<LPCITEMIDLIST>(lParam), buf)) path = buf;
        }
        // A relative path counts from the current directory, and select ignores anything that
        // isn't a directory.
        if (!path.empty()) select(paths::Resolve(paths::CurrentDirectory(), path), true);
        return true;
      }
      case BFFM_SETSTATUSTEXT:
        // The status line exists only with BIF_STATUSTEXT; without it the message is taken and
        // nothing changes.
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
    select(paths::Resolve(paths::CurrentDirectory(), a.path), true);
    pressOk();
  }

  bool accept() override {
    // Asks the disk again, as the folder may have gone since it was selected. On false, chosen_
    // stays as it was.
    if (!paths::IsDirectory(selected_)) return false;
    chosen_ = selected_;
    return true;
  }

  void initialised() override {
    if (bi_->lpfn) bi_->lpfn(dialog_, BFFM_INITIALIZED, 0, bi_->lParam);
  }

 private:
  // The path is stored first, so the item's index is size - 1: the root gets 0, the next item 1.
  // paths_ only grows, which keeps earlier indices valid.
  HTREEITEM insert(HTREEITEM parent, const std::string& text, const std::string& path) {
    paths_.push_back(path);
    TVINSERTSTRUCT ins;
    ins.hParent = parent;
    ins.hInsertAfter = TVI_LAST;
    ins.item.mask = TVIF_TEXT | TVIF_PARAM | TVIF_CHILDREN;
    ins.item.pszText = const_cast<char*>(text.c_str());
    ins.item.lParam = LPARAM(paths_.size() - 1);
    ins.item.cChildren = 1;  // told apart when it is opened
    return HandleFrom<HTREEITEM>(
        uintptr_t(SendMessage(tree_, TVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&ins))));
  }

  // Gives an empty string for a null item, a failed query or an index outside paths_.
  std::string pathOf(HTREEITEM item) const {
    TVITEM it;
    it.mask = TVIF_PARAM | TVIF_HANDLE;
    it.hItem = item;
    if (!item || !SendMessage(tree_, TVM_GETITEM, 0, reinterpret_cast<LPARAM>(&it))) return {};
    size_t at = size_t(it.lParam);
    return at < paths_.size() ? paths_[at] : std::string();
  }

  HTREEITEM child(HTREEITEM item, WPARAM which) const {
    return HandleFrom<HTREEITEM>(uintptr_t(
        SendMessage(tree_, TVM_GETNEXTITEM, which, LPARAM(HandleValue(item)))));
  }

  // The folder's subfolders under its item, once; a folder without any loses its button.
  void fill(HTREEITEM item) {
    // A child shows that the folder was listed before, so folders created later don't appear under
    // it. A folder without subfolders has no such mark and is listed again at the next call.
    if (!item || child(item, TVGN_CHILD)) return;
    std::string path = pathOf(item);
    bool any = false;
    for (const paths::Entry& e : paths::List(path, true)) {
      insert(item, e.name, paths::Resolve(path, e.name));
      any = true;
    }
    if (!any) {
      TVITEM it;
      it.mask = TVIF_CHILDREN | TVIF_HANDLE;
      it.hItem = item;
      it.cChildren = 0;
      SendMessage(tree_, TVM_SETITEM, 0, reinterpret_cast<LPARAM>(&it));
    }
  }

  // Opens the tree down to path and selects its item.
  HTREEITEM reveal(const std::string& path) {
    // For "/usr/lib", i = 1 and j = 4 give "usr", then i = 5 and j = 8 give "lib", and i = 9 ends
    // the loop. Each level is filled before the search, since its children may not exist yet. If a
    // name isn't found, the deepest item reached is returned.
    HTREEITEM item = root_;
    std::string at = "/";
    size_t i = 1;
    while (i < path.size()) {
      size_t j = path.find('/', i);
      if (j == std::string::npos) j = path.size();
      std::string name = path.substr(i, j - i);
      at = paths::Resolve(at, name);
      fill(item);
      HTREEITEM found = nullptr;
      for (HTREEITEM c = child(item, TVGN_CHILD); c; c = child(c, TVGN_NEXT))
        if (pathOf(c) == at) found = c;
      if (!found) break;
      // Opens only the parents; the item finally returned isn't expanded.
      SendMessage(tree_, TVM_EXPAND, TVE_EXPAND, LPARAM(HandleValue(item)));
      item = found;
      i = j + 1;
    }
    return item;
  }

  void select(const std::string& path, bool tell) {
    if (!paths::IsDirectory(path)) return;
    // Moving the caret makes the tree send TVN_SELCHANGED. Without this flag the callback would
    // hear of it twice, or once when tell is false.
    selecting_ = true;
    HTREEITEM item = reveal(path);
    SendMessage(tree_, TVM_SELECTITEM, TVGN_CARET, LPARAM(HandleValue(item)));
    SendMessage(tree_, TVM_ENSUREVISIBLE, 0, LPARAM(HandleValue(item)));
    selecting_ = false;
    // Takes the path from the item and not from the argument, because reveal may have stopped at a
    // parent.
    if (tell) changed(pathOf(item));
    else selected_ = pathOf(item);
  }

  // selected_ is set before the callback runs, so a callback that sends BFFM_SETSELECTION has the
  // last word. The list is freed as soon as the callback returns; the callback must not keep the
  // pointer.
  void changed(const std::string& path) {
    selected_ = path;
    if (bi_->lpfn) {
      LPITEMIDLIST list = ILCreateFromPath(selected_.c_str());
      bi_->lpfn(dialog_, BFFM_SELCHANGED, reinterpret_cast<LPARAM>(list), bi_->lParam);
      ILFree(list);
    }
  }

  BROWSEINFO* bi_;
  HWND tree_ = nullptr;
  HTREEITEM root_ = nullptr;
  bool selecting_ = false;
  std::vector<std::string> paths_;  // each item's folder, by its lParam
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
    // The root has no last part to its path, so "/" itself is its name.
    std::string name = path == "/" ? path : paths::NamePart(path);
    size_t n = std::min<size_t>(name.size(), MAX_PATH - 1);
    memcpy(bi->pszDisplayName, name.data(), n);
    bi->pszDisplayName[n] = '\0';
  }
  return ILCreateFromPath(path.c_str());
}

}  // namespace tarn::win
