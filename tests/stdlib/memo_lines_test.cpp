/*
 * Checks how memo text is divided into lines and how its line ends are translated. memoLayout
 * turns a width, a tab size and a wrap flag into a layout; memoLineCount and memoLineText then
 * work on the text with that layout, and must agree on where lines begin. Lines are numbered from
 * 1 and padded with blanks to the width.
 */
#include "lib/stdlib/memo_lines.h"

#include <gtest/gtest.h>

#include <vector>

namespace tarn::stdlib {
namespace {

std::vector<std::string> lines(std::string_view text, const MemoLayout& l) {
  std::vector<std::string> out;
  uint32_t n = memoLineCount(text, l);
  for (uint32_t k = 1; k <= n; ++k) out.push_back(memoLineText(text, l, k));
  return out;
}

TEST(MemoLines, WrapsAtTheLastBlankAndPads) {
  MemoLayout l = memoLayout(10, 4, true);
  std::vector<std::string> want = {"the quick ", "brown fox ", "jumps     "};
  EXPECT_EQ(lines("the quick brown fox jumps", l), want);
}

TEST(MemoLines, HardLineEndsAndTrailingEnd) {
  MemoLayout l = memoLayout(6, 4, true);
  EXPECT_EQ(memoLineCount("ab\r\ncd\r\n", l), 2u);
  EXPECT_EQ(memoLineCount("ab\r\n\r\ncd", l), 3u);
  EXPECT_EQ(memoLineCount("ab\ncd", l), 2u);
  EXPECT_EQ(memoLineCount("", l), 0u);
  // An empty line inside the text is padded like the others, while numbers outside the text, 0 or
  // past the last, give an empty string.
  EXPECT_EQ(memoLineText("ab\r\n\r\ncd", l, 2), "      ");
  EXPECT_EQ(memoLineText("ab\r\ncd", l, 3), "");
  EXPECT_EQ(memoLineText("ab\r\ncd", l, 0), "");
  // a line that fills the width exactly is not followed by an empty one
  EXPECT_EQ(memoLineCount("abcdef\r\ngh", l), 2u);
}

TEST(MemoLines, WordLongerThanTheLineIsCut) {
  MemoLayout l = memoLayout(4, 4, true);
  std::vector<std::string> want = {"abcd", "efgh", "ij  "};
  EXPECT_EQ(lines("abcdefghij", l), want);
}

TEST(MemoLines, WithoutWrapLinesAreCutAtTheWidth) {
  MemoLayout l = memoLayout(5, 4, false);
  // The cut falls after five characters whatever stands there, so the blank opens the second line.
  std::vector<std::string> want = {"ab cd", " ef  "};
  EXPECT_EQ(lines("ab cd ef", l), want);
}

TEST(MemoLines, SoftReturnsAreRewrapped) {
  MemoLayout l = memoLayout(20, 4, true);
  std::string text = std::string("one ") + kSoftReturn + "\ntwo";
  EXPECT_EQ(memoLineCount(text, l), 1u);
  // The soft return disappears and the blank before it stays: 7 characters plus 13 blanks make 20.
  EXPECT_EQ(memoLineText(text, l, 1), std::string("one two") + std::string(13, ' '));
}

TEST(MemoLines, TabsExpandToTabStops) {
  MemoLayout l = memoLayout(8, 4, true);
  EXPECT_EQ(memoLineText("a\tb", l, 1), "a   b   ");
  // With stops every 4 columns, a and b stand at 0 and 4; c would fall at 8, past the width, and
  // starts a second line.
  EXPECT_EQ(memoLineCount("a\tb\tc\td", l), 2u);
}

TEST(MemoLines, LayoutClamps) {
  MemoLayout l = memoLayout(0, 0, true);
  EXPECT_EQ(l.lineLength, 4u);
  EXPECT_EQ(l.tabSize, 1u);
  l = memoLayout(1000, 1000, false);
  EXPECT_EQ(l.lineLength, 254u);
  // The tab size is held one below the line length of 254.
  EXPECT_EQ(l.tabSize, 253u);
}

TEST(MemoLines, EveryLayoutTerminatesAndStaysInBounds) {
  // Mixes tabs, blanks, lone and paired line ends, and a soft return at the very end with no line
  // feed after it.
  std::string text = "\t\t x\r\n\n y \t\r" + std::string(1, kSoftReturn) + "\n" + std::string(1, kSoftReturn);
  for (int len = 4; len <= 9; ++len)
    for (int tab = 1; tab < len; ++tab)
      for (bool wrap : {true, false}) {
        MemoLayout l = memoLayout(len, tab, wrap);
        uint32_t n = memoLineCount(text, l);
        // Bounds the count before the loop depends on it: no layout may give more lines than the
        // text has characters.
        EXPECT_LE(n, text.size());
        for (uint32_t k = 1; k <= n; ++k) EXPECT_EQ(memoLineText(text, l, k).size(), size_t(len));
      }
}

TEST(MemoLines, ReturnTranslation) {
  std::string soft = std::string(1, kSoftReturn) + "\n";
  EXPECT_EQ(hardReturns("a" + soft + "b\r\nc"), "a\r\nb\r\nc");
  struct Case {
    std::string text;
    const char *hard, *soft, *want;
  } cases[] = {
      {"a" + soft + "b\r\nc", ";", " ", "a b;c"},
      {"a\r\n", "<br>", "", "a<br>"},
      {"a\rb\n", ";", " ", "a\rb\n"},
  };
  std::string out;
  for (const Case& c : cases) {
    ASSERT_TRUE(translateReturns(c.text, c.hard, c.soft, 100, &out));
    EXPECT_EQ(out, c.want);
  }
  // The result would need 12 characters, two letters and twice five, which exceeds the limit of 8.
  EXPECT_FALSE(translateReturns("a\r\nb\r\n", "12345", "", 8, &out));
}

}  // namespace
}  // namespace tarn::stdlib
