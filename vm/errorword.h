// The packed error word that opcode handlers and natives return on failure.
//
//   BITS   MEANING
//   0-5    operation index (OperatorNameTable, 1..60)
//   6-10   generic code
//   0-10   together: sub-code - 1000
//   11-13  number of operands taken from the stack top as the error's ARGS
//   14     can retry
//   15     can substitute
//
// 0xFFFF is not an error word: it means a break is travelling.
#pragma once

#include <cstdint>

namespace tarn {

using ErrorWord = uint16_t;

// The generic error codes (the error object's GENCODE).
enum : uint8_t {
  GEN_ARGUMENT = 1,
  GEN_BOUND = 2,
  GEN_STROVERFLOW = 3,
  GEN_NUMOVERFLOW = 4,
  GEN_ZERODIV = 5,
  GEN_NUMERR = 6,
  GEN_SYNTAX = 7,
  GEN_COMPLEXITY = 8,
  GEN_MEM = 11,
  GEN_NOFUNC = 12,
  GEN_NOMETHOD = 13,
  GEN_NOVAR = 14,
  GEN_NOALIAS = 15,
  GEN_NOVARMETHOD = 16,
  GEN_BADALIAS = 17,
  GEN_DUPALIAS = 18,
  GEN_CREATE = 20,
  GEN_OPEN = 21,
  GEN_CLOSE = 22,
  GEN_READ = 23,
  GEN_WRITE = 24,
  GEN_PRINT = 25,
  GEN_UNSUPPORTED = 30,
  GEN_LIMIT = 31,
  GEN_CORRUPTION = 32,
  GEN_DATATYPE = 33,
  GEN_DATAWIDTH = 34,
  GEN_NOTABLE = 35,
  GEN_NOORDER = 36,
  GEN_SHARED = 37,
  GEN_UNLOCKED = 38,
  GEN_READONLY = 39,
  GEN_APPENDLOCK = 40,
  GEN_LOCK = 41,
};

// Operation indexes (OperatorNameTable).
enum : uint8_t {
  OPN_MACRO = 1,
  OPN_CONDITIONAL = 2,
  OPN_ARRAY_DIM = 3,
  OPN_ARRAY_ACCESS = 4,
  OPN_ARRAY_ASSIGN = 5,
  OPN_EXACT_EQUAL = 6,
  OPN_EQUAL = 7,
  OPN_NOT_EQUAL = 8,
  OPN_LESS = 9,
  OPN_LESS_EQUAL = 10,
  OPN_GREATER = 11,
  OPN_GREATER_EQUAL = 12,
  OPN_NOT = 13,
  OPN_AND = 14,
  OPN_OR = 15,
  OPN_NEGATE = 16,
  OPN_PLUS = 17,
  OPN_MINUS = 18,
  OPN_MULT = 19,
  OPN_DIVIDE = 20,
  OPN_MODULUS = 21,
  OPN_INC = 22,
  OPN_DEC = 23,
  OPN_POWER = 24,
  OPN_ABS = 25,
  OPN_INT = 26,
  OPN_WORD = 27,
  OPN_MIN = 28,
  OPN_MAX = 29,
  OPN_ROUND = 30,
  OPN_LOG = 31,
  OPN_EXP = 32,
  OPN_SQRT = 33,
  OPN_VAL = 34,
  OPN_STR = 35,
  OPN_TRIM = 36,
  OPN_LTRIM = 37,
  OPN_UPPER = 38,
  OPN_LOWER = 39,
  OPN_CHR = 40,
  OPN_SPACE = 41,
  OPN_REPLICATE = 42,
  OPN_ASC = 43,
  OPN_AT = 44,
  OPN_INSTRING = 45,
  OPN_SUBSTR = 46,
  OPN_LEN = 47,
  OPN_YEAR = 48,
  OPN_MONTH = 49,
  OPN_DAY = 50,
  OPN_DOW = 51,
  OPN_CMONTH = 52,
  OPN_CDOW = 53,
  OPN_DTOC = 54,
  OPN_CTOD = 55,
  OPN_DTOS = 56,
  OPN_TYPE = 57,
  OPN_TRANSFORM = 58,
  OPN_AADD = 59,
  OPN_LEFT = 60,
};

constexpr uint16_t ERRW_RETRY = 0x4000;
constexpr uint16_t ERRW_SUBSTITUTE = 0x8000;

constexpr ErrorWord makeErrorWord(uint8_t operation, uint8_t genCode, uint8_t operands,
                                  bool canRetry, bool canSubstitute) {
  return ErrorWord((operation & 0x3F) | ((genCode & 0x1F) << 6) | ((operands & 7) << 11) |
                   (canRetry ? ERRW_RETRY : 0) | (canSubstitute ? ERRW_SUBSTITUTE : 0));
}

// Argument error of an operator: generic 1, substitutable.
constexpr ErrorWord argumentError(uint8_t operation, uint8_t operands) {
  return makeErrorWord(operation, GEN_ARGUMENT, operands, false, true);
}

constexpr uint8_t errorOperation(ErrorWord w) { return w & 0x3F; }
constexpr uint8_t errorGenCode(ErrorWord w) { return (w >> 6) & 0x1F; }
constexpr uint16_t errorSubCode(ErrorWord w) { return (w & 0x7FF) + 1000; }
constexpr uint8_t errorOperands(ErrorWord w) { return (w >> 11) & 7; }
constexpr bool errorCanRetry(ErrorWord w) { return (w & ERRW_RETRY) != 0; }
constexpr bool errorCanSubstitute(ErrorWord w) { return (w & ERRW_SUBSTITUTE) != 0; }

static_assert(makeErrorWord(OPN_DIVIDE, GEN_ARGUMENT, 2, false, true) == 0x9054);
static_assert(makeErrorWord(OPN_DIVIDE, GEN_ZERODIV, 2, false, true) == 0x9154);
static_assert(makeErrorWord(OPN_CONDITIONAL, GEN_ARGUMENT, 1, false, false) == 0x842);
static_assert(makeErrorWord(OPN_ARRAY_ACCESS, GEN_BOUND, 2, true, true) == 0xD084);
static_assert(makeErrorWord(OPN_ARRAY_ASSIGN, GEN_BOUND, 3, true, false) == 0x5885);

// The text of an operation index ("" for unused indexes).
const char* operationName(uint8_t operation);

}  // namespace tarn
