/*
 * Decodes UTF-8 one sequence at a time and maps code points to single bytes of code page 1252.
 * Neither function keeps state, and both report failure through the return value: 0 from the
 * decoder, -1 from the mapping.
 */
#include "compiler/cp1252.h"

namespace tarn::compiler {

// Code points of bytes 0x80..0x9F; 0 marks the five bytes 1252 leaves undefined.
static const uint16_t kHighControls[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

size_t decodeUtf8(const unsigned char* p, size_t n, uint32_t* codepoint) {
  if (n == 0) return 0;
  unsigned char c = p[0];
  if (c < 0x80) {
    *codepoint = c;
    return 1;
  }
  size_t len;
  uint32_t cp;
  if ((c & 0xE0) == 0xC0) {
    len = 2, cp = c & 0x1F;
  } else if ((c & 0xF0) == 0xE0) {
    len = 3, cp = c & 0x0F;
  } else if ((c & 0xF8) == 0xF0) {
    len = 4, cp = c & 0x07;
  } else {
    return 0;
  }
  if (n < len) return 0;
  for (size_t i = 1; i < len; ++i) {
    if ((p[i] & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (p[i] & 0x3F);
  }
  // Indexed by len, this rejects overlong forms: C0 80 has length 2 but decodes to 0, below 0x80.
  static const uint32_t kMin[5] = {0, 0, 0x80, 0x800, 0x10000};
  if (cp < kMin[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  *codepoint = cp;
  return len;
}

int toCp1252(uint32_t cp) {
  if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return int(cp);
  // 0x20AC matches entry 0 and gives 0x80; code point 0x81 matches no entry and gives -1.
  for (int i = 0; i < 32; ++i)
    if (kHighControls[i] && kHighControls[i] == cp) return 0x80 + i;
  return -1;
}

}  // namespace tarn::compiler
