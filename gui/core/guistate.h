// The GUI library's process-wide state: the singletons and the program instance.
#pragma once

#include "platform/win/types.h"

namespace tarn::gui {

class TApplication;
class TScreen;

struct GuiState {
  TApplication* application = nullptr;
  TScreen* screen = nullptr;
  win::HINSTANCE instance = nullptr;
};

GuiState& guiState();

}  // namespace tarn::gui
