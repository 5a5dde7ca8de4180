// The explorer bar's geometry and sheet states as plain computations: where the sheets and
// their headers go, when the scroll bar is needed, which header a point hits, how a sheet
// expands and collapses, and where a header's parts are painted.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/win/types.h"

namespace tarn {

inline constexpr int kExplorerHeaderHeight = 25;
inline constexpr int kExplorerMargin = 12;    // left and right of the column
inline constexpr int kExplorerFirstTop = 37;  // the first body's top
inline constexpr int kExplorerSheetGap = 40;  // the next header (25) and a 15-pixel gap

// What the bar needs of one sheet.  height is the body height in use: 0 while collapsed,
// when expandedHeight keeps the height to restore.
struct ExplorerSheetState {
  bool visible = true;
  bool enabled = true;
  bool expanded = true;
  int height = 84;
  int expandedHeight = 0;
};

// A scroll bar's range as the library keeps it (the explorer bar's own and TScrollBar's).
struct ScrollRange {
  bool visible = false;
  int min = 1;
  int position = 1;
  int max = 100;
  int page = 1;
};

// 37 plus, for every visible sheet, its height and 40.
int ExplorerTotalHeight(const std::vector<ExplorerSheetState>& sheets);

// Shows or hides the bar's scroll bar for a client height (a scroll bar that appears starts
// at the top) and sets its range and page.
void PlanExplorerScroll(int barHeight, int total, ScrollRange& scroll);

// The body rectangle of every sheet in the bar's client area (an invisible sheet keeps an
// empty rectangle and takes no room).
std::vector<win::RECT> PlaceExplorerSheets(const std::vector<ExplorerSheetState>& sheets,
                                          int clientWidth, int scrollWidth,
                                          const ScrollRange& scroll);

// The 25-pixel strip right above a body.
win::RECT ExplorerHeaderRect(const win::RECT& body);

// The index of the first visible, enabled sheet whose header holds the point (edges
// included), or -1.
int HitExplorerHeader(const std::vector<ExplorerSheetState>& sheets,
                      const std::vector<win::RECT>& bodies, win::POINT pt);

// The scroll bar's movement for a wheel turn of delta (120 per notch); negative scrolls up,
// for a turn away from the user.
int ExplorerWheelStep(int delta);

// Position clamped to the scroll bar's range: min .. max - page + 1.
int ClampScrollPosition(const ScrollRange& scroll, int position);

// A sheet's expansion: false when already so.  Collapsing remembers the height.
bool SetSheetExpanded(ExplorerSheetState& sheet, bool expanded);
// A height asked for a sheet: a collapsed one remembers a non-zero height for later.
void SetSheetHeight(ExplorerSheetState& sheet, int height);
// With AutoExpand, every expanded sheet but the one at 1-based keep is collapsed (keep 0
// keeps the first expanded one).  Answers the collapsed indexes (0-based), which fire no
// events.
std::vector<int> CollapseOtherSheets(std::vector<ExplorerSheetState>& sheets, bool autoExpand,
                                     int keep);

// Where a header's parts go.
struct ExplorerHeaderParts {
  win::RECT text;
  win::RECT button;
  win::POINT icon;   // a 32 x 32 icon, when the sheet has one
  win::POINT glyph;  // the 8 x 8 chevron glyph of the unthemed look
};
ExplorerHeaderParts ExplorerHeaderLayout(const win::RECT& header, bool hasIcon);

// The chevron glyph's rows, one 16-bit word each (its low byte is the picture, leftmost pixel in the top bit): two chevrons
// pointing up for an expanded sheet, down for a collapsed one.
const uint16_t* ExplorerChevronRows(bool expanded);

}  // namespace tarn
