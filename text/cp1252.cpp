/*
 * Converts text between code page 1252 and UTF-8. Both directions pass through Unicode code
 * points, one character at a time: a single table covers the bytes 0x80 to 0x9F, read by index one
 * way and searched the other, and the remaining bytes equal their code points. Bad input is
 * replaced and counted, never fatal.
 */
#include "text/cp1252.h"

namespace tarn {

namespace {

// Code points of 0x80..0x9F; the five holes keep their C1 control.
constexpr uint16_t kHigh[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

}  // namespace

uint32_t CodePointOf1252(uint8_t byte) {
  return byte >= 0x80 && byte < 0xA0 ? kHigh[byte - 0x80] : byte;
}

// The search also finds the five holes, so U+0081 gives 0x81, while U+0080 is not in the table and
// gives -1.
int Cp1252ByteOf(uint32_t codepoint) {
  if (codepoint < 0x80 || (codepoint >= 0xA0 && codepoint <= 0xFF)) return int(codepoint);
  for (int i = 0; i < 32; ++i)
    if (kHigh[i] == codepoint) return 0x80 + i;
  return -1;
}

size_t DecodeUtf8(const unsigned char* p, size_t n, uint32_t* codepoint) {
  if (n == 0) return 0;
  unsigned char c = p[0];
  if (c < 0x80) {
    *codepoint = c;
    return 1;
  }
  // Continuation bytes and the leads C0 and C1, which could only begin overlong forms, get length
  // 0, as do leads from F5 up.
  size_t len = c < 0xC2 ? 0 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : c < 0xF5 ? 4 : 0;
  if (len == 0 || len > n) return 0;
  // Keeps the payload bits of the lead byte: the mask is 0x1F, 0x0F or 0x07 for lengths 2, 3 and
  // 4.
  uint32_t cp = c & (0x7F >> len);
  for (size_t i = 1; i < len; ++i) {
    if ((p[i] & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (p[i] & 0x3F);
  }
  // The smallest code point that needs each length: E0 80 80 decodes to 0, below 0x800, and is
  // refused.
  static const uint32_t kMin[5] = {0, 0, 0x80, 0x800, 0x10000};
  if (cp < kMin[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  *codepoint = cp;
  return len;
}

// Writes no terminator. U+20AC becomes E2 82 AC.
size_t EncodeUtf8(uint32_t cp, char* out) {
  if (cp < 0x80) {
    out[0] = char(cp);
    return 1;
  }
  if (cp < 0x800) {
    out[0] = char(0xC0 | (cp >> 6));
    out[1] = char(0x80 | (cp & 0x3F));
    return 2;
  }
  if (cp < 0x10000) {
    out[0] = char(0xE0 | (cp >> 12));
    out[1] = char(0x80 | ((cp >> 6) & 0x3F));
    out[2] = char(0x80 | (cp & 0x3F));
    return 3;
  }
  out[0] = char(0xF0 | (cp >> 18));
  out[1] = char(0x80 | ((cp >> 12) & 0x3F));
  out[2] = char(0x80 | ((cp >> 6) & 0x3F));
  out[3] = char(0x80 | (cp & 0x3F));
  return 4;
}

std::string Utf8From1252(const char* text, size_t len) {
  std::string out;
  out.reserve(len);
  char buf[4];
  for (size_t i = 0; i < len; ++i) out.append(buf, EncodeUtf8(CodePointOf1252(uint8_t(text[i])), buf));
  return out;
}

Cp1252Text Cp1252FromUtf8(const char* text, size_t len, char replacement) {
  Cp1252Text out;
  out.bytes.reserve(len);
  const auto* s = reinterpret_cast<const unsigned char*>(text);
  for (size_t i = 0; i < len;) {
    uint32_t cp = 0;
    size_t n = DecodeUtf8(s + i, len - i, &cp);
    int b = n == 0 ? -1 : Cp1252ByteOf(cp);
    if (b < 0) {
      if (out.unmappable++ == 0) out.firstUnmappable = i;
      out.bytes += replacement;
    } else {
      out.bytes += char(b);
    }
    // Malformed input advances by one byte, so decoding can resume at the next one: a final E2 82
    // cut short counts as two replacements.
    i += n == 0 ? 1 : n;
  }
  return out;
}

}  // namespace tarn
