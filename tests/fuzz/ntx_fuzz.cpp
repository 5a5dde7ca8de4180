// Opens arbitrary bytes as an index over a small table and walks, seeks, counts and
// changes keys through it.
#include <fstream>
#include <iterator>

#include "tests/fuzz/rdd_fuzz.h"

using namespace tarn;

namespace {
std::vector<uint8_t> table;  // the table as built, restored before each input
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  int r = fuzz::start("ntx_fuzz");
  fuzz::run("DBCREATE(\"fz\", {{\"NOMBRE\",\"C\",8,0}})");
  for (int i = 1; i <= 60; ++i) {
    fuzz::run("DBAPPEND()");
    std::string put = "FIELDPUT(1, \"R" + std::to_string(1000 + i) + "\")";
    fuzz::run(put);
  }
  fuzz::run("DBCLOSEALL()");
  std::ifstream in("fz.dbf", std::ios::binary);
  table.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return r;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::writeFile("fz.dbf", table.data(), table.size());
  fuzz::writeFile("fz.ntx", data, size);
  fuzz::run("DBUSEAREA(.F.,,\"fz\")");
  fuzz::run("DBSETINDEX(\"fz\")");
  fuzz::run("DBGOTOP()");
  fuzz::run("DBEVAL({|| RECNO()}, , , 200, , .T.)");
  fuzz::run("DBGOBOTTOM()");
  fuzz::run("DBSKIP(-3)");
  fuzz::run("DBSEEK(\"R1030\")");
  fuzz::run("DBSEEK(\"R\", .T., .T.)");
  fuzz::run("ORDKEYCOUNT()");
  fuzz::run("ORDKEYNO()");
  fuzz::run("DBGOTO(7)");
  fuzz::run("FIELDPUT(1, \"A0007\")");
  fuzz::run("DBAPPEND()");
  fuzz::run("FIELDPUT(1, \"R1030\")");
  fuzz::run("DBCOMMIT()");
  fuzz::run("DBCLOSEALL()");
  return 0;
}
