// The gallery's controls page (platform-gallery --page controls).
#pragma once

#include "platform/win/types.h"

// Makes the page's window and its controls; false when a window could not be made.
bool BuildControlsPage();
tarn::win::HWND ControlsPageWindow();
