/*
 * Compares two items of whatever types without raising an error: one test for a match, one for
 * order, both passing texts through the same collation.
 */
#include "lib/stdlib/item_order.h"

#include "lib/nation/collation.h"
#include "lib/stdlib/arguments.h"

namespace tarn::stdlib {

bool scanMatches(const Item& e, const Item& v) {
  if (isString(e) && isString(v)) {
    std::string_view a = textOf(e), b = textOf(v);
    // The element goes first because a prefix match is one-sided; swapping the two would change
    // the answer.
    return CompareStrings(a.data(), a.size(), b.data(), b.size(), false) == 0;
  }
  if (isNumeric(e) && isNumeric(v)) return numberOf(e) == numberOf(v);
  if (isDate(e) && isDate(v)) return e.v.i == v.v.i;
  if (isLogical(e) && isLogical(v)) return (e.v.i != 0) == (v.v.i != 0);
  if (isNil(e) && isNil(v)) return true;
  // Compares identity, so two arrays with equal elements do not match.
  if ((isArray(e) && isArray(v)) || (isBlock(e) && isBlock(v))) return e.v.gc == v.v.gc;
  return false;
}

static int rank(const Item& it) {
  if (isNil(it)) return 0;
  if (isLogical(it)) return 1;
  if (isNumeric(it)) return 2;
  if (isDate(it)) return 3;
  if (isString(it)) return 4;
  return 5;
}

bool sortsBefore(const Item& a, const Item& b) {
  int ra = rank(a), rb = rank(b);
  if (ra != rb) return ra < rb;
  switch (ra) {
    case 1: return a.v.i == 0 && b.v.i != 0;
    case 2: return numberOf(a) < numberOf(b);
    case 3: return a.v.i < b.v.i;
    case 4: {
      std::string_view x = textOf(a), y = textOf(b);
      return CompareStrings(x.data(), x.size(), y.data(), y.size(), false) < 0;
    }
    // Neither item goes before the other, so their order survives only under a stable sort.
    default: return false;
  }
}

}  // namespace tarn::stdlib
