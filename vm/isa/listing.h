// A readable listing of p-code: one instruction a line, offsets in hex, jump
// targets resolved, codeblocks' code indented below their PUSH_BLOCK.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tarn {

// names[k] is the name of module record k (sym operands); it may be shorter than
// the table, and names missing from it print as their index alone.
std::string disassemble(const uint8_t* code, size_t length,
                        const std::vector<std::string>& names = {});

}  // namespace tarn
