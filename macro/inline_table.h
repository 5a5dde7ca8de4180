// The functions the macro compiler expands into in-line opcodes.
#pragma once

#include <cstdint>
#include <string_view>

namespace tarn::macro {

constexpr uint8_t kEvalOpcode = 61;  // EVAL is a codeblock evaluation, not an in-line opcode

struct InlineFunction {
  const char* name;
  uint8_t shortest;    // shortest accepted spelling (a prefix of name)
  uint8_t minArgs;
  uint8_t maxArgs;     // 255: any number
  uint8_t opcodes[3];  // by argument count - minArgs
};

// The entry an upper-case function name spells, or null.
const InlineFunction* findInlineFunction(std::string_view name);

}  // namespace tarn::macro
