/*
 * Checks how Items turn into display text. DisplayLayout picks the width and decimals of a number,
 * and DisplayText appends the finished text of an Item to the caller's string. The shown helper
 * starts from an empty string, so the last test covers the appending separately.
 */
#include <gtest/gtest.h>

#include <string>

#include "lib/datenum/daynumber.h"
#include "lib/datenum/display.h"
#include "tests/lib/text_item.h"

namespace tarn {
namespace {

std::string shown(const Item& item, bool longLogical = true) {
  std::string out;
  DisplayText(item, longLogical, out);
  return out;
}

// A width of 0 asks for a default. 2e9 with two decimals gets 20 + 1 + 2 = 23 places, and integers
// widen from 10 to 20 once they reach 1000000000 in size.
TEST(DisplayLayout, DefaultWidths) {
  struct Case {
    Item item;
    uint16_t width, decimals;
  } cases[] = {
      {doubleItem(123.456, 0, 3), 14, 3},
      {doubleItem(-5.5, 0, 1), 14, 1},
      {doubleItem(2e9, 0, 2), 23, 2},
      {doubleItem(-1e9, 0, 0), 20, 0},
      {doubleItem(0.5, 0, 0), 10, 0},
      {doubleItem(3.14, 4, 2), 4, 2},
      {intItem(1000000000, 0), 20, 0},
      {intItem(999999999, 0), 10, 0},
      {intItem(-7, 0), 10, 0},
      {intItem(-1000000000, 0), 20, 0},
      {intItem(5, 3), 3, 0},
  };
  for (const Case& k : cases) {
    NumberDisplay layout = DisplayLayout(k.item);
    EXPECT_EQ(layout.width, k.width) << numberOf(k.item);
    EXPECT_EQ(layout.decimals, k.decimals) << numberOf(k.item);
  }
}

TEST(DisplayText, EveryType) {
  EXPECT_EQ(shown(nilItem()), "NIL");
  EXPECT_EQ(shown(intItem(1)), "         1");
  EXPECT_EQ(shown(intItem(-7, 0)), "        -7");
  EXPECT_EQ(shown(doubleItem(3.14159, 8, 2)), "    3.14");
  EXPECT_EQ(shown(doubleItem(123.456, 0, 3)), "       123.456");
  // Thirteen digits can't fit the Item's width of 5, so the whole field is starred.
  EXPECT_EQ(shown(doubleItem(1e12, 5, 0)), "*****");
  EXPECT_EQ(shown(dateItem(DayNumber(25, 12, 2026))), "12/25/26");
  EXPECT_EQ(shown(dateItem(0)), "  /  /  ");
  EXPECT_EQ(shown(logicalItem(true)), ".T.");
  EXPECT_EQ(shown(logicalItem(false)), ".F.");
  EXPECT_EQ(shown(logicalItem(true), false), "T");
  EXPECT_EQ(shown(logicalItem(false), false), "F");
  // The length is given explicitly because the zero byte would otherwise end the text after the
  // first letter.
  TextItem text(std::string("a\0b", 3));
  EXPECT_EQ(shown(text.item), std::string("a\0b", 3));
  TextItem memo("memo", ITEM_MEMO);
  EXPECT_EQ(shown(memo.item), "memo");
  Item array{};
  array.type = ITEM_ARRAY;
  EXPECT_EQ(shown(array), "");
  Item block{};
  block.type = ITEM_BLOCK;
  EXPECT_EQ(shown(block), "");
}

TEST(DisplayText, Appends) {
  std::string out = "a ";
  DisplayText(intItem(1), true, out);
  EXPECT_EQ(out, "a          1");
}

}  // namespace
}  // namespace tarn
