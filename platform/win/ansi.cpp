// The string calls of the system's text: case mapping of code page 1252.
#include "platform/win/ansi.h"

#include <cstring>

#include "text/case1252.h"

namespace tarn::win {

namespace {

// Maps case byte by byte in place, through one helper shared by the NUL-terminated calls, while
// the Buff calls run over a counted length and pass straight through any NUL. Text is changed
// without growing, so callers keep their buffers.
char* Map(char* text, uint8_t (*fn)(uint8_t)) {
  uintptr_t v = reinterpret_cast<uintptr_t>(text);
  if (v < 0x10000) return reinterpret_cast<char*>(uintptr_t(fn(uint8_t(v & 0xFF))));
  for (char* p = text; *p; p++) *p = char(fn(uint8_t(*p)));
  return text;
}

}  // namespace

char* CharUpper(char* text) { return Map(text, Upper1252); }
char* CharLower(char* text) { return Map(text, Lower1252); }

DWORD CharUpperBuff(char* text, DWORD length) {
  if (!text) return 0;
  for (DWORD i = 0; i < length; i++) text[i] = char(Upper1252(uint8_t(text[i])));
  return length;
}

DWORD CharLowerBuff(char* text, DWORD length) {
  if (!text) return 0;
  for (DWORD i = 0; i < length; i++) text[i] = char(Lower1252(uint8_t(text[i])));
  return length;
}

BOOL OemToChar(const char* oem, char* ansi) {
  if (!oem || !ansi) return FALSE;
  // memmove allows the two buffers to overlap; the extra byte carries the NUL.
  if (oem != ansi) memmove(ansi, oem, strlen(oem) + 1);
  return TRUE;
}

char* lstrcpyn(char* dest, const char* src, int max) {
  if (!dest || !src || max <= 0) return nullptr;
  int i = 0;
  // One byte is kept for the NUL: with max 4, "abcdef" becomes "abc".
  for (; i < max - 1 && src[i]; i++) dest[i] = src[i];
  dest[i] = 0;
  return dest;
}

}  // namespace tarn::win
