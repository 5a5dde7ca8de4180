/*
 * Checks matchesMask against a table of masks and names with the expected answers, and
 * hasWildcards on one name with a wildcard and one without.
 */
#include "lib/os/filemask.h"

#include <gtest/gtest.h>

namespace tarn {
namespace {

// A closing ".*" may match nothing at all: "*.*" takes README, and "clientes.*" takes clientes but
// not clientes2. A "?" stands for a single character, so it refuses "ab".
TEST(FileMask, MatchesLikeThePlatformsFindFirst) {
  struct Case {
    const char *mask, *name;
    bool match;
  } cases[] = {
      {"*.*", "README", true},
      {"*.*", "a.b.c", true},
      {"*.dbf", "CLIENTES.DBF", true},
      {"*.DBF", "clientes.dbf", true},
      {"*.dbf", "clientes.dbt", false},
      {"CLI*.dbf", "clientes.dbf", true},
      {"cli?ntes.*", "clientes.ntx", true},
      {"clientes.*", "clientes", true},
      {"clientes.*", "clientes2", false},
      {"?", "ab", false},
      {"a*b*c", "aXbYbZc", true},
      {"a*b*c", "aXbYbZ", false},
      {"*", "", true},
      {"\xF1*", "\xD1o", true},  // 1252 letters fold too
      {"\x9A.txt", "\x8A.TXT", true},
      {"\xF7", "\xD7", false},      // division and multiplication signs are no letters
  };
  for (const Case& c : cases)
    EXPECT_EQ(matchesMask(c.mask, c.name), c.match) << c.mask << " ~ " << c.name;
  EXPECT_TRUE(hasWildcards("a?"));
  EXPECT_FALSE(hasWildcards("plain.txt"));
}

}  // namespace
}  // namespace tarn
