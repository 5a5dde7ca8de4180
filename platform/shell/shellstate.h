// The shell services' process-wide state: global blocks, clipboard, drops, registry, help.
// Internal to platform/shell.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/win/shell.h"

namespace tarn::win {

struct GlobalBlock {
  std::vector<uint8_t> bytes;
  int locks = 0;
  bool clipboardOwned = false;
};

struct DropRecord {
  std::vector<std::string> files;  // code page 1252
  POINT pt;                        // client coordinates of the target
  bool inClient = true;
};

struct RegistryValue {
  DWORD type = 0;
  std::vector<uint8_t> data;
};

struct RegistryKey {
  std::map<std::string, RegistryValue> values;  // lower-case names; "" is the default
};

struct OpenKey {
  uintptr_t root = 0;
  std::string path;  // lower-case, "\"-separated, relative to the root
};

struct ShellState {
  std::unordered_map<uintptr_t, GlobalBlock> globals;
  std::unordered_map<uintptr_t, DropRecord> drops;
  std::unordered_map<uintptr_t, OpenKey> keys;
  std::map<uintptr_t, std::map<std::string, RegistryKey>> registry;  // root -> lower-case path
  uintptr_t nextHandle = 0x5000;

  bool clipboardOpen = false;
  HWND clipboardOpener = nullptr;
  bool clipboardChanged = false;
  std::map<UINT, uintptr_t> clipboard;  // format -> global block
  std::string desktopText;              // UTF-8 last exchanged with the desktop

  std::vector<std::string> helpLog;
};

ShellState& TheShell();
uintptr_t NewShellHandle();
GlobalBlock* FindGlobal(HGLOBAL mem);
// Forgets every block, the clipboard, pending drops, registry keys and the help log; handles
// given out before stay stale.
void ResetShell();

}  // namespace tarn::win
