// System tables and process services: colours, metrics, message boxes, module and version.
#pragma once

#include "platform/win/constants.h"

namespace tarn::win {

DWORD GetSysColor(int index);
HBRUSH GetSysColorBrush(int index);
int GetSystemMetrics(int index);
BOOL SystemParametersInfo(UINT action, UINT param, void* data, UINT winIni);

int MessageBox(HWND owner, const char* text, const char* caption, UINT type);
BOOL MessageBeep(UINT type);

// The calling thread's last error code (ERROR_*), as the failing functions below set it.
DWORD GetLastError();
void SetLastError(DWORD code);

// The program's path in 1252, from /proc/self/exe. A buffer too short gets the part that fits,
// terminated; the result is then the buffer size and the last error ERROR_INSUFFICIENT_BUFFER.
DWORD GetModuleFileName(HMODULE module, char* buffer, DWORD size);

struct STARTUPINFO {
  DWORD cb = sizeof(STARTUPINFO);
  DWORD dwFlags = 0;
  WORD wShowWindow = 0;
};
enum : DWORD { STARTF_USESHOWWINDOW = 0x1 };
void GetStartupInfo(STARTUPINFO* info);
// The show command a starter asked for (SW_*), as GetStartupInfo reports it; -1 for none.
void SetStartupShowCommand(int command);

// The built-in check mark bitmap (OBM_CHECK), SM_CXMENUCHECK square and monochrome.
constexpr uintptr_t OBM_CHECK = 32760;
HBITMAP LoadBitmap(HINSTANCE instance, uintptr_t name);
HMODULE GetModuleHandle(const char* name);
// Windows XP (5.1.2600, the NT family); the extended structure (dwOSVersionInfoSize 156) also
// gets wProductType VER_NT_WORKSTATION. Any other size fails with ERROR_INSUFFICIENT_BUFFER.
enum : DWORD { VER_PLATFORM_WIN32_NT = 2 };
enum : BYTE { VER_NT_WORKSTATION = 1 };
// The version GetVersionEx reports; tests set another one.
struct ReportedVersion {
  DWORD major = 5, minor = 1, build = 2600;
  BYTE productType = VER_NT_WORKSTATION;
};
ReportedVersion& reportedVersion();
BOOL GetVersionEx(OSVERSIONINFO* info);
BOOL GetVersionEx(OSVERSIONINFOEX* info);
// Built-in modules only; uxtheme.dll and FontSub.dll are absent. GetProcAddress knows
// shell32's SHFormatDrive, which refuses (SHFMT_NOFORMAT); other names give null.
enum : DWORD { SHFMT_ERROR = 0xFFFFFFFF, SHFMT_CANCEL = 0xFFFFFFFE, SHFMT_NOFORMAT = 0xFFFFFFFD };
using SHFORMATDRIVEPROC = DWORD (*)(HWND window, UINT drive, UINT formatId, UINT options);
HMODULE LoadLibrary(const char* name);
void* GetProcAddress(HMODULE module, const char* name);
BOOL FreeLibrary(HMODULE module);

// SPI_GETANIMATION / SPI_SETANIMATION: minimise and restore animation, on by default.
enum : UINT { SPI_GETANIMATION = 0x0048, SPI_SETANIMATION = 0x0049 };
struct ANIMATIONINFO {
  UINT cbSize = sizeof(ANIMATIONINFO);
  int iMinAnimate = 0;
};

// Process priority: the pseudo handle of the current process and the four priority classes.
enum : DWORD {
  NORMAL_PRIORITY_CLASS = 0x20,
  IDLE_PRIORITY_CLASS = 0x40,
  HIGH_PRIORITY_CLASS = 0x80,
  REALTIME_PRIORITY_CLASS = 0x100,
};
HANDLE GetCurrentProcess();
BOOL SetPriorityClass(HANDLE process, DWORD priorityClass);
DWORD GetPriorityClass(HANDLE process);

}  // namespace tarn::win
