// The registry calls of document registration. Keys live in memory for the process; the
// associations made under HKEY_CLASSES_ROOT are published as freedesktop files.
#pragma once

#include "platform/win/types.h"

namespace tarn::win {

struct KeyTag;
using HKEY = KeyTag*;
using LSTATUS = LONG;
using REGSAM = DWORD;

inline const HKEY HKEY_CLASSES_ROOT = HandleFrom<HKEY>(0x80000000u);
inline const HKEY HKEY_CURRENT_USER = HandleFrom<HKEY>(0x80000001u);
inline const HKEY HKEY_LOCAL_MACHINE = HandleFrom<HKEY>(0x80000002u);

enum : DWORD { REG_NONE = 0, REG_SZ = 1, REG_EXPAND_SZ = 2, REG_BINARY = 3, REG_DWORD = 4 };
enum : DWORD { REG_OPTION_NON_VOLATILE = 0, REG_OPTION_VOLATILE = 1 };
enum : DWORD { REG_CREATED_NEW_KEY = 1, REG_OPENED_EXISTING_KEY = 2 };
enum : REGSAM { KEY_QUERY_VALUE = 0x0001, KEY_SET_VALUE = 0x0002, KEY_CREATE_SUB_KEY = 0x0004,
                KEY_READ = 0x20019, KEY_WRITE = 0x20006, KEY_ALL_ACCESS = 0xF003F };

LSTATUS RegCreateKeyEx(HKEY key, const char* subKey, DWORD reserved, char* className,
                       DWORD options, REGSAM access, void* security, HKEY* result,
                       DWORD* disposition);
LSTATUS RegOpenKeyEx(HKEY key, const char* subKey, DWORD options, REGSAM access, HKEY* result);
// name null or empty: the key's default value.
LSTATUS RegSetValueEx(HKEY key, const char* name, DWORD reserved, DWORD type, const BYTE* data,
                      DWORD size);
LSTATUS RegQueryValueEx(HKEY key, const char* name, DWORD* reserved, DWORD* type, BYTE* data,
                        DWORD* size);
LSTATUS RegCloseKey(HKEY key);

}  // namespace tarn::win
