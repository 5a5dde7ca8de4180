// Case mapping of code page 1252 (Latin-1 letters plus the Š, Œ, Ž and Ÿ pairs).
#include "platform/win/ansi.h"

#include <cstring>

namespace tarn::win {

namespace {

uint8_t Upper(uint8_t c) {
  if (c >= 'a' && c <= 'z') return uint8_t(c - 32);
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return uint8_t(c - 32);
  switch (c) {
    case 0x9A: return 0x8A;
    case 0x9C: return 0x8C;
    case 0x9E: return 0x8E;
    case 0xFF: return 0x9F;
  }
  return c;
}

uint8_t Lower(uint8_t c) {
  if (c >= 'A' && c <= 'Z') return uint8_t(c + 32);
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return uint8_t(c + 32);
  switch (c) {
    case 0x8A: return 0x9A;
    case 0x8C: return 0x9C;
    case 0x8E: return 0x9E;
    case 0x9F: return 0xFF;
  }
  return c;
}

char* Map(char* text, uint8_t (*fn)(uint8_t)) {
  uintptr_t v = reinterpret_cast<uintptr_t>(text);
  if (v < 0x10000) return reinterpret_cast<char*>(uintptr_t(fn(uint8_t(v & 0xFF))));
  for (char* p = text; *p; p++) *p = char(fn(uint8_t(*p)));
  return text;
}

}  // namespace

char* CharUpper(char* text) { return Map(text, Upper); }
char* CharLower(char* text) { return Map(text, Lower); }

DWORD CharUpperBuff(char* text, DWORD length) {
  if (!text) return 0;
  for (DWORD i = 0; i < length; i++) text[i] = char(Upper(uint8_t(text[i])));
  return length;
}

DWORD CharLowerBuff(char* text, DWORD length) {
  if (!text) return 0;
  for (DWORD i = 0; i < length; i++) text[i] = char(Lower(uint8_t(text[i])));
  return length;
}

BOOL OemToChar(const char* oem, char* ansi) {
  if (!oem || !ansi) return FALSE;
  if (oem != ansi) memmove(ansi, oem, strlen(oem) + 1);
  return TRUE;
}

char* lstrcpyn(char* dest, const char* src, int max) {
  if (!dest || !src || max <= 0) return nullptr;
  int i = 0;
  for (; i < max - 1 && src[i]; i++) dest[i] = src[i];
  dest[i] = 0;
  return dest;
}

}  // namespace tarn::win
