// Starting the GUI: programs that use it make SCREEN, APPLICATION and PRINTER at start-up.
#pragma once

#include <string>
#include <vector>

namespace tarn::gui {

// Called before the runtime starts by GUI programs (their link option, or `tarn run` when the
// program's names show it uses the GUI).  Console programs never call it and start no display.
void RequestGui();
bool GuiWanted();
// Whether a program whose modules name these symbols uses the GUI.
bool UsesGui(const std::vector<std::string>& names);

// Deletes every NativeObject nobody owns (the exit procedure's last step).
void DeleteRemainingObjects();

}  // namespace tarn::gui
