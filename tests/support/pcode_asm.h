// Modules for tests: procedures written with the assembler and natives, installed
// as a run-time module table with addModule().
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "tests/support/pcode_assembler.h"
#include "vm/symbol.h"

namespace tarn::test {

class ModuleBuilder {
 public:
  // The record index of a name without code (a call target, memvar, message).
  uint16_t name(const std::string& text);
  // A procedure of this module; its code is taken at install().
  Asm& procedure(const std::string& text, uint8_t kind = NAME_PUBLIC);
  void native(const std::string& text, NativeFn fn, uint8_t kind = NAME_PUBLIC);
  // The record index of a name of the given kind (0 when absent).
  uint16_t recordIndex(const std::string& text, uint8_t kind) const;
  // Builds the records and registers them with addModule().
  void install();
  NameRecord* records() { return records_.data(); }

 private:
  struct Entry {
    std::string text;
    uint8_t kind;
    Asm* code = nullptr;
    NativeFn native = nullptr;
  };
  uint16_t add(Entry e);

  std::vector<Entry> entries_;
  std::deque<Asm> code_;
  std::deque<std::vector<uint8_t>> bytes_;
  std::deque<Function> functions_;
  std::vector<NameRecord> records_;
};

}  // namespace tarn::test
