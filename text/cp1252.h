// Code page 1252 (the system's text) <-> UTF-8 (the host's).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace tarn {

// The code point of a 1252 byte; the five bytes 1252 leaves unassigned read as
// their C1 controls, as Windows reads them, so every byte survives a round trip.
uint32_t CodePointOf1252(uint8_t byte);

// The 1252 byte of a code point, or -1 when 1252 cannot hold it.
int Cp1252ByteOf(uint32_t codepoint);

// Decodes one UTF-8 sequence at p (n bytes left): its length, or 0 when the
// bytes are not UTF-8 (cut short, overlong, a surrogate, beyond U+10FFFF).
size_t DecodeUtf8(const unsigned char* p, size_t n, uint32_t* codepoint);

// Writes the UTF-8 form of a code point (at most 4 bytes); returns its length.
size_t EncodeUtf8(uint32_t codepoint, char* out);

// 1252 text as UTF-8 (every byte maps).
std::string Utf8From1252(const char* text, size_t len);

// UTF-8 text as 1252: each character 1252 cannot hold and each byte that is not
// UTF-8 becomes the replacement byte, and is counted.
struct Cp1252Text {
  std::string bytes;
  size_t unmappable = 0;  // characters replaced
  size_t firstUnmappable = std::string::npos;  // offset in the UTF-8 input
};
Cp1252Text Cp1252FromUtf8(const char* text, size_t len, char replacement = '?');

}  // namespace tarn
