/*
 * Builds the upper-case, lower-case and character-class tables at compile time, so no locale is
 * consulted at run time. The header's inline lookups and the two copy functions here only index
 * these tables. Each byte maps to one byte, so a text keeps its length.
 */
#include "lib/nation/casetables.h"

namespace tarn {

static constexpr std::array<uint8_t, 256> makeUpper() {
  std::array<uint8_t, 256> t{};
  for (int c = 0; c < 256; ++c) t[c] = uint8_t(c);
  for (int c = 'a'; c <= 'z'; ++c) t[c] = uint8_t(c - 32);
  // The accented ranges leave out 240 and 247, which keep their own values, as 255 does; 233
  // becomes 201.
  for (int c = 224; c <= 239; ++c) t[c] = uint8_t(c - 32);
  for (int c = 241; c <= 246; ++c) t[c] = uint8_t(c - 32);
  for (int c = 248; c <= 254; ++c) t[c] = uint8_t(c - 32);
  return t;
}

static constexpr std::array<uint8_t, 256> makeLower() {
  std::array<uint8_t, 256> t{};
  for (int c = 0; c < 256; ++c) t[c] = uint8_t(c);
  for (int c = 'A'; c <= 'Z'; ++c) t[c] = uint8_t(c + 32);
  for (int c = 192; c <= 207; ++c) t[c] = uint8_t(c + 32);
  for (int c = 209; c <= 214; ++c) t[c] = uint8_t(c + 32);
  for (int c = 216; c <= 222; ++c) t[c] = uint8_t(c + 32);
  return t;
}

static constexpr std::array<uint8_t, 256> makeCharClass() {
  std::array<uint8_t, 256> t{};
  for (int c = 'A'; c <= 'Z'; ++c) t[c] = CHAR_LETTER;
  for (int c = 'a'; c <= 'z'; ++c) t[c] = CHAR_LETTER;
  // the letters of the DOS code page this table was first made for
  for (int c : {129, 130, 132, 134, 142, 143, 144, 148, 151, 153, 154, 160, 161, 162, 164, 165})
    t[c] = CHAR_LETTER;
  for (int c = '0'; c <= '9'; ++c) t[c] = CHAR_DIGIT;
  t[' '] = t['\t'] = CHAR_BLANK;
  // These bits are added with |= after the letter loops, which assign and would wipe them: T ends
  // as 1 | 8 = 9.
  for (int c : {'S', 'T', 'Y', 's', 't', 'y'}) t[c] |= CHAR_YES;
  for (int c : {'F', 'N', 'f', 'n'}) t[c] |= CHAR_NO;
  t['$'] = CHAR_CURRENCY;
  return t;
}

constexpr std::array<uint8_t, 256> kUpperTable = makeUpper();
constexpr std::array<uint8_t, 256> kLowerTable = makeLower();
constexpr std::array<uint8_t, 256> kCharClassTable = makeCharClass();

void UpperCopy(char* dst, const char* src, size_t n) {
  // The cast keeps the index in 0..255 where char is signed; byte 0xE9 would otherwise be
  // negative.
  for (size_t i = 0; i < n; ++i) dst[i] = char(kUpperTable[uint8_t(src[i])]);
}

void LowerCopy(char* dst, const char* src, size_t n) {
  for (size_t i = 0; i < n; ++i) dst[i] = char(kLowerTable[uint8_t(src[i])]);
}

}  // namespace tarn
