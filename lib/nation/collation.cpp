/*
 * Orders character values for the relational operators through a table with one weight per byte.
 * CompareStrings chooses the rule: plain bytes for the exact operator, otherwise weights through
 * Collate, with the runtime exact setting deciding about trailing blanks and longer left texts.
 * The setting is read at each comparison, so changing it takes effect at once.
 */
#include "lib/nation/collation.h"

#include <cstring>

#include "vm/settings.h"

namespace tarn {

static constexpr std::array<uint8_t, 256> makeWeights() {
  std::array<uint8_t, 256> w{};
  for (int c = 0; c <= 78; ++c) w[c] = uint8_t(c);
  // The shifts open two gaps for the letters 209 and 241: N is 78, 209 gets 79 and O moves to 80;
  // n is 111, 241 gets 112 and o moves to 113.
  for (int c = 79; c <= 110; ++c) w[c] = uint8_t(c + 1);
  for (int c = 111; c <= 191; ++c) w[c] = uint8_t(c + 2);
  for (int c = 192; c <= 197; ++c) w[c] = 65;
  w[198] = 200;
  w[199] = 201;
  for (int c = 200; c <= 203; ++c) w[c] = 69;
  for (int c = 204; c <= 207; ++c) w[c] = 73;
  w[208] = 210;
  w[209] = 79;
  for (int c = 210; c <= 214; ++c) w[c] = 80;
  w[215] = 216;
  w[216] = 217;
  for (int c = 217; c <= 220; ++c) w[c] = 86;
  w[221] = 90;
  w[222] = 223;
  w[223] = 224;
  for (int c = 224; c <= 229; ++c) w[c] = 98;
  w[230] = 231;
  w[231] = 232;
  for (int c = 232; c <= 235; ++c) w[c] = 102;
  for (int c = 236; c <= 239; ++c) w[c] = 106;
  w[240] = 241;
  w[241] = 112;
  for (int c = 242; c <= 246; ++c) w[c] = 113;
  w[247] = 247;
  w[248] = 248;
  for (int c = 249; c <= 252; ++c) w[c] = 119;
  w[253] = 123;
  w[254] = 254;
  w[255] = 123;
  return w;
}

constexpr std::array<uint8_t, 256> kCollationWeights = makeWeights();

int Collate(const char* a, const char* b, size_t n) {
  const auto* l = reinterpret_cast<const uint8_t*>(a);
  const auto* r = reinterpret_cast<const uint8_t*>(b);
  size_t i = 0;
  while (i < n && l[i] == r[i]) ++i;
  // Different bytes may share a weight, so a tie goes on to the next byte: 201 and E both weigh
  // 69. Case still counts, as A weighs 65 and a 98.
  for (; i < n; ++i) {
    uint8_t wl = kCollationWeights[l[i]];
    uint8_t wr = kCollationWeights[r[i]];
    if (wl != wr) return wl > wr ? 1 : -1;
  }
  return 0;
}

static int compareExactOperator(const char* left, size_t l, const char* right, size_t r) {
  size_t k = l < r ? l : r;
  // memcmp is skipped for zero bytes, so an empty text may come with a null pointer.
  int c = k ? std::memcmp(left, right, k) : 0;
  if (c != 0) return c > 0 ? 1 : -1;
  if (l == r) return 0;
  return l < r ? -1 : 1;
}

static size_t withoutTrailingBlanks(const char* s, size_t n) {
  while (n > 0 && s[n - 1] == ' ') --n;
  return n;
}

int CompareStrings(const char* left, size_t leftLength, const char* right, size_t rightLength,
                   bool exactOperator) {
  if (exactOperator) return compareExactOperator(left, leftLength, right, rightLength);
  if (runtimeSettings().exact) {
    leftLength = withoutTrailingBlanks(left, leftLength);
    rightLength = withoutTrailingBlanks(right, rightLength);
  }
  size_t k = leftLength < rightLength ? leftLength : rightLength;
  if (k == 0) {
    if (leftLength == 0 && rightLength != 0) return -1;
    if (runtimeSettings().exact && leftLength != 0) return 1;
    return 0;
  }
  int c = Collate(left, right, k);
  if (c != 0) return c;
  // The length rule is one-sided without the exact setting: "AB" against "ABC" gives -1, but "ABC"
  // against "AB" gives 0. Swapping the operands therefore does not simply flip the sign.
  if (leftLength < rightLength) return -1;
  if (runtimeSettings().exact && leftLength > rightLength) return 1;
  return 0;
}

}  // namespace tarn
