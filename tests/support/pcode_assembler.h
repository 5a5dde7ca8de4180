// A small p-code assembler for tests: instructions, literals, labels and blocks.
// It needs no runtime: a name operand is whatever record index the caller's name
// table gives (a ModuleBuilder's, or a compiled module's records).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "vm/opcode.h"

namespace tarn::test {

struct Label {
  int id;
};

// The record index of a name.
using NameIndex = std::function<uint16_t(const std::string&)>;

class Asm {
 public:
  explicit Asm(NameIndex names = {}) : names_(std::move(names)) {}

  Asm& op(uint8_t code);
  Asm& u8(uint8_t v);
  Asm& u16(uint16_t v);
  Asm& i16(int16_t v);
  Asm& raw(const std::vector<uint8_t>& bytes);

  // Instructions with operands.
  Asm& frame(uint8_t params, uint8_t locals) { return op(OP_FRAME).u8(params).u8(locals); }
  Asm& line(uint16_t n) { return op(OP_LINE).u16(n); }
  Asm& pushInt(int16_t v) { return op(OP_PUSH_INT).i16(v); }
  Asm& pushString(const std::string& s);
  Asm& pushDouble(double x, uint8_t width, uint8_t decimals);
  Asm& withU16(uint8_t code, uint16_t v) { return op(code).u16(v); }
  Asm& local(uint8_t code, uint16_t k) { return withU16(code, k); }
  // An instruction whose operand is the record of a name.
  Asm& sym(uint8_t code, const std::string& name);
  // An instruction whose operand is a given record index (a static or INIT procedure).
  Asm& record(uint8_t code, uint16_t index) { return op(code).u16(index); }
  Asm& pushFunction(const std::string& name) { return sym(OP_PUSH_FUNCTION, name); }
  Asm& pushSymbol(const std::string& name) { return sym(OP_PUSH_SYMBOL, name); }
  Asm& call(uint16_t argc) { return withU16(OP_CALL, argc); }
  Asm& doCall(uint16_t argc) { return withU16(OP_DO, argc); }
  Asm& ret() { return op(OP_POP_RETURN); }
  Asm& end() { return op(OP_END_PROC); }

  Label newLabel();
  Asm& bind(Label l);
  // A jump-like instruction with a rel operand to the label.
  Asm& jump(uint8_t code, Label target);
  // PUSH_BLOCK with the code the body emits (END_BLOCK is appended).
  Asm& block(const std::function<void(Asm&)>& body);

  // Resolves labels; the bytes of the procedure.
  const std::vector<uint8_t>& finish();

 private:
  NameIndex names_;
  std::vector<uint8_t> bytes_;
  std::vector<int> labels_;
  std::vector<std::pair<size_t, int>> fixups_;  // operand position, label id
};

}  // namespace tarn::test
