/*
 * Gathers names, procedures and natives as entries, then install() turns them into the record
 * table given to addModule(). An entry's index is fixed when it is added, so code can refer to a
 * name before its body exists. All procedures must be assembled before install(), which finishes
 * their code.
 */
#include "tests/support/pcode_asm.h"

#include <cstring>

#include "image/module.h"

namespace tarn::test {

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
  // The callback holds this builder's address, so the builder must stay where it is. code_ is a
  // deque so that this pointer survives later procedures.
  code_.emplace_back([this](const std::string& n) { return name(n); });
  Asm* code = &code_.back();
  // A name already used as a call target gets its code here and keeps the index emitted earlier.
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
  // Sized once, before the loop, because each p-code Function stores records_.data().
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
