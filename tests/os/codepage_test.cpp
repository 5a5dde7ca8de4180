/*
 * Checks the conversion of file names between code page 1252 and the UTF-8 the system uses, in
 * both directions and for input that has no counterpart.
 */
#include "lib/os/codepage.h"

#include <gtest/gtest.h>

#include <string>

namespace tarn {
namespace {

TEST(CodePage, NamesConvertBothWays) {
  struct Case {
    const char* ansi;
    const char* utf8;
  } cases[] = {
      {"clientes.dbf", "clientes.dbf"},
      {"a\xF1o.txt", "a\xC3\xB1o.txt"},             // año
      {"\x80uro", "\xE2\x82\xACuro"},               // euro sign
      {"\x8A\x9F", "\xC5\xA0\xC5\xB8"},             // S caron, Y diaeresis
  };
  for (const Case& c : cases) {
    EXPECT_EQ(osNameFrom1252(c.ansi, strlen(c.ansi)), c.utf8);
    EXPECT_EQ(ansiNameFromOs(c.utf8, strlen(c.utf8)), c.ansi);
  }
}

// Code page 1252 leaves a few bytes, such as 0x81, without a character; they too must come back
// unchanged.
TEST(CodePage, EveryByteSurvivesTheRoundTrip) {
  for (int b = 1; b < 256; ++b) {
    char in = char(b);
    std::string os = osNameFrom1252(&in, 1);
    EXPECT_EQ(ansiNameFromOs(os.data(), os.size()), std::string(1, in)) << "byte " << b;
  }
}

// A valid character gives one mark however many bytes it has, while the overlong form gives one
// for each of its two bytes.
TEST(CodePage, WhatCodePage1252CannotHoldBecomesAQuestionMark) {
  struct Case {
    const char* utf8;
    const char* ansi;
  } cases[] = {
      {"\xE6\xBC\xA2.txt", "?.txt"},      // a CJK ideograph
      {"\xF0\x9F\x98\x80", "?"},          // an emoji
      {"bad\xFF", "bad?"},                // not UTF-8
      {"cut\xC3", "cut?"},                // sequence cut short
      {"\xC0\xAF", "??"},                 // overlong form
  };
  for (const Case& c : cases) EXPECT_EQ(ansiNameFromOs(c.utf8, strlen(c.utf8)), c.ansi);
}

}  // namespace
}  // namespace tarn
