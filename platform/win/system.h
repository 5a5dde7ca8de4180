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

DWORD GetModuleFileName(HMODULE module, char* buffer, DWORD size);  // 1252, from /proc/self/exe

struct STARTUPINFO {
  DWORD cb = sizeof(STARTUPINFO);
  DWORD dwFlags = 0;
  WORD wShowWindow = 0;
};
enum : DWORD { STARTF_USESHOWWINDOW = 0x1 };
void GetStartupInfo(STARTUPINFO* info);

// The built-in check mark bitmap (OBM_CHECK), SM_CXMENUCHECK square and monochrome.
constexpr uintptr_t OBM_CHECK = 32760;
HBITMAP LoadBitmap(HINSTANCE instance, uintptr_t name);
HMODULE GetModuleHandle(const char* name);
BOOL GetVersionEx(OSVERSIONINFO* info);
HMODULE LoadLibrary(const char* name);
void* GetProcAddress(HMODULE module, const char* name);
BOOL FreeLibrary(HMODULE module);

}  // namespace tarn::win
