// Expected macro code written as opcodes, operands and Symbol names.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "image/module.h"

namespace tarn::testing {

// Each method appends bytes and returns the same object, so calls chain in code order. To extend a
// shared prefix without changing it, copy it first.
struct Code {
  std::vector<uint8_t> bytes;

  Code& op(std::initializer_list<uint8_t> ops) {
    bytes.insert(bytes.end(), ops);
    return *this;
  }
  Code& u16(uint16_t v) { return op({uint8_t(v), uint8_t(v >> 8)}); }
  Code& opU16(uint8_t o, uint16_t v) { return op({o}).u16(v); }
  // Stores the Symbol's address itself, so a match requires the compiler to use the same Symbol
  // object.
  Code& sym(uint8_t o, const char* name) {
    op({o});
    Symbol* s = findOrCreate(name);
    uint8_t b[sizeof s];
    std::memcpy(b, &s, sizeof s);
    bytes.insert(bytes.end(), b, b + sizeof s);
    return *this;
  }
  // The length byte excludes the closing zero: "AB" becomes 1, 2, 65, 66, 0.
  Code& str(const std::string& s) {
    op({1, uint8_t(s.size())});
    bytes.insert(bytes.end(), s.begin(), s.end());
    return op({0});
  }
  Code& dbl(uint8_t width, uint8_t decimals, double x) {
    op({5, width, decimals});
    uint8_t b[8];
    std::memcpy(b, &x, 8);
    bytes.insert(bytes.end(), b, b + 8);
    return *this;
  }
  Code& end() { return op({96}); }
};

}  // namespace tarn::testing
