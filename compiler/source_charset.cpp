/*
 * Converts source bytes to UTF-8 from a named or detected charset. Text from the first 0x1A byte
 * on is cut off before anything else. Detection accepts a byte order mark or wholly valid UTF-8
 * and otherwise falls back to code page 1252; code page 850 is never detected and has to be
 * requested.
 */
#include "compiler/source_charset.h"

#include <cctype>
#include <cstdint>

#include "text/cp1252.h"

namespace tarn::compiler {
namespace {

// Code page 850's upper half as code points.
const uint16_t kCp850[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 80
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,  // 88
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 90
    0x00FF, 0x00D6, 0x00DC, 0x00F8, 0x00A3, 0x00D8, 0x00D7, 0x0192,  // 98
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // A0
    0x00BF, 0x00AE, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,  // A8
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x00C1, 0x00C2, 0x00C0,  // B0
    0x00A9, 0x2563, 0x2551, 0x2557, 0x255D, 0x00A2, 0x00A5, 0x2510,  // B8
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x00E3, 0x00C3,  // C0
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x00A4,  // C8
    0x00F0, 0x00D0, 0x00CA, 0x00CB, 0x00C8, 0x0131, 0x00CD, 0x00CE,  // D0
    0x00CF, 0x2518, 0x250C, 0x2588, 0x2584, 0x00A6, 0x00CC, 0x2580,  // D8
    0x00D3, 0x00DF, 0x00D4, 0x00D2, 0x00F5, 0x00D5, 0x00B5, 0x00FE,  // E0
    0x00DE, 0x00DA, 0x00DB, 0x00D9, 0x00FD, 0x00DD, 0x00AF, 0x00B4,  // E8
    0x00AD, 0x00B1, 0x2017, 0x00BE, 0x00B6, 0x00A7, 0x00F7, 0x00B8,  // F0
    0x00B0, 0x00A8, 0x00B7, 0x00B9, 0x00B3, 0x00B2, 0x25A0, 0x00A0,  // F8
};

// One bad sequence anywhere makes the whole text fail; empty and pure ASCII text pass.
bool isUtf8(std::string_view s) {
  for (size_t i = 0; i < s.size();) {
    if ((unsigned char)s[i] < 0x80) {
      ++i;
      continue;
    }
    uint32_t cp = 0;
    size_t n = DecodeUtf8((const unsigned char*)s.data() + i, s.size() - i, &cp);
    if (n == 0) return false;
    i += n;
  }
  return true;
}

std::string fromCp850(std::string_view s) {
  std::string out;
  out.reserve(s.size() + s.size() / 4);
  // The table's largest value is 0x25A0, which needs three bytes, so four are enough.
  char buf[4];
  for (unsigned char c : s) {
    if (c < 0x80) {
      out += char(c);
      continue;
    }
    // Byte 0x82 picks entry 2, 0x00E9, which is written as C3 A9.
    out.append(buf, EncodeUtf8(kCp850[c - 0x80], buf));
  }
  return out;
}

}  // namespace

// Ignores case and writes *out only on a match, so the caller's value survives an unknown name.
bool parseSourceCharset(std::string_view name, SourceCharset* out) {
  std::string n;
  for (char c : name) n += char(std::tolower((unsigned char)c));
  if (n == "utf-8" || n == "utf8") return *out = SourceCharset::Utf8, true;
  if (n == "cp1252") return *out = SourceCharset::Cp1252, true;
  if (n == "cp850") return *out = SourceCharset::Cp850, true;
  return false;
}

std::string sourceAsUtf8(std::string_view bytes, SourceCharset charset) {
  // 0x1A is the DOS end-of-file mark. Cutting first keeps padding after it from swaying the
  // detection.
  size_t eof = bytes.find('\x1A');
  if (eof != std::string_view::npos) bytes = bytes.substr(0, eof);
  if (charset == SourceCharset::Auto)
    charset = bytes.substr(0, 3) == "\xEF\xBB\xBF" || isUtf8(bytes) ? SourceCharset::Utf8
                                                                    : SourceCharset::Cp1252;
  switch (charset) {
    case SourceCharset::Cp1252: return Utf8From1252(bytes.data(), bytes.size());
    case SourceCharset::Cp850: return fromCp850(bytes);
    // UTF-8 passes through unchanged, byte order mark included, and is not checked when it was
    // requested by name.
    default: return std::string(bytes);
  }
}

}  // namespace tarn::compiler
