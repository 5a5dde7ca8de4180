// ERRORNEW(): an ERROR object a program fills in and hands to its error block itself.
#include "error/errorobject.h"
#include "vm/native.h"

namespace tarn {
namespace {

// ERRORNEW() -> a new ERROR object: severity 2 (error), codes 0, texts "", ARGS and CARGO NIL.
uint16_t ErrorNew() {
  ErrorInfo info;
  info.severity = SEVERITY_ERROR;
  newErrorObject(info, nullptr, 0);
  return 0;
}

}  // namespace

TARN_MODULE(error_new) = {
    {},
    TARN_NATIVE("ERRORNEW", ErrorNew),
};

}  // namespace tarn
