// The macro code generator: p-code with Symbol-pointer operands.
#pragma once

#include <cstdint>
#include <vector>

#include "macro/node.h"

namespace tarn::macro {

// Appends the code of the expression (read mode) or of a store into it (assign
// mode: the value is already on the stack); false when it cannot be generated.
bool generate(const Node& root, bool assignMode, std::vector<uint8_t>& code);

}  // namespace tarn::macro
