/*
 * Checks the conversions between paper codes, sizes and DEVMODE settings, with no printer or
 * server involved. Sizes are in tenths of a millimetre, so A4 is 2100 by 2970. The first test goes
 * from code to size and back; the second starts from a DEVMODE, where the field bits decide what
 * counts.
 */
#include "platform/print/devmode.h"

#include <gtest/gtest.h>

namespace tarn::win {
namespace {

TEST(Paper, CodesAndSizesAgree) {
  struct Case {
    int code, width, length;
  } cases[] = {{1, 2159, 2794}, {9, 2100, 2970}, {8, 2970, 4200}, {4, 4318, 2794}, {35, 1760, 1250}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    PaperSize size;
    ASSERT_TRUE(PaperSizeOf(c.code, &size));
    EXPECT_EQ(size.width, c.width);
    EXPECT_EQ(size.length, c.length);
    EXPECT_EQ(PaperCodeOfSize(c.width, c.length), c.code);
  }
  PaperSize size;
  EXPECT_FALSE(PaperSizeOf(0, &size));
  EXPECT_FALSE(PaperSizeOf(2, &size));
  EXPECT_EQ(PaperCodeOfSize(2970, 2100), 9);  // A4 turned
  EXPECT_EQ(PaperCodeOfSize(1000, 1500), 0);
}

TEST(Paper, PageSizeFollowsTheCodeOrTheCustomSizeAndTheOrientation) {
  DEVMODE dm{};
  PaperSize size;
  // No field bits are set, so there is no size to give.
  EXPECT_FALSE(PageSizeOf(dm, &size));
  dm.dmFields = DM_PAPERSIZE | DM_ORIENTATION;
  dm.dmPaperSize = 9;
  dm.dmOrientation = DMORIENT_LANDSCAPE;
  ASSERT_TRUE(PageSizeOf(dm, &size));
  EXPECT_EQ(size.width, 2970);
  EXPECT_EQ(size.length, 2100);
  // DM_PAPERSIZE stays set, but with code 0 the custom width and length decide.
  dm.dmFields |= DM_PAPERWIDTH | DM_PAPERLENGTH;
  dm.dmPaperSize = 0;
  dm.dmPaperWidth = 1000;
  dm.dmPaperLength = 1500;
  dm.dmOrientation = DMORIENT_PORTRAIT;
  ASSERT_TRUE(PageSizeOf(dm, &size));
  EXPECT_EQ(size.width, 1000);
  EXPECT_EQ(size.length, 1500);
}

}  // namespace
}  // namespace tarn::win
