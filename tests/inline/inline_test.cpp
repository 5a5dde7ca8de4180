// The in-line function opcodes, reached through macro texts that compile to them. The
// other in-line functions run on every path in tests/xbase/case_tables.
#include <gtest/gtest.h>

#include "tests/macro/runtime_env.h"

namespace tarn {
namespace {

using testing::expectShown;

TEST(InlineOpcodes, Str) {
  expectShown({
      {"STR(3.14159, 5, 2)", " 3.14"},
      {"STR(7, 0)", "         7"},
      {"STR(7)", "         7"},
      {"STR(-5.5)", "          -5.5"},
      {"STR(123456, 4)", "****"},
      {"STR(2.5, 3)", "  3"},
      {"STR(1.5, 4, 9)", "****"},  // decimals cut to 3, and 1.500 does not fit
      {"STR('x')", "<1099>"},
  });
}

TEST(InlineOpcodes, DatabaseDefaultsWithoutTables) {
  expectShown({
      {"EOF()", ".T."},
      {"BOF()", ".T."},
      {"FOUND()", ".F."},
      {"DELETED()", ".F."},
      {"RLOCK()", ".F."},
      {"FLOCK()", ".F."},
      {"LASTREC()", "         0"},
      {"RECCOUNT()", "         0"},
      {"RECNO()", "      0"},
      {"FCOUNT()", "         0"},
      {"FIELDNAME(1)", ""},
      {"SELECT('NOSUCH')", "         0"},
      {"FIELDNAME('x')", "<1009>"},
  });
}

}  // namespace
}  // namespace tarn
