// The gallery's dialogs page (platform-gallery --page dialogs): a button for each common
// dialog; what each returns is printed on standard output (UTF-8).
#pragma once

#include <string>

#include "platform/win/types.h"

// Makes the page's window; false when a window could not be made. With a dialog name
// ("font", "color", "open", "save", "folder", "find", "replace") that dialog opens at once and
// the program ends after it; files is the folder the file and folder dialogs start in.
bool BuildDialogsPage(const std::string& runAtOnce, const std::string& files);
tarn::win::HWND DialogsPageWindow();
