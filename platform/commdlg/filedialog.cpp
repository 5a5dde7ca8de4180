// GetOpenFileName and GetSaveFileName: a folder list and a file list over one folder, a name
// field that also takes a typed path (a folder opens it), and the filter list.
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "platform/commdlg/dialog_ids.h"
#include "platform/commdlg/paths.h"
#include "platform/commdlg/recordcheck.h"
#include "platform/controls/controls.h"
#include "platform/win/message.h"
#include "platform/win/system.h"
#include "platform/win/window.h"

namespace tarn::win {

namespace {

struct Filter {
  std::string description;
  std::string patterns;
};

// description NUL pattern NUL ... NUL NUL; a description without its pattern is dropped.
std::vector<Filter> ParseFilters(const char* text) {
  std::vector<Filter> out;
  if (!text) return out;
  // For "Text" NUL "*.txt" NUL NUL the first step moves 5 characters to the pattern, the second 6
  // to the last NUL, which ends the loop. An empty description therefore ends the list too.
  while (*text) {
    Filter f;
    f.description = text;
    text += f.description.size() + 1;
    if (!*text) break;
    f.patterns = text;
    text += f.patterns.size() + 1;
    out.push_back(std::move(f));
  }
  return out;
}

// The name field is the one source of the chosen path: a click in the file list, typing and a
// scripted answer all fill it, and accept() reads it. dir_ and filterIndex_ decide what the two
// lists show, so showFolder() follows a change the person makes to either. The caller's record is
// written only in store().
class FileDialog : public CommonDialog {
 public:
  FileDialog(OPENFILENAME* ofn, bool save)
      : CommonDialog(commdlg::DialogKind::File, HookOf(ofn, OFN_ENABLEHOOK), LPARAM(ofn)),
        ofn_(ofn),
        save_(save) {}

  bool failed() const { return failed_; }

 protected:
  void build() override {
    add("Static", "Buscar en:", 0, 8, 10, 70, 16, stc4);
    add("Static", "", SS_PATHELLIPSIS, 80, 10, 332, 16, stc1);
    // The name field first, so that it has the focus and heads the tab order.
    add("Static", "&Nombre:", 0, 8, 232, 70, 16, stc3);
    add("Edit", "", WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, 80, 228, 250, 22, edt1,
        WS_EX_CLIENTEDGE);
    add("ListBox", "", WS_TABSTOP | WS_VSCROLL | LBS_NOTIFY, 8, 32, 130, 188, lst2,
        WS_EX_CLIENTEDGE);
    add("ListBox", "", WS_TABSTOP | WS_VSCROLL | LBS_NOTIFY, 146, 32, 266, 188, lst1,
        WS_EX_CLIENTEDGE);
    add("Static", "&Tipo:", 0, 8, 262, 70, 16, stc2);
    // The height of 200 includes the dropped-down list, not just the closed field.
    add("ComboBox", "", WS_TABSTOP | CBS_DROPDOWNLIST | WS_VSCROLL, 80, 258, 250, 200, cmb1);
    add("Button", save_ ? "&Guardar" : "&Abrir", WS_TABSTOP | BS_DEFPUSHBUTTON, 340, 228, 72,
        24, IDOK);
    add("Button", "Cancelar", WS_TABSTOP, 340, 258, 72, 24, IDCANCEL);
  }

  void load() override {
    filters_ = ParseFilters(ofn_->lpstrFilter);
    filterIndex_ = int(ofn_->nFilterIndex);
    // With three pairs, both 0 and 4 become 1. Without filters the value is also 1, but it is then
    // not used as an index.
    if (filterIndex_ < 1 || filterIndex_ > int(filters_.size())) filterIndex_ = 1;
    HWND types = control(cmb1);
    for (const Filter& f : filters_)
      SendMessage(types, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(f.description.c_str()));
    if (!filters_.empty()) SendMessage(types, CB_SETCURSEL, WPARAM(filterIndex_ - 1), 0);

    std::string cwd = paths::CurrentDirectory();
    std::string initial = ofn_->lpstrFile ? std::string(ofn_->lpstrFile) : std::string();
    std::string name;
    // Later sources win: the current directory, then lpstrInitialDir if it exists, then a folder
    // given within lpstrFile.
    dir_ = cwd;
    if (ofn_->lpstrInitialDir && *ofn_->lpstrInitialDir &&
        paths::IsDirectory(paths::Resolve(cwd, ofn_->lpstrInitialDir)))
      dir_ = paths::Resolve(cwd, ofn_->lpstrInitialDir);
    // A trailing separator means a folder and no file, so the name field stays empty.
    if (paths::EndsWithSeparator(initial)) {
      std::string d = paths::Resolve(cwd, initial);
      if (paths::IsDirectory(d)) dir_ = d;
    } else if (!initial.empty()) {
      // An initial "sub/a.txt" opens sub under dir_ if that folder exists, and leaves "a.txt" in
      // the name field. A bare name does not change the folder.
      std::string full = paths::Resolve(dir_, initial);
      std::string parent = paths::Parent(full);
      if (initial.find_first_of("/\\") != std::string::npos && paths::IsDirectory(parent))
        dir_ = parent;
      name = paths::NamePart(initial);
    }
    SetWindowText(control(edt1), name.c_str());
    // Replaces the default title given to runModal. Message boxes read their title from the
    // window, so they follow it.
    if (ofn_->lpstrTitle && *ofn_->lpstrTitle) SetWindowText(dialog_, ofn_->lpstrTitle);
    showFolder();
  }

  void answer(const commdlg::Answer& a) override {
    // An index outside the list keeps the current filter. The lists are not refilled, since
    // accept() looks only at the name field and the folder.
    if (a.filterIndex >= 1 && a.filterIndex <= int(filters_.size())) {
      filterIndex_ = a.filterIndex;
      SendMessage(control(cmb1), CB_SETCURSEL, WPARAM(filterIndex_ - 1), 0);
    }
    SetWindowText(control(edt1), a.path.c_str());
    pressOk();
  }

  bool command(int id, int code, HWND) override {
    if (id == lst2 && code == LBN_DBLCLK) {
      std::string folder = Selected(lst2);
      // Folders open on a double click only; a single click just selects.
      if (!folder.empty()) open(folder == ".." ? paths::Parent(dir_) : paths::Resolve(dir_, folder));
      return true;
    }
    if (id == lst1 && (code == LBN_SELCHANGE || code == LBN_DBLCLK)) {
      std::string file = Selected(lst1);
      if (file.empty()) return true;
      SetWindowText(control(edt1), file.c_str());
      // The name is already in the field, so a double click passes through the same checks as the
      // OK button.
      if (code == LBN_DBLCLK) pressOk();
      return true;
    }
    if (id == cmb1 && code == CBN_SELCHANGE) {
      LRESULT sel = SendMessage(control(cmb1), CB_GETCURSEL, 0, 0);
      // The list counts from 0 and filterIndex_ from 1, as nFilterIndex does.
      if (sel >= 0) filterIndex_ = int(sel) + 1;
      showFolder();
      return true;
    }
    return false;
  }

  // The order matters: a folder is opened instead of returned, then the default extension is
  // added, and only then are existence and overwriting checked, on the final name. Returning false
  // keeps the dialog open.
  bool accept() override {
    std::string typed = WindowText(control(edt1));
    if (typed.empty()) return false;
    std::string full = paths::Resolve(dir_, typed);
    // Typing a folder moves the lists there and clears the field, ready for a file name. A
    // trailing separator on something that is not a folder gets a complaint.
    if (paths::EndsWithSeparator(typed) || paths::IsDirectory(full)) {
      if (!paths::IsDirectory(full)) {
        complain("La carpeta no existe.");
        return false;
      }
      open(full);
      SetWindowText(control(edt1), "");
      return false;
    }
    // Only when saving: "nota" with the default "txt" becomes "nota.txt". A name to open is looked
    // up exactly as typed.
    if (save_ && !paths::ExtensionOffset(full) && ofn_->lpstrDefExt && *ofn_->lpstrDefExt) {
      full += '.';
      full += ofn_->lpstrDefExt;
    }
    // Tested whether or not OFN_PATHMUSTEXIST is set.
    if (!paths::IsDirectory(paths::Parent(full))) {
      complain("La ruta no existe.");
      return false;
    }
    DWORD flags = ofn_->Flags;
    bool exists = paths::Exists(full);
    if ((flags & OFN_FILEMUSTEXIST) && !save_ && !exists) {
      complain("El archivo no existe.");
      return false;
    }
    // The literal is split after \xBF because a hex escape takes in every hex digit that follows,
    // and the "De" of the next word would join it. Any answer but Yes returns to the dialog.
    if ((flags & OFN_OVERWRITEPROMPT) && save_ && exists &&
        MessageBox(dialog_, ("El archivo " + full + " ya existe.\n\xBF" "Desea reemplazarlo?").c_str(),
                   TitleOf().c_str(), MB_YESNO | MB_ICONWARNING) != IDYES)
      return false;
    return store(full);
  }

 private:
  std::string TitleOf() const { return WindowText(dialog_); }

  void complain(const std::string& text) {
    MessageBox(dialog_, text.c_str(), TitleOf().c_str(), MB_OK | MB_ICONWARNING);
  }

  // The chosen path into the caller's buffers; a buffer too small fails the dialog with its
  // needed size in the first two bytes, as callers expect.
  bool store(const std::string& full) {
    size_t needed = full.size() + 1;
    // The count includes the NUL. The 0xFFFF limit keeps the size within two bytes and the offsets
    // below within a WORD.
    if (!ofn_->lpstrFile || needed > ofn_->nMaxFile || needed > 0xFFFF) {
      if (ofn_->lpstrFile && ofn_->nMaxFile >= 2) {
        // Low byte first: a needed size of 300 (0x12C) is stored as 0x2C, 0x01.
        ofn_->lpstrFile[0] = char(needed & 0xFF);
        ofn_->lpstrFile[1] = char((needed >> 8) & 0xFF);
      }
      SetCommDlgError(FNERR_BUFFERTOOSMALL);
      failed_ = true;
      // Returning false after this stops pressOk() before its own EndDialog, so IDCANCEL remains
      // the result.
      EndDialog(dialog_, IDCANCEL);
      return false;
    }
    memcpy(ofn_->lpstrFile, full.c_str(), needed);
    // For "/datos/nota.txt" the length 15 less the 8 of "nota.txt" gives offset 7; the extension,
    // counted after its dot, starts at 12.
    size_t offset = full.size() - paths::NamePart(full).size();
    ofn_->nFileOffset = WORD(offset);
    ofn_->nFileExtension = WORD(paths::ExtensionOffset(full));
    if (ofn_->lpstrFileTitle && ofn_->nMaxFileTitle > 0) {
      std::string name = paths::NamePart(full);
      // A title too long is cut without an error: a buffer of 8 receives "nota.tx" and the NUL.
      size_t n = std::min<size_t>(name.size(), ofn_->nMaxFileTitle - 1);
      memcpy(ofn_->lpstrFileTitle, name.data(), n);
      ofn_->lpstrFileTitle[n] = '\0';
    }
    ofn_->nFilterIndex = filters_.empty() ? 0 : DWORD(filterIndex_);
    // Cleared first, since the record may still carry the flag from an earlier call.
    ofn_->Flags &= ~DWORD(OFN_EXTENSIONDIFFERENT);
    const char* def = ofn_->lpstrDefExt;
    // Upper and lower case count as equal. With no extension the offset is 0, so the whole path is
    // compared and the flag is set.
    if (def && *def && strcasecmp(full.c_str() + ofn_->nFileExtension, def) != 0)
      ofn_->Flags |= OFN_EXTENSIONDIFFERENT;
    return true;
  }

  std::string Selected(int id) const {
    HWND list = control(id);
    LRESULT at = SendMessage(list, LB_GETCURSEL, 0, 0);
    if (at < 0) return {};
    // One extra character for the NUL that LB_GETTEXT writes; the string is then cut back to the
    // text itself.
    std::string s(size_t(SendMessage(list, LB_GETTEXTLEN, WPARAM(at), 0)) + 1, '\0');
    SendMessage(list, LB_GETTEXT, WPARAM(at), reinterpret_cast<LPARAM>(s.data()));
    s.resize(strlen(s.c_str()));
    return s;
  }

  void open(const std::string& dir) {
    // A folder that has gone since it was listed is ignored, and the lists stay as they are.
    if (!paths::IsDirectory(dir)) return;
    dir_ = dir;
    showFolder();
  }

  // The folder's name, its subfolders (".." first, but at the root) and the files the chosen
  // filter lets through.
  void showFolder() {
    SetWindowText(control(stc1), dir_.c_str());
    HWND folders = control(lst2), files = control(lst1);
    SendMessage(folders, LB_RESETCONTENT, 0, 0);
    SendMessage(files, LB_RESETCONTENT, 0, 0);
    if (dir_ != "/") SendMessage(folders, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(".."));
    // The index is within range because load(), answer() and command() keep it between 1 and the
    // number of filters.
    std::string patterns = filters_.empty() ? "*.*" : filters_[size_t(filterIndex_ - 1)].patterns;
    for (const paths::Entry& e : paths::List(dir_, false)) {
      // Subfolders are listed whatever the filter says; the patterns apply to files only.
      if (e.directory) {
        SendMessage(folders, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(e.name.c_str()));
      } else if (paths::MatchesPatterns(e.name, patterns)) {
        SendMessage(files, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(e.name.c_str()));
      }
    }
  }

  OPENFILENAME* ofn_;
  bool save_;
  bool failed_ = false;
  std::vector<Filter> filters_;
  int filterIndex_ = 1;
  std::string dir_;
};

BOOL Run(OPENFILENAME* ofn, bool save) {
  // The arguments are evaluated before CheckRecord can look at the record, so each guards against
  // null itself. The lines after it use the record without a test.
  if (!CheckRecord(ofn, ofn ? ofn->Flags : 0, OFN_ENABLEHOOK,
                   OFN_ENABLETEMPLATE | OFN_ENABLETEMPLATEHANDLE, ofn && ofn->lpfnHook))
    return FALSE;
  if (!ofn->lpstrFile || ofn->nMaxFile == 0) {
    SetCommDlgError(FNERR_INVALIDFILENAME);
    return FALSE;
  }
  FileDialog d(ofn, save);
  // Stops before runModal, which would reset the error code that takeAnswer() has just set.
  if (!d.takeAnswer()) return FALSE;
  bool ok = d.runModal(ofn->hwndOwner, save ? "Guardar como" : "Abrir", 420, 292);
  return ok && !d.failed() ? TRUE : FALSE;
}

}  // namespace

BOOL GetOpenFileName(OPENFILENAME* ofn) { return Run(ofn, false); }
BOOL GetSaveFileName(OPENFILENAME* ofn) { return Run(ofn, true); }

}  // namespace tarn::win
