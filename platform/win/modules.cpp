// The process's own module, the Windows version it reports, the built-in module table that
// LoadLibrary and GetProcAddress answer from, and the thread's last error.
#include <strings.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "platform/controls/controls.h"
#include "platform/win/system.h"
#include "text/cp1252.h"

namespace tarn::win {

namespace {

thread_local DWORD lastError = 0;

constexpr uintptr_t kProgramModule = 0x400000;
constexpr uintptr_t kFirstBuiltin = 0x1000;

// The modules a program may load. Absent on purpose: uxtheme.dll (no visual styles, so the
// themed paths are skipped) and FontSub.dll (fonts are embedded whole).
const char* const kBuiltinModules[] = {"kernel32.dll", "user32.dll", "gdi32.dll",
                                       "comctl32.dll", "comdlg32.dll", "shell32.dll",
                                       "advapi32.dll", "ole32.dll", "oleaut32.dll"};
constexpr size_t kUser32 = 1;
constexpr size_t kComctl32 = 3;
constexpr size_t kShell32 = 5;

// Formatting a disk is not something a program of ours gets to do: the request is refused.
DWORD FormatDriveRefused(HWND, UINT, UINT, UINT) { return SHFMT_NOFORMAT; }

struct Entry {
  size_t module;
  const char* name;
  void* address;
};
const Entry kEntries[] = {
    {kShell32, "SHFormatDrive", reinterpret_cast<void*>(&FormatDriveRefused)},
    {kUser32, "GetComboBoxInfo", reinterpret_cast<void*>(&GetComboBoxInfo)},
    {kComctl32, "InitCommonControls", reinterpret_cast<void*>(&InitCommonControls)},
    {kComctl32, "InitCommonControlsEx", reinterpret_cast<void*>(&InitCommonControlsEx)},
};

HMODULE ModuleFor(const char* name) {
  if (!name) return nullptr;
  std::string n = name;
  if (n.find('.') == std::string::npos) n += ".dll";
  for (size_t i = 0; i < std::size(kBuiltinModules); i++) {
    if (strcasecmp(n.c_str(), kBuiltinModules[i]) == 0) {
      return HandleFrom<HMODULE>(kFirstBuiltin + i);
    }
  }
  return nullptr;
}

bool IsBuiltin(HMODULE module) {
  uintptr_t v = HandleValue(module);
  return v >= kFirstBuiltin && v < kFirstBuiltin + std::size(kBuiltinModules);
}

std::string ExecutablePath() {
  std::string path(256, '\0');
  for (;;) {
    ssize_t n = readlink("/proc/self/exe", path.data(), path.size());
    if (n < 0) return "";
    if (size_t(n) < path.size()) {
      path.resize(size_t(n));
      return path;
    }
    path.resize(path.size() * 2);
  }
}

}  // namespace

DWORD GetLastError() { return lastError; }
void SetLastError(DWORD code) { lastError = code; }

DWORD GetModuleFileName(HMODULE module, char* buffer, DWORD size) {
  if (module && HandleValue(module) != kProgramModule && !IsBuiltin(module)) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return 0;
  }
  if (!buffer || size == 0) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  std::string path = ExecutablePath();
  std::string ansi = Cp1252FromUtf8(path.data(), path.size()).bytes;
  // A short buffer gets as much as fits, terminated, and the buffer size as the length.
  if (ansi.size() >= size) {
    memcpy(buffer, ansi.data(), size - 1);
    buffer[size - 1] = 0;
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return size;
  }
  memcpy(buffer, ansi.data(), ansi.size());
  buffer[ansi.size()] = 0;
  SetLastError(ERROR_SUCCESS);
  return DWORD(ansi.size());
}

HMODULE GetModuleHandle(const char* name) {
  if (!name) return HandleFrom<HMODULE>(kProgramModule);
  HMODULE m = ModuleFor(name);
  if (!m) SetLastError(ERROR_MOD_NOT_FOUND);
  return m;
}

// Windows XP Professional, the NT family, a workstation.
ReportedVersion& reportedVersion() {
  static ReportedVersion version;
  return version;
}

BOOL GetVersionEx(OSVERSIONINFO* info) {
  if (!info) return FALSE;
  if (info->dwOSVersionInfoSize == sizeof(OSVERSIONINFOEX)) {
    return GetVersionEx(reinterpret_cast<OSVERSIONINFOEX*>(info));
  }
  if (info->dwOSVersionInfoSize != sizeof(OSVERSIONINFO)) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  info->dwMajorVersion = reportedVersion().major;
  info->dwMinorVersion = reportedVersion().minor;
  info->dwBuildNumber = reportedVersion().build;
  info->dwPlatformId = VER_PLATFORM_WIN32_NT;
  memset(info->szCSDVersion, 0, sizeof info->szCSDVersion);
  return TRUE;
}

BOOL GetVersionEx(OSVERSIONINFOEX* info) {
  if (!info) return FALSE;
  if (info->dwOSVersionInfoSize != sizeof(OSVERSIONINFOEX)) {
    return GetVersionEx(reinterpret_cast<OSVERSIONINFO*>(info));
  }
  info->dwMajorVersion = reportedVersion().major;
  info->dwMinorVersion = reportedVersion().minor;
  info->dwBuildNumber = reportedVersion().build;
  info->dwPlatformId = VER_PLATFORM_WIN32_NT;
  memset(info->szCSDVersion, 0, sizeof info->szCSDVersion);
  info->wServicePackMajor = 0;
  info->wServicePackMinor = 0;
  info->wSuiteMask = 0;
  info->wProductType = reportedVersion().productType;
  info->wReserved = 0;
  return TRUE;
}

HMODULE LoadLibrary(const char* name) {
  HMODULE m = ModuleFor(name);
  if (!m) SetLastError(ERROR_MOD_NOT_FOUND);
  return m;
}

void* GetProcAddress(HMODULE module, const char* name) {
  if (!IsBuiltin(module)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  // Ordinals (values below 64K in place of a name) are not part of the table.
  if (reinterpret_cast<uintptr_t>(name) >= 0x10000) {
    size_t index = HandleValue(module) - kFirstBuiltin;
    for (const Entry& e : kEntries) {
      if (e.module == index && strcmp(e.name, name) == 0) return e.address;
    }
  }
  SetLastError(ERROR_PROC_NOT_FOUND);
  return nullptr;
}

BOOL FreeLibrary(HMODULE module) {
  if (IsBuiltin(module)) return TRUE;
  SetLastError(ERROR_INVALID_HANDLE);
  return FALSE;
}

}  // namespace tarn::win
