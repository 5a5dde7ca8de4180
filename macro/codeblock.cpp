/*
 * Makes a codeblock from expression text by compiling it as {||text} and running that code to push
 * the block.
 */
#include <string>

#include "macro/macro.h"
#include "macro/run.h"
#include "vm/stack.h"

namespace tarn {

bool MacroCodeblock(std::string_view text, Item& block) {
  std::vector<uint8_t> code = MacroCompile("{||" + std::string(text) + "}");
  if (code.empty() || runMacroCode(code) != 0) return false;
  block = pop();
  return isBlock(block);
}

}  // namespace tarn
