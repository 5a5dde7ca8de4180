/*
 * Splits memo text into display lines by scanning from a byte position. memoLineAt gives one line
 * and the start of the next; counting or fetching walks from the top through those positions, with
 * nothing kept between calls, so reaching line n scans every line before it.
 */
#include "lib/stdlib/memo_lines.h"

#include <algorithm>

namespace tarn::stdlib {

MemoLayout memoLayout(int64_t lineLength, int64_t tabSize, bool wrap) {
  MemoLayout l;
  l.lineLength = uint32_t(std::clamp<int64_t>(lineLength, 4, 254));
  // The upper bound is the length already clamped, so a tab is narrower than the line: length 2
  // and tab 10 become 4 and 3.
  l.tabSize = uint32_t(std::clamp<int64_t>(tabSize, 1, l.lineLength - 1));
  l.wrap = wrap;
  return l;
}

static bool softAt(std::string_view t, size_t i) {
  return t[i] == kSoftReturn && i + 1 < t.size() && t[i + 1] == '\n';
}

static uint32_t widthAt(char c, uint32_t col, const MemoLayout& l) {
  // With tabSize 4, a tab at column 5 is 4 - 1 = 3 wide and ends at column 8.
  return c == '\t' ? l.tabSize - col % l.tabSize : 1;
}

MemoLine memoLineAt(std::string_view t, uint32_t pos, const MemoLayout& l) {
  uint32_t n = uint32_t(t.size());
  uint32_t col = 0;
  uint32_t breakAfter = 0;  // one past the last blank of the line, 0 = none
  for (uint32_t i = pos; i < n;) {
    char c = t[i];
    if (c == '\r' && i + 1 < n && t[i + 1] == '\n') return {pos, i, i + 2};
    if (c == '\n') return {pos, i, i + 1};
    if (softAt(t, i)) {
      i += 2;
      continue;
    }
    uint32_t w = widthAt(c, col, l);
    if (col + w > l.lineLength) {
      // The blank that does not fit is swallowed, so the next line does not start with it.
      if (l.wrap && c == ' ') return {pos, i, i + 1};
      // At length 5, "abc defgh" overflows at "e"; breakAfter is 4, so the line is "abc " and the
      // next starts at "d".
      if (l.wrap && breakAfter > pos) return {pos, breakAfter, breakAfter};
      // A tab wider than the line is still consumed, so next moves past pos and the loops over
      // lines end.
      if (i == pos) return {pos, i + 1, i + 1};
      return {pos, i, i};
    }
    col += w;
    if (c == ' ' || c == '\t') breakAfter = i + 1;
    ++i;
  }
  return {pos, n, n};
}

uint32_t memoLineCount(std::string_view t, const MemoLayout& l) {
  uint32_t count = 0;
  for (uint32_t pos = 0; pos < t.size(); pos = memoLineAt(t, pos, l).next) ++count;
  return count;
}

std::string memoLineText(std::string_view t, const MemoLayout& l, int64_t n) {
  if (n < 1) return {};
  uint32_t pos = 0;
  for (int64_t k = 1; k < n; ++k) {
    if (pos >= t.size()) return {};
    pos = memoLineAt(t, pos, l).next;
  }
  if (pos >= t.size()) return {};
  MemoLine line = memoLineAt(t, pos, l);
  std::string out;
  out.reserve(l.lineLength);
  for (uint32_t i = line.begin; i < line.end && out.size() < l.lineLength; ++i) {
    if (softAt(t, i)) {
      ++i;
      continue;
    }
    if (t[i] == '\t') {
      out.append(widthAt('\t', uint32_t(out.size()), l), ' ');
    } else {
      out.push_back(t[i]);
    }
  }
  out.resize(l.lineLength, ' ');
  return out;
}

std::string hardReturns(std::string_view t) {
  std::string out(t);
  for (size_t i = 0; i + 1 < out.size(); ++i)
    if (softAt(out, i)) out[i] = '\r';
  return out;
}

bool translateReturns(std::string_view t, std::string_view hard, std::string_view soft,
                      size_t maxLength, std::string* out) {
  out->clear();
  out->reserve(t.size());
  for (size_t i = 0; i < t.size(); ++i) {
    if (t[i] == '\r' && i + 1 < t.size() && t[i + 1] == '\n') {
      out->append(hard);
      ++i;
    } else if (softAt(t, i)) {
      out->append(soft);
      ++i;
    } else {
      out->push_back(t[i]);
    }
    // Tested after each append, so on failure out holds a partial result.
    if (out->size() > maxLength) return false;
  }
  return true;
}

}  // namespace tarn::stdlib
