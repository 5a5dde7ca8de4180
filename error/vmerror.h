// The error handler side of the interpreter's error hook.
#pragma once

#include <cstdint>

namespace tarn {

// Raises the error an ErrorWord describes with its operands on the stack.
// 0 go on (a substitute replaced the operands), 1 retry, else STATUS_UNWIND.
uint16_t VmErrorHandler(uint16_t word);

}  // namespace tarn
