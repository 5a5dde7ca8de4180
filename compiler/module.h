// A compiled module: its name records and the p-code of its procedures.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tarn::compiler {

// Kinds of name records (as in the image).
enum : uint8_t { KIND_PUBLIC = 0, KIND_STATIC = 1, KIND_INIT = 2, KIND_EXIT = 4 };

struct ModuleRecord {
  std::string name;    // upper case, at most 58 characters
  uint8_t kind = KIND_PUBLIC;
  int procedure = -1;  // index into Module::procedures when this module defines it
};

struct Procedure {
  std::string name;
  int record = 0;
  std::vector<uint8_t> pcode;
};

struct Module {
  std::string source;                  // path of the .prg
  std::vector<ModuleRecord> records;   // records[0] is the all-zero record
  std::vector<Procedure> procedures;
};

// A source path's file name without its folder and extension ("src/a.prg" -> "a").
inline std::string sourceBaseName(const std::string& path) {
  size_t s = path.find_last_of('/');
  std::string base = s == std::string::npos ? path : path.substr(s + 1);
  size_t dot = base.find_last_of('.');
  if (dot != std::string::npos && dot > 0) base.resize(dot);
  return base;
}

}  // namespace tarn::compiler
