// ASORT's ordering: a stable bottom-up merge sort of positions.
//
// The comparison may be an xBase block, so it may be inconsistent, may
// change the array it orders, or may break; the sort only ever chooses
// between two runs, so it stays in bounds whatever the answers are.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tarn::stdlib {

enum class Order { Before, NotBefore, Abort };

// Sorts order by before(a, b); false when a comparison answered Abort.
template <class Before>
bool mergeSort(std::vector<uint32_t>& order, Before before) {
  size_t n = order.size();
  std::vector<uint32_t> buffer(n);
  for (size_t width = 1; width < n; width *= 2) {
    for (size_t lo = 0; lo < n; lo += 2 * width) {
      size_t mid = lo + width < n ? lo + width : n;
      size_t hi = lo + 2 * width < n ? lo + 2 * width : n;
      size_t a = lo, b = mid, k = lo;
      while (a < mid && b < hi) {
        Order o = before(order[b], order[a]);
        if (o == Order::Abort) return false;
        buffer[k++] = o == Order::Before ? order[b++] : order[a++];
      }
      while (a < mid) buffer[k++] = order[a++];
      while (b < hi) buffer[k++] = order[b++];
    }
    order.swap(buffer);
  }
  return true;
}

}  // namespace tarn::stdlib
