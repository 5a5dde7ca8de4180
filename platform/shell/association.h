// Document associations under HKEY_CLASSES_ROOT published as freedesktop files: a MIME type
// in $XDG_DATA_HOME/mime/packages and a .desktop entry in $XDG_DATA_HOME/applications.
// Internal to platform/shell.
#pragma once

#include <string>

namespace tarn::win {

// Rewrites the files of the extension a written key belongs to (its ".ext" key or its document
// type's key; lower-case path), once it names a document type with an open command.
void PublishAssociations(const std::string& changedKey);

// The default string value of a HKEY_CLASSES_ROOT key (code page 1252), or empty.
std::string DefaultText(const std::string& keyPath);

// An open command as the registry holds it ("program" "%1", or program "%1") turned into a
// Desktop Entry Exec value, quoted and escaped; empty when it cannot be expressed safely.
std::string DesktopExec(const std::string& command1252);

// A Desktop Entry string value: escapes backslash and drops control characters.
std::string DesktopString(const std::string& utf8);

// Where the files go: $XDG_DATA_HOME, else $HOME/.local/share; empty when neither is absolute.
std::string DataHome();

}  // namespace tarn::win
