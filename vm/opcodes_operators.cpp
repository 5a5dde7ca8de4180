// Arithmetic, comparison and logical operators.
#include <cmath>
#include <cstring>

#include "vm/collation.h"
#include "vm/errorword.h"
#include "vm/hooks.h"
#include "vm/interp.h"
#include "vm/opcode.h"
#include "vm/opcodes.h"
#include "vm/settings.h"
#include "vm/string.h"

namespace tarn {
namespace {

// Caps the decimals that plus, minus and mult attach to a double; divide takes the decimals
// setting instead.
constexpr uint16_t kMaxDecimals = 9;

// Callers reach this before replacing anything, so both operands are still on the stack when the
// hook runs. The hook's answer becomes the handler's status; without a hook the plain argument
// error does.
uint16_t binaryMismatch(uint8_t opcode, uint8_t operation) {
  uint16_t word = argumentError(operation, 2);
  return vmHooks().binaryOperator ? vmHooks().binaryOperator(opcode, word) : word;
}

uint16_t unaryMismatch(uint8_t opcode, uint8_t operation) {
  uint16_t word = argumentError(operation, 1);
  return vmHooks().unaryOperator ? vmHooks().unaryOperator(opcode, word) : word;
}

uint16_t decimalsOf(const Item& it) { return (it.type & ITEM_DOUBLE) ? it.d : 0; }

// Integers count as zero decimals, so a double with 2 decimals and an integer give 2, while 12 and
// 3 give 9.
uint16_t maxDecimals(const Item& a, const Item& b) {
  uint16_t d = decimalsOf(a) > decimalsOf(b) ? decimalsOf(a) : decimalsOf(b);
  return d > kMaxDecimals ? kMaxDecimals : d;
}

// Integer result while it fits 32 bits, else a double with the decimals setting.
Item integerResult(int64_t v) {
  if (v >= INT32_MIN && v <= INT32_MAX) return intItem(int32_t(v), 0);
  return doubleItem(double(v), 0, runtimeSettings().decimals);
}

// Fractions are cut toward zero: 3.9 gives 3 and -3.9 gives -3. The range tests come before the
// cast because converting a double outside the int32_t range is undefined.
int32_t truncated(const Item& it) {
  if (!(it.type & ITEM_DOUBLE)) return it.v.i;
  double x = it.v.n;
  return x >= 2147483647.0 ? INT32_MAX : x <= -2147483648.0 ? INT32_MIN : int32_t(x);
}

// Drops the right operand and overwrites the left. Callers hold references to both stack Items, so
// the result must be complete before this call and the references must not be read after it.
void replaceTwo(const Item& result) {
  drop();
  copyItem(*top(), result);
}

// Character values of the two operands.
struct Texts {
  const char* a;
  uint32_t la;
  const char* b;
  uint32_t lb;
};
Texts textsOf(const Item& a, const Item& b) {
  return {stringChars(a), stringLength(a), stringChars(b), stringLength(b)};
}

// With moveBlanks the trailing blanks of the left text move to the end of the result, so "AB  "
// and "C" give "ABC  ". The total length is the same in both modes.
uint16_t concatenate(bool moveBlanks) {
  Texts t = textsOf(*top(1), *top());
  // Added in 64 bits, since two 32-bit lengths could wrap and slip under the limit test.
  uint64_t total = uint64_t(t.la) + t.lb;
  if (total > kMaxStringLength) return argumentError(moveBlanks ? OPN_MINUS : OPN_PLUS, 2);
  uint32_t keep = t.la;
  if (moveBlanks) {
    while (keep > 0 && t.a[keep - 1] == ' ') --keep;
  }
  // The character pointers are fetched again after this call instead of being reused; keep stays
  // valid because it is a count, not an address.
  char* out = newString(uint32_t(total));
  // the operands stay on the stack, so their characters are still alive
  t = textsOf(*top(1), *top());
  std::memcpy(out, t.a, keep);
  std::memcpy(out + keep, t.b, t.lb);
  if (keep != t.la) std::memset(out + keep + t.lb, ' ', t.la - keep);
  // The new string is picked up from the ReturnSlot, which is then set to NIL so that it does not
  // linger there as a return value.
  replaceTwo(*returnSlot());
  *returnSlot() = nilItem();
  return 0;
}

HandlerResult plus() {
  Item& a = *top(1);
  Item& b = *top();
  // Two integers are tested first so that their sum can stay an integer. The 64-bit addition
  // cannot overflow: 2147483647 + 1 reaches integerResult intact and becomes a double.
  if ((a.type & ITEM_INTEGER) && (b.type & ITEM_INTEGER)) {
    replaceTwo(integerResult(int64_t(a.v.i) + b.v.i));
    return 0;
  }
  if ((a.type & ITEM_MASK_NUMERIC) && (b.type & ITEM_MASK_NUMERIC)) {
    replaceTwo(doubleItem(numberOf(a) + numberOf(b), 0, maxDecimals(a, b)));
    return 0;
  }
  // A date moves by whole days only, so adding 1.9 advances it by 1. Number plus date is accepted
  // below as well, but two dates end in the mismatch.
  if ((a.type & ITEM_DATE) && (b.type & ITEM_MASK_NUMERIC)) {
    replaceTwo(dateItem(int32_t(int64_t(a.v.i) + truncated(b))));
    return 0;
  }
  if ((a.type & ITEM_MASK_NUMERIC) && (b.type & ITEM_DATE)) {
    replaceTwo(dateItem(int32_t(int64_t(b.v.i) + truncated(a))));
    return 0;
  }
  if ((a.type & ITEM_STRING) && (b.type & ITEM_STRING)) return concatenate(false);
  return binaryMismatch(OP_PLUS, OPN_PLUS);
}

HandlerResult minus() {
  Item& a = *top(1);
  Item& b = *top();
  if ((a.type & ITEM_INTEGER) && (b.type & ITEM_INTEGER)) {
    replaceTwo(integerResult(int64_t(a.v.i) - b.v.i));
    return 0;
  }
  if ((a.type & ITEM_MASK_NUMERIC) && (b.type & ITEM_MASK_NUMERIC)) {
    replaceTwo(doubleItem(numberOf(a) - numberOf(b), 0, maxDecimals(a, b)));
    return 0;
  }
  // Two dates give the number of days between them as a number, while a date less a number gives a
  // date. A number less a date matches no case and ends in the mismatch.
  if ((a.type & ITEM_DATE) && (b.type & ITEM_DATE)) {
    replaceTwo(integerResult(int64_t(a.v.i) - b.v.i));
    return 0;
  }
  if ((a.type & ITEM_DATE) && (b.type & ITEM_MASK_NUMERIC)) {
    replaceTwo(dateItem(int32_t(int64_t(a.v.i) - truncated(b))));
    return 0;
  }
  if ((a.type & ITEM_STRING) && (b.type & ITEM_STRING)) return concatenate(true);
  return binaryMismatch(OP_MINUS, OPN_MINUS);
}

HandlerResult mult() {
  Item& a = *top(1);
  Item& b = *top();
  if (!(a.type & ITEM_MASK_NUMERIC) || !(b.type & ITEM_MASK_NUMERIC)) {
    return binaryMismatch(OP_MULT, OPN_MULT);
  }
  // The decimals of a product add up: 2 and 2 give 4, 6 and 5 give 11 and are capped to 9. The
  // result is a double even for two integers.
  uint16_t d = uint16_t(decimalsOf(a) + decimalsOf(b));
  replaceTwo(doubleItem(numberOf(a) * numberOf(b), 0, d > kMaxDecimals ? kMaxDecimals : d));
  return 0;
}

HandlerResult divide() {
  Item& a = *top(1);
  Item& b = *top();
  if (!(a.type & ITEM_MASK_NUMERIC) || !(b.type & ITEM_MASK_NUMERIC)) {
    return binaryMismatch(OP_DIVIDE, OPN_DIVIDE);
  }
  double divisor = numberOf(b);
  // A zero divisor gets its own error word without consulting the binary operator hook, and both
  // operands stay on the stack.
  if (divisor == 0) return makeErrorWord(OPN_DIVIDE, GEN_ZERODIV, 2, false, true);
  replaceTwo(doubleItem(numberOf(a) / divisor, 0, runtimeSettings().decimals));
  return 0;
}

// Shared by inc and dec; rewrites the top Item in place, so the stack depth does not change. A
// double keeps its own decimals, and an integer stepped past the 32-bit range becomes a double.
uint16_t step(int delta, uint8_t opcode, uint8_t operation) {
  Item& a = *top();
  if (a.type & ITEM_INTEGER) {
    a = integerResult(int64_t(a.v.i) + delta);
  } else if (a.type & ITEM_DOUBLE) {
    a = doubleItem(a.v.n + delta, 0, a.d);
  } else if (a.type & ITEM_DATE) {
    a = dateItem(int32_t(int64_t(a.v.i) + delta));
  } else {
    return unaryMismatch(opcode, operation);
  }
  return 0;
}
HandlerResult inc() { return step(1, OP_INC, OPN_INC); }
HandlerResult dec() { return step(-1, OP_DEC, OPN_DEC); }

HandlerResult negate() {
  Item& a = *top();
  if (a.type & ITEM_INTEGER) {
    // Widened before the sign change because -INT32_MIN does not fit 32 bits; integerResult then
    // answers the double 2147483648.
    a = integerResult(-int64_t(a.v.i));
  } else if (a.type & ITEM_DOUBLE) {
    a = doubleItem(-a.v.n, 0, a.d);
  } else {
    return argumentError(OPN_NEGATE, 1);
  }
  return 0;
}

HandlerResult absOp() {
  Item& a = *top();
  if (a.type & ITEM_INTEGER) {
    // The one integer whose absolute value does not fit 32 bits, so it turns into a double and
    // keeps its width.
    if (a.v.i == INT32_MIN) a = doubleItem(2147483648.0, a.w, 0);
    else if (a.v.i < 0) a.v.i = -a.v.i;
  } else if (a.type & ITEM_DOUBLE) {
    a.v.n = std::fabs(a.v.n);
  } else {
    return argumentError(OPN_ABS, 1);
  }
  return 0;
}

// ExactEqual and Equal part ways in compare: strings pass the difference on to compareCharacters,
// and arrays accept ExactEqual alone.
enum class Relation { ExactEqual, Equal, NotEqual, Less, LessEqual, Greater, GreaterEqual };

bool holds(Relation r, int c) {
  switch (r) {
    case Relation::ExactEqual:
    case Relation::Equal: return c == 0;
    case Relation::NotEqual: return c != 0;
    case Relation::Less: return c < 0;
    case Relation::LessEqual: return c <= 0;
    case Relation::Greater: return c > 0;
    default: return c >= 0;
  }
}

bool isEquality(Relation r) {
  return r == Relation::ExactEqual || r == Relation::Equal || r == Relation::NotEqual;
}

template <typename T>
int order(T x, T y) {
  // Compares instead of subtracting, since the difference of two distant 32-bit integers would
  // overflow.
  return x < y ? -1 : x > y ? 1 : 0;
}

// Each handler below passes a constant relation, so inlining lets the compiler reduce holds to a
// single test per opcode. Both fast paths compare the whole type word, ignoring only the memo flag
// for strings; whatever else arrives goes through the general part.
[[gnu::always_inline]] inline uint16_t compare(Relation r, uint8_t opcode, uint8_t operation) {
  Item& a = *top(1);
  Item& b = *top();
  if (a.type == ITEM_INTEGER && b.type == ITEM_INTEGER) [[likely]] {
    replaceTwo(logicalItem(holds(r, order(a.v.i, b.v.i))));
    return 0;
  }
  if ((a.type & ~ITEM_MEMO_FLAG) == ITEM_STRING && (b.type & ~ITEM_MEMO_FLAG) == ITEM_STRING) {
    Texts t = textsOf(a, b);
    int c = compareCharacters(t.a, t.la, t.b, t.lb, r == Relation::ExactEqual);
    drop();
    *top() = logicalItem(holds(r, c));
    return 0;
  }
  // Clears the memo flag in the stack Items themselves, so the type equality test sees only real
  // differences. A mismatch hook called from here on finds the operands without it.
  a.type &= uint16_t(~ITEM_MEMO_FLAG);
  b.type &= uint16_t(~ITEM_MEMO_FLAG);
  int c;
  if (a.type != b.type) {
    if (isEquality(r) && (a.type == ITEM_NIL || b.type == ITEM_NIL)) {
      // Any nonzero value means unequal here: NIL compared with 5 is false for both equalities and
      // true for NotEqual.
      c = 1;
    } else if ((a.type & ITEM_MASK_PROMOTE) && (b.type & ITEM_MASK_PROMOTE)) {
      // Different but promotable types meet as numbers, so integer 2 against double 2.5 gives -1.
      c = order(numberOf(a), numberOf(b));
    } else {
      return binaryMismatch(opcode, operation);
    }
  } else {
    switch (a.type) {
      case ITEM_NIL:
        if (!isEquality(r)) return binaryMismatch(opcode, operation);
        c = 0;
        break;
      case ITEM_INTEGER:
      case ITEM_DATE:
      case ITEM_LOGICAL:
        c = order(a.v.i, b.v.i);
        break;
      case ITEM_DOUBLE:
        c = order(a.v.n, b.v.n);
        break;
      case ITEM_STRING: {
        Texts t = textsOf(a, b);
        c = compareCharacters(t.a, t.la, t.b, t.lb, r == Relation::ExactEqual);
        break;
      }
      case ITEM_ARRAY:
        // Arrays compare by identity: two separate arrays with the same contents are not equal.
        // There is no order among them, so c only tells same from different.
        if (r != Relation::ExactEqual) return binaryMismatch(opcode, operation);
        c = a.v.gc == b.v.gc ? 0 : 1;
        break;
      default:
        return binaryMismatch(opcode, operation);
    }
  }
  replaceTwo(logicalItem(holds(r, c)));
  return 0;
}

HandlerResult exactEqual() { return compare(Relation::ExactEqual, OP_EXACT_EQUAL, OPN_EXACT_EQUAL); }
HandlerResult equal() { return compare(Relation::Equal, OP_EQUAL, OPN_EQUAL); }
HandlerResult notEqual() { return compare(Relation::NotEqual, OP_NOT_EQUAL, OPN_NOT_EQUAL); }
HandlerResult less() { return compare(Relation::Less, OP_LESS, OPN_LESS); }
HandlerResult lessEqual() { return compare(Relation::LessEqual, OP_LESS_EQUAL, OPN_LESS_EQUAL); }
HandlerResult greater() { return compare(Relation::Greater, OP_GREATER, OPN_GREATER); }
HandlerResult greaterEqual() {
  return compare(Relation::GreaterEqual, OP_GREATER_EQUAL, OPN_GREATER_EQUAL);
}

HandlerResult notOp() {
  Item& a = *top();
  if (!(a.type & ITEM_LOGICAL)) return argumentError(OPN_NOT, 1);
  a = logicalItem(a.v.i == 0);
  return 0;
}

// Both operands have already been evaluated onto the stack, so nothing is short-circuited here,
// and both must be logical even when the first one decides the result.
uint16_t logical(bool isAnd) {
  Item& a = *top(1);
  Item& b = *top();
  if (!(a.type & ITEM_LOGICAL) || !(b.type & ITEM_LOGICAL)) {
    return argumentError(isAnd ? OPN_AND : OPN_OR, 2);
  }
  bool x = a.v.i != 0, y = b.v.i != 0;
  replaceTwo(logicalItem(isAnd ? (x && y) : (x || y)));
  return 0;
}
HandlerResult andOp() { return logical(true); }
HandlerResult orOp() { return logical(false); }

}  // namespace

// The handlers are local to this file, so an operator added above is unreachable until it is
// registered here.
void installOperatorOpcodes() {
  registerOpcode(OP_ABS, absOp);
  registerOpcode(OP_AND, andOp);
  registerOpcode(OP_DEC, dec);
  registerOpcode(OP_DIVIDE, divide);
  registerOpcode(OP_EXACT_EQUAL, exactEqual);
  registerOpcode(OP_EQUAL, equal);
  registerOpcode(OP_GREATER_EQUAL, greaterEqual);
  registerOpcode(OP_GREATER, greater);
  registerOpcode(OP_INC, inc);
  registerOpcode(OP_LESS_EQUAL, lessEqual);
  registerOpcode(OP_LESS, less);
  registerOpcode(OP_MINUS, minus);
  registerOpcode(OP_MULT, mult);
  registerOpcode(OP_NOT_EQUAL, notEqual);
  registerOpcode(OP_NEGATE, negate);
  registerOpcode(OP_NOT, notOp);
  registerOpcode(OP_OR, orOp);
  registerOpcode(OP_PLUS, plus);
}

}  // namespace tarn
