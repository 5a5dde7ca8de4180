/*
 * Appends p-code bytes to a buffer through calls that chain. Jumps are emitted with an empty
 * operand and a fixup, and finish() fills them in once all labels are bound.
 */
#include "tests/support/pcode_assembler.h"

#include <cstring>
#include <stdexcept>

namespace tarn::test {

Asm& Asm::op(uint8_t code) { return u8(code); }
Asm& Asm::u8(uint8_t v) {
  bytes_.push_back(v);
  return *this;
}
Asm& Asm::u16(uint16_t v) {
  bytes_.push_back(uint8_t(v));
  bytes_.push_back(uint8_t(v >> 8));
  return *this;
}
Asm& Asm::i16(int16_t v) { return u16(uint16_t(v)); }
Asm& Asm::raw(const std::vector<uint8_t>& bytes) {
  bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
  return *this;
}

Asm& Asm::pushString(const std::string& s) {
  // The length byte leaves out the closing zero: "ab" becomes 2, a, b, 0.
  op(OP_PUSH_STRING).u8(uint8_t(s.size()));
  for (char c : s) u8(uint8_t(c));
  return u8(0);
}

Asm& Asm::pushDouble(double x, uint8_t width, uint8_t decimals) {
  op(OP_PUSH_DOUBLE).u8(width).u8(decimals);
  uint8_t b[8];
  std::memcpy(b, &x, 8);
  for (uint8_t c : b) u8(c);
  return *this;
}

Asm& Asm::sym(uint8_t code, const std::string& name) {
  if (!names_) throw std::logic_error("a name operand needs a name table");
  return op(code).u16(names_(name));
}

Label Asm::newLabel() {
  // -1 marks a label as unbound until bind().
  labels_.push_back(-1);
  return Label{int(labels_.size() - 1)};
}

Asm& Asm::bind(Label l) {
  labels_[size_t(l.id)] = int(bytes_.size());
  return *this;
}

Asm& Asm::jump(uint8_t code, Label target) {
  op(code);
  fixups_.push_back({bytes_.size(), target.id});
  return u16(0);
}

Asm& Asm::block(const std::function<void(Asm&)>& body) {
  // The inner assembler shares the name table but has its own labels, so a body must not jump to
  // an outer label.
  Asm inner(names_);
  body(inner);
  inner.op(OP_END_BLOCK);
  const std::vector<uint8_t>& code = inner.finish();
  op(OP_PUSH_BLOCK).u16(uint16_t(code.size()));
  return raw(code);
}

const std::vector<uint8_t>& Asm::finish() {
  for (auto [at, id] : fixups_) {
    int target = labels_[size_t(id)];
    if (target < 0) throw std::logic_error("unbound label");
    // Distances count from the byte after the operand: an operand at 4 and a target at 10 give 4.
    int rel = target - int(at + 2);
    bytes_[at] = uint8_t(rel);
    bytes_[at + 1] = uint8_t(rel >> 8);
  }
  fixups_.clear();
  return bytes_;
}

}  // namespace tarn::test
