// How memo text breaks into display lines (MEMOLINE, MLCOUNT) and how its
// line ends are rewritten (HARDCR, MEMOTRAN).
//
// A hard line end is CR LF (a lone LF counts too); a soft one is the byte
// 141 followed by LF, left by editors that wrapped the text, and is dropped
// because the lines are wrapped again at the requested width.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tarn::stdlib {

constexpr char kSoftReturn = char(141);

struct MemoLayout {
  uint32_t lineLength = 79;  // 4..254
  uint32_t tabSize = 4;      // 1..lineLength - 1
  bool wrap = true;
};

// The layout the functions use for the given (possibly out-of-range) values.
MemoLayout memoLayout(int64_t lineLength, int64_t tabSize, bool wrap);

// One display line: its bytes are [begin, end) of the text; the next line
// starts at next.
struct MemoLine {
  uint32_t begin = 0;
  uint32_t end = 0;
  uint32_t next = 0;
};

MemoLine memoLineAt(std::string_view text, uint32_t pos, const MemoLayout& layout);
uint32_t memoLineCount(std::string_view text, const MemoLayout& layout);
// Line n (1-based) with tabs expanded and blanks up to the line length;
// "" when the text has fewer lines.
std::string memoLineText(std::string_view text, const MemoLayout& layout, int64_t n);

std::string hardReturns(std::string_view text);
// False when the result would be longer than maxLength.
bool translateReturns(std::string_view text, std::string_view hard, std::string_view soft,
                      size_t maxLength, std::string* out);

}  // namespace tarn::stdlib
