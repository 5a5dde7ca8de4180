// WinHelp: the help file is opened with the desktop's opener.
#pragma once

#include <string>
#include <vector>

#include "platform/win/types.h"

namespace tarn::win {

BOOL WinHelp(HWND hwnd, const char* helpFile, UINT command, uintptr_t data);

// The requests that found no opener, as logged (for tests and diagnostics).
const std::vector<std::string>& HelpRequestLog();

}  // namespace tarn::win
