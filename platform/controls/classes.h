// The predefined controls as system classes of the platform layer (internal).
#pragma once

namespace tarn::win {

// Registers "Button", "Edit", "ComboBox", "ScrollBar", "SysTreeView32" and
// "msctls_progress32" with the window manager; called once, before the first class lookup.
void RegisterControlClasses();

}  // namespace tarn::win
