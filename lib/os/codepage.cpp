/*
 * Converts file names between code page 1252 and UTF-8. Going out, each byte becomes a code point,
 * through the table for 0x80..0x9F, and is then encoded. Coming back, sequences are decoded
 * strictly and looked up in reverse. The way out loses nothing, but a "?" on the way back cannot
 * be turned into the original name again.
 */
#include "lib/os/codepage.h"

#include <cstdint>

namespace tarn {

// Code points of 0x80..0x9F; the five holes map to the C1 controls, as Windows does.
static const uint16_t kHigh1252[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

static void appendUtf8(std::string& out, uint32_t cp) {
  if (cp < 0x80) {
    out += char(cp);
  } else if (cp < 0x800) {
    out += char(0xC0 | (cp >> 6));
    out += char(0x80 | (cp & 0x3F));
  } else {
    // Three bytes suffice, since every code point of 1252 lies below 0x10000: 0x20AC becomes E2 82
    // AC.
    out += char(0xE0 | (cp >> 12));
    out += char(0x80 | ((cp >> 6) & 0x3F));
    out += char(0x80 | (cp & 0x3F));
  }
}

static int byteFromCodePoint(uint32_t cp) {
  if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return int(cp);
  for (int i = 0; i < 32; ++i)
    if (kHigh1252[i] == cp) return 0x80 + i;
  return -1;
}

std::string osNameFrom1252(const char* name, size_t len) {
  std::string out;
  out.reserve(len);
  for (size_t i = 0; i < len; ++i) {
    uint8_t b = uint8_t(name[i]);
    appendUtf8(out, b >= 0x80 && b < 0xA0 ? kHigh1252[b - 0x80] : b);
  }
  return out;
}

// Length of the UTF-8 sequence at s (at most n bytes) and its code point; 0 when malformed.
static size_t decodeUtf8(const uint8_t* s, size_t n, uint32_t& cp) {
  // Lead bytes below 0xC2 are continuation bytes or could only start an overlong form.
  size_t len = s[0] < 0xC2 ? 0 : s[0] < 0xE0 ? 2 : s[0] < 0xF0 ? 3 : s[0] < 0xF5 ? 4 : 0;
  if (len == 0 || len > n) return 0;
  cp = s[0] & (0x7F >> len);
  for (size_t i = 1; i < len; ++i) {
    if ((s[i] & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (s[i] & 0x3F);
  }
  static const uint32_t kMin[5] = {0, 0, 0x80, 0x800, 0x10000};
  // Refuses overlong forms, surrogates and values past the Unicode range; E0 80 80 decodes to 0,
  // below the minimum 0x800 for three bytes.
  if (cp < kMin[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return len;
}

std::string ansiNameFromOs(const char* name, size_t len) {
  std::string out;
  out.reserve(len);
  const uint8_t* s = reinterpret_cast<const uint8_t*>(name);
  for (size_t i = 0; i < len;) {
    if (s[i] < 0x80) {
      out += char(s[i++]);
      continue;
    }
    uint32_t cp = 0;
    size_t n = decodeUtf8(s + i, len - i, cp);
    if (n == 0) {
      out += '?';
      // Only one byte is skipped, so decoding can resume at the next valid character; a cut-off E2
      // 82 gives two "?".
      ++i;
      continue;
    }
    int b = byteFromCodePoint(cp);
    out += b < 0 ? '?' : char(b);
    i += n;
  }
  return out;
}

}  // namespace tarn
