#include "tests/support/pcode_asm.h"

#include <cstring>
#include <stdexcept>

#include "image/module.h"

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

Asm& Asm::sym(uint8_t code, const std::string& name) { return op(code).u16(module_->name(name)); }

Label Asm::newLabel() {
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
  Asm inner(module_);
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
    int rel = target - int(at + 2);
    bytes_[at] = uint8_t(rel);
    bytes_[at + 1] = uint8_t(rel >> 8);
  }
  fixups_.clear();
  return bytes_;
}

uint16_t ModuleBuilder::add(Entry e) {
  entries_.push_back(std::move(e));
  return uint16_t(entries_.size());  // record 0 is the blank one
}

uint16_t ModuleBuilder::name(const std::string& text) {
  for (size_t i = 0; i < entries_.size(); ++i) {
    if (entries_[i].text == text && entries_[i].kind == NAME_PUBLIC) return uint16_t(i + 1);
  }
  return add({text, NAME_PUBLIC});
}

Asm& ModuleBuilder::procedure(const std::string& text, uint8_t kind) {
  code_.emplace_back(this);
  Asm* code = &code_.back();
  for (Entry& e : entries_) {
    if (e.text == text && e.kind == kind && !e.code && !e.native) {
      e.code = code;
      return *code;
    }
  }
  add({text, kind, code});
  return *code;
}

void ModuleBuilder::native(const std::string& text, NativeFn fn, uint8_t kind) {
  for (Entry& e : entries_) {
    if (e.text == text && e.kind == kind && !e.code && !e.native) {
      e.native = fn;
      return;
    }
  }
  add({text, kind, nullptr, fn});
}

uint16_t ModuleBuilder::recordIndex(const std::string& text, uint8_t kind) const {
  for (size_t i = 0; i < entries_.size(); ++i) {
    if (entries_[i].text == text && entries_[i].kind == kind) return uint16_t(i + 1);
  }
  return 0;
}

void ModuleBuilder::install() {
  records_.assign(entries_.size() + 1, NameRecord{});
  for (size_t i = 0; i < entries_.size(); ++i) {
    const Entry& e = entries_[i];
    NameRecord& r = records_[i + 1];
    std::strncpy(r.name, e.text.c_str(), kNameMax);
    r.kind = e.kind;
    r.entry = nullptr;
    if (e.code) {
      bytes_.push_back(e.code->finish());
      functions_.push_back(Function{nullptr, bytes_.back().data(), records_.data(),
                                    uint32_t(bytes_.back().size())});
      r.entry = &functions_.back();
    } else if (e.native) {
      functions_.push_back(Function{e.native, nullptr, nullptr});
      r.entry = &functions_.back();
    }
  }
  addModule(records_.data(), records_.size());
}

}  // namespace tarn::test
