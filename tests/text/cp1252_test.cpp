/*
 * Checks the conversion between code page 1252 and UTF-8, as whole texts, byte by byte and as
 * single code points. Going to UTF-8 and back must restore each byte; the other way, what has no
 * place in the code page is replaced, counted and located by its first byte offset.
 */
#include "text/cp1252.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace tarn {
namespace {

TEST(Cp1252, TextConvertsBothWays) {
  struct Case {
    const char* ansi;
    const char* utf8;
  } cases[] = {
      {"clientes.dbf", "clientes.dbf"},
      {"a\xF1o.txt", "a\xC3\xB1o.txt"},             // año
      {"\x80uro", "\xE2\x82\xACuro"},               // euro sign
      {"\x8A\x9F", "\xC5\xA0\xC5\xB8"},             // S caron, Y diaeresis
      {"\x81\x9D", "\xC2\x81\xC2\x9D"},             // unassigned bytes as C1 controls
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Utf8From1252(c.ansi, strlen(c.ansi)), c.utf8);
    Cp1252Text back = Cp1252FromUtf8(c.utf8, strlen(c.utf8));
    EXPECT_EQ(back.bytes, c.ansi);
    EXPECT_EQ(back.unmappable, 0u);
    EXPECT_EQ(back.firstUnmappable, std::string::npos);
  }
}

TEST(Cp1252, EveryByteSurvivesTheRoundTrip) {
  // An int counter can reach 256 and end the loop. The length is passed as 1, so byte 0 is
  // converted too.
  for (int b = 0; b < 256; ++b) {
    char in = char(b);
    std::string utf8 = Utf8From1252(&in, 1);
    EXPECT_EQ(Cp1252FromUtf8(utf8.data(), utf8.size()).bytes, std::string(1, in)) << "byte " << b;
    EXPECT_EQ(Cp1252ByteOf(CodePointOf1252(uint8_t(b))), b);
  }
}

TEST(Cp1252, WhatCodePage1252CannotHoldIsReplacedAndReported) {
  struct Case {
    const char* utf8;
    const char* ansi;
    size_t unmappable, first;
  } cases[] = {
      {"\xE6\xBC\xA2.txt", "?.txt", 1, 0},       // a CJK ideograph
      {"ok\xF0\x9F\x98\x80", "ok?", 1, 2},        // an emoji
      {"bad\xFF", "bad?", 1, 3},                  // not UTF-8
      {"cut\xC3", "cut?", 1, 3},                  // sequence cut short
      {"\xC0\xAF", "??", 2, 0},                   // overlong form
      {"\xED\xA0\x80", "???", 3, 0},              // a surrogate
      {"\xF4\x90\x80\x80", "????", 4, 0},         // beyond U+10FFFF
  };
  for (const Case& c : cases) {
    Cp1252Text r = Cp1252FromUtf8(c.utf8, strlen(c.utf8));
    EXPECT_EQ(r.bytes, c.ansi) << c.utf8;
    EXPECT_EQ(r.unmappable, c.unmappable) << c.utf8;
    EXPECT_EQ(r.firstUnmappable, c.first) << c.utf8;
  }
  // The caller may choose the replacement character.
  EXPECT_EQ(Cp1252FromUtf8("\xCE\xA9", 2, '_').bytes, "_");
}

TEST(Cp1252, DecodeAndEncodeAgreeAcrossTheLengths) {
  // These code points cover encodings of one to four bytes.
  for (uint32_t cp : {0x41u, 0xE9u, 0x20ACu, 0xFFFDu, 0x1F600u, 0x10FFFFu}) {
    char buf[4];
    size_t n = EncodeUtf8(cp, buf);
    uint32_t back = 0;
    EXPECT_EQ(DecodeUtf8(reinterpret_cast<const unsigned char*>(buf), n, &back), n);
    EXPECT_EQ(back, cp);
    // With its last byte missing, a sequence decodes to length 0, the sign of failure.
    EXPECT_EQ(DecodeUtf8(reinterpret_cast<const unsigned char*>(buf), n - 1, &back), 0u);
  }
  EXPECT_EQ(Cp1252ByteOf(0x03A9), -1);
  EXPECT_EQ(Cp1252ByteOf(0x20AC), 0x80);
}

}  // namespace
}  // namespace tarn
