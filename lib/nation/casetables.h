// The nation's case tables and character classes (code page 1252, fixed at build time).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace tarn {

enum : uint8_t {
  CHAR_LETTER = 1,
  CHAR_DIGIT = 2,
  CHAR_BLANK = 4,     // space, tab
  CHAR_YES = 8,       // S T Y s t y
  CHAR_NO = 16,       // F N f n
  CHAR_CURRENCY = 64, // $
};

extern const std::array<uint8_t, 256> kUpperTable;
extern const std::array<uint8_t, 256> kLowerTable;
extern const std::array<uint8_t, 256> kCharClassTable;

inline uint8_t ToUpper(uint8_t c) { return kUpperTable[c]; }
inline uint8_t ToLower(uint8_t c) { return kLowerTable[c]; }
inline uint8_t CharClass(uint8_t c) { return kCharClassTable[c]; }

// dst may equal src.
void UpperCopy(char* dst, const char* src, size_t n);
void LowerCopy(char* dst, const char* src, size_t n);

}  // namespace tarn
