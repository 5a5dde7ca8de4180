// user32's character services over code page 1252: case mapping and the OEM conversion.
#pragma once

#include "platform/win/types.h"

namespace tarn::win {

// A pointer below 0x10000 carries one character in its low byte, as in Win32.
char* CharUpper(char* text);
char* CharLower(char* text);
DWORD CharUpperBuff(char* text, DWORD length);
DWORD CharLowerBuff(char* text, DWORD length);
// There is no separate OEM code page here: file names and console text are already 1252.
BOOL OemToChar(const char* oem, char* ansi);
char* lstrcpyn(char* dest, const char* src, int max);

}  // namespace tarn::win
