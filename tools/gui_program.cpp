// Linked into programs built with tarn_add_program(... GUI): they use the GUI runtime.
#include "gui/core/vgui.h"

namespace {
const bool kGuiRequested = (tarn::gui::RequestGui(), true);
}  // namespace
