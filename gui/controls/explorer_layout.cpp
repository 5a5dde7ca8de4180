/*
 * Computes the explorer bar's layout from plain sheet states, without touching a window. The total
 * height feeds PlanExplorerScroll, whose range then shifts the bodies in PlaceExplorerSheets, and
 * the headers follow from the bodies. State, body and result indexes all refer to the same sheet
 * order.
 */
#include "gui/controls/explorer_layout.h"

#include <algorithm>

namespace tarn {

using win::POINT;
using win::RECT;

int ExplorerTotalHeight(const std::vector<ExplorerSheetState>& sheets) {
  int total = kExplorerFirstTop;
  for (const ExplorerSheetState& s : sheets)
    if (s.visible) total += s.height + kExplorerSheetGap;
  return total;
}

int ClampScrollPosition(const ScrollRange& scroll, int position) {
  // The last position never drops below min, because std::clamp needs its lower bound to be no
  // greater than its upper one.
  int last = std::max(scroll.min, scroll.max - scroll.page + 1);
  return std::clamp(position, scroll.min, last);
}

void PlanExplorerScroll(int barHeight, int total, ScrollRange& scroll) {
  // The last 28 pixels of the total are the bottom gap, which needs no scrolling.
  if (barHeight >= total - 28) {
    scroll.visible = false;
    return;
  }
  if (!scroll.visible) scroll.position = scroll.min;
  // Two visible sheets of 84 make a total of 285; in a bar 200 high, max becomes 257, page 200 and
  // the last position 257 - 200 + 1 = 58. Clamping comes last because it needs the new max and
  // page.
  scroll.max = std::max(scroll.min, total - 28);
  scroll.page = std::max(1, std::min(barHeight, scroll.max - scroll.min));
  scroll.position = ClampScrollPosition(scroll, scroll.position);
  scroll.visible = true;
}

std::vector<RECT> PlaceExplorerSheets(const std::vector<ExplorerSheetState>& sheets,
                                     int clientWidth, int scrollWidth,
                                     const ScrollRange& scroll) {
  int right = clientWidth - kExplorerMargin - (scroll.visible ? scrollWidth : 0);
  int y = kExplorerFirstTop - (scroll.visible ? scroll.position : 0);
  std::vector<RECT> bodies(sheets.size());
  for (size_t i = 0; i < sheets.size(); ++i) {
    // The skipped entry stays in the result, so bodies[i] still belongs to sheets[i].
    if (!sheets[i].visible) continue;
    bodies[i] = RECT{kExplorerMargin, y, right, y + sheets[i].height};
    y += sheets[i].height + kExplorerSheetGap;
  }
  return bodies;
}

RECT ExplorerHeaderRect(const RECT& body) {
  return RECT{body.left, body.top - kExplorerHeaderHeight, body.right, body.top};
}

int HitExplorerHeader(const std::vector<ExplorerSheetState>& sheets,
                      const std::vector<RECT>& bodies, POINT pt) {
  for (size_t i = 0; i < sheets.size() && i < bodies.size(); ++i) {
    if (!sheets[i].visible) continue;
    RECT h = ExplorerHeaderRect(bodies[i]);
    bool inside = pt.x >= h.left && pt.x <= h.right && pt.y >= h.top && pt.y <= h.bottom;
    if (inside && sheets[i].enabled) return int(i);
  }
  return -1;
}

int ExplorerWheelStep(int delta) {
  // Turns of less than one notch are dropped. A delta of 120 gives -5, 240 gives -10, and three
  // notches or more give -20.
  int notches = (delta < 0 ? -delta : delta) / 120;
  if (notches == 0) return 0;
  int step = notches == 1 ? 5 : notches == 2 ? 10 : 20;
  return delta > 0 ? -step : step;
}

bool SetSheetExpanded(ExplorerSheetState& sheet, bool expanded) {
  // Collapsing a sheet twice would otherwise overwrite the remembered height with 0.
  if (sheet.expanded == expanded) return false;
  sheet.expanded = expanded;
  if (expanded) {
    sheet.height = sheet.expandedHeight;
  } else {
    sheet.expandedHeight = sheet.height;
    sheet.height = 0;
  }
  return true;
}

void SetSheetHeight(ExplorerSheetState& sheet, int height) {
  if (sheet.expanded) {
    sheet.height = height;
    return;
  }
  if (height != 0) sheet.expandedHeight = height;
  sheet.height = 0;
}

std::vector<int> CollapseOtherSheets(std::vector<ExplorerSheetState>& sheets, bool autoExpand,
                                     int keep) {
  std::vector<int> collapsed;
  if (!autoExpand) return collapsed;
  for (size_t i = 0; i < sheets.size(); ++i) {
    if (!sheets[i].expanded) continue;
    int position = int(i) + 1;
    // The first expanded sheet becomes the one to keep. A nonzero keep that names a collapsed
    // sheet leaves no sheet expanded.
    if (keep == 0) {
      keep = position;
    } else if (position != keep) {
      SetSheetExpanded(sheets[i], false);
      collapsed.push_back(int(i));
    }
  }
  return collapsed;
}

ExplorerHeaderParts ExplorerHeaderLayout(const RECT& header, bool hasIcon) {
  ExplorerHeaderParts parts;
  int textLeft = header.left + (hasIcon ? 36 : 13);
  parts.text = RECT{textLeft, header.top, header.right - 23, header.bottom};
  parts.button = RECT{header.right - 23, header.top, header.right - 3, header.bottom};
  // Starting 7 above a 25-pixel header, a 32-pixel icon ends flush with its bottom edge.
  parts.icon = POINT{header.left - 1, header.top - 7};
  parts.glyph = POINT{parts.button.left + 5, header.top + 8};
  return parts;
}

const uint16_t* ExplorerChevronRows(bool expanded) {
  static const uint16_t kUp[8] = {0x10, 0x38, 0x6C, 0xC6, 0x10, 0x38, 0x6C, 0xC6};
  static const uint16_t kDown[8] = {0xC6, 0x6C, 0x38, 0x10, 0xC6, 0x6C, 0x38, 0x10};
  return expanded ? kUp : kDown;
}

}  // namespace tarn
