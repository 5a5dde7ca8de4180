// The character algorithms behind the string functions, on plain bytes.
//
// Positions and counts follow xBase: 1-based, with the clamping rules of the
// functions that use them.  Results that are part of the input are views.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tarn::stdlib {

// Longest character value the string functions build (longer ones overflow).
constexpr uint64_t kMaxTextLength = 0x7FFFFFF0u;

std::string_view trimRight(std::string_view s);  // trailing blanks; tabs stay
std::string_view trimLeft(std::string_view s);   // leading blanks and tabs
std::string_view trimBoth(std::string_view s);

std::string_view leftPart(std::string_view s, int64_t n);
std::string_view rightPart(std::string_view s, int64_t n);
// start 0 means 1, negative counts from the end; count < 0 gives "".  In line: SUBSTR
// runs in the inner loops of string code.
inline size_t subStart(std::string_view s, int64_t start) {
  int64_t len = int64_t(s.size());
  if (start == 0) return 0;
  if (start > 0) return size_t(start - 1 < len ? start - 1 : len);
  return size_t(len + start > 0 ? len + start : 0);
}
inline std::string_view subPart(std::string_view s, int64_t start) { return s.substr(subStart(s, start)); }
inline std::string_view subPart(std::string_view s, int64_t start, int64_t count) {
  if (count <= 0) return {};
  size_t from = subStart(s, start);
  size_t rest = s.size() - from;
  return std::string_view(s.data() + from, uint64_t(count) < rest ? size_t(count) : rest);
}

// 1-based position of the first / last occurrence; 0 for an empty needle.
uint32_t firstAt(std::string_view needle, std::string_view hay);
uint32_t lastAt(std::string_view needle, std::string_view hay);

enum class PadSide { Right, Left, Center };
// Exactly n bytes (n <= 0 gives ""): a longer s keeps its first n.
std::string pad(std::string_view s, int64_t n, char fill, PadSide side);

// n copies (n <= 0 gives ""); false when the result would be too long.
bool replicate(std::string_view s, int64_t n, std::string* out);

// Occurrences from the start-th on (start < 1 means 1), at most count of
// them (count < 0 means all), are replaced left to right without overlap;
// false when the result would be too long.
bool replaceAll(std::string_view s, std::string_view search, std::string_view repl,
                int64_t start, int64_t count, std::string* out);

// Delete del bytes at start (1-based, < 1 means 1, past the end appends)
// and insert ins there.
std::string stuff(std::string_view s, int64_t start, int64_t del, std::string_view ins);

// STR text to STRZERO text: leading blanks become zeros, a sign goes first.
std::string zeroFill(std::string_view strText);

}  // namespace tarn::stdlib
