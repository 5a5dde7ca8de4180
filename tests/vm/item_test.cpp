/*
 * Checks that a string Item's 32-bit length keeps its low half in w and its high half in d.
 */
#include <gtest/gtest.h>

#include "vm/item.h"

namespace tarn {

TEST(Item, CharacterLengthSpansBytesTwoToFive) {
  Item it{};
  it.type = ITEM_STRING;
  setStringLength(it, 0x12345678u);
  EXPECT_EQ(stringLength(it), 0x12345678u);
  EXPECT_EQ(it.w, 0x5678);
  EXPECT_EQ(it.d, 0x1234);
}

}  // namespace tarn
