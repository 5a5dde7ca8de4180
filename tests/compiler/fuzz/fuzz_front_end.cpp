// libFuzzer target over the whole front end: preprocess, parse, generate, write C++.
#include <cstddef>
#include <cstdint>
#include <string>

#include "compiler/compile.h"
#include "compiler/cpp_writer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tarn::compiler;
  std::string text(reinterpret_cast<const char*>(data), size);
  CompileOptions options;
  // #include resolves to the input itself, so include handling is exercised too
  options.preprocess.reader = [&text](const std::string&, std::string& out) {
    out = text;
    return true;
  };
  Diagnostics diag;
  auto module = compileModule("fuzz.prg", text, options, diag);
  if (module) {
    std::string cpp = writeModuleCpp(*module, moduleIdFor("fuzz.prg"));
    (void)cpp;
  } else {
    std::string report = diag.format();
    (void)report;
  }
  return 0;
}
