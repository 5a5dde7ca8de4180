/*
 * Does the byte work of the string functions: trimming, cutting, searching, padding, repeating and
 * replacing. Functions whose result is a stretch of the input return views, which stay good only
 * while the caller's text does; the others build new strings. Signed counts and positions are
 * brought into range before they become sizes, and the two functions that can fail on length
 * settle that before they build anything.
 */
#include "lib/stdlib/text_ops.h"

#include <algorithm>

namespace tarn::stdlib {

std::string_view trimRight(std::string_view s) {
  size_t n = s.size();
  while (n > 0 && s[n - 1] == ' ') --n;
  return s.substr(0, n);
}

std::string_view trimLeft(std::string_view s) {
  size_t i = 0;
  while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
  return s.substr(i);
}

std::string_view trimBoth(std::string_view s) { return trimLeft(trimRight(s)); }

std::string_view leftPart(std::string_view s, int64_t n) {
  if (n <= 0) return {};
  return s.substr(0, size_t(std::min<int64_t>(n, int64_t(s.size()))));
}

std::string_view rightPart(std::string_view s, int64_t n) {
  if (n <= 0) return {};
  size_t k = size_t(std::min<int64_t>(n, int64_t(s.size())));
  return s.substr(s.size() - k);
}

uint32_t firstAt(std::string_view needle, std::string_view hay) {
  // The empty needle is caught here because find would report it at offset 0, giving 1 instead of
  // 0.
  if (needle.empty() || needle.size() > hay.size()) return 0;
  size_t at = hay.find(needle);
  return at == std::string_view::npos ? 0 : uint32_t(at + 1);
}

uint32_t lastAt(std::string_view needle, std::string_view hay) {
  if (needle.empty() || needle.size() > hay.size()) return 0;
  size_t at = hay.rfind(needle);
  return at == std::string_view::npos ? 0 : uint32_t(at + 1);
}

std::string pad(std::string_view s, int64_t n, char fill, PadSide side) {
  if (n <= 0) return {};
  size_t want = size_t(n);
  if (s.size() >= want) return std::string(s.substr(0, want));
  size_t gap = want - s.size();
  // An odd gap puts the extra fill on the right when centering: "ab" in 5 bytes has gap 3, 1
  // before and 2 after.
  size_t before = side == PadSide::Left ? gap : side == PadSide::Center ? gap / 2 : 0;
  std::string out(before, fill);
  out.append(s);
  out.append(gap - before, fill);
  return out;
}

bool replicate(std::string_view s, int64_t n, std::string* out) {
  out->clear();
  if (n <= 0 || s.empty()) return true;
  // Dividing the limit avoids a product that could wrap; the return above has ruled out an empty s
  // as divisor.
  if (uint64_t(n) > kMaxTextLength / s.size()) return false;
  out->reserve(s.size() * size_t(n));
  for (int64_t k = 0; k < n; ++k) out->append(s);
  return true;
}

// Calls at(position) for each occurrence replaced; answers their number.
template <class At>
static int64_t eachReplaced(std::string_view s, std::string_view search, int64_t start,
                            int64_t count, At at) {
  int64_t seen = 0, done = 0;
  for (size_t from = 0;;) {
    size_t found = s.find(search, from);
    if (found == std::string_view::npos) break;
    if (++seen >= start) {
      at(found);
      // done cannot equal a negative count, so such a count replaces all occurrences from start
      // on.
      if (++done == count) break;
    }
    // The search goes on behind the match, so "aa" is found once in "aaa". An empty search would
    // not advance; replaceAll returns before that.
    from = found + search.size();
  }
  return done;
}

bool replaceAll(std::string_view s, std::string_view search, std::string_view repl,
                int64_t start, int64_t count, std::string* out) {
  out->assign(s);
  if (search.empty() || count == 0) return true;
  if (start < 1) start = 1;
  // The first pass only counts, so the size is known and checked before the result is built.
  // Matches do not overlap, so the subtraction below cannot go under zero.
  int64_t n = eachReplaced(s, search, start, count, [](size_t) {});
  uint64_t size = s.size() - uint64_t(n) * search.size() + uint64_t(n) * repl.size();
  if (size > kMaxTextLength) return false;
  std::string result;
  result.reserve(size_t(size));
  size_t copied = 0;
  eachReplaced(s, search, start, count, [&](size_t at) {
    result.append(s.substr(copied, at - copied));
    result.append(repl);
    copied = at + search.size();
  });
  result.append(s.substr(copied));
  *out = std::move(result);
  return true;
}

std::string stuff(std::string_view s, int64_t start, int64_t del, std::string_view ins) {
  size_t at = start < 1 ? 0 : size_t(std::min<int64_t>(start - 1, int64_t(s.size())));
  size_t cut = del < 1 ? 0 : size_t(std::min<int64_t>(del, int64_t(s.size() - at)));
  std::string out(s.substr(0, at));
  out.append(ins);
  out.append(s.substr(at + cut));
  return out;
}

std::string zeroFill(std::string_view strText) {
  std::string out(strText);
  bool negative = false;
  for (char& c : out) {
    if (c == ' ') {
      c = '0';
    } else if (c == '-') {
      negative = true;
      c = '0';
    } else {
      break;
    }
  }
  // The sign was overwritten by a zero and moves to the front: "  -5" becomes "0005", then "-005".
  if (negative && !out.empty()) out[0] = '-';
  return out;
}

}  // namespace tarn::stdlib
