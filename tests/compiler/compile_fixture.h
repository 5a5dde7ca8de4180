// Compiling source text in memory for the compiler's tests.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "compiler/compile.h"
#include "tests/support/pcode_assembler.h"
#include "vm/isa/listing.h"

namespace tarn::compiler::testing {

// Two bytes of a little-endian 16-bit operand.
#define W(v) uint8_t((v) & 0xFF), uint8_t(((v) >> 8) & 0xFF)

// Every lookup copes with a failed compile, where module is empty: proc gives nullptr, code an
// empty vector and record -1. A test can therefore call them before or after checking module, and
// a wrong name shows up as a mismatch rather than a crash.
struct Compiled {
  std::optional<Module> module;
  Diagnostics diag;

  // The pointer leads into module, so it is good only while this Compiled lives and its module is
  // left alone. Names are compared exactly, and the compiler stores them in upper case.
  const Procedure* proc(const std::string& name) const {
    if (!module) return nullptr;
    for (const Procedure& p : module->procedures)
      if (p.name == name) return &p;
    return nullptr;
  }
  std::vector<uint8_t> code(const std::string& name) const {
    const Procedure* p = proc(name);
    return p ? p->pcode : std::vector<uint8_t>{};
  }
  int record(const std::string& name) const {
    for (size_t i = 0; module && i < module->records.size(); ++i)
      if (module->records[i].name == name) return int(i);
    return -1;
  }
  std::string errors() const { return diag.format(); }
  // An assembler whose name operands are this module's records, for expected code.
  test::Asm assembler() const {
    // The lambda holds this, so the assembler must not outlive the Compiled. An unknown name gives
    // -1, which the cast turns into operand 0xFFFF.
    return test::Asm([this](const std::string& n) { return uint16_t(record(n)); });
  }
  std::string listing(const std::vector<uint8_t>& code) const {
    std::vector<std::string> names;
    for (size_t i = 0; module && i < module->records.size(); ++i) names.push_back(module->records[i].name);
    return disassemble(code.data(), code.size(), names);
  }
};

// The procedure's code against the expected code, both listed when they differ.
#define EXPECT_CODE(compiled, procedure, expected)                                        \
  do {                                                                                    \
    std::vector<uint8_t> got_ = (compiled).code(procedure);                               \
    const std::vector<uint8_t>& want_ = (expected).finish();                             \
    EXPECT_TRUE(got_ == want_) << "compiled:\n" << (compiled).listing(got_)               \
                               << "expected:\n" << (compiled).listing(want_);            \
  } while (0)

inline Compiled compileText(const std::string& text,
                            const std::map<std::string, std::string>& files = {},
                            const std::string& path = "t.prg") {
  Compiled c;
  CompileOptions o;
  o.preprocess.includeDirs = {"inc"};
  // The map is captured by value, so the reader does not depend on the caller's argument. Keys
  // must equal the path asked for, directory included, as in "inc/consts.ch".
  o.preprocess.reader = [files](const std::string& p, std::string& out) {
    auto it = files.find(p);
    if (it == files.end()) return false;
    out = it->second;
    return true;
  };
  c.module = compileModule(path, text, o, c.diag);
  return c;
}

}  // namespace tarn::compiler::testing
