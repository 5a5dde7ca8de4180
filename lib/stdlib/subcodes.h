// Sub-codes of the library's argument errors (docs/functions.md lists them).
//
// Functions the in-line table also knows keep its code (1064 + operation
// index); others keep the code the language family gives them; the rest use
// the 3101..3199 range, one code per function.
#pragma once

#include <cstdint>

namespace tarn::stdlib {

enum : uint16_t {
  SUB_MOD = 1085,  // as the % operator
  SUB_ABS = 1089,
  SUB_INT = 1090,
  SUB_MIN = 1092,
  SUB_MAX = 1093,
  SUB_ROUND = 1094,
  SUB_LOG = 1095,
  SUB_EXP = 1096,
  SUB_SQRT = 1097,
  SUB_VAL = 1098,
  SUB_STR = 1099,
  SUB_TRIM = 1100,  // TRIM and RTRIM
  SUB_LTRIM = 1101,
  SUB_UPPER = 1102,
  SUB_LOWER = 1103,
  SUB_CHR = 1104,
  SUB_SPACE = 1105,
  SUB_REPLICATE = 1106,
  SUB_ASC = 1107,
  SUB_AT = 1108,
  SUB_SUBSTR = 1110,
  SUB_LEN = 1111,
  SUB_YEAR = 1112,
  SUB_MONTH = 1113,
  SUB_DAY = 1114,
  SUB_DOW = 1115,
  SUB_CMONTH = 1116,
  SUB_CDOW = 1117,
  SUB_DTOC = 1118,
  SUB_CTOD = 1119,
  SUB_DTOS = 1120,
  SUB_TRANSFORM = 1122,
  SUB_AADD = 1123,
  SUB_LEFT = 1124,
  SUB_STRTRAN = 1126,
  SUB_AEVAL = 2017,
  SUB_ALLTRIM = 2022,

  SUB_RIGHT = 3101,
  SUB_PADR = 3102,
  SUB_PADL = 3103,
  SUB_PADC = 3104,
  SUB_STUFF = 3105,
  SUB_RAT = 3106,
  SUB_STRZERO = 3107,
  SUB_ISALPHA = 3108,
  SUB_ISDIGIT = 3109,
  SUB_ISUPPER = 3110,
  SUB_ISLOWER = 3111,
  SUB_MEMOLINE = 3112,
  SUB_MLCOUNT = 3113,
  SUB_HARDCR = 3114,
  SUB_MEMOTRAN = 3115,
  SUB_ARRAY = 3116,
  SUB_ASIZE = 3117,
  SUB_AINS = 3118,
  SUB_ADEL = 3119,
  SUB_AFILL = 3120,
  SUB_ASCAN = 3121,
  SUB_ACOPY = 3122,
  SUB_ACLONE = 3123,
  SUB_ASORT = 3124,
  SUB_ATAIL = 3125,
  SUB_STOD = 3126,
  SUB_GETENV = 3127,
  SUB_PROCNAME = 3128,
  SUB_PROCLINE = 3129,
  SUB_DO = 3130,
};

// Other generic codes the library raises.
enum : uint16_t {
  SUB_SPACE_OVERFLOW = 1233,      // generic 3, string overflow
  SUB_REPLICATE_OVERFLOW = 1234,  // generic 3
  SUB_ARRAY_DIMENSION = 1131,     // generic 2, a negative dimension
  SUB_MOD_ZERO = 1341,            // generic 5, as % by zero
};

}  // namespace tarn::stdlib
