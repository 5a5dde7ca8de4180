// The in-line functions as a table of cases (see checker.prg). The
// database functions without tables stay with tests/inline, until they agree on
// every path.
FUNCTION InlineCases()
   LOCAL aCases, i, nFail := 0, nRun := 0

   aCases := { ;
      { "SUBSTR('hello', -3, 2)", {|| SUBSTR('hello', -3, 2) }, "C:ll" }, ;
      { "SUBSTR('hello', 0, 2)", {|| SUBSTR('hello', 0, 2) }, "C:he" }, ;
      { "SUBSTR('hello', 9)", {|| SUBSTR('hello', 9) }, "C:" }, ;
      { "SUBSTR('hello', 2)", {|| SUBSTR('hello', 2) }, "C:ello" }, ;
      { "SUBSTR('hello', 2, -1)", {|| SUBSTR('hello', 2, -1) }, "C:" }, ;
      { "SUBSTR('hello', 4, 10)", {|| SUBSTR('hello', 4, 10) }, "C:lo" }, ;
      { "SUBSTR(1, 2, 3)", {|| SUBSTR(1, 2, 3) }, "E:BASE/1110" }, ;
      { "SUBSTR('a', 'b')", {|| SUBSTR('a', 'b') }, "E:BASE/1110" }, ;
      { "LEFT('hello', 2)", {|| LEFT('hello', 2) }, "C:he" }, ;
      { "LEFT('hello', 0)", {|| LEFT('hello', 0) }, "C:" }, ;
      { "LEFT('hello', -1)", {|| LEFT('hello', -1) }, "C:" }, ;
      { "LEFT('hello', 9)", {|| LEFT('hello', 9) }, "C:hello" }, ;
      { "LEFT(1, 1)", {|| LEFT(1, 1) }, "E:BASE/1124" }, ;
      { "AT('lo', 'hello')", {|| AT('lo', 'hello') }, "N:         4" }, ;
      { "AT('aab', 'aaab')", {|| AT('aab', 'aaab') }, "N:         2" }, ;
      { "AT('', 'abc')", {|| AT('', 'abc') }, "N:         0" }, ;
      { "AT('abcd', 'abc')", {|| AT('abcd', 'abc') }, "N:         0" }, ;
      { "AT('x', 'abc')", {|| AT('x', 'abc') }, "N:         0" }, ;
      { "AT(1, 'a')", {|| AT(1, 'a') }, "E:BASE/1108" }, ;
      { "'ell' $ 'hello'", {|| 'ell' $ 'hello' }, "L:.T." }, ;
      { "'' $ 'hello'", {|| '' $ 'hello' }, "L:.F." }, ;
      { "STR(3.14159, 5, 2)", {|| STR(3.14159, 5, 2) }, "C: 3.14" }, ;
      { "STR(7, 0)", {|| STR(7, 0) }, "C:         7" }, ;
      { "STR(7)", {|| STR(7) }, "C:         7" }, ;
      { "STR(123456, 4)", {|| STR(123456, 4) }, "C:****" }, ;
      { "STR(2.5, 3)", {|| STR(2.5, 3) }, "C:  3" }, ;
      { "STR(1.5, 4, 9)", {|| STR(1.5, 4, 9) }, "C:****" }, ;
      { "STR('x')", {|| STR('x') }, "E:BASE/1099" }, ;
      { "STR(-5.5)", {|| STR(-5.5) }, "C:          -5.5" }, ;
      { "STR(-40000)", {|| STR(-40000) }, "C:     -40000" }, ;
      { "STR(-3)", {|| STR(-3) }, "C:        -3" }, ;
      { "STR(-32767)", {|| STR(-32767) }, "C:    -32767" }, ;
      { "STR(-32768)", {|| STR(-32768) }, "C:     -32768" }, ;
      { "STR(-(5.5))", {|| STR(-(5.5)) }, "C:          -5.5" }, ;
      { "EMPTY({|| 1})", {|| EMPTY({|| 1}) }, "L:.F." }, ;
      { "EMPTY(NIL)", {|| EMPTY(NIL) }, "L:.T." }, ;
      { "EMPTY(0)", {|| EMPTY(0) }, "L:.T." }, ;
      { "EMPTY(0.0)", {|| EMPTY(0.0) }, "L:.T." }, ;
      { "EMPTY(' ' + CHR(9) + ' ')", {|| EMPTY(' ' + CHR(9) + ' ') }, "L:.T." }, ;
      { "EMPTY(' x ')", {|| EMPTY(' x ') }, "L:.F." }, ;
      { "EMPTY(.F.)", {|| EMPTY(.F.) }, "L:.T." }, ;
      { "EMPTY(.T.)", {|| EMPTY(.T.) }, "L:.F." }, ;
      { "EMPTY(ARRAY(0))", {|| EMPTY(ARRAY(0)) }, "L:.T." }, ;
      { "EMPTY({1})", {|| EMPTY({1}) }, "L:.F." }, ;
      { "EMPTY(CTOD(''))", {|| EMPTY(CTOD('')) }, "L:.T." }, ;
      { "EMPTY(WORD(5))", {|| EMPTY(WORD(5)) }, "L:.F." }, ;
      { "EMPTY(WORD(0))", {|| EMPTY(WORD(0)) }, "L:.T." }, ;
      { "VALTYPE(1)", {|| VALTYPE(1) }, "C:N" }, ;
      { "VALTYPE(1.5)", {|| VALTYPE(1.5) }, "C:N" }, ;
      { "VALTYPE(WORD(5))", {|| VALTYPE(WORD(5)) }, "C:N" }, ;
      { "VALTYPE('a')", {|| VALTYPE('a') }, "C:C" }, ;
      { "VALTYPE({})", {|| VALTYPE({}) }, "C:A" }, ;
      { "VALTYPE({|| 1})", {|| VALTYPE({|| 1}) }, "C:B" }, ;
      { "VALTYPE(NIL)", {|| VALTYPE(NIL) }, "C:U" }, ;
      { "VALTYPE(.T.)", {|| VALTYPE(.T.) }, "C:L" }, ;
      { "VALTYPE(DATE())", {|| VALTYPE(DATE()) }, "C:D" }, ;
      { "VALTYPE(ERRORNEW())", {|| VALTYPE(ERRORNEW()) }, "C:O" }, ;
      { "VAL('  -12.50')", {|| VAL('  -12.50') }, "N:  -12.50" }, ;
      { "VAL('1e5')", {|| VAL('1e5') }, "N:         1" }, ;
      { "VAL('+5')", {|| VAL('+5') }, "N:         0" }, ;
      { "VAL('42')", {|| VAL('42') }, "N:        42" }, ;
      { "VAL(1)", {|| VAL(1) }, "E:BASE/1098" }, ;
      { "ROUND(2.5, 0)", {|| ROUND(2.5, 0) }, "N:         3" }, ;
      { "ROUND(-2.5, 0)", {|| ROUND(-2.5, 0) }, "N:         -3" }, ;
      { "ROUND(1.2345, 2)", {|| ROUND(1.2345, 2) }, "N:         1.23" }, ;
      { "ROUND(1234, -2)", {|| ROUND(1234, -2) }, "N:      1200" }, ;
      { "ROUND(1250, -2)", {|| ROUND(1250, -2) }, "N:      1300" }, ;
      { "ROUND('1', 2)", {|| ROUND('1', 2) }, "E:BASE/1094" }, ;
      { "INT(7.9)", {|| INT(7.9) }, "N:         7" }, ;
      { "INT(-7.9)", {|| INT(-7.9) }, "N:        -7" }, ;
      { "INT(12)", {|| INT(12) }, "N:        12" }, ;
      { "INT('1')", {|| INT('1') }, "E:BASE/1090" }, ;
      { "MAX(1, 2)", {|| MAX(1, 2) }, "N:         2" }, ;
      { "MIN(1, 2)", {|| MIN(1, 2) }, "N:         1" }, ;
      { "MAX(1, 2.5)", {|| MAX(1, 2.5) }, "N:         2.5" }, ;
      { "MIN(1.5, 2)", {|| MIN(1.5, 2) }, "N:         1.5" }, ;
      { "MAX(.F., .T.)", {|| MAX(.F., .T.) }, "L:.T." }, ;
      { "DTOS(MIN(CTOD('12/25/26'), CTOD('01/01/26')))", {|| DTOS(MIN(CTOD('12/25/26'), CTOD('01/01/26'))) }, "C:19260101" }, ;
      { "MAX(1, 'a')", {|| MAX(1, 'a') }, "E:BASE/1093" }, ;
      { "MIN(DATE(), 1)", {|| MIN(DATE(), 1) }, "E:BASE/1092" }, ;
      { "UPPER('añz')", {|| UPPER('añz') }, "C:AÑZ" }, ;
      { "LOWER('ABC')", {|| LOWER('ABC') }, "C:abc" }, ;
      { "TRIM('ab  ')", {|| TRIM('ab  ') }, "C:ab" }, ;
      { "RTRIM('ab' + CHR(9))", {|| RTRIM('ab' + CHR(9)) }, "C:ab" + CHR(9) }, ;
      { "LTRIM(' ' + CHR(9) + 'ab ')", {|| LTRIM(' ' + CHR(9) + 'ab ') }, "C:ab " }, ;
      { "REPLICATE('ab', 3)", {|| REPLICATE('ab', 3) }, "C:ababab" }, ;
      { "REPLICATE('ab', -1)", {|| REPLICATE('ab', -1) }, "C:" }, ;
      { "SPACE(3) + '|'", {|| SPACE(3) + '|' }, "C:   |" }, ;
      { "SPACE(-3)", {|| SPACE(-3) }, "C:" }, ;
      { "CHR(65) + CHR(321)", {|| CHR(65) + CHR(321) }, "C:AA" }, ;
      { "ASC('A')", {|| ASC('A') }, "N:        65" }, ;
      { "ASC('')", {|| ASC('') }, "N:         0" }, ;
      { "LEN('abc')", {|| LEN('abc') }, "N:         3" }, ;
      { "LEN({1, 2})", {|| LEN({1, 2}) }, "N:         2" }, ;
      { "LEN(1)", {|| LEN(1) }, "E:BASE/1111" }, ;
      { "TRIM(1)", {|| TRIM(1) }, "E:BASE/1100" }, ;
      { "2 ^ 10", {|| 2 ^ 10 }, "N:      1024.00" }, ;
      { "0 ^ 0", {|| 0 ^ 0 }, "N:         0.00" }, ;
      { "7 % 3", {|| 7 % 3 }, "N:         1.00" }, ;
      { "7 % 0", {|| 7 % 0 }, "E:BASE/1341" }, ;
      { "SQRT(16)", {|| SQRT(16) }, "N:         4.00" }, ;
      { "EXP(0)", {|| EXP(0) }, "N:         1.00" }, ;
      { "LOG(1)", {|| LOG(1) }, "N:         0.00" }, ;
      { "DOW(CTOD('12/21/2026'))", {|| DOW(CTOD('12/21/2026')) }, "N: 2" }, ;
      { "CDOW(CTOD('12/21/2026'))", {|| CDOW(CTOD('12/21/2026')) }, "C:Lunes" }, ;
      { "CMONTH(CTOD('12/21/26'))", {|| CMONTH(CTOD('12/21/26')) }, "C:Diciembre" }, ;
      { "YEAR(CTOD('12/21/26'))", {|| YEAR(CTOD('12/21/26')) }, "N: 1926" }, ;
      { "MONTH(CTOD('12/21/26'))", {|| MONTH(CTOD('12/21/26')) }, "N: 12" }, ;
      { "DAY(CTOD('12/21/26'))", {|| DAY(CTOD('12/21/26')) }, "N: 21" }, ;
      { "DTOC(CTOD('12-25-2026'))", {|| DTOC(CTOD('12-25-2026')) }, "C:12/25/26" }, ;
      { "DTOS(CTOD(''))", {|| DTOS(CTOD('')) }, "C:        " }, ;
      { "YEAR('x')", {|| YEAR('x') }, "E:BASE/1112" }, ;
      { "LEN(TIME())", {|| LEN(TIME()) }, "N:         8" }, ;
      { "AADD({1}, 5)", {|| AADD({1}, 5) }, "N:         5" }, ;
      { "TRANSFORM(1.5, '99.99')", {|| TRANSFORM(1.5, '99.99') }, "C: 1.50" }, ;
      { "TRANSFORM({}, '9')", {|| TRANSFORM({}, '9') }, "E:BASE/1122" } }

   FOR i := 1 TO LEN(aCases)
      nFail += CaseCheck(aCases[i], @nRun)
   NEXT
   ? "inline:", LTRIM(STR(nRun)), "checks,", LTRIM(STR(nFail)), "mismatches"
RETURN NIL
