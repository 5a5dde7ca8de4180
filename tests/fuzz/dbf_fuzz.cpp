// Opens arbitrary bytes as a table (with a small memo file beside it) and reads every
// record, field and flag, moving both ways.
#include "tests/fuzz/rdd_fuzz.h"

using namespace tarn;

extern "C" int LLVMFuzzerInitialize(int*, char***) { return fuzz::start("dbf_fuzz"); }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const uint8_t memo[1024] = {2, 0, 0, 0};
  fuzz::writeFile("fz.dbf", data, size);
  fuzz::writeFile("fz.dbt", memo, sizeof memo);
  fuzz::run("DBUSEAREA(.F.,,\"fz\")");
  fuzz::run("DBEVAL({|| FIELDGET(1), FIELDGET(2), FIELDGET(3), FIELDGET(4), FIELDGET(5), DELETED()})");
  fuzz::run("DBGOBOTTOM()");
  fuzz::run("DBSKIP(-2)");
  fuzz::run("FIELDGET(FCOUNT())");
  fuzz::run("DBCLOSEALL()");
  return 0;
}
