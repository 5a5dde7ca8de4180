// The in-line database functions without tables, reached through macro texts that
// compile to them. The other in-line functions run on every path in tests/xbase/case_tables.
#include <gtest/gtest.h>

#include "tests/macro/runtime_env.h"

namespace tarn {
namespace {

using testing::expectShown;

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
