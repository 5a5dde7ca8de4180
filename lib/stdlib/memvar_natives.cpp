// The memory-variable statements that compile to calls: __MCLEAR (CLEAR MEMORY).
#include "vm/memvar.h"
#include "vm/native.h"

namespace tarn::stdlib {
namespace {

uint16_t Mclear() {
  releaseAllMemvars();
  ReturnNil();
  return 0;
}

}  // namespace

TARN_MODULE(stdlib_memvars) = {
    {},
    TARN_NATIVE("__MCLEAR", Mclear),
};

}  // namespace tarn::stdlib
