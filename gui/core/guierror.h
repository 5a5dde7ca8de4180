// GUI errors: subsystem "GUI", subcode 6000 + kind, texts in Spanish or English.
#pragma once

#include <cstdint>
#include <string>

namespace tarn::gui {

enum GuiErrorKind : uint16_t {
  GUI_ERROR_ARGUMENT = 1,
  GUI_ERROR_RANGE = 2,
  GUI_ERROR_MENU_USED = 3,
  GUI_ERROR_MENU_USED_NAMED = 4,
  GUI_ERROR_COMPONENT_EXISTS = 5,
  GUI_ERROR_NO_PARENT = 7,
  GUI_ERROR_NO_PARENT_NAMED = 8,
  GUI_ERROR_NO_MDI = 9,
  GUI_ERROR_REGISTER_CLASS = 10,
  GUI_ERROR_CREATE_WINDOW = 20,
  GUI_ERROR_INVALID_OBJECT = 21,
};

// The language byte: 1 Spanish, anything else English.
uint8_t Language();
void SetLanguage(uint8_t language);

// The description for a kind in the current language (name fills the named kinds).
std::string GuiErrorText(uint16_t kind, const char* name = nullptr);

// Raises the error; answers 0 (go on) or 0xFFFF (a break travels).  Native methods return
// the answer as their status.
uint16_t RaiseGuiError(uint16_t kind, const char* name = nullptr);
// The same, from code that cannot return a status (window creation, list operations).
void RaiseGuiErrorDeep(uint16_t kind, const char* name = nullptr);

}  // namespace tarn::gui
