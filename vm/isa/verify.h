// The link-time check of p-code against the instruction set.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tarn {

struct CodeFault {
  const char* reason = nullptr;  // null: the code passed
  size_t offset = 0;             // of the instruction at fault
  explicit operator bool() const { return reason != nullptr; }
};

// Checks a procedure or a codeblock's own code: every opcode is
// known and lies whole inside `length`; every jump lands on the start of an
// instruction; local operands lie within the FRAME's count and variable indexes
// are not 0; PUSH_BLOCK bodies pass as blocks; and the last instruction ends the run
// or jumps, so execution never runs off the end.  Module code (recordCount > 0) also
// has its symbol operands name records 1..recordCount-1 and no Symbol pointers, and
// no path takes more Items from the stack than it put there nor reaches an
// instruction with another number of them than a second path.  recordCount 0 is
// code made at run time, which may start from Items its caller left.
CodeFault verifyCode(const uint8_t* code, size_t length, size_t recordCount);

}  // namespace tarn
