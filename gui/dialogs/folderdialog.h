// TFolderDialog, which browses for a folder, and TFormatDiskDialog, which never formats.
#pragma once

#include <string>

#include "gui/dialogs/systemdialog.h"

namespace tarn::gui {

class TFolderDialog : public TSystemDialog {
 public:
  TFolderDialog() { className = "TFolderDialog"; }
  void RegisterMethods(uint16_t cls) override;
  bool Execute() override;

  std::string folder;   // ends in a separator once chosen
  std::string message;  // shown above the folder tree

 private:
  static int Callback(win::HWND dialog, win::UINT event, win::LPARAM lParam, win::LPARAM data);
  void setFolder(const std::string& v) { folder = v.substr(0, 259); }
  char displayName_[261] = {};  // this dialog's own buffer
};

// Formatting a disk from a program is refused: Execute shows nothing, formats nothing and
// answers .F. (not confirmed). Drive and FastFormat are kept for the program.
class TFormatDiskDialog : public TSystemDialog {
 public:
  TFormatDiskDialog() { className = "TFormatDiskDialog"; }
  void RegisterMethods(uint16_t cls) override;
  bool Execute() override { return false; }

  uint8_t drive = 0;  // 0 = A ... 25 = Z
  bool fastFormat = false;

 private:
  std::string driveLetter() const { return std::string(1, char('A' + drive)); }
  void setDrive(const std::string& v);
};

// The folder to select at first: without its trailing separator unless it is a root.
std::string FolderToSelect(const std::string& folder);

}  // namespace tarn::gui
