/*
 * Exercises the text functions directly on C++ strings, with no runtime started. Positions count
 * from 1, with 0 for not found, and starts or counts outside the text are clamped instead of
 * refused. The two functions that can multiply the length of their input, replicate and
 * replaceAll, write through a pointer and answer false when the result would be too long.
 */
#include "lib/stdlib/text_ops.h"

#include <gtest/gtest.h>

namespace tarn::stdlib {
namespace {

TEST(TextOps, TrimsBlanksAndKeepsTrailingTabs) {
  // The right end loses blanks only, so trimming stops at the tab; the left end loses tabs as
  // well.
  EXPECT_EQ(trimRight("  ab \t  "), "  ab \t");
  EXPECT_EQ(trimLeft(" \t ab  "), "ab  ");
  EXPECT_EQ(trimBoth(" \tab c  "), "ab c");
  EXPECT_EQ(trimBoth("    "), "");
  EXPECT_EQ(trimBoth(""), "");
}

TEST(TextOps, SubstringClamps) {
  // Start 0 acts as 1, and -9 reaches before the text and is clamped to its first letter. Start 5
  // still yields "o", while 6 is past the end.
  struct Case {
    int64_t start, count;
    const char* want;
  } cases[] = {{-3, 2, "ll"}, {0, 2, "he"}, {9, 2, ""}, {2, 100, "ello"}, {1, -1, ""},
               {-9, 2, "he"}, {5, 1, "o"},  {6, 1, ""}};
  for (const Case& c : cases) EXPECT_EQ(subPart("hello", c.start, c.count), c.want) << c.start;
  EXPECT_EQ(subPart("hello", -2), "lo");
  EXPECT_EQ(subPart("hello", 9), "");
  EXPECT_EQ(leftPart("hello", 2), "he");
  EXPECT_EQ(leftPart("hello", -1), "");
  EXPECT_EQ(leftPart("hello", 99), "hello");
  EXPECT_EQ(rightPart("hello", 2), "lo");
  EXPECT_EQ(rightPart("hello", 0), "");
  EXPECT_EQ(rightPart("hello", 99), "hello");
}

TEST(TextOps, Positions) {
  EXPECT_EQ(firstAt("l", "hello"), 3u);
  EXPECT_EQ(lastAt("l", "hello"), 4u);
  EXPECT_EQ(firstAt("aab", "aaab"), 2u);  // a partial match restarts one past its start
  EXPECT_EQ(firstAt("", "abc"), 0u);
  EXPECT_EQ(lastAt("", "abc"), 0u);
  EXPECT_EQ(firstAt("abcd", "abc"), 0u);
  EXPECT_EQ(lastAt("x", "abc"), 0u);
}

TEST(TextOps, PadsAndCuts) {
  EXPECT_EQ(pad("ab", 5, ' ', PadSide::Right), "ab   ");
  EXPECT_EQ(pad("ab", 5, '*', PadSide::Left), "***ab");
  EXPECT_EQ(pad("ab", 5, '-', PadSide::Center), "-ab--");
  // A text longer than the width is cut and keeps its left end, even when padding would go on the
  // left.
  EXPECT_EQ(pad("abcdef", 3, ' ', PadSide::Left), "abc");
  EXPECT_EQ(pad("abcdef", 3, ' ', PadSide::Center), "abc");
  EXPECT_EQ(pad("ab", 0, ' ', PadSide::Right), "");
  EXPECT_EQ(pad("ab", -4, ' ', PadSide::Right), "");
}

TEST(TextOps, ReplicateRefusesOverlongResults) {
  std::string out;
  ASSERT_TRUE(replicate("ab", 3, &out));
  EXPECT_EQ(out, "ababab");
  ASSERT_TRUE(replicate("ab", -1, &out));
  EXPECT_EQ(out, "");
  EXPECT_FALSE(replicate("ab", int64_t(kMaxTextLength), &out));
  EXPECT_FALSE(replicate("x", INT64_MAX, &out));
}

TEST(TextOps, ReplaceAllWithStartAndCount) {
  // The start counts occurrences, not characters: start 2 with count 1 leaves the first dot,
  // replaces the second and leaves the third. A count of -1 sets no limit. The search resumes
  // after each match in the source and does not look at inserted text, so "aaa" with "aa" made
  // "aaaa" ends as "aaaaa".
  struct Case {
    const char *s, *search, *repl;
    int64_t start, count;
    const char* want;
  } cases[] = {
      {"a.b.c.d", ".", "--", 1, -1, "a--b--c--d"},
      {"a.b.c.d", ".", "", 2, -1, "a.bcd"},
      {"a.b.c.d", ".", "!", 2, 1, "a.b!c.d"},
      {"a.b.c.d", ".", "!", 0, 1, "a!b.c.d"},
      {"a.b.c.d", ".", "!", 1, 0, "a.b.c.d"},
      {"a.b.c.d", ".", "!", 9, -1, "a.b.c.d"},
      {"aaaa", "aa", "b", 1, -1, "bb"},
      {"aaa", "aa", "aaaa", 1, -1, "aaaaa"},
      {"abc", "", "x", 1, -1, "abc"},
      {"", "a", "x", 1, -1, ""},
  };
  for (const Case& c : cases) {
    std::string out;
    ASSERT_TRUE(replaceAll(c.s, c.search, c.repl, c.start, c.count, &out));
    EXPECT_EQ(out, c.want) << c.s << " " << c.start << " " << c.count;
  }
  // 2^20 matches of 4096 bytes each would make 2^32 bytes, one more than a uint32_t can count.
  std::string big(1 << 20, 'a'), out;
  EXPECT_FALSE(replaceAll(big, "a", std::string(4096, 'b'), 1, -1, &out));
}

TEST(TextOps, Stuff) {
  EXPECT_EQ(stuff("ABCDEF", 2, 3, "xyz"), "AxyzEF");
  EXPECT_EQ(stuff("ABCDEF", 2, 0, "xyz"), "AxyzBCDEF");
  EXPECT_EQ(stuff("ABCDEF", 2, 99, ""), "A");
  // Start 0 again acts as 1, a start past the end appends, and a negative count deletes nothing.
  EXPECT_EQ(stuff("ABCDEF", 0, 1, "x"), "xBCDEF");
  EXPECT_EQ(stuff("ABCDEF", 99, 2, "x"), "ABCDEFx");
  EXPECT_EQ(stuff("ABCDEF", 3, -2, "x"), "ABxCDEF");
}

TEST(TextOps, ZeroFill) {
  EXPECT_EQ(zeroFill("    5"), "00005");
  // The width stays the same: the sign moves to the front and the leading blanks become zeros.
  EXPECT_EQ(zeroFill("  -5"), "-005");
  EXPECT_EQ(zeroFill("-5"), "-5");
  EXPECT_EQ(zeroFill(" 3.14"), "03.14");
  EXPECT_EQ(zeroFill("***"), "***");
}

}  // namespace
}  // namespace tarn::stdlib
