// A hand-assembled module for tests that run p-code through the interpreter.
#pragma once

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "image/module.h"
#include "image/symbol.h"

namespace tarn::testing {

// P-code bytes with the operand encodings of the opcode set.
struct Asm {
  std::vector<uint8_t> bytes;
  Asm& op(uint8_t o) { bytes.push_back(o); return *this; }
  Asm& u16(uint16_t v) { bytes.push_back(uint8_t(v)); bytes.push_back(uint8_t(v >> 8)); return *this; }
  Asm& op16(uint8_t o, uint16_t v) { return op(o).u16(v); }

  Asm& line(uint16_t n) { return op16(42, n); }
  Asm& frame(uint8_t params, uint8_t locals) { return op(40).op(params).op(locals); }
  Asm& pushFunction(uint16_t sym) { return op16(19, sym); }
  Asm& pushSymbol(uint16_t sym) { return op16(18, sym); }
  Asm& pushMemvar(uint16_t sym) { return op16(11, sym); }
  Asm& popMemvar(uint16_t sym) { return op16(7, sym); }
  Asm& pushLocal(uint16_t k) { return op16(55, k); }
  Asm& popLocal(uint16_t k) { return op16(47, k); }
  Asm& pushInt(int16_t v) { return op16(54, uint16_t(v)); }
  Asm& pushString(const std::string& s) {
    op(1).op(uint8_t(s.size()));
    bytes.insert(bytes.end(), s.begin(), s.end());
    return op(0);
  }
  Asm& call(uint16_t argc) { return op16(41, argc); }
  Asm& doCall(uint16_t argc) { return op16(39, argc); }
  Asm& send(uint16_t argc) { return op16(60, argc); }
  Asm& arrayBuild(uint16_t n) { return op16(44, n); }
  Asm& block(const Asm& code) {
    op16(35, uint16_t(code.bytes.size()));
    bytes.insert(bytes.end(), code.bytes.begin(), code.bytes.end());
    return *this;
  }
  // BEGIN SEQUENCE whose RECOVER part starts after `body` (which should end in END_SEQUENCE
  // and a JUMP over the recover code).
  Asm& beginSequence(const Asm& body) {
    op16(25, uint16_t(body.bytes.size()));
    bytes.insert(bytes.end(), body.bytes.begin(), body.bytes.end());
    return *this;
  }
  Asm& jump(int16_t rel) { return op16(30, uint16_t(rel)); }
  Asm& pushNil() { return op(123); }
  Asm& pushTrue() { return op(122); }
  Asm& pushFalse() { return op(100); }
  Asm& pushOne() { return op(114); }
  Asm& pushZero() { return op(124); }
  Asm& pushSelf() { return op(120); }
  Asm& pushSuper() { return op(207); }
  Asm& pushReturn() { return op(119); }
  Asm& popReturn() { return op(121); }
  Asm& pop() { return op(118); }
  Asm& plus() { return op(117); }
  Asm& divide() { return op(92); }
  Asm& arrayPut() { return op(89); }
  Asm& arrayGet() { return op(88); }
  Asm& doBreak() { return op(90); }
  Asm& endSequence() { return op(97); }
  Asm& endBlock() { return op(95); }
  Asm& endProc() { return op(96); }
};

// Record 0 is blank; names are added first, code afterwards, then add().
class TestModule {
 public:
  static constexpr size_t kMax = 64;

  // The record index of a name without code here (a function, memvar or message).
  uint16_t sym(const std::string& name) {
    for (size_t i = 1; i < count_; ++i)
      if (name == records_[i].name) return uint16_t(i);
    return newRecord(name, NAME_PUBLIC);
  }
  uint16_t proc(const std::string& name, const Asm& code, uint8_t kind = NAME_PUBLIC) {
    uint16_t i = newRecord(name, kind);
    code_[i] = code.bytes;
    functions_[i] = Function{nullptr, code_[i].data(), records_};
    records_[i].entry = &functions_[i];
    return i;
  }
  uint16_t native(const std::string& name, NativeFn fn, uint8_t kind = NAME_PUBLIC) {
    uint16_t i = newRecord(name, kind);
    functions_[i] = Function{fn, nullptr, nullptr};
    records_[i].entry = &functions_[i];
    return i;
  }
  void add() { addModule(records_, count_ + 1); }
  const NameRecord* table() const { return records_; }

 private:
  uint16_t newRecord(const std::string& name, uint8_t kind) {
    records_[count_] = makeNameRecord(name.c_str(), nullptr, kind);
    return uint16_t(count_++);
  }

  NameRecord records_[kMax + 1] = {};  // the last stays blank: the next module's record 0
  Function functions_[kMax] = {};
  std::vector<uint8_t> code_[kMax];
  size_t count_ = 1;
};

}  // namespace tarn::testing
