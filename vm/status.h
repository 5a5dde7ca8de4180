// The handler result: the word every opcode handler and every native function
// answers, and what each run of the interpreter ends with.
//
//   0               go on
//   an ErrorWord    raise that error (vm/errorword.h) with its operands on the stack
//   STATUS_UNWIND   a BREAK, an aborted error or a QUIT travels out, frame by frame,
//                   to the BEGIN SEQUENCE that recovers it
//
// Error handlers answer through the same type: 0 substituted or defaulted,
// 1 retry, STATUS_UNWIND break.
#pragma once

#include <cstdint>

namespace tarn {

using HandlerResult = uint16_t;

constexpr HandlerResult STATUS_OK = 0;
constexpr HandlerResult STATUS_RETRY = 1;  // an error handler's answer only
constexpr HandlerResult STATUS_UNWIND = 0xFFFF;

}  // namespace tarn
