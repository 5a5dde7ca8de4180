#include "gui/controls/explorer_layout.h"

#include <gtest/gtest.h>

#include <vector>

namespace tarn {
namespace {

using win::POINT;
using win::RECT;

std::vector<ExplorerSheetState> sheets(std::vector<int> heights) {
  std::vector<ExplorerSheetState> out;
  for (int h : heights) {
    ExplorerSheetState s;
    s.height = h;
    out.push_back(s);
  }
  return out;
}

std::vector<int> box(const RECT& r) { return {r.left, r.top, r.right, r.bottom}; }

std::vector<bool> expanded(const std::vector<ExplorerSheetState>& s) {
  std::vector<bool> out;
  for (const auto& x : s) out.push_back(x.expanded);
  return out;
}

// The demonstration's bar: 177 wide, 434 high, sheets of 116, 113 and 80 with only the first
// open.
TEST(ExplorerLayout, TheDemonstrationsColumn) {
  auto s = sheets({116, 113, 80});
  SetSheetExpanded(s[1], false);
  SetSheetExpanded(s[2], false);
  ScrollRange scroll;
  PlanExplorerScroll(434, ExplorerTotalHeight(s), scroll);
  EXPECT_FALSE(scroll.visible);
  auto bodies = PlaceExplorerSheets(s, 177, 17, scroll);
  struct {
    RECT body, header;
  } want[] = {{{12, 37, 165, 153}, {12, 12, 165, 37}},
              {{12, 193, 165, 193}, {12, 168, 165, 193}},
              {{12, 233, 165, 233}, {12, 208, 165, 233}}};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(box(bodies[i]), box(want[i].body));
    EXPECT_EQ(box(ExplorerHeaderRect(bodies[i])), box(want[i].header));
  }
}

TEST(ExplorerLayout, ScrollBarThreshold) {
  // shown exactly when the bar is lower than 9 + the sum of (height + 40) of visible sheets
  auto s = sheets({100, 60});
  s.push_back(ExplorerSheetState{false, true, true, 500, 0});  // invisible: no room
  int threshold = 9 + (100 + 40) + (60 + 40);
  struct {
    int height;
    bool visible;
  } cases[] = {{threshold - 1, true}, {threshold, false}, {threshold + 1, false}, {20, true}};
  for (auto c : cases) {
    SCOPED_TRACE(c.height);
    ScrollRange scroll;
    PlanExplorerScroll(c.height, ExplorerTotalHeight(s), scroll);
    EXPECT_EQ(scroll.visible, c.visible);
    if (!c.visible) continue;
    EXPECT_EQ(scroll.max, threshold);
    EXPECT_EQ(scroll.page, std::min(c.height, threshold - 1));
  }
}

TEST(ExplorerLayout, ScrollingMovesTheColumnAndNarrowsIt) {
  auto s = sheets({300, 300});
  ScrollRange scroll;
  scroll.position = 50;  // a hidden bar that appears starts at the top
  PlanExplorerScroll(200, ExplorerTotalHeight(s), scroll);
  ASSERT_TRUE(scroll.visible);
  EXPECT_EQ(scroll.position, 1);
  scroll.position = ClampScrollPosition(scroll, scroll.position + ExplorerWheelStep(-240));
  EXPECT_EQ(scroll.position, 11);
  PlanExplorerScroll(200, ExplorerTotalHeight(s), scroll);  // a visible one keeps its place
  EXPECT_EQ(scroll.position, 11);
  auto bodies = PlaceExplorerSheets(s, 177, 17, scroll);
  EXPECT_EQ(bodies[0].top, 37 - 11);
  EXPECT_EQ(bodies[0].right, 177 - 12 - 17);
  EXPECT_EQ(bodies[1].top, 37 - 11 + 340);
  EXPECT_EQ(ClampScrollPosition(scroll, 100000), scroll.max - scroll.page + 1);
  EXPECT_EQ(ClampScrollPosition(scroll, -5), 1);
}

TEST(ExplorerLayout, WheelSteps) {
  struct {
    int delta, step;
  } cases[] = {{120, -5}, {-120, 5}, {240, -10}, {-360, 20}, {1200, -20}, {60, 0}};
  for (auto c : cases) EXPECT_EQ(ExplorerWheelStep(c.delta), c.step) << c.delta;
}

TEST(ExplorerLayout, HeaderHits) {
  auto s = sheets({50, 50, 50});
  s[1].enabled = false;
  ScrollRange scroll;
  auto bodies = PlaceExplorerSheets(s, 177, 17, scroll);
  // headers: 12..37, 102..127, 192..217 between x 12 and 165
  struct {
    POINT pt;
    int sheet;
  } cases[] = {{{12, 12}, 0},  {{165, 37}, 0},   {{11, 20}, -1}, {{166, 20}, -1},
               {{50, 38}, -1}, {{50, 110}, -1},  // the disabled sheet's header
               {{50, 192}, 2}, {{50, 217}, 2},   {{50, 218}, -1}};
  for (auto c : cases) {
    SCOPED_TRACE(testing::Message() << c.pt.x << "," << c.pt.y);
    EXPECT_EQ(HitExplorerHeader(s, bodies, c.pt), c.sheet);
  }
}

TEST(ExplorerLayout, ExpandingAndCollapsing) {
  auto s = sheets({80, 90, 100});
  // AutoExpand with sheets 1 and 3 open keeps the first and collapses sheet 3
  SetSheetExpanded(s[1], false);
  EXPECT_EQ(CollapseOtherSheets(s, true, 0), std::vector<int>{2});
  EXPECT_EQ(expanded(s), (std::vector<bool>{true, false, false}));
  // pressing collapsed sheet 2: it opens and the others close
  EXPECT_TRUE(SetSheetExpanded(s[1], true));
  EXPECT_EQ(s[1].height, 90);
  EXPECT_EQ(CollapseOtherSheets(s, true, 2), std::vector<int>{0});
  EXPECT_EQ(expanded(s), (std::vector<bool>{false, true, false}));
  // expanding from code leaves the others alone (no CollapseOthers), and so does AutoExpand off
  EXPECT_TRUE(SetSheetExpanded(s[2], true));
  EXPECT_EQ(expanded(s), (std::vector<bool>{false, true, true}));
  EXPECT_TRUE(CollapseOtherSheets(s, false, 2).empty());
  EXPECT_FALSE(SetSheetExpanded(s[2], true));
  // a collapsed sheet's new height waits for its expansion
  SetSheetHeight(s[0], 120);
  EXPECT_EQ(s[0].height, 0);
  EXPECT_FALSE(s[0].expanded);
  SetSheetHeight(s[0], 0);
  EXPECT_TRUE(SetSheetExpanded(s[0], true));
  EXPECT_EQ(s[0].height, 120);
  SetSheetHeight(s[0], 70);
  EXPECT_EQ(s[0].height, 70);
}

TEST(ExplorerLayout, HeaderPartsAndGlyphs) {
  RECT header{12, 12, 165, 37};
  ExplorerHeaderParts withIcon = ExplorerHeaderLayout(header, true);
  EXPECT_EQ(withIcon.text.left, 48);
  EXPECT_EQ(withIcon.text.right, 142);
  EXPECT_EQ(withIcon.button.left, 142);
  EXPECT_EQ(withIcon.button.right - withIcon.button.left, 20);
  EXPECT_EQ(withIcon.icon.x, 11);
  EXPECT_EQ(withIcon.icon.y, 5);
  EXPECT_EQ(withIcon.glyph.x, 147);
  EXPECT_EQ(withIcon.glyph.y, 20);
  EXPECT_EQ(ExplorerHeaderLayout(header, false).text.left, 25);
  // the up chevrons are the down ones upside down
  const uint16_t* up = ExplorerChevronRows(true);
  const uint16_t* down = ExplorerChevronRows(false);
  EXPECT_EQ(up[0], 0x10);  // the point of the upper chevron on top
  for (int row = 0; row < 8; ++row) EXPECT_EQ(up[row], down[(row / 4) * 4 + 3 - row % 4]);
}

}  // namespace
}  // namespace tarn
