// Reads memos from arbitrary bytes as a memo file, through a table whose memo fields
// point at blocks the input chooses, then rewrites one.
#include <cstring>

#include "tests/fuzz/rdd_fuzz.h"

using namespace tarn;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  int r = fuzz::start("dbt_fuzz");
  fuzz::run("DBCREATE(\"base\", {{\"NOTA\",\"M\",10,0}, {\"OTRA\",\"M\",10,0}})");
  fuzz::run("DBCLOSEALL()");
  return r;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // a header, descriptors and four records whose block numbers come from the input
  uint8_t table[32 + 64 + 2 + 4 * 21 + 1] = {0x83, 126, 1, 1, 4, 0, 0, 0, 98, 0, 21, 0};
  const char* names[2] = {"NOTA", "OTRA"};
  for (int i = 0; i < 2; ++i) {
    uint8_t* d = table + 32 + 32 * i;
    std::memcpy(d, names[i], 4);
    d[11] = 'M';
    d[16] = 10;
  }
  table[96] = 0x0D;
  for (int r = 0; r < 4; ++r) {
    uint8_t* rec = table + 98 + 21 * r;
    rec[0] = ' ';
    for (int f = 0; f < 2; ++f) {
      unsigned block = size > size_t(r * 2 + f) ? data[r * 2 + f] % 16 : 0;
      char digits[16];
      std::snprintf(digits, sizeof digits, "%10u", block);
      std::memcpy(rec + 1 + 10 * f, digits, 10);
    }
  }
  table[sizeof table - 1] = 0x1A;
  fuzz::writeFile("fz.dbf", table, sizeof table);
  fuzz::writeFile("fz.dbt", data, size);
  fuzz::run("DBUSEAREA(.F.,,\"fz\")");
  fuzz::run("DBEVAL({|| LEN(FIELDGET(1)) + LEN(FIELDGET(2))})");
  fuzz::run("DBGOTO(2)");
  fuzz::run("FIELDPUT(1, REPLICATE(\"x\", 600))");
  fuzz::run("FIELDPUT(2, \"corto\")");
  fuzz::run("DBCOMMIT()");
  fuzz::run("DBEVAL({|| LEN(FIELDGET(1)) + LEN(FIELDGET(2))})");
  fuzz::run("DBCLOSEALL()");
  return 0;
}
