// What the table, memo and index fuzzers share: a runtime whose error block breaks,
// macro texts run as statements, and the fuzzer's bytes written to a scratch file.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "image/module.h"
#include "vm/interp.h"
#include "vm/opcode.h"
#include "vm/stack.h"

namespace tarn::fuzz {

inline void run(std::string_view text) {
  std::vector<uint8_t> code{OP_PUSH_STRING, uint8_t(text.size())};
  code.insert(code.end(), text.begin(), text.end());
  code.insert(code.end(), {0, OP_MACRO_PUSH, OP_POP_RETURN, OP_END_PROC});
  Item* savedTop = evalStack.top;
  runAnonymous(code.data());
  evalStack.top = savedTop;
  *returnSlot() = nilItem();
}

// Starts the runtime in a scratch directory of its own.
inline int start(const char* name) {
  static char arg0[64];
  std::snprintf(arg0, sizeof arg0, "%s", name);
  static char* argv[] = {arg0, nullptr};
  std::string dir = "/tmp/tarn_fuzz_" + std::string(name) + "_" + std::to_string(getpid());
  mkdir(dir.c_str(), 0700);
  if (chdir(dir.c_str()) != 0) return 1;
  if (!runtimeStart(1, argv)) return 1;
  run("ERRORBLOCK({|e| BREAK(e)})");
  return 0;
}

inline void writeFile(const char* name, const uint8_t* data, size_t size) {
  FILE* f = std::fopen(name, "wb");
  if (!f) return;
  if (size) std::fwrite(data, 1, size, f);
  std::fclose(f);
}

}  // namespace tarn::fuzz
