/*
 * Sorts vectors of indices with mergeSort, whose comparator looks up or invents an answer for two
 * indices, so the keys themselves never move. The tests check stability, that contradictory
 * answers still lose no index, and that Abort ends the sort with false.
 */
#include "lib/stdlib/merge_sort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>

namespace tarn::stdlib {
namespace {

std::vector<uint32_t> identity(size_t n) {
  std::vector<uint32_t> v(n);
  std::iota(v.begin(), v.end(), 0u);
  return v;
}

TEST(MergeSort, OrdersAndKeepsEqualsInPlace) {
  std::vector<int> keys = {5, 1, 4, 1, 3, 9, 2, 6, 5, 3, 5};
  std::vector<uint32_t> order = identity(keys.size());
  ASSERT_TRUE(mergeSort(order, [&](uint32_t a, uint32_t b) {
    return keys[a] < keys[b] ? Order::Before : Order::NotBefore;
  }));
  for (size_t i = 1; i < order.size(); ++i) {
    EXPECT_LE(keys[order[i - 1]], keys[order[i]]);
    // The order began as 0, 1, 2 and so on, so equal keys must show rising indices: the three 5s
    // come out as 0, 8, 10.
    if (keys[order[i - 1]] == keys[order[i]]) {
      EXPECT_LT(order[i - 1], order[i]);
    }
  }
}

TEST(MergeSort, InconsistentAnswersStillGiveAPermutation) {
  for (size_t n : {0u, 1u, 2u, 7u, 64u, 100u}) {
    std::vector<uint32_t> order = identity(n);
    unsigned seed = 12345;
    ASSERT_TRUE(mergeSort(order, [&](uint32_t, uint32_t) {
      // The fixed seed makes the contradictory answers the same on each run.
      seed = seed * 1103515245u + 12345u;
      return (seed >> 16) & 1 ? Order::Before : Order::NotBefore;
    }));
    std::vector<uint32_t> sorted = order;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, identity(n));
  }
}

TEST(MergeSort, AbortStopsAtOnce) {
  std::vector<uint32_t> order = identity(10);
  int calls = 0;
  EXPECT_FALSE(mergeSort(order, [&](uint32_t, uint32_t) {
    return ++calls == 3 ? Order::Abort : Order::NotBefore;
  }));
  EXPECT_EQ(calls, 3);
}

}  // namespace
}  // namespace tarn::stdlib
