// The DBFNTX driver: DBF tables with orders in NTX index files.
#include <cstring>

#include "image/module.h"
#include "rdd/dbf/dbf.h"
#include "rdd/ntx/ntx.h"
#include "rdd/registry.h"

namespace tarn::ntx {
namespace {

RddFunctionTable super;  // DBF's complete table

uint16_t systemName(WorkArea*, char* out) {
  std::strcpy(out, "DBFNTX");
  return 0;
}

RddFunctionTable own() {
  RddFunctionTable t{};
  t.systemName = systemName;
  installOrderSlots(t);
  return t;
}

uint16_t getFuncTable(uint16_t* count, RddFunctionTable* table) {
  *count = kRddSlots;
  if (!table) return 0;
  return inheritTable(table, own(), &super, "DBF");
}

// Gives back the reference the inheritance took on DBF.
void wep() {
  releaseCondition();
  const RddFunctionTable* t = loadDriver("DBF");
  if (!t) return;
  releaseDriver(t);  // the reference just taken
  releaseDriver(t);  // the one held since loading
}

int moduleEntry(int, int, int, int) { return 0; }

}  // namespace

const RddFunctionTable& dbfSuper() { return super; }

}  // namespace tarn::ntx

TARN_DRIVER_MODULE(dbfntx) = {"\x06" "DBFNTX", tarn::ntx::moduleEntry, 2,
                              {{"\x0C" "GETFUNCTABLE", reinterpret_cast<void*>(&tarn::ntx::getFuncTable)},
                               {"\x03" "WEP", reinterpret_cast<void*>(&tarn::ntx::wep)}}};
