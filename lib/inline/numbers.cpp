// In-line numeric functions: EXP, ^, INT, LOG, MAX, MIN, %, ROUND, SQRT,
// STR, VAL, WORD.
#include <cmath>

#include "lib/datenum/numtext.h"
#include "lib/stdlib/number_text.h"
#include "vm/hooks.h"
#include "lib/inline/operands.h"
#include "vm/opcode.h"
#include "vm/settings.h"

namespace tarn::inl {
namespace {

// Expects a numeric Item: without the double bit, the integer member is read.
double valueOf(const Item& it) { return (it.type & ITEM_DOUBLE) ? it.v.n : double(it.v.i); }

Item settingDecimals(double x) { return doubleItem(x, 0, runtimeSettings().decimals); }

// Operands the operator cannot take are offered to the two-operand hook first.
uint16_t binaryMismatch(uint8_t opcode, uint8_t operation) {
  // The operands are still on the stack here, so a hook can work on them; what it returns becomes
  // the handler's result in place of the error word.
  uint16_t word = argumentError(operation, 2);
  return vmHooks().binaryOperator ? vmHooks().binaryOperator(opcode, word) : word;
}

// F is a template argument, so EXP, LOG and SQRT share the operand check and the placing of the
// result.
template <uint8_t Operation, double (*F)(double)>
HandlerResult unaryMath() {
  if (!isNumber(*top())) return argumentError(Operation, 1);
  replaceOperands(1, settingDecimals(F(valueOf(*top()))));
  return 0;
}

double exponential(double x) { return std::exp(x); }
double logarithm(double x) { return std::log(x); }

// Negative arguments have no real root; they give 0 as the xBase functions do.
double squareRoot(double x) { return x > 0 ? std::sqrt(x) : 0; }

HandlerResult power() {
  if (!isNumber(*top(1)) || !isNumber(*top())) return binaryMismatch(OP_POWER, OPN_POWER);
  double x = valueOf(*top(1)), y = valueOf(*top());
  // Zero is tested first, so 0 ^ 0 is 0, and 0 to a negative power gives 0 where pow would give
  // infinity.
  double r = x == 0 ? 0 : y == 0 ? 1 : std::pow(x, y);
  replaceOperands(2, settingDecimals(r));
  return 0;
}

HandlerResult modulus() {
  if (!isNumber(*top(1)) || !isNumber(*top())) return binaryMismatch(OP_MODULUS, OPN_MODULUS);
  double y = valueOf(*top());
  // Tested before fmod, which would give NaN for a zero divisor. For other divisors the result
  // takes the sign of the dividend: -7 % 3 is -1.
  if (y == 0) return makeErrorWord(OPN_MODULUS, GEN_ZERODIV, 2, false, true);
  replaceOperands(2, settingDecimals(std::fmod(valueOf(*top(1)), y)));
  return 0;
}

HandlerResult fInt() {
  const Item& v = *top();
  if (!isNumber(v)) return argumentError(OPN_INT, 1);
  // An integer is its own result and keeps its width.
  if (!(v.type & ITEM_DOUBLE)) return 0;
  // The factor, one step above 1, lifts values that fell just short of a whole number: 0.29 * 100
  // is stored as 28.999999999999996 and would otherwise be cut to 28 instead of 29.
  double t = std::trunc(v.v.n * 1.0000000000000002);
  // The range is checked before the cast, which is undefined for a double that int32_t cannot
  // hold; larger results stay doubles.
  if (t >= INT32_MIN && t <= INT32_MAX) replaceOperands(1, intItem(int32_t(t), 0));
  else replaceOperands(1, doubleItem(t, 0, 0));
  return 0;
}

// The winning Item is kept unchanged; integers meet doubles as doubles.
template <bool Max>
HandlerResult fMinMax() {
  const Item &a = *top(1), &b = *top();
  uint8_t operation = Max ? OPN_MAX : OPN_MIN;
  bool numbers = isNumber(a) && isNumber(b);
  // Two dates or two logicals compare through the integer member; mixed kinds are an argument
  // error.
  bool same = (a.type == b.type) && (isDate(a) || isLogical(a));
  if (!numbers && !same) return argumentError(operation, 2);
  double x = numbers ? valueOf(a) : a.v.i, y = numbers ? valueOf(b) : b.v.i;
  // The comparison is strict, so on a tie the first operand stays, with its own type and width.
  bool takeB = Max ? y > x : y < x;
  if (takeB) replaceOperands(2, b);
  else drop();
  return 0;
}

HandlerResult fRound() {
  if (!isNumber(*top(1)) || !isNumber(*top())) return argumentError(OPN_ROUND, 2);
  int64_t k = wholeOf(*top());
  // Clamped while still 64 bits wide, since narrowing a huge count first could turn it into a
  // small one.
  int n = k > 64 ? 64 : k < -64 ? -64 : int(k);
  double r = RoundNumber(valueOf(*top(1)), n);
  // The result shows as many decimals as were asked for: n = 2 gives 2, while n = -2 rounds to
  // hundreds and gives 0.
  replaceOperands(2, doubleItem(r, 0, uint16_t(n > 0 ? n : 0)));
  return 0;
}

// Args counts the operands: the number lies deepest, at top(Args - 1), with the optional length
// and decimals above it, and each of them must be numeric.
template <int Args>
HandlerResult fStr() {
  const Item& n = *top(Args - 1);
  bool ok = isNumber(n);
  for (int k = 0; k < Args - 1; ++k) ok = ok && isNumber(*top(k));
  if (!ok) return argumentError(OPN_STR, Args);
  std::optional<std::string> text;
  if (Args == 1) text = stdlib::strText(n);
  if (Args == 2) text = stdlib::strText(n, wholeOf(*top()));
  if (Args == 3) text = stdlib::strText(n, wholeOf(*top(1)), wholeOf(*top()));
  // strText can refuse the length or decimals by returning no text, which is reported like a wrong
  // type.
  if (!text) return argumentError(OPN_STR, Args);
  replaceWithText(Args, *text);
  return 0;
}

HandlerResult fVal() {
  if (!isText(*top())) return argumentError(OPN_VAL, 1);
  std::string_view s = textOf(*top());
  replaceOperands(1, ValueOfText(s.data(), s.size()));
  return 0;
}

HandlerResult fWord() {
  Item& v = *top();
  // A value that is already a word is accepted too, so applying WORD twice does no harm.
  if (!isNumber(v) && !(v.type & ITEM_WORD))
    return makeErrorWord(OPN_WORD, GEN_ARGUMENT, 1, false, false);
  int64_t w = wholeOf(v);
  Item r{};
  r.type = ITEM_WORD;
  // Keeps the low 32 bits; a larger value is cut without an error.
  r.v.i = int32_t(w);
  replaceOperands(1, r);
  return 0;
}

const InlineOpcode kOpcodes[] = {
    {OP_F_EXP, unaryMath<OPN_EXP, exponential>}, {OP_POWER, power},
    {OP_F_INT, fInt},                          {OP_F_LOG, unaryMath<OPN_LOG, logarithm>},
    {OP_F_MAX, fMinMax<true>},                 {OP_F_MIN, fMinMax<false>},
    {OP_MODULUS, modulus},                     {OP_F_ROUND, fRound},
    {OP_F_SQRT, unaryMath<OPN_SQRT, squareRoot>}, {OP_F_STR1, fStr<1>},
    {OP_F_STR2, fStr<2>},                      {OP_F_STR3, fStr<3>},
    {OP_F_VAL, fVal},                          {OP_F_WORD, fWord},
};

}  // namespace
}  // namespace tarn::inl
