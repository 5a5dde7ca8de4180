// TPrintDialog: the print dialog over the printer's settings, with the choice in properties.
#pragma once

#include <string>

#include "gui/dialogs/systemdialog.h"

namespace tarn::gui {

class TPrintDialog : public TSystemDialog {
 public:
  TPrintDialog() { className = "TPrintDialog"; }
  void Create(TOwnedObject* owner) override;
  void RegisterMethods(uint16_t cls) override;
  // True when the user confirmed (the properties then hold the choice).
  bool Execute() override;

  bool allPages = true;
  bool collate = false;
  int32_t fromPage = 0, toPage = 0, copies = 1;
  std::string name;
  int32_t orientation = 0;

 private:
  int32_t orientationValue() const { return orientation; }
  uint16_t setCopies(int32_t v);
  uint16_t setFromPage(int32_t v);
  uint16_t setToPage(int32_t v);
  int32_t copiesValue() const { return copies; }
  int32_t fromPageValue() const { return fromPage; }
  int32_t toPageValue() const { return toPage; }
};

}  // namespace tarn::gui
