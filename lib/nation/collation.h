// The nation's collation: the order of character values for relational operators and indexes.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace tarn {

extern const std::array<uint8_t, 256> kCollationWeights;

inline uint8_t CollationWeight(uint8_t c) { return kCollationWeights[c]; }

// -1, 0, 1 comparing n bytes by weight (accented vowels equal their plain vowel).
int Collate(const char* a, const char* b, size_t n);

// -1, 0, 1 for the relational operators on two character values.  exactOperator is true
// for ==, which needs equal lengths and compares plain bytes; the other operators treat a
// left text that starts with the whole right text as equal (ABC = AB, "x" = "").  With the
// exact setting on (it is off), they ignore trailing blanks and need the whole texts equal.
int CompareStrings(const char* left, size_t leftLength, const char* right, size_t rightLength,
                   bool exactOperator);

}  // namespace tarn
