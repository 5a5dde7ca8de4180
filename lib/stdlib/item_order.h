// How ASCAN matches a value and how ASORT orders values without a block.
#pragma once

#include "vm/item.h"

namespace tarn::stdlib {

// ASCAN's test: element = value as the "=" operator sees it (a text that
// begins with the whole value matches); NIL matches NIL; arrays and blocks
// match only themselves; values of different types never match.
bool scanMatches(const Item& element, const Item& value);

// ASORT's order: NIL, logicals (.F. first), numbers, dates, texts (by the
// collation, a shorter prefix first), then arrays and blocks in their
// original order.
bool sortsBefore(const Item& a, const Item& b);

}  // namespace tarn::stdlib
