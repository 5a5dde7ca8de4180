/*
 * Checks the language-dependent character rules: Spanish names, case conversion, character
 * classes, collation and the scanning of names. The comparison tests build on one another, from
 * single weights through Collate to CompareStrings, which adds the rules for lengths and for the
 * exact operator. Code page 1252 bytes are written as escapes, so the expected values don't depend
 * on the encoding of the source.
 */
#include <gtest/gtest.h>

#include <string>

#include "lib/nation/casetables.h"
#include "lib/nation/collation.h"
#include "lib/nation/names.h"
#include "lib/nation/texts.h"
#include "vm/settings.h"

namespace tarn {
namespace {

std::string upper(std::string s) {
  // Source and destination are the same buffer, so these helpers also require the copy to work in
  // place.
  UpperCopy(s.data(), s.data(), s.size());
  return s;
}

std::string lower(std::string s) {
  LowerCopy(s.data(), s.data(), s.size());
  return s;
}

int compare(const std::string& l, const std::string& r, bool exactOperator = false) {
  return CompareStrings(l.data(), l.size(), r.data(), r.size(), exactOperator);
}

TEST(NationTexts, DayAndMonthNamesAreSpanishInCodePage1252) {
  EXPECT_EQ(DayName(0), "");
  EXPECT_EQ(DayName(1), "Domingo");
  EXPECT_EQ(DayName(2), "Lunes");
  EXPECT_EQ(DayName(4), "Mi\xE9rcoles");
  // The literal is split because a hex escape takes every hex digit that follows, and the b and a
  // of the next part are hex digits.
  EXPECT_EQ(DayName(7), "S\xE1" "bado");
  EXPECT_EQ(DayName(8), "");
  EXPECT_EQ(DayName(-1), "");
  EXPECT_EQ(MonthName(0), "");
  EXPECT_EQ(MonthName(1), "Enero");
  EXPECT_EQ(MonthName(9), "Septiembre");
  EXPECT_EQ(MonthName(12), "Diciembre");
  EXPECT_EQ(MonthName(13), "");
  EXPECT_EQ(kYesNoText, "Y/N");
}

TEST(NationCase, TablesFollowTheLatinLetterRanges) {
  for (int c = 0; c < 256; ++c) {
    // Upper and lower case lie 32 apart in both ranges. 215 and 247 are the multiplication and
    // division signs; 208, 240, 223 and 255 are letters that the tables leave unchanged.
    bool lowerLetter = (c >= 'a' && c <= 'z') || (c >= 224 && c <= 254 && c != 240 && c != 247);
    bool upperLetter = (c >= 'A' && c <= 'Z') || (c >= 192 && c <= 222 && c != 208 && c != 215);
    EXPECT_EQ(ToUpper(uint8_t(c)), lowerLetter ? c - 32 : c) << c;
    EXPECT_EQ(ToLower(uint8_t(c)), upperLetter ? c + 32 : c) << c;
  }
}

TEST(NationCase, SpanishWordsAndTheLettersLeftAlone) {
  EXPECT_EQ(upper("\xF1" "and\xFA"), "\xD1" "AND\xDA");  // ñandú
  EXPECT_EQ(lower("\xD1" "AND\xDA"), "\xF1" "and\xFA");
  EXPECT_EQ(upper("\xF0\xFF\xF7\xB5"), "\xF0\xFF\xF7\xB5");
  EXPECT_EQ(lower("\xDF\xD0\xD7"), "\xDF\xD0\xD7");
}

TEST(NationCharClass, Bits) {
  EXPECT_EQ(CharClass('A'), CHAR_LETTER);
  EXPECT_EQ(CharClass('s'), CHAR_LETTER | CHAR_YES);
  EXPECT_EQ(CharClass('T'), CHAR_LETTER | CHAR_YES);
  EXPECT_EQ(CharClass('n'), CHAR_LETTER | CHAR_NO);
  EXPECT_EQ(CharClass('F'), CHAR_LETTER | CHAR_NO);
  EXPECT_EQ(CharClass('7'), CHAR_DIGIT);
  EXPECT_EQ(CharClass(' '), CHAR_BLANK);
  EXPECT_EQ(CharClass('\t'), CHAR_BLANK);
  EXPECT_EQ(CharClass('$'), CHAR_CURRENCY);
  EXPECT_EQ(CharClass(164), CHAR_LETTER);
  EXPECT_EQ(CharClass(131), 0);
  // Accented letters carry no class bit, although the case tables convert them, so CharClass can't
  // be used to find every letter.
  for (int c = 192; c < 256; ++c) EXPECT_EQ(CharClass(uint8_t(c)), 0) << c;
}

// The weights leave gaps for the Spanish letter: N is 78 and O is 80, so byte 209 takes 79, and
// 241 takes 112 between 111 and 113. Accented vowels share the weight of their plain vowel.
TEST(NationCollation, WeightsOfTheSpecialLetters) {
  struct Case {
    int c, weight;
  } cases[] = {{0, 0},     {'N', 78},   {'O', 80},   {'n', 111},  {'o', 113},  {191, 193},
               {192, 65},  {197, 65},   {198, 200},  {199, 201},  {203, 69},   {207, 73},
               {208, 210}, {209, 79},   {214, 80},   {215, 216},  {216, 217},  {220, 86},
               {221, 90},  {222, 223},  {223, 224},  {229, 98},   {230, 231},  {231, 232},
               {235, 102}, {239, 106},  {240, 241},  {241, 112},  {246, 113},  {247, 247},
               {248, 248}, {252, 119},  {253, 123},  {254, 254},  {255, 123}};
  for (const Case& k : cases) EXPECT_EQ(CollationWeight(uint8_t(k.c)), k.weight) << k.c;
}

TEST(NationCollation, SpanishOrder) {
  EXPECT_EQ(compare("\xD1" "A", "NZ"), 1);   // Ñ after N
  EXPECT_EQ(compare("\xD1" "Z", "OA"), -1);  // and before O
  EXPECT_EQ(compare("\xF1" "a", "nz"), 1);
  EXPECT_EQ(compare("\xF1" "z", "oa"), -1);
  EXPECT_EQ(compare("\xC1" "baco", "Boca"), -1);  // Á as A
  EXPECT_EQ(compare("caf\xE9", "cafe"), 0);
  // The cedilla letters keep high weights of their own (201 and 232) instead of joining C, so they
  // sort after Z.
  EXPECT_EQ(compare("\xC7", "Z"), 1);
  EXPECT_EQ(compare("\xE7", "z"), 1);
  // The order is not case-blind: each capital sorts before each small letter, even Z before a.
  for (char u = 'A'; u <= 'Z'; ++u)
    for (char l = 'a'; l <= 'z'; ++l) EXPECT_EQ(compare(std::string(1, u), std::string(1, l)), -1);
}

TEST(NationCollation, CollateComparesFromTheFirstDifference) {
  EXPECT_EQ(Collate("abc", "abd", 3), -1);
  EXPECT_EQ(Collate("abd", "abc", 3), 1);
  EXPECT_EQ(Collate("abd", "abc", 2), 0);
  // The first letters weigh the same, so x against y decides.
  EXPECT_EQ(Collate("\xE9x", "ey", 2), -1);
  EXPECT_EQ(Collate("", "", 0), 0);
}

// The right text sets the length compared. When the left one begins with it the result is 0, so
// "ABC" = "AB" holds; when the left one runs out first it is less, so the operands can't be
// swapped.
TEST(NationCompare, RelationalOperatorsOnPrefixesAndEmptyTexts) {
  struct Case {
    const char* left;
    const char* right;
    int result;
  } cases[] = {
      {"ABC", "AB", 0},  // ABC = AB, ABC > AB is false
      {"AB", "ABC", -1}, // AB = ABC is false, AB < ABC
      {"abc", "ab", 0},  // >= true, > false
      {"x", "", 0},      {"", "x", -1},  {"", "", 0},
      {"ABD", "ABC", 1}, {"AB", "AC", -1},
  };
  for (const Case& k : cases)
    EXPECT_EQ(compare(k.left, k.right), k.result) << k.left << "|" << k.right;
}

// The exact operator compares bytes, not weights, so an accented letter differs from its plain one
// here although the relational comparison treats them as equal.
TEST(NationCompare, ExactOperatorNeedsEqualLengthsAndEqualBytes) {
  EXPECT_EQ(compare("AB", "AB", true), 0);
  EXPECT_NE(compare("ABC", "AB", true), 0);
  EXPECT_NE(compare("AB", "ABC", true), 0);
  EXPECT_NE(compare("caf\xE9", "cafe", true), 0);
  EXPECT_NE(compare("", "x", true), 0);
  EXPECT_EQ(compare("", "", true), 0);
  // 0xE1 is 225 and must sort after 97; as a signed char it would be -31 and sort before it.
  EXPECT_LT(compare("a", "\xE1", true), 0);  // unsigned bytes
}

TEST(NationCompare, ExactSettingComparesWholeTextsWithoutTrailingBlanks) {
  // The setting is shared by the whole process. This check confirms the starting state that the
  // reset at the end restores; the EXPECT checks between them don't leave the function, so the
  // reset is reached.
  ASSERT_FALSE(runtimeSettings().exact);
  runtimeSettings().exact = true;
  EXPECT_EQ(compare("AB  ", "AB"), 0);
  EXPECT_EQ(compare("ABC", "AB"), 1);
  EXPECT_EQ(compare("x", ""), 1);
  EXPECT_EQ(compare("AB", "ABC"), -1);
  runtimeSettings().exact = false;
}

// IsName accepts surrounding blanks and a leading @, while ScanName counts from the first
// character and accepts neither @ nor a digit there. The scan stops after 58 characters, even
// inside a longer name.
TEST(NationNames, NameTestAndScanner) {
  EXPECT_TRUE(IsName("abc", 3));
  EXPECT_TRUE(IsName("  _X1\t ", 7));
  EXPECT_TRUE(IsName("@A", 2));
  EXPECT_FALSE(IsName("1A", 2));
  EXPECT_FALSE(IsName("a b", 3));
  EXPECT_FALSE(IsName("a+b", 3));
  EXPECT_FALSE(IsName("   ", 3));
  EXPECT_FALSE(IsName("", 0));
  EXPECT_EQ(ScanName("abc.d", 5), 3u);
  EXPECT_EQ(ScanName("_1x+", 4), 3u);
  EXPECT_EQ(ScanName("9a", 2), 0u);
  EXPECT_EQ(ScanName("@a", 2), 0u);
  std::string longName(70, 'N');
  EXPECT_EQ(ScanName(longName.data(), longName.size()), 58u);
}

}  // namespace
}  // namespace tarn
