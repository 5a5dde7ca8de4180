// WinHelp over the desktop's opener: the help file is handed to xdg-open as one argument.
#include "platform/shell/help.h"

#include <cstdio>
#include <cstring>

#include "platform/shell/shellstate.h"
#include "platform/shell/spawn.h"
#include "platform/win/constants.h"
#include "text/cp1252.h"

namespace tarn::win {

BOOL WinHelp(HWND, const char* helpFile, UINT command, uintptr_t data) {
  // Nothing stays open on our side, so there is nothing to close.
  if (command == HELP_QUIT) return TRUE;
  if (!helpFile || !helpFile[0]) return FALSE;
  std::string file = Utf8From1252(helpFile, strlen(helpFile));
  // A name starting with "-" would read as an option of the opener.
  if (file[0] == '-') file = "./" + file;
  if (SpawnDetached({"xdg-open", file})) return TRUE;
  char line[64];
  snprintf(line, sizeof line, " (command %u, data %llu)", command,
           static_cast<unsigned long long>(data));
  std::string entry = "WinHelp: " + file + line;
  TheShell().helpLog.push_back(entry);
  fprintf(stderr, "%s\n", entry.c_str());
  return TRUE;
}

const std::vector<std::string>& HelpRequestLog() { return TheShell().helpLog; }

}  // namespace tarn::win
