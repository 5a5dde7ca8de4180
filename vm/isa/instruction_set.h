// The instruction set written down once: every opcode's name, operand format and
// stack effect.  The interpreter, both compilers, the assembler of the tests, the
// disassembler and the link-time verifier all read their layouts from this table.
//
// Encoding: one opcode byte, then the operands, little-endian and unaligned.
//
//   FORMAT   BYTES        MEANING
//   none     0
//   u8       1            unsigned byte (WITH_OBJECT's mode)
//   u8u8     2            two unsigned bytes (FRAME's parameters and locals)
//   u16      2            unsigned 16-bit (a count, a local, static or element index)
//   i16      2            signed 16-bit (PUSH_INT)
//   rel      2            signed 16-bit jump distance from the byte after the operand
//   sym      2            record index in the running module's table
//   symptr   8            a Symbol pointer (code the macro compiler makes at run time)
//   str      1 + n + 1    length n, n bytes, a NUL byte
//   dbl      1 + 1 + 8    display width, decimals, IEEE double
//   blk      2 + n        length n, then a codeblock's own p-code
//
// Stack effect: `pops` Items are taken and `pushes` put back; for the formats
// whose u16 operand is a count, `popsPerCount` more Items are taken for each.
// kVaries marks an effect that depends on the run (FRAME, WITH_OBJECT, the KEEP jumps).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "vm/opcode.h"

namespace tarn {

enum class OperandFormat : uint8_t { None, U8, U8U8, U16, I16, Rel, Sym, SymPtr, Str, Dbl, Blk };

constexpr int8_t kVaries = -1;

struct InstructionInfo {
  const char* name = nullptr;  // null: not an opcode
  OperandFormat format = OperandFormat::None;
  int8_t pops = 0;
  int8_t pushes = 0;
  int8_t popsPerCount = 0;  // u16 formats: Items taken per unit of the operand
};

namespace isa_detail {

constexpr InstructionInfo op(const char* name, OperandFormat f = OperandFormat::None,
                             int8_t pops = 0, int8_t pushes = 0, int8_t perCount = 0) {
  return InstructionInfo{name, f, pops, pushes, perCount};
}

constexpr std::array<InstructionInfo, 256> buildInstructionSet() {
  using F = OperandFormat;
  std::array<InstructionInfo, 256> t{};
  t[OP_NOP] = op("NOP");
  t[OP_PUSH_STRING] = op("PUSH_STRING", F::Str, 0, 1);
  t[OP_WITH_OBJECT] = op("WITH_OBJECT", F::U8, kVaries, 0);
  t[OP_PUSH_WITH_OBJECT] = op("PUSH_WITH_OBJECT", F::None, 0, 1);
  t[OP_PUSH_DOUBLE] = op("PUSH_DOUBLE", F::Dbl, 0, 1);
  // the variable opcodes in their record-index and Symbol-pointer forms
  struct Named {
    uint8_t code;
    uint8_t ptrCode;
    const char* name;
    const char* ptrName;
    int8_t pops, pushes;
  };
  constexpr Named named[] = {
      {OP_POP_FIELD, OP_POP_FIELD_PTR, "POP_FIELD", "POP_FIELD_PTR", 1, 0},
      {OP_POP_MEMVAR, OP_POP_MEMVAR_PTR, "POP_MEMVAR", "POP_MEMVAR_PTR", 1, 0},
      {OP_POP_ALIAS_FIELD, OP_POP_ALIAS_FIELD_PTR, "POP_ALIAS_FIELD", "POP_ALIAS_FIELD_PTR", 2, 0},
      {OP_PUSH_ALIAS, OP_PUSH_ALIAS_PTR, "PUSH_ALIAS", "PUSH_ALIAS_PTR", 0, 1},
      {OP_PUSH_FIELD, OP_PUSH_FIELD_PTR, "PUSH_FIELD", "PUSH_FIELD_PTR", 0, 1},
      {OP_PUSH_MEMVAR, OP_PUSH_MEMVAR_PTR, "PUSH_MEMVAR", "PUSH_MEMVAR_PTR", 0, 1},
      {OP_PUSH_MEMVAR_REF, OP_PUSH_MEMVAR_REF_PTR, "PUSH_MEMVAR_REF", "PUSH_MEMVAR_REF_PTR", 0, 1},
      {OP_PUSH_ALIAS_FIELD, OP_PUSH_ALIAS_FIELD_PTR, "PUSH_ALIAS_FIELD", "PUSH_ALIAS_FIELD_PTR", 1,
       1},
      {OP_PUSH_VARIABLE, OP_PUSH_VARIABLE_PTR, "PUSH_VARIABLE", "PUSH_VARIABLE_PTR", 0, 1},
      {OP_PUSH_SYMBOL, OP_PUSH_SYMBOL_PTR, "PUSH_SYMBOL", "PUSH_SYMBOL_PTR", 0, 1},
      {OP_PUSH_FUNCTION, OP_PUSH_FUNCTION_PTR, "PUSH_FUNCTION", "PUSH_FUNCTION_PTR", 0, 2},
  };
  for (const Named& n : named) {
    t[n.code] = op(n.name, F::Sym, n.pops, n.pushes);
    t[n.ptrCode] = op(n.ptrName, F::SymPtr, n.pops, n.pushes);
  }
  t[OP_SET_STATICS] = op("SET_STATICS", F::Sym);
  t[OP_ALLOC_STATICS] = op("ALLOC_STATICS", F::Sym, 1, 0);
  t[OP_BEGIN_SEQUENCE] = op("BEGIN_SEQUENCE", F::Rel);
  t[OP_SKIP_DEBUG_BLOCK] = op("SKIP_DEBUG_BLOCK", F::Rel);
  t[OP_JUMP_FALSE] = op("JUMP_FALSE", F::Rel, 1, 0);
  t[OP_JUMP_FALSE_KEEP] = op("JUMP_FALSE_KEEP", F::Rel, kVaries, 0);
  t[OP_JUMP] = op("JUMP", F::Rel);
  t[OP_JUMP_NOT_EQUAL_INT] = op("JUMP_NOT_EQUAL_INT", F::Rel, 2, 0);
  t[OP_JUMP_TRUE] = op("JUMP_TRUE", F::Rel, 1, 0);
  t[OP_JUMP_TRUE_KEEP] = op("JUMP_TRUE_KEEP", F::Rel, kVaries, 0);
  t[OP_PUSH_BLOCK] = op("PUSH_BLOCK", F::Blk, 0, 1);
  t[OP_ARRAY_GET_AT] = op("ARRAY_GET_AT", F::U16, 1, 1);
  t[OP_ARRAY_PUT_AT] = op("ARRAY_PUT_AT", F::U16, 2, 0);
  t[OP_DO] = op("DO", F::U16, 2, 0, 1);
  t[OP_FRAME] = op("FRAME", F::U8U8, kVaries, kVaries);
  t[OP_CALL] = op("CALL", F::U16, 2, 1, 1);
  t[OP_LINE] = op("LINE", F::U16);
  t[OP_ARRAY_DIM] = op("ARRAY_DIM", F::U16, 0, 1, 1);
  t[OP_ARRAY_BUILD] = op("ARRAY_BUILD", F::U16, 0, 1, 1);
  t[OP_PARAMETERS] = op("PARAMETERS", F::U16, 0, 0, 1);
  t[OP_POP_OUTER_LOCAL] = op("POP_OUTER_LOCAL", F::U16, 1, 0);
  t[OP_POP_LOCAL] = op("POP_LOCAL", F::U16, 1, 0);
  t[OP_POP_STATIC] = op("POP_STATIC", F::U16, 1, 0);
  t[OP_PRIVATE] = op("PRIVATE", F::U16, 0, 0, 1);
  t[OP_PUBLIC] = op("PUBLIC", F::U16, 0, 0, 1);
  t[OP_PUSH_OUTER_LOCAL] = op("PUSH_OUTER_LOCAL", F::U16, 0, 1);
  t[OP_PUSH_OUTER_LOCAL_REF] = op("PUSH_OUTER_LOCAL_REF", F::U16, 0, 1);
  t[OP_PUSH_INT] = op("PUSH_INT", F::I16, 0, 1);
  t[OP_PUSH_LOCAL] = op("PUSH_LOCAL", F::U16, 0, 1);
  t[OP_PUSH_LOCAL_REF] = op("PUSH_LOCAL_REF", F::U16, 0, 1);
  t[OP_PUSH_STATIC] = op("PUSH_STATIC", F::U16, 0, 1);
  t[OP_PUSH_STATIC_REF] = op("PUSH_STATIC_REF", F::U16, 0, 1);
  t[OP_PUSH_WORD] = op("PUSH_WORD", F::U16, 0, 1);
  t[OP_SEND] = op("SEND", F::U16, 2, 1, 1);
  t[OP_EVAL_BLOCK] = op("EVAL_BLOCK", F::U16, 2, 1, 1);

  // operand-less instructions: name, pops, pushes
  struct Plain {
    uint8_t code;
    const char* name;
    int8_t pops, pushes;
  };
  constexpr Plain plain[] = {
      {OP_ABS, "ABS", 1, 1},
      {OP_AND, "AND", 2, 1},
      {OP_ARRAY_GET, "ARRAY_GET", 2, 1},
      {OP_ARRAY_PUT, "ARRAY_PUT", 3, 0},
      {OP_BREAK, "BREAK", 1, 0},
      {OP_DEC, "DEC", 1, 1},
      {OP_DIVIDE, "DIVIDE", 2, 1},
      {OP_DUP, "DUP", 1, 2},
      {OP_EXACT_EQUAL, "EXACT_EQUAL", 2, 1},
      {OP_END_BLOCK, "END_BLOCK", 0, 0},
      {OP_END_PROC, "END_PROC", 0, 0},
      {OP_END_SEQUENCE, "END_SEQUENCE", 0, 0},
      {OP_EQUAL, "EQUAL", 2, 1},
      {OP_EVENT_POLL, "EVENT_POLL", 0, 0},
      {OP_PUSH_FALSE, "PUSH_FALSE", 0, 1},
      {OP_GREATER_EQUAL, "GREATER_EQUAL", 2, 1},
      {OP_GREATER, "GREATER", 2, 1},
      {OP_INC, "INC", 1, 1},
      {OP_LESS_EQUAL, "LESS_EQUAL", 2, 1},
      {OP_LESS, "LESS", 2, 1},
      {OP_MINUS, "MINUS", 2, 1},
      {OP_MULT, "MULT", 2, 1},
      {OP_NOT_EQUAL, "NOT_EQUAL", 2, 1},
      {OP_NEGATE, "NEGATE", 1, 1},
      {OP_NOP2, "NOP2", 0, 0},
      {OP_NOT, "NOT", 1, 1},
      {OP_PUSH_EMPTY_STRING, "PUSH_EMPTY_STRING", 0, 1},
      {OP_PUSH_ONE, "PUSH_ONE", 0, 1},
      {OP_OR, "OR", 2, 1},
      {OP_PUSH_PCOUNT, "PUSH_PCOUNT", 0, 1},
      {OP_PLUS, "PLUS", 2, 1},
      {OP_POP, "POP", 1, 0},
      {OP_PUSH_RETURN, "PUSH_RETURN", 0, 1},
      {OP_PUSH_SELF, "PUSH_SELF", 0, 1},
      {OP_POP_RETURN, "POP_RETURN", 1, 0},
      {OP_PUSH_TRUE, "PUSH_TRUE", 0, 1},
      {OP_PUSH_NIL, "PUSH_NIL", 0, 1},
      {OP_PUSH_ZERO, "PUSH_ZERO", 0, 1},
      {OP_DETACH_LOCALS, "DETACH_LOCALS", 1, 1},
      // work areas and database queries
      {OP_ALIAS_SELECT, "ALIAS_SELECT", 1, 1},
      {OP_ALIAS_RESTORE, "ALIAS_RESTORE", 2, 1},
      {OP_F_BOF, "F_BOF", 0, 1},
      {OP_F_DELETED, "F_DELETED", 0, 1},
      {OP_F_EOF, "F_EOF", 0, 1},
      {OP_F_FCOUNT, "F_FCOUNT", 0, 1},
      {OP_F_FIELDNAME, "F_FIELDNAME", 1, 1},
      {OP_F_FLOCK, "F_FLOCK", 0, 1},
      {OP_F_FOUND, "F_FOUND", 0, 1},
      {OP_F_SELECT, "F_SELECT", 0, 1},
      {OP_F_SELECT_ALIAS, "F_SELECT_ALIAS", 1, 1},
      {OP_F_LASTREC, "F_LASTREC", 0, 1},
      {OP_F_RLOCK, "F_RLOCK", 0, 1},
      {OP_F_RECNO, "F_RECNO", 0, 1},
      // macro operations
      {OP_F_TYPE, "F_TYPE", 1, 1},
      {OP_MACRO_PUSH, "MACRO_PUSH", 1, 1},
      {OP_MACRO_ALIAS, "MACRO_ALIAS", 1, 1},
      {OP_MACRO_TEXT, "MACRO_TEXT", 1, 1},
      {OP_MACRO_POP, "MACRO_POP", 2, 0},
      {OP_MACRO_POP_FIELD, "MACRO_POP_FIELD", 2, 0},
      {OP_MACRO_POP_ALIASED, "MACRO_POP_ALIASED", 3, 0},
      {OP_MACRO_PUSH_ALIASED, "MACRO_PUSH_ALIASED", 2, 1},
      {OP_MACRO_SYMBOL, "MACRO_SYMBOL", 1, 1},
      // built-in functions and operators
      {OP_F_AADD, "F_AADD", 2, 1},
      {OP_F_ASC, "F_ASC", 1, 1},
      {OP_F_AT, "F_AT", 2, 1},
      {OP_F_CDOW, "F_CDOW", 1, 1},
      {OP_F_CHR, "F_CHR", 1, 1},
      {OP_F_CMONTH, "F_CMONTH", 1, 1},
      {OP_F_CTOD, "F_CTOD", 1, 1},
      {OP_F_DATE, "F_DATE", 0, 1},
      {OP_F_DAY, "F_DAY", 1, 1},
      {OP_F_DOW, "F_DOW", 1, 1},
      {OP_F_DTOC, "F_DTOC", 1, 1},
      {OP_F_DTOS, "F_DTOS", 1, 1},
      {OP_F_EMPTY, "F_EMPTY", 1, 1},
      {OP_F_EXP, "F_EXP", 1, 1},
      {OP_POWER, "POWER", 2, 1},
      {OP_INSTRING, "INSTRING", 2, 1},
      {OP_F_INT, "F_INT", 1, 1},
      {OP_F_LEFT, "F_LEFT", 2, 1},
      {OP_F_LEN, "F_LEN", 1, 1},
      {OP_F_LOG, "F_LOG", 1, 1},
      {OP_F_LOWER, "F_LOWER", 1, 1},
      {OP_F_LTRIM, "F_LTRIM", 1, 1},
      {OP_F_MAX, "F_MAX", 2, 1},
      {OP_F_MIN, "F_MIN", 2, 1},
      {OP_MODULUS, "MODULUS", 2, 1},
      {OP_F_MONTH, "F_MONTH", 1, 1},
      {OP_F_REPLICATE, "F_REPLICATE", 2, 1},
      {OP_F_ROUND, "F_ROUND", 2, 1},
      {OP_F_SECONDS, "F_SECONDS", 0, 1},
      {OP_F_SPACE, "F_SPACE", 1, 1},
      {OP_F_SQRT, "F_SQRT", 1, 1},
      {OP_F_STR1, "F_STR1", 1, 1},
      {OP_F_STR2, "F_STR2", 2, 1},
      {OP_F_STR3, "F_STR3", 3, 1},
      {OP_F_SUBSTR2, "F_SUBSTR2", 2, 1},
      {OP_F_SUBSTR3, "F_SUBSTR3", 3, 1},
      {OP_F_TIME, "F_TIME", 0, 1},
      {OP_F_TRIM, "F_TRIM", 1, 1},
      {OP_F_UPPER, "F_UPPER", 1, 1},
      {OP_F_VAL, "F_VAL", 1, 1},
      {OP_F_VALTYPE, "F_VALTYPE", 1, 1},
      {OP_F_WORD, "F_WORD", 1, 1},
      {OP_F_YEAR, "F_YEAR", 1, 1},
      {OP_F_TRANSFORM, "F_TRANSFORM", 2, 1},
      {OP_F_COL, "F_COL", 0, 1},
      {OP_F_ROW, "F_ROW", 0, 1},
      {OP_F_SETPOS, "F_SETPOS", 2, 1},
      {OP_PUSH_SUPER, "PUSH_SUPER", 0, 1},
  };
  for (const Plain& p : plain) t[p.code] = op(p.name, F::None, p.pops, p.pushes);
  return t;
}

}  // namespace isa_detail

inline constexpr std::array<InstructionInfo, 256> kInstructionSet =
    isa_detail::buildInstructionSet();

inline constexpr const InstructionInfo& instructionInfo(uint8_t opcode) {
  return kInstructionSet[opcode];
}

inline constexpr bool isOpcode(uint8_t opcode) { return kInstructionSet[opcode].name != nullptr; }

// Bytes the operands of a format take before any length byte is read; the formats
// str and blk add the length they carry.
constexpr size_t operandBytes(OperandFormat f) {
  switch (f) {
    case OperandFormat::None: return 0;
    case OperandFormat::U8: return 1;
    case OperandFormat::U8U8:
    case OperandFormat::U16:
    case OperandFormat::I16:
    case OperandFormat::Rel:
    case OperandFormat::Sym: return 2;
    case OperandFormat::SymPtr: return 8;
    case OperandFormat::Str: return 2;  // the length byte and the NUL
    case OperandFormat::Dbl: return 10;
    case OperandFormat::Blk: return 2;  // the length word
  }
  return 0;
}

// Instruction lengths for the formats that carry no length of their own
// (0 for non-opcodes and for PUSH_STRING and PUSH_BLOCK).
inline constexpr std::array<uint8_t, 256> kFixedLength = [] {
  std::array<uint8_t, 256> len{};
  for (size_t op = 0; op < 256; ++op) {
    const InstructionInfo& info = kInstructionSet[op];
    if (!info.name || info.format == OperandFormat::Str || info.format == OperandFormat::Blk) {
      continue;
    }
    len[op] = uint8_t(1 + operandBytes(info.format));
  }
  return len;
}();

// The length of the instruction at code (opcode included), or 0 when it is no
// opcode or does not fit in the `available` bytes.
inline size_t instructionLength(const uint8_t* code, size_t available) {
  if (available == 0) return 0;
  const InstructionInfo& info = kInstructionSet[code[0]];
  if (!info.name) return 0;
  size_t n = kFixedLength[code[0]];
  if (info.format == OperandFormat::Str) {
    if (available < 2) return 0;
    n = 1 + 1 + size_t(code[1]) + 1;
  } else if (info.format == OperandFormat::Blk) {
    if (available < 3) return 0;
    n = 1 + 2 + size_t(code[1] | (code[2] << 8));
  }
  return n <= available ? n : 0;
}

static_assert(kFixedLength[OP_LINE] == 3 && kFixedLength[OP_PUSH_DOUBLE] == 11);
static_assert(kFixedLength[OP_PUSH_MEMVAR_PTR] == 9 && kFixedLength[OP_PLUS] == 1);
static_assert(!isOpcode(4) && !isOpcode(109) && !isOpcode(140) && !isOpcode(200));

}  // namespace tarn
