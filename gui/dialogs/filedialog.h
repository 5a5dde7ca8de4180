// TOpenDialog and TSaveDialog: the file dialogs over filter pairs {description, pattern}. A
// FileName ending in a separator opens the dialog in that folder; a name chosen without an
// extension takes the chosen filter's.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "gui/dialogs/systemdialog.h"

namespace tarn::gui {

class TOpenDialog : public TSystemDialog {
 public:
  TOpenDialog() { className = "TOpenDialog"; }
  void RegisterMethods(uint16_t cls) override;
  bool Execute() override;

  std::string fileName;
  std::vector<std::pair<std::string, std::string>> filters;
  int32_t filterIndex = 0;

 protected:
  bool save_ = false;

 private:
  void setFileName(const std::string& v) { fileName = v.substr(0, 259); }
  uint16_t filterGetter();
  uint16_t filterSetter();
};

class TSaveDialog : public TOpenDialog {
 public:
  TSaveDialog() {
    className = "TSaveDialog";
    save_ = true;
  }
};

// The name with the pattern's extension appended when it has none of its own and the pattern's
// is not "*" (and the result fits in 259 characters).
std::string WithFilterExtension(const std::string& name, const std::string& pattern);

}  // namespace tarn::gui
