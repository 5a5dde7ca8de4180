// Fuzzes the macro compiler with arbitrary texts, in both modes, and runs the
// code of texts that stay inside the expression language (no calls by name,
// no block evaluation, no texts built at run time, no unbounded strings).
// The error block breaks, so every run-time error unwinds to here.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "image/module.h"
#include "macro/macro.h"
#include "vm/interp.h"
#include "vm/memvar.h"
#include "vm/opcode.h"
#include "vm/stack.h"

namespace {

using namespace tarn;

// Operand bytes after each opcode the macro compiler emits; -1: never emitted.
int operandBytes(uint8_t op) {
  switch (op) {
    case 5: return 10;
    case 27: case 30: case 35: case 36: case 37: case 41: case 44: case 47: case 54: case 55:
    case 56: case 59: case 60: case 61:
      return 2;
    case 40: return 2;
    default: break;
  }
  if (op >= 74 && op <= 85) return int(sizeof(Symbol*));
  return 0;
}

// Opcodes the runner leaves out: calls by name, sends and evaluations, run-time
// texts, unbounded strings, aliased fields (a field of an area without a table ends the
// program by design), and the opcodes this runtime has no handler for.
bool refused(uint8_t op) {
  switch (op) {
    case 60: case 61: case 76: case 82: case 85: case 144: case 145: case 150: case 151: case 152: case 153:
    case 154: case 181: case 184: case 198: case 200: case 201: case 202: case 203: case 204:
      return true;
    default:
      return false;
  }
}

bool safeToRun(const std::vector<uint8_t>& code) {
  for (size_t i = 0; i < code.size();) {
    uint8_t op = code[i++];
    if (refused(op)) return false;
    if (op == OP_PUSH_STRING) {
      if (i >= code.size()) return false;
      i += size_t(code[i]) + 2;
      continue;
    }
    i += size_t(operandBytes(op));  // a block's body follows its length: walk into it
  }
  return true;
}

void runMacro(std::string_view text) {
  std::vector<uint8_t> code{OP_PUSH_STRING, uint8_t(text.size())};
  code.insert(code.end(), text.begin(), text.end());
  code.insert(code.end(), {0, OP_MACRO_PUSH, OP_POP_RETURN, OP_END_PROC});
  Item* savedTop = evalStack.top;
  runAnonymous(code.data());
  evalStack.top = savedTop;
  *returnSlot() = nilItem();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  static char name[] = "macro_fuzz";
  static char* argv[] = {name, nullptr};
  if (!runtimeStart(1, argv)) return 1;
  runMacro("ERRORBLOCK({|e| BREAK(e)})");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  MacroCompile(text, true);
  std::vector<uint8_t> code = MacroCompile(text);
  if (code.empty() || size > 255 || std::memchr(data, 0, size) || !safeToRun(code)) return 0;
  runMacro(text);
  releaseFramePrivates();  // each input starts without the memvars the last one assigned
  return 0;
}
