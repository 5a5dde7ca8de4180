// The functions compiled in line to their own opcodes, by accepted spelling; the macro
// compiler reads the same table.
#pragma once

#include <cstdint>
#include <string_view>

namespace tarn::compiler {

struct InlineFunction {
  const char* name;    // canonical name
  int minArgs;
  int maxArgs;         // -1: no upper bound (EVAL)
  uint8_t opcode[4];   // opcode for minArgs, minArgs + 1, ...
};

// The entry for an upper-case spelling, or null for an ordinary call.
const InlineFunction* findInline(std::string_view spelling);

}  // namespace tarn::compiler
