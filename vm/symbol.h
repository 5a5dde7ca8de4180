// Names: the image's name records, run-time Symbols and function entries.
//
// NameRecord (72 bytes on this build; the unit of every module table):
//
//   OFFSET  SIZE  FIELD
//   0       59    name, upper case, NUL padded (at most 58 characters)
//   59      1     kind: 0 public, 1 static function, 2 INIT, 4 EXIT
//   60      4     zero (padding for the pointer)
//   64      8     before linking: the Function of this name in this module,
//                 or null; after linking: the record's Symbol
//
// A module table is an all-zero record followed by the module's records.
// Symbol operand k in p-code names record k of the running module.
#pragma once

#include <cstddef>
#include <cstdint>

#include "vm/status.h"

namespace tarn {

constexpr int kNameMax = 58;

enum : uint8_t {
  NAME_PUBLIC = 0,
  NAME_STATIC = 1,
  NAME_INIT = 2,
  NAME_EXIT = 4,
};

struct NameRecord;
struct Symbol;

// Every function, native or p-code, is called with no native arguments and
// returns a handler result (vm/status.h).
using NativeFn = HandlerResult (*)();

// The entry of a function: native code, or p-code with its module table.
// Compiled modules hold one per procedure; this is what the entry stub of
// a compiled procedure amounts to.
struct Function {
  NativeFn native;           // null for p-code
  const uint8_t* pcode;      // first opcode of a compiled procedure
  const NameRecord* module;  // record 0 of its module table
  uint32_t length = 0;       // bytes of p-code; 0 when not known (then it is not verified)
};

struct NameRecord {
  char name[59];
  uint8_t kind;
  uint8_t pad[4];
  union {
    const Function* entry;
    Symbol* symbol;
  };
};
static_assert(sizeof(NameRecord) == 72, "name records are 72 bytes");

struct FieldBinding;

struct Symbol {
  FieldBinding* fields;    // per-work-area field positions of this name
  uint16_t memvar;         // slot in the MemvarTable, 0 = none
  uint16_t area;           // work area when an alias; 0xFFFF = M
  const char* name;        // the NameRecord's first byte
  const Function* entry;   // null when the name has no code
  uint32_t crc;            // CRC-32 of the name, hashes message names
};

// --- compile-time records for native modules --------------------------------
template <NativeFn F>
inline constexpr Function kNative{F, nullptr, nullptr};

constexpr NameRecord makeNameRecord(const char* name, const Function* entry,
                                    uint8_t kind = NAME_PUBLIC) {
  NameRecord r{};
  int i = 0;
  for (; name[i] && i < kNameMax; ++i) r.name[i] = name[i];
  for (; i < 59; ++i) r.name[i] = 0;
  r.kind = kind;
  r.entry = entry;
  return r;
}

}  // namespace tarn

// Places a module table in the image's name area.  The first element must
// be the all-zero record:
//
//   TARN_MODULE(base_natives) = {
//     {},
//     TARN_NATIVE("ERRORLEVEL", ErrorLevel),
//   };
#define TARN_IMAGE_SECTION tarn_symbols
#define TARN_MODULE(id)                                                              \
  __attribute__((section("tarn_symbols"), used, retain, aligned(8))) ::tarn::NameRecord \
      tarn_module_##id[]
#define TARN_NATIVE(name, fn) ::tarn::makeNameRecord(name, &::tarn::kNative<fn>)
