/*
 * Checks the formatting of Items by picture strings, which hold an optional group of @ functions
 * followed by a template. ParsePicture splits the two parts, and FormatWithPicture applies them
 * according to the Item's type, refusing types it can't show. The tables cover numbers, dates,
 * logicals and texts; the later tests cover the size limits of the work buffer, the last one with
 * generated pictures.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "lib/datenum/daynumber.h"
#include "lib/picture/picture.h"
#include "tests/lib/text_item.h"

namespace tarn {
namespace {

std::string transform(const Item& value, std::string_view picture) {
  // The old content proves that FormatWithPicture replaces the output, unlike DisplayText, which
  // appends.
  std::string out = "stale";
  EXPECT_TRUE(FormatWithPicture(value, picture, out)) << picture;
  return out;
}

std::string transform(const std::string& text, std::string_view picture) {
  // The Item points into this object, so it has to stay alive until the formatted copy is
  // returned.
  TextItem value(text);
  return transform(value.item, picture);
}

const Item kChristmas = dateItem(DayNumber(25, 12, 2026));

// Template places fill from the right. With "*,*99", 12 takes the two nines, and the stars also
// replace the comma because no digit stands before it. @( puts the bracket at the left edge of the
// field and @) next to the digits. CR is added to values above zero and DB to values below, where
// it replaces the minus sign. A number that is too long stars its digit places but keeps the
// decimal point.
TEST(Picture, Numbers) {
  struct Case {
    Item value;
    const char* picture;
    const char* result;
  } cases[] = {
      {doubleItem(1234.5, 0, 1), "999,999.99", "  1,234.50"},
      {doubleItem(-12.5, 0, 1), "999,999.99", "    -12.50"},
      {doubleItem(-123.45, 0, 2), "9,999.99", " -123.45"},  // the sign moves over the comma
      {intItem(12), "**99", "**12"},
      {intItem(12), "$$99", "$$12"},
      {intItem(1234), "*,999", "1,234"},
      {intItem(12), "*,*99", "***12"},  // the fill runs through the comma
      {intItem(5551234), "@R 999-9999", "555-1234"},
      {intItem(5551234), "999-9999", "555-1234"},
      {intItem(0), "@Z 999", "   "},
      {intItem(0), "@C 999", "  0"},
      {intItem(5), "@C 999", "  5 CR"},
      {intItem(-5), "@C 999", " -5"},
      {intItem(-5), "@X 999", "  5 DB"},
      {intItem(5), "@X 999", "  5"},
      {intItem(-5), "@( 999", "( 5)"},
      {intItem(-5), "@) 999", " (5)"},
      {intItem(-123), "@) 999", "(123)"},
      {intItem(-5), "@B( 999", "(5) "},
      {intItem(5), "@B 999", "5  "},
      {doubleItem(1234.5, 0, 1), "@E 999,999.99", "  1.234,50"},
      {doubleItem(0.5, 0, 1), ".99", ".50"},
      {doubleItem(0.5, 0, 1), "9.99", "0.50"},
      {intItem(1234567), "999", "***"},
      {doubleItem(12345.678, 0, 3), "999.99", "***.**"},
      {intItem(5), "999 kg", "  5 kg"},
      {intItem(42), "", "        42"},
      {doubleItem(3.14159, 0, 2), "@!", "         3.14"},
      {doubleItem(2.5, 6, 1), "@E", "   2,5"},
      {intItem(123456), "@D", "12/34/56"},
  };
  for (const Case& k : cases) EXPECT_EQ(transform(k.value, k.picture), k.result) << k.picture;
}

// Dates ignore the template and always appear in full; @E swaps the day and month.
TEST(Picture, DatesAndLogicals) {
  EXPECT_EQ(transform(kChristmas, ""), "12/25/26");
  EXPECT_EQ(transform(kChristmas, "@E"), "25/12/26");
  EXPECT_EQ(transform(kChristmas, "@D XXX-XXX"), "12/25/26");
  EXPECT_EQ(transform(kChristmas, "9999"), "12/25/26");
  EXPECT_EQ(transform(dateItem(0), ""), "  /  /  ");
  EXPECT_EQ(transform(logicalItem(true), "Y"), "Y");
  EXPECT_EQ(transform(logicalItem(false), "Y"), "N");
  EXPECT_EQ(transform(logicalItem(true), "L"), "T");
  EXPECT_EQ(transform(logicalItem(false), ""), "F");
  EXPECT_EQ(transform(logicalItem(true), "@R [L]"), "[T]");
}

// Without @R a literal in the template replaces a character of the value: "X-X" on "abc" drops the
// b and gives "a-c". With @R the literal is inserted, so nothing is lost until the template ends.
// In the same way @D on "12252026" overwrites the third and sixth characters and gives "12/52/26".
TEST(Picture, Characters) {
  struct Case {
    const char* value;
    const char* picture;
    const char* result;
  } cases[] = {
      {"abc", "@!", "ABC"},
      {"abc", "", "abc"},
      {"abcdef", "XXX", "abc"},
      {"abc", "X-X", "a-c"},
      {"abc", "@R X-X-X", "a-b-c"},
      {"abcdef", "@R X-X", "a-b"},
      {"ab", "@R XXXX", "ab  "},
      {"ab", "XXXX", "ab"},
      {"abc", "!XX", "Abc"},
      {"si", "Y", "Y"},
      {"no", "Y!", "NO"},
      {"\xF1" "and\xFA", "@!", "\xD1" "AND\xDA"},
      {"12252026", "@D", "12/52/26"},
  };
  for (const Case& k : cases)
    EXPECT_EQ(transform(std::string(k.value), k.picture), k.result) << k.picture;
}

// @S sets a minimum, not a cut: "abcdef" with @S3 stays whole. The padding is zero bytes, not
// blanks, and ends at 64 characters.
TEST(Picture, MinimumLengthPadsWithZeroBytesWithinTheWorkBuffer) {
  EXPECT_EQ(transform(std::string("abc"), "@S5"), std::string("abc\0\0", 5));
  EXPECT_EQ(transform(std::string("abcdef"), "@S3"), "abcdef");
  std::string longPad = transform(std::string("x"), "@S100");
  EXPECT_EQ(longPad.size(), 64u);
  EXPECT_EQ(longPad[0], 'x');
  EXPECT_EQ(longPad.find_first_not_of('\0', 1), std::string::npos);
}

TEST(Picture, OutputIsCutAtTheWorkBuffer) {
  std::string tmpl(80, '-');
  tmpl += "999";
  std::string out = transform(intItem(5), tmpl);
  // The template has 80 + 3 = 83 characters, so a long template raises the limit above 64.
  EXPECT_EQ(out.size(), tmpl.size());
  std::string wide = transform(intItem(5, 64), "@C");
  // The number already fills all 64 places, so the CR suffix finds no room and the digit stays
  // last.
  EXPECT_EQ(wide.size(), 64u);
  EXPECT_EQ(wide.back(), '5');
}

// Function letters work in either case, a number after S is its length, and a blank or tab starts
// the template. An @ that isn't the first character belongs to the template, and unknown letters
// set no switch.
TEST(Picture, ParseFunctions) {
  PictureFunctions f = ParsePicture("@!rs12ak\t99-99");
  EXPECT_EQ(f.switches,
            PICTURE_UPPER | PICTURE_INSERT | PICTURE_MIN_LENGTH | PICTURE_ALPHA | PICTURE_KILL);
  EXPECT_EQ(f.minLength, 12u);
  EXPECT_EQ(f.tmpl, "99-99");
  PictureFunctions plain = ParsePicture("99@!");
  EXPECT_EQ(plain.switches, 0);
  EXPECT_EQ(plain.tmpl, "99@!");
  EXPECT_EQ(ParsePicture("@Z").tmpl, "");
  EXPECT_EQ(ParsePicture("@Q?").switches, 0);
}

// The false result tells the caller that no text was made.
TEST(Picture, RefusesOtherTypes) {
  std::string out;
  EXPECT_FALSE(FormatWithPicture(nilItem(), "", out));
  Item array{};
  array.type = ITEM_ARRAY;
  EXPECT_FALSE(FormatWithPicture(array, "999", out));
}

}  // namespace
}  // namespace tarn

namespace tarn {
namespace {

// Pictures come from program text and edit controls: any bytes must format safely.
TEST(Picture, ArbitraryPicturesStayInsideTheWorkBuffer) {
  const std::string alphabet = "@!()BCXZDERSAK0123456789#*$.,-/LNYxyz \t\xD1";
  // A fixed seed repeats the same pictures on each run, so a failure can be reproduced.
  uint32_t seed = 12345;
  // The shift drops the low bits, which repeat after short cycles in a generator of this kind.
  auto next = [&seed] { return seed = seed * 1103515245u + 12345u, seed >> 8; };
  const Item values[] = {intItem(-123456), doubleItem(-0.25, 0, 2), doubleItem(98765.4321, 12, 4),
                         intItem(0), kChristmas, logicalItem(true)};
  TextItem text("Se\xF1or y amigos");
  std::string out;
  for (int round = 0; round < 3000; ++round) {
    std::string picture;
    // The length is drawn once, from 0 to 89, so pictures both below and above the 64-character
    // limit occur.
    for (uint32_t n = next() % 90; n > 0; --n) picture += alphabet[next() % alphabet.size()];
    for (const Item& v : values) {
      ASSERT_TRUE(FormatWithPicture(v, picture, out));
      ASSERT_LE(out.size(), std::max<size_t>(64, picture.size())) << picture;
    }
    ASSERT_TRUE(FormatWithPicture(text.item, picture, out));
    ASSERT_LE(out.size(), std::max<size_t>(64, picture.size())) << picture;
  }
}

}  // namespace
}  // namespace tarn
