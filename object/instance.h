// Making instances: deep copies of a class's instance template.
#pragma once

#include <cstdint>

#include "vm/item.h"

namespace tarn {

// A new instance of the class, left in the ReturnSlot (NIL for an invalid handle).
// Native classes get their native object from pendingNative or the constructor.
Item newInstance(uint16_t handle);

// A deep copy of an array: nested arrays are copied (each once, so shared and
// cyclic structure is kept), copies of objects keep their class.  Left in the
// ReturnSlot.
Item deepCopyArray(const Item& source);

}  // namespace tarn
