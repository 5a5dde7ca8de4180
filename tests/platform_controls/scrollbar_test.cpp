// "ScrollBar" and the window scroll bars: clamping, auto-repeat on the virtual clock, thumb
// tracking, and the window bar's thumb drawn where the range puts it.
#include <algorithm>

#include "control_fixture.h"

namespace tarn::win::testing {
namespace {

// Exercises scroll bar controls and the bars that belong to a window, through the scroll functions
// and through headless mouse and keyboard input. The results are read from two sides: the stored
// scroll information, and the WM_VSCROLL and WM_HSCROLL notes the parent records in order. A bar
// reports what the user asks for and leaves its position alone, so a test that needs the thumb to
// move has to set the position itself. Time passes on a virtual clock, and each advance is
// followed by a pump so that the repeat timers can run.
class ScrollBarTest : public ControlTest {
 protected:
  // The range 0 to 99 holds 100 units, so with a page of 10 the highest position is 99 - 10 + 1 =
  // 90. The bar is 17 by 200 pixels, and the click points in the tests are chosen for that size.
  HWND Bar(int pos = 0, int page = 10) {
    HWND sb = Make("ScrollBar", SBS_VERT, 10, 10, 17, 200);
    SCROLLINFO si;
    si.fMask = SIF_ALL;
    si.nMin = 0;
    si.nMax = 99;
    si.nPage = UINT(page);
    si.nPos = pos;
    SetScrollInfo(sb, SB_CTL, &si, TRUE);
    return sb;
  }
  // Returns copies in the order of arrival, so a caller can walk through them and then clear
  // Notes().
  std::vector<Note> Scrolls() const {
    std::vector<Note> out;
    for (const Note& n : Notes()) {
      if (n.msg == WM_VSCROLL || n.msg == WM_HSCROLL) out.push_back(n);
    }
    return out;
  }
};

TEST_F(ScrollBarTest, ClampingOfRangePageAndPosition) {
  struct Case {
    const char* name;
    int min, max, page, pos;
    int wantPage, wantPos;
  };
  // The highest position is max - page + 1, so 95 with a page of 10 becomes 99 - 10 + 1 = 90. A
  // page of 0 takes nothing off the range. The range 1 to 10 holds 10 units, so a page of 50
  // shrinks to 10 and leaves 1 as the one possible position. A maximum below the minimum is raised
  // to it, which pins the position at 10.
  const Case cases[] = {
      {"inside", 0, 99, 10, 50, 10, 50},
      {"past the last page", 0, 99, 10, 95, 10, 90},
      {"below the minimum", 5, 20, 0, -3, 0, 5},
      {"page larger than the range", 1, 10, 50, 4, 10, 1},
      {"max below min", 10, 3, 0, 7, 0, 10},
  };
  HWND sb = Make("ScrollBar", 0, 10, 10, 200, 17);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SCROLLINFO si;
    si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    si.nMin = c.min;
    si.nMax = c.max;
    si.nPage = UINT(c.page);
    si.nPos = c.pos;
    // The reply is the position after clamping, not the one asked for.
    EXPECT_EQ(SetScrollInfo(sb, SB_CTL, &si, FALSE), c.wantPos);
    SCROLLINFO got;
    got.fMask = SIF_ALL;
    ASSERT_TRUE(GetScrollInfo(sb, SB_CTL, &got));
    EXPECT_EQ(int(got.nPage), c.wantPage);
    EXPECT_EQ(got.nPos, c.wantPos);
    EXPECT_EQ(got.nTrackPos, c.wantPos);
    EXPECT_EQ(GetScrollPos(sb, SB_CTL), c.wantPos);
  }
  // SetScrollPos replies with the previous position, here the 10 left by the last row.
  EXPECT_EQ(SetScrollPos(sb, SB_CTL, 12, FALSE), 10);
}

TEST_F(ScrollBarTest, HeldArrowRepeatsOnTheVirtualClock) {
  HWND sb = Bar();
  POINT down = Screen(sb, 8, 195);  // the lower arrow
  headless::MouseDown(down.x, down.y);
  headless::Pump();
  // Goes through the second in steps of 10 ms with a pump after each, so every repeat is handled
  // when it falls due. One jump of 1,000 ms could merge several timer ticks into one.
  for (int t = 0; t < 100; t++) {
    headless::AdvanceClock(10);
    headless::Pump();
  }
  headless::MouseUp(down.x, down.y);
  headless::Pump();
  // One at the press, the first repeat after the delay, then one per period up to 1,000 ms.
  int expected = 1 + 1 + int(1000 - kScrollFirstDelay) / int(kScrollRepeatDelay);
  EXPECT_EQ(Count(WM_VSCROLL, SB_LINEDOWN), expected);
  // Letting go of the button closes the series, so SB_ENDSCROLL has to be the last code.
  EXPECT_EQ(Codes(WM_VSCROLL).back(), UINT(SB_ENDSCROLL));
  EXPECT_EQ(Scrolls().front().from, sb);
}

TEST_F(ScrollBarTest, PageRepeatStopsWhenTheThumbReachesThePointer) {
  HWND sb = Bar(0, 10);
  POINT p = Screen(sb, 8, 120);
  headless::MouseDown(p.x, p.y);
  headless::Pump();
  // The parent scrolls as told, so the thumb walks towards the pointer.
  for (int t = 0; t < 100; t++) {
    // Plays the part of an application that obeys each page request. The notes are cleared right
    // after, since a note left in the list would be applied again on the next turn.
    for (const Note& n : Scrolls()) {
      if (n.code == SB_PAGEDOWN) SetScrollPos(sb, SB_CTL, GetScrollPos(sb, SB_CTL) + 10, TRUE);
    }
    Notes().clear();
    headless::AdvanceClock(10);
    headless::Pump();
  }
  headless::MouseUp(p.x, p.y);
  headless::Pump();
  int pos = GetScrollPos(sb, SB_CTL);
  // Without the stop the thumb would run on to the highest position, 90. The bounds are loose
  // because the exact place depends on how the thumb's length and position are rounded.
  EXPECT_GT(pos, 30);
  EXPECT_LT(pos, 90);
}

TEST_F(ScrollBarTest, ThumbDragTracksEveryMoveAndEndsAtTheDrop) {
  HWND sb = Bar(0, 10);
  SCROLLINFO si;
  si.fMask = SIF_ALL;
  GetScrollInfo(sb, SB_CTL, &si);
  RECT client{0, 0, 17, 200};
  ScrollState state;
  state.min = si.nMin;
  state.max = si.nMax;
  state.page = int(si.nPage);
  // Computes the thumb for the same rectangle and range as the real bar, so the test can grab it
  // without fixed pixel positions.
  ScrollGeometry g = ScrollLayout(client, true, state, 0);
  ASSERT_GT(g.thumbLength, 0);
  // Grabs the thumb 2 pixels below its top. The bar must keep that distance during the drag, so a
  // move of 60 puts the thumb's top at thumbStart + 60, which is what the check further down
  // converts into a position.
  POINT grab = Screen(sb, 8, g.thumbStart + 2);
  headless::MouseDown(grab.x, grab.y);
  for (int dy : {20, 40, 60}) headless::MouseMove(grab.x, grab.y + dy);
  headless::Pump();
  SCROLLINFO mid;
  mid.fMask = SIF_TRACKPOS | SIF_POS;
  // Has to be read before the button is released, while the drag is still going on.
  GetScrollInfo(sb, SB_CTL, &mid);
  EXPECT_EQ(mid.nPos, 0);  // the owner moves the position, not the bar
  headless::MouseUp(grab.x, grab.y + 60);
  headless::Pump();
  std::vector<Note> s = Scrolls();
  // Three moves give three SB_THUMBTRACK notes, and the release adds SB_THUMBPOSITION and
  // SB_ENDSCROLL.
  ASSERT_EQ(s.size(), 5u);
  // Starts below every possible position, so the first value passes the comparison even if it is
  // 0.
  int last = -1;
  for (int i = 0; i < 3; i++) {
    EXPECT_EQ(s[size_t(i)].code, UINT(SB_THUMBTRACK));
    EXPECT_GT(s[size_t(i)].value, last);
    last = s[size_t(i)].value;
  }
  EXPECT_EQ(mid.nTrackPos, last);
  EXPECT_EQ(last, ScrollPosFromThumb(g, state, g.thumbStart + 60));
  EXPECT_EQ(s[3].code, UINT(SB_THUMBPOSITION));
  EXPECT_EQ(s[3].value, last);
  EXPECT_EQ(s[4].code, UINT(SB_ENDSCROLL));
}

TEST_F(ScrollBarTest, KeysScrollAndEnd) {
  HWND sb = Bar();
  SetFocus(sb);
  headless::KeyPress(VK_NEXT);
  headless::KeyPress(VK_HOME);
  headless::Pump();
  // Each key closes its own scroll with SB_ENDSCROLL, so two keys give four notes.
  std::vector<UINT> want{SB_PAGEDOWN, SB_ENDSCROLL, SB_TOP, SB_ENDSCROLL};
  EXPECT_EQ(Codes(WM_VSCROLL), want);
}

// A window with its own vertical bar: range 1..200, page 50, position 75.
class WindowScrollTest : public ControlTest {};

TEST_F(WindowScrollTest, ThumbDrawnAtItsOffsetAndPageDownBelowIt) {
  HWND w = CreateWindowEx(0, "ControlParent", "Barra", WS_OVERLAPPEDWINDOW | WS_VISIBLE | WS_VSCROLL,
                          500, 100, 200, 217, nullptr, nullptr, nullptr, nullptr);
  SCROLLINFO si;
  si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
  si.nMin = 1;
  si.nMax = 200;
  si.nPage = 50;
  si.nPos = 75;
  EXPECT_EQ(SetScrollInfo(w, SB_VERT, &si, TRUE), 75);
  headless::Pump();
  RECT client;
  GetClientRect(w, &client);
  // All the screen positions below assume that the frame takes no height and the bar takes 17
  // pixels of the width, so the test stops here if either is not true.
  ASSERT_EQ(client.bottom, 217);
  ASSERT_EQ(client.right, 200 - 17);
  // Arrows of 17 pixels, a 183-pixel track, a thumb of 183 * 50 / 200 = 45 pixels, placed at
  // (183 - 45) * (75 - 1) / (200 - 49 - 1) = 68 pixels into the track.
  int track = 217 - 2 * 17, thumb = track * 50 / 200;
  // Adding 75, half the divisor of 150, rounds to the nearest pixel: (138 * 74 + 75) / 150 = 68.
  // With the upper arrow's 17 pixels the thumb starts at row 85 and, being 45 long, ends at row
  // 129.
  int start = 17 + ((track - thumb) * 74 + 75) / 150;
  int x = 500 + client.right + 8;
  // A row inside the bar is all one colour on the thumb and checkered on the track.
  auto row = [&](int y) {
    // Samples 13 pixels and leaves out two at each side, where the thumb's left and right edges
    // have their own colours.
    std::vector<COLORREF> px;
    for (int i = 2; i < 15; i++) px.push_back(headless::ScreenPixel(500 + client.right + i, 100 + y));
    return px;
  };
  auto uniform = [](const std::vector<COLORREF>& px, COLORREF c) {
    return std::all_of(px.begin(), px.end(), [&](COLORREF p) { return p == c; });
  };
  COLORREF light = GetSysColor(COLOR_BTNHIGHLIGHT), dark = GetSysColor(COLOR_BTNSHADOW);
  EXPECT_FALSE(uniform(row(start - 1), light));
  EXPECT_TRUE(uniform(row(start + 1), light));  // the thumb's lit top edge
  EXPECT_TRUE(uniform(row(start + thumb - 2), dark));  // its shadowed bottom edge
  EXPECT_FALSE(uniform(row(start + thumb + 1), dark));
  Notes().clear();
  // Row 85 + 45 + 20 = 150 of the window lies below the thumb and above the lower arrow, which
  // starts at row 200, so it is a page click.
  headless::Click(x, 100 + start + thumb + 20);
  headless::Pump();
  std::vector<UINT> want{SB_PAGEDOWN, SB_ENDSCROLL};
  EXPECT_EQ(Codes(WM_VSCROLL), want);
  // A window's own bar sends no control handle; a scroll bar control names itself as the sender.
  EXPECT_EQ(Notes().front().from, nullptr);
  // A drag of the window bar's thumb tracks and drops.
  Notes().clear();
  headless::MouseDown(x, 100 + start + 5);
  headless::MouseMove(x, 100 + start + 25);
  headless::MouseUp(x, 100 + start + 25);
  headless::Pump();
  std::vector<UINT> drag{SB_THUMBTRACK, SB_THUMBPOSITION, SB_ENDSCROLL};
  EXPECT_EQ(Codes(WM_VSCROLL), drag);
  // Nobody acted on the notes, so after the drop the position is still the one set at the start.
  EXPECT_EQ(GetScrollPos(w, SB_VERT), 75);
}

TEST_F(WindowScrollTest, PosAndRangeEntryPoints) {
  HWND w = CreateWindowEx(0, "ControlParent", "", WS_OVERLAPPEDWINDOW | WS_HSCROLL, 0, 0, 100,
                          100, nullptr, nullptr, nullptr, nullptr);
  int lo = -1, hi = -1;
  ASSERT_TRUE(GetScrollRange(w, SB_HORZ, &lo, &hi));
  EXPECT_EQ(lo, 0);
  EXPECT_EQ(hi, 100);
  // The stored position of 0 is now below the range and moves up to 10, which is what the next
  // call returns as the old position. Its request for 50 is then cut to 20.
  SetScrollRange(w, SB_HORZ, 10, 20, FALSE);
  EXPECT_EQ(SetScrollPos(w, SB_HORZ, 50, FALSE), 10);
  EXPECT_EQ(GetScrollPos(w, SB_HORZ), 20);
  // An unknown window handle gives 0 and must not fail in any louder way.
  EXPECT_EQ(GetScrollPos(HandleFrom<HWND>(12345), SB_HORZ), 0);
  ShowScrollBar(w, SB_VERT, TRUE);
  EXPECT_TRUE(GetWindowLongPtr(w, GWL_STYLE) & WS_VSCROLL);
}

}  // namespace
}  // namespace tarn::win::testing
