// The macro compiler: an expression text to p-code run at once with runAnonymous.
//
// The code ends in END_PROC and names Symbols by pointer (opcodes 74..85).
// Failure of any kind answers an empty buffer; callers raise the syntax error.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "vm/item.h"

namespace tarn {

// assignMode: the text is the target of a macro assignment whose value is
// already on the stack; the code stores it.
std::vector<uint8_t> MacroCompile(std::string_view text, bool assignMode = false);

// The text is one plain name as the nation module's name test gives it (the at
// sign is a name character), blanks and tabs around it allowed.
bool isMacroIdentifier(std::string_view text);

// The codeblock of a key or filter expression: "{||" text "}" compiled and made
// into a block that owns its code.  False when the text is not an expression.
bool MacroCodeblock(std::string_view text, Item& block);

}  // namespace tarn
