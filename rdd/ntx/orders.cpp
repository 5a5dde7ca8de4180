#include "rdd/ntx/ntx.h"

namespace tarn::ntx {

void installOrderSlots(RddFunctionTable&) {}

}  // namespace tarn::ntx
