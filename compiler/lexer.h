// Splits UTF-8 xBase source into tokens; comments and continuations vanish.
#pragma once

#include <string_view>

#include "compiler/diagnostic.h"
#include "compiler/token.h"

namespace tarn::compiler {

// Tokens of one file; the list always ends with Eol, End.  Errors go to diag.
TokenList lexSource(std::string_view text, int file, Diagnostics& diag);

}  // namespace tarn::compiler
