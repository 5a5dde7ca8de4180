// The index driver's parts.
#pragma once

#include "rdd/rdd.h"

namespace tarn::ntx {

// The DBF table DBFNTX inherits from (its super table).
const RddFunctionTable& dbfSuper();
// Lays the order slots over the driver's own table.
void installOrderSlots(RddFunctionTable& t);
// Forgets the pending order condition (driver release).
void releaseCondition();

}  // namespace tarn::ntx
