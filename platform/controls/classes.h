// The predefined controls as system classes of the platform layer (internal).
#pragma once

namespace tarn::win {

// Registers "Button", "Edit", "ComboBox", "ScrollBar", "SysTreeView32", "msctls_progress32",
// "Static", "ListBox" and the dialog class "#32770" with the window manager; called once, before the
// first class lookup.
void RegisterControlClasses();

}  // namespace tarn::win
