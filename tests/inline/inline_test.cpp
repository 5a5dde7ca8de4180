// The in-line function opcodes, reached through macro texts that compile to them.
#include <gtest/gtest.h>

#include "tests/macro/runtime_env.h"

namespace tarn {
namespace {

using testing::expectShown;
using testing::setMemvar;

TEST(InlineOpcodes, Substr) {
  expectShown({
      {"SUBSTR('hello', -3, 2)", "ll"},
      {"SUBSTR('hello', 0, 2)", "he"},
      {"SUBSTR('hello', 9)", ""},
      {"SUBSTR('hello', 2)", "ello"},
      {"SUBSTR('hello', 2, -1)", ""},
      {"SUBSTR('hello', 4, 10)", "lo"},
      {"SUBSTR(1, 2, 3)", "<1110>"},
      {"SUBSTR('a', 'b')", "<1110>"},
      {"LEFT('hello', 2)", "he"},
      {"LEFT('hello', 0)", ""},
      {"LEFT('hello', 9)", "hello"},
      {"LEFT(1, 1)", "<1124>"},
  });
}

TEST(InlineOpcodes, AtAndContains) {
  expectShown({
      {"AT('lo', 'hello')", "         4"},
      {"AT('aab', 'aaab')", "         2"},
      {"AT('', 'abc')", "         0"},
      {"AT('abcd', 'abc')", "         0"},
      {"AT('x', 'abc')", "         0"},
      {"'ell' $ 'hello'", ".T."},
      {"'' $ 'hello'", ".F."},
      {"AT(1, 'a')", "<1108>"},
  });
}

TEST(InlineOpcodes, Str) {
  expectShown({
      {"STR(3.14159, 5, 2)", " 3.14"},
      {"STR(7, 0)", "         7"},
      {"STR(7)", "         7"},
      {"STR(-5.5)", "          -5.5"},
      {"STR(123456, 4)", "****"},
      {"STR(2.5, 3)", "  3"},
      {"STR(1.5, 4, 9)", "****"},  // decimals cut to 3, and 1.500 does not fit
      {"STR('x')", "<1099>"},
  });
}

TEST(InlineOpcodes, EmptyAndValtype) {
  setMemvar("AEMPTY", "{}");
  expectShown({
      {"EMPTY({|| 1})", ".F."},
      {"EMPTY(NIL)", ".T."},
      {"EMPTY(0)", ".T."},
      {"EMPTY(0.0)", ".T."},
      {"EMPTY(' \t ')", ".T."},
      {"EMPTY(' x ')", ".F."},
      {"EMPTY(.F.)", ".T."},
      {"EMPTY(aEmpty)", ".T."},
      {"EMPTY({1})", ".F."},
      {"EMPTY(CTOD(''))", ".T."},
      {"VALTYPE(1)", "N"},
      {"VALTYPE('a')", "C"},
      {"VALTYPE({})", "A"},
      {"VALTYPE({|| 1})", "B"},
      {"VALTYPE(NIL)", "U"},
      {"VALTYPE(DATE())", "D"},
  });
}

TEST(InlineOpcodes, ValRoundInt) {
  expectShown({
      {"VAL('  -12.50')", "  -12.50"},
      {"VAL('1e5')", "         1"},
      {"VAL('+5')", "         0"},
      {"VAL('42')", "        42"},
      {"VAL(1)", "<1098>"},
      {"ROUND(2.5, 0)", "         3"},
      {"ROUND(-2.5, 0)", "         -3"},
      {"ROUND(1.2345, 2)", "         1.23"},
      {"ROUND(1234, -2)", "      1200"},
      {"ROUND('1', 2)", "<1094>"},
      {"INT(7.9)", "         7"},
      {"INT(-7.9)", "        -7"},
      {"INT(12)", "        12"},
      {"INT('1')", "<1090>"},
  });
}

TEST(InlineOpcodes, MinMax) {
  expectShown({
      {"MAX(1, 2)", "         2"},
      {"MIN(1, 2)", "         1"},
      {"MAX(1, 2.5)", "         2.5"},
      {"MIN(1.5, 2)", "         1.5"},
      {"MAX(.F., .T.)", ".T."},
      {"DTOS(MIN(CTOD('12/25/26'), CTOD('01/01/26')))", "19260101"},
      {"MAX(1, 'a')", "<1093>"},
      {"MIN(DATE(), 1)", "<1092>"},
  });
}

TEST(InlineOpcodes, TextFunctions) {
  expectShown({
      {"UPPER('a\xf1z')", "A\xd1Z"},
      {"LOWER('ABC')", "abc"},
      {"TRIM('ab  ')", "ab"},
      {"RTRIM('ab\t')", "ab\t"},
      {"LTRIM(' \tab ')", "ab "},
      {"REPLICATE('ab', 3)", "ababab"},
      {"REPLICATE('ab', -1)", ""},
      {"SPACE(3) + '|'", "   |"},
      {"SPACE(-3)", ""},
      {"CHR(65) + CHR(321)", "AA"},
      {"ASC('A')", "        65"},
      {"ASC('')", "         0"},
      {"LEN('abc')", "         3"},
      {"LEN({1, 2})", "         2"},
      {"LEN(1)", "<1111>"},
      {"TRIM(1)", "<1100>"},
  });
}

TEST(InlineOpcodes, NumbersAndDates) {
  expectShown({
      {"2 ^ 10", "      1024.00"},
      {"0 ^ 0", "         0.00"},
      {"7 % 3", "         1.00"},
      {"7 % 0", "<1341>"},
      {"SQRT(16)", "         4.00"},
      {"EXP(0)", "         1.00"},
      {"LOG(1)", "         0.00"},
      {"DOW(CTOD('12/21/2026'))", " 2"},
      {"CDOW(CTOD('12/21/2026'))", "Lunes"},
      {"CMONTH(CTOD('12/21/26'))", "Diciembre"},
      {"YEAR(CTOD('12/21/26'))", " 1926"},
      {"MONTH(CTOD('12/21/26'))", " 12"},
      {"DAY(CTOD('12/21/26'))", " 21"},
      {"DTOC(CTOD('12-25-2026'))", "12/25/26"},
      {"DTOS(CTOD(''))", "        "},
      {"YEAR('x')", "<1112>"},
      {"LEN(TIME())", "         8"},
      {"AADD({1}, 5)", "         5"},
      {"TRANSFORM(1.5, '99.99')", " 1.50"},
      {"TRANSFORM({}, '9')", "<1122>"},
  });
}

TEST(InlineOpcodes, DatabaseDefaultsWithoutTables) {
  expectShown({
      {"EOF()", ".T."},
      {"BOF()", ".T."},
      {"FOUND()", ".F."},
      {"DELETED()", ".F."},
      {"RLOCK()", ".F."},
      {"FLOCK()", ".F."},
      {"LASTREC()", "         0"},
      {"RECCOUNT()", "         0"},
      {"RECNO()", "      0"},
      {"FCOUNT()", "         0"},
      {"FIELDNAME(1)", ""},
      {"SELECT('NOSUCH')", "         0"},
      {"FIELDNAME('x')", "<1009>"},
  });
}

}  // namespace
}  // namespace tarn
