// Numbers packed as little-endian bytes in strings (BIN2I, BIN2W, BIN2L, I2BIN,
// L2BIN), as binary file formats store them, and LENNUM.
#include <cstdint>
#include <string>

#include "lib/datenum/display.h"
#include "lib/stdlib/arguments.h"
#include "vm/native.h"

namespace tarn::stdlib {
namespace {

// The first n bytes of argument 1 as an unsigned little-endian number (missing bytes 0).
uint32_t packed(size_t n) {
  std::string_view s = isText(1) ? textArg(1) : std::string_view();
  uint32_t v = 0;
  for (size_t i = 0; i < n && i < s.size(); ++i) v |= uint32_t(uint8_t(s[i])) << (8 * i);
  return v;
}

std::string pack(uint32_t v, size_t n) {
  std::string s;
  for (size_t i = 0; i < n; ++i) s += char((v >> (8 * i)) & 0xFF);
  return s;
}

uint16_t Bin2I() { return returnInt(int16_t(packed(2))), 0; }
uint16_t Bin2W() { return returnInt(packed(2)), 0; }
uint16_t Bin2L() { return returnInt(int32_t(packed(4))), 0; }
uint16_t I2Bin() { return returnText(pack(uint32_t(isNumber(1) ? wholeArg(1) : 0), 2)), 0; }
uint16_t L2Bin() { return returnText(pack(uint32_t(isNumber(1) ? wholeArg(1) : 0), 4)), 0; }

// LENNUM(n) -> the length of n as STR shows it, without leading blanks
uint16_t LenNum() {
  std::string text;
  if (isNumber(1)) DisplayText(arg(1), false, text);
  size_t first = text.find_first_not_of(' ');
  returnInt(first == std::string::npos ? 0 : int64_t(text.size() - first));
  return 0;
}

}  // namespace

TARN_MODULE(stdlib_binary) = {
    {},
    TARN_NATIVE("BIN2I", Bin2I),
    TARN_NATIVE("BIN2W", Bin2W),
    TARN_NATIVE("BIN2L", Bin2L),
    TARN_NATIVE("I2BIN", I2Bin),
    TARN_NATIVE("L2BIN", L2Bin),
    TARN_NATIVE("LENNUM", LenNum),
};

}  // namespace tarn::stdlib
