// The macro parser: recursive descent over the tokens into an expression tree.
#pragma once

#include <vector>

#include "macro/node.h"
#include "macro/token.h"

namespace tarn::macro {

// The tree of the whole token array, or null when the tokens are not one expression.
NodePtr parseExpression(const std::vector<Token>& tokens);

}  // namespace tarn::macro
