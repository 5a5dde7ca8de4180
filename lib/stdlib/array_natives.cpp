// The array functions.
//
// Blocks given to AEVAL, ASCAN and ASORT run xBase code that may resize
// the array or collect: lengths are read again after every evaluation and
// values still needed are kept where the collector sees them.
#include <cstring>
#include <unordered_map>
#include <vector>

#include "image/module.h"
#include "lib/stdlib/arguments.h"
#include "lib/stdlib/item_order.h"
#include "lib/stdlib/merge_sort.h"
#include "lib/stdlib/subcodes.h"
#include "vm/array.h"
#include "vm/gc.h"
#include "vm/native.h"
#include "vm/stack.h"

namespace tarn::stdlib {
namespace {

// Arrays longer than this are refused rather than overflowing their size.
constexpr int64_t kMaxArrayLength = 0x07FFFFFF;

bool isArrayArg(int n) { return isArray(arg(n)); }
bool numberOrOmitted(int n) { return omitted(n) || isNumber(n); }

// EVAL of a block with the given arguments; the answer is in the ReturnSlot.
uint16_t evalWith(const Item& block, std::initializer_list<Item> args) {
  // The call is laid out on the stack as symbol, block, then arguments in order; the count passed
  // below covers the arguments alone.
  PushSymbol(evalSymbol());
  PushItem(block);
  for (const Item& a : args) PushItem(a);
  return evalFromNative(uint16_t(args.size()));
}

bool answeredTrue() {
  const Item* r = ReturnSlot();
  // A block that answers anything but a logical counts as having said false.
  return isLogical(*r) && r->v.i != 0;
}

// The 1-based range [first, last] an optional start and count select.
struct Range {
  uint32_t first = 1;
  uint32_t last = 0;  // first > last: empty
};
// A start below 1 becomes 1, and an omitted count runs to the end. For length 10, start 3 and
// count 4 the range is 3 to 6; with count 20 it stays 3 to 10.
Range rangeOf(uint32_t length, int startArg, int countArg) {
  Range r;
  int64_t start = wholeArg(startArg, 1);
  if (start < 1) start = 1;
  int64_t last = length;
  if (!omitted(countArg)) {
    int64_t count = wholeArg(countArg);
    if (count < 1) return {1, 0};
    // Comparing count with what remains, before adding it to start, keeps a huge count from
    // overflowing the sum.
    if (count < last - start + 1) last = start + count - 1;
  }
  if (start > last) return {1, 0};
  r.first = uint32_t(start);
  r.last = uint32_t(last);
  return r;
}

uint16_t Array() {
  int count = ParamCount();
  if (count == 0) return argError(SUB_ARRAY);
  std::vector<Item> sizes;
  for (int n = 1; n <= count; ++n) {
    if (!isNumber(n)) return argError(SUB_ARRAY);
    int64_t size = wholeArg(n);
    // The limit is checked on the 64-bit value, before the cast below could cut it.
    if (size < 0 || size > kMaxArrayLength) return callError(2, SUB_ARRAY_DIMENSION);
    sizes.push_back(intItem(int32_t(size)));
  }
  arrayDimensions(sizes.data(), uint32_t(sizes.size()));
  return 0;
}

uint16_t Aadd() {
  // The parameter count is tested rather than omitted(2), so that an explicit NIL can be appended.
  if (!isArrayArg(1) || ParamCount() < 2) return argError(SUB_AADD);
  const Item& a = arg(1);
  Item v = arg(2);
  // arrayResize takes the change in length, not the new length; the value then goes into the new
  // last element.
  arrayResize(a, 1);
  arraySet(a, arrayLength(a), v);
  ReturnItem(v);
  return 0;
}

uint16_t Asize() {
  if (!isArrayArg(1) || !isNumber(2)) return argError(SUB_ASIZE);
  const Item& a = arg(1);
  int64_t n = wholeArg(2);
  if (n < 0) n = 0;
  if (n > kMaxArrayLength) return callError(2, SUB_ARRAY_DIMENSION);
  // Shrinking passes a negative change: from length 5 to 2 it is -3.
  arrayResize(a, int32_t(n - int64_t(arrayLength(a))));
  ReturnItem(a);
  return 0;
}

uint16_t Ains() {
  if (!isArrayArg(1) || !isNumber(2)) return argError(SUB_AINS);
  const Item& a = arg(1);
  uint32_t len = arrayLength(a);
  int64_t pos = wholeArg(2);
  if (pos >= 1 && pos <= len) {
    Item* e = arrayElement(a, 1);
    // The length stays the same and the last element drops out: inserting at 2 in {1, 2, 3, 4}
    // gives {1, NIL, 2, 3}. A position outside the array changes nothing.
    std::memmove(e + pos, e + pos - 1, size_t(len - pos) * sizeof(Item));
    e[pos - 1] = nilItem();
  }
  ReturnItem(a);
  return 0;
}

uint16_t Adel() {
  if (!isArrayArg(1) || !isNumber(2)) return argError(SUB_ADEL);
  const Item& a = arg(1);
  uint32_t len = arrayLength(a);
  int64_t pos = wholeArg(2);
  if (pos >= 1 && pos <= len) {
    Item* e = arrayElement(a, 1);
    // The elements behind move down and NIL fills the end: deleting 2 from {1, 2, 3, 4} gives {1,
    // 3, 4, NIL}.
    std::memmove(e + pos - 1, e + pos, size_t(len - pos) * sizeof(Item));
    e[len - 1] = nilItem();
  }
  ReturnItem(a);
  return 0;
}

uint16_t Afill() {
  if (!isArrayArg(1) || !numberOrOmitted(3) || !numberOrOmitted(4)) return argError(SUB_AFILL);
  const Item& a = arg(1);
  Item v = arg(2);
  Range r = rangeOf(arrayLength(a), 3, 4);
  // An empty range is {1, 0}, so the loop does not run. An omitted value fills with NIL.
  for (uint32_t i = r.first; i <= r.last; ++i) arraySet(a, i, v);
  ReturnItem(a);
  return 0;
}

// The position of the first match in the range, 0 when none.
uint16_t scan(const Item& a, const Item& wanted, Range r, uint32_t* found) {
  *found = 0;
  for (uint32_t i = r.first; i <= r.last; ++i) {
    // Fetched anew in each round, because a block may have resized the array. The range itself is
    // fixed, so elements a block appends are not searched.
    const Item* e = arrayElement(a, i);
    if (!e) return 0;  // a block shortened the array
    bool match;
    if (isBlock(wanted)) {
      // A nonzero status from the block ends the search at once and goes up through Ascan as its
      // own result.
      if (uint16_t status = evalWith(wanted, {*e, intItem(int32_t(i))})) return status;
      match = answeredTrue();
    } else {
      match = scanMatches(*e, wanted);
    }
    if (match) {
      *found = i;
      return 0;
    }
  }
  return 0;
}

uint16_t Ascan() {
  if (!isArrayArg(1) || !numberOrOmitted(3) || !numberOrOmitted(4)) return argError(SUB_ASCAN);
  const Item& a = arg(1);
  uint32_t found;
  if (uint16_t status = scan(a, arg(2), rangeOf(arrayLength(a), 3, 4), &found)) return status;
  ReturnInt32(int32_t(found));
  return 0;
}

uint16_t Aeval() {
  if (!isArrayArg(1) || !isBlock(arg(2)) || !numberOrOmitted(3) || !numberOrOmitted(4))
    return argError(SUB_AEVAL);
  const Item& a = arg(1);
  Range r = rangeOf(arrayLength(a), 3, 4);
  for (uint32_t i = r.first; i <= r.last; ++i) {
    const Item* e = arrayElement(a, i);
    // The block can shorten the array while it is being walked; the walk then ends and the array
    // is still returned.
    if (!e) break;
    uint16_t status = evalWith(arg(2), {*e, intItem(int32_t(i))});
    if (status) return status;
  }
  ReturnItem(a);
  return 0;
}

uint16_t Acopy() {
  if (!isArrayArg(1) || !isArrayArg(2) || !numberOrOmitted(3) || !numberOrOmitted(4) ||
      !numberOrOmitted(5))
    return argError(SUB_ACOPY);
  const Item& src = arg(1);
  const Item& dst = arg(2);
  Range r = rangeOf(arrayLength(src), 3, 4);
  int64_t to = wholeArg(5, 1);
  if (to < 1) to = 1;
  std::vector<Item> values;
  // The target is not extended: copying stops at its last element, and a start beyond its end
  // copies nothing.
  for (uint32_t i = r.first; i <= r.last && to + int64_t(values.size()) <= arrayLength(dst); ++i)
    values.push_back(*arrayElement(src, i));
  // Writing only after all values are read lets source and target be the same array: elements 1 to
  // 3 of {1, 2, 3, 4} copied to position 2 give {1, 1, 2, 3}.
  for (size_t k = 0; k < values.size(); ++k) arraySet(dst, uint32_t(to + k), values[k]);
  ReturnItem(dst);
  return 0;
}

// Nested arrays are copied once each (shared and cyclic ones stay shared and
// cyclic in the copy); objects are shared, not copied.
Item cloneArray(const Item& source) {
  Item top = newArray(arrayLength(source));
  // The holder keeps top, and through it every copy already stored, visible to the collector while
  // further arrays are allocated.
  Item* keep = NewHolder(&top);
  // The source is entered from the start, so an element that refers back to the source becomes a
  // reference to top.
  std::unordered_map<GcBlock*, Item> copies{{source.v.gc, top}};
  // A work list takes the place of recursion, so deep nesting does not use up the native stack.
  std::vector<std::pair<Item, Item>> pending{{source, top}};
  while (!pending.empty()) {
    auto [from, to] = pending.back();
    pending.pop_back();
    uint32_t len = arrayLength(from);
    for (uint32_t i = 1; i <= len; ++i) {
      Item e = *arrayElement(from, i);
      if (isArray(e) && !isObject(e)) {
        auto found = copies.find(e.v.gc);
        if (found != copies.end()) {
          e = found->second;
        } else {
          Item copy = newArray(arrayLength(e));
          // Entered before its elements are filled; this is what ends a cycle, since a second
          // meeting with the array finds the copy.
          copies.emplace(e.v.gc, copy);
          pending.push_back({e, copy});
          e = copy;
        }
      }
      *arrayElement(to, i) = e;  // reachable from top before the next allocation
    }
  }
  ReleaseHolder(keep);
  return top;
}

uint16_t Aclone() {
  if (!isArrayArg(1)) return argError(SUB_ACLONE);
  // The clone has lost its holder by now, so it is handed over as the result with no allocation in
  // between.
  ReturnItem(cloneArray(arg(1)));
  return 0;
}

uint16_t sortByBlock(const Item& a, Range r, const Item& block) {
  // Both sort functions need a range that is not empty, which Asort checks.
  uint32_t count = r.last - r.first + 1;
  // The block may change or shorten the array during the sort, so comparisons read this held copy
  // and the array is written only at the end.
  Item snapshot = newArray(count);
  Item* keep = NewHolder(&snapshot);
  for (uint32_t k = 0; k < count; ++k) *arrayElement(snapshot, k + 1) = *arrayElement(a, r.first + k);
  // Positions in the copy are sorted, not the Items: order {2, 0, 1} puts the third element first.
  std::vector<uint32_t> order(count);
  for (uint32_t k = 0; k < count; ++k) order[k] = k;
  uint16_t status = 0;
  bool done = mergeSort(order, [&](uint32_t x, uint32_t y) {
    status = evalWith(block, {*arrayElement(snapshot, x + 1), *arrayElement(snapshot, y + 1)});
    // Abort makes mergeSort give up, and status carries the block's error out; the array then
    // keeps the elements as the block left them.
    if (status) return Order::Abort;
    return answeredTrue() ? Order::Before : Order::NotBefore;
  });
  if (done) {
    // The length is read again in each round, and what no longer fits in a shortened array is
    // dropped.
    for (uint32_t k = 0; k < count && r.first + k <= arrayLength(a); ++k)
      arraySet(a, r.first + k, *arrayElement(snapshot, order[k] + 1));
  }
  ReleaseHolder(keep);
  return status;
}

void sortByValue(const Item& a, Range r) {
  uint32_t count = r.last - r.first + 1;
  // The values are copied out first because the loop at the end overwrites the same elements in
  // their new order.
  std::vector<Item> values(arrayElement(a, r.first), arrayElement(a, r.first) + count);
  std::vector<uint32_t> order(count);
  for (uint32_t k = 0; k < count; ++k) order[k] = k;
  // This comparison does not return Abort, so the answer of mergeSort needs no check.
  mergeSort(order, [&](uint32_t x, uint32_t y) {
    return sortsBefore(values[x], values[y]) ? Order::Before : Order::NotBefore;
  });
  for (uint32_t k = 0; k < count; ++k) *arrayElement(a, r.first + k) = values[order[k]];
}

uint16_t Asort() {
  if (!isArrayArg(1) || !numberOrOmitted(2) || !numberOrOmitted(3) ||
      !(omitted(4) || isBlock(arg(4))))
    return argError(SUB_ASORT);
  const Item& a = arg(1);
  Range r = rangeOf(arrayLength(a), 2, 3);
  if (r.first <= r.last) {
    if (omitted(4)) {
      sortByValue(a, r);
    } else if (uint16_t status = sortByBlock(a, r, arg(4))) {
      return status;
    }
  }
  ReturnItem(a);
  return 0;
}

uint16_t Atail() {
  if (!isArrayArg(1)) return argError(SUB_ATAIL);
  const Item& a = arg(1);
  uint32_t len = arrayLength(a);
  // For an empty array no result is set here.
  if (len > 0) ReturnItem(*arrayElement(a, len));
  return 0;
}

}  // namespace
}  // namespace tarn::stdlib

using namespace tarn::stdlib;

// Ties the xBase names to the functions above, which are local to this file and reached through
// this table.
TARN_MODULE(stdlib_arrays) = {
    {},
    TARN_NATIVE("ARRAY", Array),
    TARN_NATIVE("AADD", Aadd),
    TARN_NATIVE("ASIZE", Asize),
    TARN_NATIVE("AINS", Ains),
    TARN_NATIVE("ADEL", Adel),
    TARN_NATIVE("AFILL", Afill),
    TARN_NATIVE("ASCAN", Ascan),
    TARN_NATIVE("AEVAL", Aeval),
    TARN_NATIVE("ACOPY", Acopy),
    TARN_NATIVE("ACLONE", Aclone),
    TARN_NATIVE("ASORT", Asort),
    TARN_NATIVE("ATAIL", Atail),
};
