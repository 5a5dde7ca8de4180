// TPrintDialog: the print dialog over the printer's settings, with the choice in properties.
#pragma once

#include <string>

#include "gui/core/tobject.h"

namespace tarn::gui {

class TPrintDialog : public TOwnedObject {
 public:
  TPrintDialog();
  void Create(TOwnedObject* owner) override;
  void RegisterMethods(uint16_t cls) override;
  // 1 when the user confirmed (the properties then hold the choice), else 0.
  int Execute();

  bool allPages = true;
  bool collate = false;
  int32_t fromPage = 0, toPage = 0, copies = 1;
  std::string name;
  std::string caption;
  int32_t orientation = 0;

 private:
  uint16_t executeMethod();
  int32_t orientationValue() const { return orientation; }
  uint16_t setCopies(int32_t v);
  uint16_t setFromPage(int32_t v);
  uint16_t setToPage(int32_t v);
  int32_t copiesValue() const { return copies; }
  int32_t fromPageValue() const { return fromPage; }
  int32_t toPageValue() const { return toPage; }
};

}  // namespace tarn::gui
