/*
 * Runs the text natives by name, from tables of arguments and expected answers, through callNative
 * and the ReturnSlot. Separate tests read the answer as text, number or logical, checking the
 * item's type before using a number or logical. The last test goes through the interpreter
 * instead: a hand-assembled block adds two huge strings, and the ERROR object answered in place of
 * a sum is unpacked.
 */
#include <gtest/gtest.h>
#include <sys/mman.h>

#include "vm/opcode.h"

#include "tests/stdlib/fixture.h"

namespace tarn::stdlib::testing {
namespace {

struct TextCase {
  const char* fn;
  std::vector<Arg> args;
  std::string want;
};

TEST_F(NativeTest, StringFunctionsByName) {
  // A negative SUBSTR start counts from the end: -3 in "hello" begins at the third letter, giving
  // "ll", and a NIL count means the same as none. CHR wraps at 256, so 321 gives byte 65, "A".
  // PADC puts the odd fill character on the right. The -1.5 pads as "-1.50" because pushArg pushes
  // doubles with two decimals. STRTRAN's 2 is the first occurrence to replace, so the earlier dot
  // stays. MEMOTRAN turns a hard line end into ";" and a soft one, \x8D\n, into a blank; MEMOLINE
  // fills its line to the full width.
  std::vector<TextCase> cases = {
      {"LEFT", {std::string("hello"), 2}, "he"},
      {"RIGHT", {std::string("hello"), 3}, "llo"},
      {"SUBSTR", {std::string("hello"), -3, 2}, "ll"},
      {"SUBSTR", {std::string("hello"), 2}, "ello"},
      {"SUBSTR", {std::string("hello"), 2, Nil{}}, "ello"},
      {"TRIM", {std::string(" ab  ")}, " ab"},
      {"RTRIM", {std::string(" ab  ")}, " ab"},
      {"LTRIM", {std::string("\t ab ")}, "ab "},
      {"ALLTRIM", {std::string("  ab  ")}, "ab"},
      {"UPPER", {std::string("\xF1" "and\xFA")}, "\xD1" "AND\xDA"},
      {"LOWER", {std::string("ABC\xDF")}, "abc\xDF"},
      {"SPACE", {3}, "   "},
      {"REPLICATE", {std::string("ab"), 2}, "abab"},
      {"CHR", {321}, "A"},
      {"PADR", {std::string("ab"), 4}, "ab  "},
      {"PADL", {std::string("ab"), 4, std::string("*")}, "**ab"},
      {"PADC", {std::string("ab"), 5, std::string("-")}, "-ab--"},
      {"PADL", {42, 5}, "   42"},
      {"PADR", {-1.5, 6}, "-1.50 "},
      {"PADR", {std::string("ab"), 4, std::string("")}, "ab  "},
      {"STRTRAN", {std::string("a.b.c"), std::string(".")}, "abc"},
      {"STRTRAN", {std::string("a.b.c"), std::string("."), std::string("+"), 2}, "a.b+c"},
      {"STUFF", {std::string("ABCDEF"), 2, 3, std::string("xyz")}, "AxyzEF"},
      {"STRZERO", {-5, 4}, "-005"},
      {"STRZERO", {7, 3}, "007"},
      {"HARDCR", {std::string("a\x8D\nb")}, "a\r\nb"},
      {"MEMOTRAN", {std::string("a\r\nb\x8D\nc")}, "a;b c"},
      {"MEMOLINE", {std::string("the quick brown fox"), 10, 2}, "brown fox "},
  };
  for (const TextCase& c : cases) {
    ASSERT_EQ(callNative(c.fn, c.args), 0) << c.fn;
    EXPECT_EQ(resultText(), c.want) << c.fn;
  }
}

struct NumberCase {
  const char* fn;
  std::vector<Arg> args;
  double want;
};

TEST_F(NativeTest, StringFunctionsAnsweringNumbers) {
  // Positions count from 1, and RAT finds the last match: "l" in "hello" is at 3 for AT and 4 for
  // RAT. At width 10 the text wraps into "the quick" and "brown fox", hence 2 lines.
  std::vector<NumberCase> cases = {
      {"AT", {std::string("l"), std::string("hello")}, 3},
      {"RAT", {std::string("l"), std::string("hello")}, 4},
      {"AT", {std::string(""), std::string("hello")}, 0},
      {"ASC", {std::string("A")}, 65},
      {"ASC", {std::string("")}, 0},
      {"LEN", {std::string("hello")}, 5},
      {"MLCOUNT", {std::string("the quick brown fox"), 10}, 2},
  };
  for (const NumberCase& c : cases) {
    ASSERT_EQ(callNative(c.fn, c.args), 0) << c.fn;
    Item r = result();
    ASSERT_TRUE(isNumeric(r)) << c.fn;
    EXPECT_EQ(numberOf(r), c.want) << c.fn;
  }
}

TEST_F(NativeTest, LetterTestsUseTheNationTables) {
  // Only the first character decides: "a1" is alphabetic, "1a" is not. Byte \xE9 is lower case for
  // ISLOWER yet not a letter for ISALPHA, so neither answer can be derived from the other.
  struct Case {
    const char* fn;
    const char* text;
    bool want;
  } cases[] = {
      {"ISALPHA", "a1", true},  {"ISALPHA", "1a", false}, {"ISALPHA", "\xE9", false},
      {"ISALPHA", "", false},   {"ISDIGIT", "7x", true},  {"ISDIGIT", "x7", false},
      {"ISUPPER", "\xC9", true}, {"ISUPPER", "e", false}, {"ISLOWER", "\xE9", true},
      {"ISLOWER", "\xFF", false}, {"ISUPPER", "\xD0", false},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(callNative(c.fn, {std::string(c.text)}), 0);
    Item r = result();
    ASSERT_TRUE(isLogical(r));
    EXPECT_EQ(r.v.i != 0, c.want) << c.fn << " " << c.text;
  }
}

// Strings stop where LEN still answers their length as a positive number: two halves of
// 2^31 bytes do not concatenate (the bytes are a reservation that is never touched).
TEST_F(NativeTest, ConcatenationStopsAtTheLongestString) {
  constexpr size_t kHalf = size_t(1) << 30;
  void* bytes = mmap(nullptr, kHalf, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  ASSERT_NE(bytes, MAP_FAILED);
  newStringRef(static_cast<const char*>(bytes), uint32_t(kHalf));
  Item half = result();
  NewHolder(&half);
  // The block takes two parameters, pushes both and adds them; each local number is a 16-bit
  // operand, low byte first. The array is static because the block refers to these bytes.
  static const uint8_t kConcatenate[] = {OP_FRAME, 2, 0, OP_PUSH_LOCAL, 1, 0, OP_PUSH_LOCAL, 2, 0,
                                         OP_PLUS, OP_END_BLOCK};
  Item join = blockOf(kConcatenate, sizeof kConcatenate);
  // The status is 0 even though the addition fails, since the error block's answer becomes the
  // result of the call.
  ASSERT_EQ(callNative("EVAL", {join, half, half}), 0);
  RaisedError e = raisedError();
  EXPECT_TRUE(e.raised);
  EXPECT_EQ(e.operation, "+");
  munmap(bytes, kHalf);
}

}  // namespace
}  // namespace tarn::stdlib::testing
