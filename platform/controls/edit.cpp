// "Edit": single-line and multi-line text editing in code page 1252. Line breaks are CR LF;
// a multi-line edit without horizontal scrolling wraps its lines at word boundaries. The text
// is laid out again only from the line an edit touched until the old layout is met again, so
// typing stays cheap in long texts.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "platform/backend/backend.h"
#include "platform/controls/control.h"
#include "platform/win/ansi.h"
#include "platform/win/input.h"
#include "platform/win/shell.h"
#include "platform/win/system.h"
#include "platform/win/text.h"

namespace tarn::win {

namespace {

// Runs an editable text control from its window procedure. EditProc fetches the window's EditState
// and turns keys, mouse, clipboard and EM_ messages into selection moves or calls to Replace,
// through which typing, pasting, deleting and undoing change the text; SetText and Create load it
// whole. The line table depends on text, font, margins, password character and window size, so a
// change to these must lay out again before the caret is scrolled into view. Painting, hit testing
// and caret placement measure with the same widths and format rectangle, which keeps them in
// agreement on pixels.
constexpr UINT_PTR kCaretTimer = 1;
constexpr UINT kCaretBlink = 530;
constexpr int kDefaultLimit = 32767;
// One below the largest int, so the limit itself still fits the int arithmetic in Replace.
constexpr int kNoLimit = 0x7FFFFFFE;

// One displayed row, as a range of the text. len leaves out the CR LF but includes the spaces a
// soft wrap left hanging at the end, so next() is the start of the following row in both cases.
struct Line {
  int start = 0;
  int len = 0;
  bool hard = false;  // ends with CR LF
  int next() const { return start + len + (hard ? 2 : 0); }
};

// The last change, so that an undo can put it back (and a second undo redo it).
struct Undo {
  bool valid = false;
  // Start of both strings: removed stood here before the change and inserted stands here after it.
  int pos = 0;
  std::string removed;
  std::string inserted;
};

// Everything one control remembers. anchor is the end of the selection that stays put and caret
// the end that moves, so caret may be the smaller; equal values mean no selection. Both are byte
// offsets into text.
struct EditState {
  std::string text;
  int anchor = 0;
  int caret = 0;
  HFONT font = nullptr;
  int limit = kDefaultLimit;
  int leftMargin = 0;
  int rightMargin = 0;
  // Zero shows the text itself; any other value is drawn and measured in place of every character.
  char password = 0;
  bool modified = false;
  bool focus = false;
  bool selecting = false;
  bool caretOn = true;
  // Pixels the text is shifted to the left, while firstLine counts whole rows.
  int scrollX = 0;
  int firstLine = 0;
  int wrap = -1;  // wrap width in pixels, or -1
  // Never empty: an empty text still has one empty row, so LineOf always has a row to return. Rows
  // are sorted by start and together cover the whole text.
  std::vector<Line> lines{Line{}};
  Undo undo;
};

StateTable<EditState>& States() {
  // Allocated once and never deleted, so no destructor runs at program exit while windows might
  // still look up their state.
  static auto& t = *new StateTable<EditState>;
  return t;
}

bool Multi(HWND hwnd) { return (StyleOf(hwnd) & ES_MULTILINE) != 0; }
bool ReadOnly(HWND hwnd) { return (StyleOf(hwnd) & ES_READONLY) != 0; }
int Len(const EditState& s) { return int(s.text.size()); }
int SelMin(const EditState& s) { return std::min(s.anchor, s.caret); }
int SelMax(const EditState& s) { return std::max(s.anchor, s.caret); }
const FontMetrics& Metrics(const EditState& s) { return MetricsOf(s.font); }
// At least 1, because CharFromPoint and VisibleLines divide by it.
int LineHeight(const EditState& s) { return std::max(1, Metrics(s).height); }

// Layout, measuring, hit testing and drawing all read characters through here, so a password edit
// is measured by its mask and the real glyph widths do not show in the caret position.
char Shown(const EditState& s, int i) { return s.password ? s.password : s.text[size_t(i)]; }

// Only the full CR LF pair counts; a lone CR or LF is an ordinary character to the layout.
// Out-of-range indexes give false, so callers may pass i - 1 or i - 2 unchecked.
bool IsBreak(const std::string& t, int i) {
  return i >= 0 && i + 1 < int(t.size()) && t[size_t(i)] == '\r' && t[size_t(i) + 1] == '\n';
}

// Positions never fall between the CR and the LF of a break.
int Snap(const EditState& s, int pos) {
  pos = std::clamp(pos, 0, Len(s));
  if (pos > 0 && IsBreak(s.text, pos - 1)) pos--;
  return pos;
}

// The area text is laid out in: the client area less the margins and one pixel on each side. A
// single-line edit narrows it to one row centred vertically: a client 24 high with a row of 16
// gives top 4 and bottom 20. A row taller than the client starts at 0.
RECT FormatRect(HWND hwnd, const EditState& s) {
  RECT r;
  GetClientRect(hwnd, &r);
  r.left += s.leftMargin + 1;
  r.right -= s.rightMargin + 1;
  if (r.right < r.left) r.right = r.left;
  if (!Multi(hwnd)) {
    int h = LineHeight(s);
    int top = std::max(0, int(r.bottom - r.top - h) / 2);
    r.top += top;
    r.bottom = r.top + h;
  }
  return r;
}

// ---- layout ----

Line OneLine(const EditState& s, int q, int wrap) {
  const std::string& t = s.text;
  const FontMetrics& m = Metrics(s);
  int n = int(t.size());
  double w = 0;
  int lastSpaceEnd = -1;
  for (int i = q; i < n; i++) {
    if (IsBreak(t, i)) return {q, i - q, true};
    char c = Shown(s, i);
    double a = m.advance[uint8_t(c)];
    // Spaces may hang over the edge, so a row never begins with the space that caused the wrap.
    // The i > q test puts at least one character in each row, however narrow the window, and so
    // keeps the layout loops moving forward.
    if (wrap >= 0 && c != ' ' && i > q && w + a > wrap) {
      if (lastSpaceEnd > q) return {q, lastSpaceEnd - q, false};
      return {q, i - q, false};
    }
    w += a;
    if (c == ' ') lastSpaceEnd = i + 1;
  }
  return {q, n - q, false};
}

// A row ending in CR LF is never the last: after a final break one more empty row follows, which
// gives the caret a place to stand.
bool IsLast(const EditState& s, const Line& l) { return !l.hard && l.start + l.len >= Len(s); }

// Horizontal scrolling, by either style, turns wrapping off and gives -1. Otherwise the width is
// at least 1, so a collapsed window still wraps rather than looking like the unwrapped case.
int WrapWidth(HWND hwnd, const EditState& s) {
  DWORD style = StyleOf(hwnd);
  if (!(style & ES_MULTILINE) || (style & (ES_AUTOHSCROLL | WS_HSCROLL))) return -1;
  RECT f = FormatRect(hwnd, s);
  return std::max(1, int(f.right - f.left));
}

// Rebuilds the whole row table and the stored wrap width. Relayout reuses that width, so whatever
// alters size, margins or style must come through here first.
void LayoutAll(HWND hwnd, EditState& s) {
  s.lines.clear();
  if (!Multi(hwnd)) {
    s.wrap = -1;
    s.lines.push_back({0, Len(s), false});
    return;
  }
  s.wrap = WrapWidth(hwnd, s);
  int q = 0;
  for (;;) {
    Line l = OneLine(s, q, s.wrap);
    s.lines.push_back(l);
    if (IsLast(s, l)) break;
    q = l.next();
  }
}

// Finds the last row whose start is not beyond pos. A position on a soft wrap therefore belongs to
// the row it starts, not to the one it ends: with starts 0 and 4, position 4 is in row 1.
int LineIn(const std::vector<Line>& lines, int pos) {
  auto it = std::upper_bound(lines.begin(), lines.end(), pos,
                             [](int p, const Line& l) { return p < l.start; });
  return std::max(0, int(it - lines.begin()) - 1);
}

int LineOf(const EditState& s, int pos) { return LineIn(s.lines, pos); }

// After text [pos, pos + removed) became inserted characters: lay out from the line before the
// change until a line starts where an old one did.
void Relayout(HWND hwnd, EditState& s, int pos, int removed, int inserted) {
  if (!Multi(hwnd)) {
    s.lines.assign(1, Line{0, Len(s), false});
    return;
  }
  std::vector<Line>& lines = s.lines;
  // Steps back one row because a change at the start of a row can shorten its first word enough to
  // fit at the end of the row above.
  int from = std::max(0, LineIn(lines, pos) - 1);
  int delta = inserted - removed;
  std::vector<Line> fresh;
  size_t resume = lines.size();  // the first old line that starts where a new one does
  int q = lines[size_t(from)].start;
  for (;;) {
    Line l = OneLine(s, q, s.wrap);
    fresh.push_back(l);
    if (IsLast(s, l)) break;
    q = l.next();
    // Only starts past the inserted text have a counterpart in the old text, found by taking off
    // delta. Layout depends only on the text from the row's start onward, so once one start
    // matches, all later rows match too.
    if (q < pos + inserted) continue;
    int oldStart = q - delta;
    if (oldStart < pos + removed) continue;
    auto it = std::lower_bound(lines.begin() + from, lines.end(), oldStart,
                               [](const Line& a, int v) { return a.start < v; });
    if (it == lines.end() || it->start != oldStart) continue;
    resume = size_t(it - lines.begin());
    break;
  }
  // Shift the kept rows before the erase and insert below, while resume still indexes the old
  // table.
  for (size_t i = resume; i < lines.size(); i++) lines[i].start += delta;
  lines.erase(lines.begin() + from, lines.begin() + long(resume));
  lines.insert(lines.begin() + from, fresh.begin(), fresh.end());
}

// ---- geometry ----

double Width(const EditState& s, int from, int to) {
  const FontMetrics& m = Metrics(s);
  double w = 0;
  for (int i = from; i < to; i++) w += m.advance[uint8_t(Shown(s, i))];
  return w;
}

// Extra space to the left of a centred or right-aligned row. A row as wide as the area or wider
// gets 0, so its beginning is not pushed out to the left.
int LineOffset(HWND hwnd, const EditState& s, const Line& l) {
  DWORD align = StyleOf(hwnd) & (ES_CENTER | ES_RIGHT);
  if (!align) return 0;
  RECT f = FormatRect(hwnd, s);
  int free = int(f.right - f.left) - int(std::lround(Width(s, l.start, l.start + l.len)));
  if (free <= 0) return 0;
  return (align & ES_CENTER) ? free / 2 : free;
}

POINT PosOfChar(HWND hwnd, const EditState& s, int pos) {
  RECT f = FormatRect(hwnd, s);
  int li = LineOf(s, pos);
  const Line& l = s.lines[size_t(li)];
  // The width stops at the end of the row, so the caret never goes beyond the row's own
  // characters. The result is in client coordinates and may lie outside the window when scrolled.
  int x = f.left + LineOffset(hwnd, s, l) - s.scrollX +
          int(std::lround(Width(s, l.start, std::min(pos, l.start + l.len))));
  int y = f.top + (li - s.firstLine) * LineHeight(s);
  return {x, y};
}

int CharAtX(HWND hwnd, const EditState& s, int li, int x) {
  const Line& l = s.lines[size_t(li)];
  RECT f = FormatRect(hwnd, s);
  double at = x - (f.left + LineOffset(hwnd, s, l) - s.scrollX);
  const FontMetrics& m = Metrics(s);
  double w = 0;
  for (int i = l.start; i < l.start + l.len; i++) {
    double a = m.advance[uint8_t(Shown(s, i))];
    // The middle of each character decides: with a 10-pixel first character, x offsets below 5
    // give the position before it and 5 or more the position after it.
    if (at < w + a / 2) return i;
    w += a;
  }
  // A soft-wrapped line's end is the next line's start: stay before its last character's
  // trailing spaces only when it has no break after it.
  return l.start + l.len;
}

int CharFromPoint(HWND hwnd, const EditState& s, POINT p) {
  RECT f = FormatRect(hwnd, s);
  int li = s.firstLine;
  if (Multi(hwnd)) {
    int dy = p.y - f.top;
    // Rounds downward above the text too, where plain division would give row 0. With rows 16
    // high, dy -1 to -16 is row -1 and -17 is row -2, so dragging above the window reaches earlier
    // rows.
    int row = dy < 0 ? -1 - (-dy - 1) / LineHeight(s) : dy / LineHeight(s);
    li = std::clamp(s.firstLine + row, 0, int(s.lines.size()) - 1);
  }
  return CharAtX(hwnd, s, li, p.x);
}

int VisibleLines(HWND hwnd, const EditState& s) {
  RECT f = FormatRect(hwnd, s);
  // Counts whole rows only, but at least one, so paging always moves even in a very low window.
  return std::max(1, int(f.bottom - f.top) / LineHeight(s));
}

// The window scroll bars follow the view; they are redrawn with the frame, and only when
// something they show changed.
void SyncBar(HWND hwnd, int bar, int max, int page, int pos) {
  // Reads the current bar values first and leaves when they match, since this runs after every
  // caret move and a frame redraw each time would be wasted.
  SCROLLINFO old;
  old.fMask = SIF_ALL;
  GetScrollInfo(hwnd, bar, &old);
  if (old.nMin == 0 && old.nMax == max && int(old.nPage) == page && old.nPos == pos) return;
  SCROLLINFO si;
  si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
  si.nMin = 0;
  si.nMax = max;
  si.nPage = UINT(page);
  si.nPos = pos;
  SetScrollInfo(hwnd, bar, &si, FALSE);
  RedrawWindow(hwnd, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_NOCHILDREN);
}

void SyncScrollBars(HWND hwnd, const EditState& s) {
  DWORD style = StyleOf(hwnd);
  if (!(style & ES_MULTILINE)) return;
  if (style & WS_VSCROLL) {
    SyncBar(hwnd, SB_VERT, int(s.lines.size()) - 1, VisibleLines(hwnd, s), s.firstLine);
  }
  if (style & WS_HSCROLL) {
    RECT f = FormatRect(hwnd, s);
    int width = int(f.right - f.left);
    // The range is not measured from the text; it always extends 100 pixels past the current view.
    // With width 200 and scrollX 50 the maximum is 350, and it grows as the view moves right.
    SyncBar(hwnd, SB_HORZ, std::max(width, s.scrollX + width) + 100, width, s.scrollX);
  }
}

void Redraw(HWND hwnd) { InvalidateRect(hwnd, nullptr, FALSE); }

void ScrollToLine(HWND hwnd, EditState& s, int line) {
  // The last allowed first row leaves the window full: 30 rows with 10 visible stop at 20. Callers
  // may pass any row number, since it is clamped here.
  int maxFirst = std::max(0, int(s.lines.size()) - VisibleLines(hwnd, s));
  line = std::clamp(line, 0, std::max(maxFirst, 0));
  if (line == s.firstLine) return;
  s.firstLine = line;
  SyncScrollBars(hwnd, s);
  Redraw(hwnd);
}

// Moves the view just far enough to show the caret's row, then brings its x into the width. Needs
// a current row table. It updates the scroll bars but does not repaint, so callers redraw.
void ScrollCaret(HWND hwnd, EditState& s) {
  DWORD style = StyleOf(hwnd);
  bool multi = (style & ES_MULTILINE) != 0;
  int li = LineOf(s, s.caret);
  if (multi) {
    int vis = VisibleLines(hwnd, s);
    if (li < s.firstLine) s.firstLine = li;
    // Puts the caret's row at the bottom: row 12 with 10 visible gives first row 3, showing rows 3
    // to 12.
    if (li >= s.firstLine + vis) s.firstLine = li - vis + 1;
  }
  bool hscroll = multi ? s.wrap < 0 : (style & ES_AUTOHSCROLL) != 0;
  if (hscroll) {
    RECT f = FormatRect(hwnd, s);
    int width = std::max(1, int(f.right - f.left));
    const Line& l = s.lines[size_t(li)];
    int x = LineOffset(hwnd, s, l) + int(std::lround(Width(s, l.start, s.caret)));
    // Sideways jumps leave a third of the width as room, so typing does not scroll on every
    // character. With width 90 and scrollX 0, a caret at 100 sets scrollX to 40 and then stands 60
    // pixels in.
    if (x < s.scrollX) s.scrollX = std::max(0, x - width / 3);
    if (x > s.scrollX + width - 1) s.scrollX = x - width + width / 3;
  } else {
    s.scrollX = 0;
  }
  SyncScrollBars(hwnd, s);
}

// ---- painting ----

void DrawRun(HDC dc, const EditState& s, int x, int y, int from, int to, double base) {
  if (to <= from) return;
  std::string run;
  std::vector<int> dx;
  run.reserve(size_t(to - from));
  const FontMetrics& m = Metrics(s);
  double pos = base;
  for (int i = from; i < to; i++) {
    char c = Shown(s, i);
    run += c;
    double next = pos + m.advance[uint8_t(c)];
    // Rounds running positions rather than single widths, so errors do not add up. Widths of 6.4
    // end at 6.4, 12.8 and 19.2, giving steps of 6, 7 and 6.
    dx.push_back(int(std::lround(next) - std::lround(pos)));
    pos = next;
  }
  ExtTextOut(dc, x, y, 0, nullptr, run.data(), UINT(run.size()), dx.data());
}

void Paint(HWND hwnd, HDC dc, const EditState& s) {
  RECT client;
  GetClientRect(hwnd, &client);
  bool enabled = IsWindowEnabled(hwnd);
  HBRUSH back = ControlColour(hwnd, dc, (ReadOnly(hwnd) || !enabled) ? WM_CTLCOLORSTATIC
                                                                     : WM_CTLCOLOREDIT);
  FillRect(dc, &client, back);
  // Read after ControlColour, because a WM_CTLCOLOR handler may set the text colour in this device
  // context.
  COLORREF ink = enabled ? GetTextColor(dc) : GetSysColor(COLOR_GRAYTEXT);
  SelectObject(dc, ControlFont(s.font));
  SetBkMode(dc, TRANSPARENT);
  RECT f = FormatRect(hwnd, s);
  RECT clip = f;
  if (!Multi(hwnd)) {
    // A single-line edit clips only at the sides, so a row taller than the window may use the full
    // client height.
    clip.top = client.top;
    clip.bottom = client.bottom;
  }
  IntersectClipRect(dc, clip.left, clip.top, clip.right, clip.bottom);
  bool showSel = s.anchor != s.caret && (s.focus || (StyleOf(hwnd) & ES_NOHIDESEL));
  int lo = SelMin(s), hi = SelMax(s), h = LineHeight(s);
  // One row more than fits whole, so a row cut off by the bottom edge is still painted.
  int last = std::min(int(s.lines.size()), s.firstLine + VisibleLines(hwnd, s) + 1);
  for (int li = s.firstLine; li < last; li++) {
    const Line& l = s.lines[size_t(li)];
    int y = f.top + (li - s.firstLine) * h;
    int x0 = f.left + LineOffset(hwnd, s, l) - s.scrollX;
    // Set again for each row, since a selected part of the row before leaves the highlight colour
    // behind.
    SetTextColor(dc, ink);
    DrawRun(dc, s, x0, y, l.start, l.start + l.len, 0);
    if (!showSel) continue;
    int a = std::max(lo, l.start), b = std::min(hi, l.start + l.len);
    if (a >= b) continue;
    double wa = Width(s, l.start, a), wb = Width(s, l.start, b);
    RECT sel{x0 + int(std::lround(wa)), y, x0 + int(std::lround(wb)), y + h};
    FillSolid(dc, sel, GetSysColor(COLOR_HIGHLIGHT));
    SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
    // Draws the selected part a second time over its highlight. Passing wa as the base repeats the
    // rounding of the first pass, so characters do not shift when selected.
    DrawRun(dc, s, sel.left, y, a, b, wa);
  }
  if (s.focus && s.caretOn) {
    POINT c = PosOfChar(hwnd, s, s.caret);
    RECT bar{c.x, c.y, c.x + 1, c.y + h};
    FillSolid(dc, bar, GetSysColor(COLOR_WINDOWTEXT));
  }
}

// ---- editing ----

void Changed(HWND hwnd) { NotifyCommand(hwnd, EN_CHANGE); }

// Limits both ends to the text and moves them off the inside of a line break. Unchanged ends
// return early without a redraw. It does not scroll; callers that want the caret visible call
// ScrollCaret afterwards.
void SetSelection(HWND hwnd, EditState& s, int anchor, int caret) {
  anchor = Snap(s, anchor);
  caret = Snap(s, caret);
  if (anchor == s.anchor && caret == s.caret) return;
  s.anchor = anchor;
  s.caret = caret;
  s.caretOn = true;
  Redraw(hwnd);
}

// A single-line edit without ES_AUTOHSCROLL takes no more text than it can show.
bool FitsWithoutScrolling(HWND hwnd, const EditState& s, int lo, int hi, const std::string& ins) {
  DWORD style = StyleOf(hwnd);
  if ((style & ES_MULTILINE) || (style & ES_AUTOHSCROLL)) return true;
  const FontMetrics& m = Metrics(s);
  // Measures the text as it would be after the change: everything, less the selection, plus the
  // new characters.
  double w = Width(s, 0, Len(s)) - Width(s, lo, hi);
  for (char c : ins) w += m.advance[uint8_t(s.password ? s.password : c)];
  RECT f = FormatRect(hwnd, s);
  return w <= f.right - f.left;
}

// Replaces the selection; false when nothing could change.
bool Replace(HWND hwnd, EditState& s, std::string ins, bool recordUndo = true) {
  int lo = SelMin(s), hi = SelMax(s);
  // The selection makes room for itself: limit 10, text 8 and selection 3 leave 5. Text already
  // over the limit gives 0 rather than a negative size.
  int room = std::max(0, s.limit - (Len(s) - (hi - lo)));
  bool cut = int(ins.size()) > room;
  if (cut) {
    ins.resize(size_t(room));
    // The cut may have fallen between CR and LF; dropping the CR keeps half a break out of the
    // text.
    if (!ins.empty() && ins.back() == '\r') ins.pop_back();
  }
  if (ins.empty() && lo == hi) {
    if (cut) NotifyCommand(hwnd, EN_MAXTEXT);
    return false;
  }
  if (!FitsWithoutScrolling(hwnd, s, lo, hi, ins)) {
    NotifyCommand(hwnd, EN_MAXTEXT);
    return false;
  }
  if (recordUndo) {
    Undo& u = s.undo;
    // A single character added right after the last insertion joins its record, so a typed run is
    // undone in one step. After "a" at 5, a "b" at 6 gives "ab" because 5 + 1 is 6. Enter inserts
    // two characters and so starts a new record.
    bool extend = u.valid && lo == hi && u.pos + int(u.inserted.size()) == lo && ins.size() == 1;
    if (extend) {
      u.inserted += ins;
    } else {
      u = Undo{true, lo, s.text.substr(size_t(lo), size_t(hi - lo)), ins};
    }
  }
  s.text.replace(size_t(lo), size_t(hi - lo), ins);
  s.anchor = s.caret = lo + int(ins.size());
  s.modified = true;
  s.caretOn = true;
  // Must follow the text change and uses the old selection bounds, which lo and hi still hold.
  Relayout(hwnd, s, lo, hi - lo, int(ins.size()));
  s.firstLine = std::min(s.firstLine, int(s.lines.size()) - 1);
  ScrollCaret(hwnd, s);
  Redraw(hwnd);
  if (cut) NotifyCommand(hwnd, EN_MAXTEXT);
  // The owner may destroy the window while handling EN_MAXTEXT, so it is checked before the next
  // notification.
  if (IsWindow(hwnd)) Changed(hwnd);
  return true;
}

// Loads text as a fresh start: caret at 0, no undo, not modified. The length limit is not applied,
// and null counts as empty.
void SetText(HWND hwnd, EditState& s, const char* text) {
  s.text = text ? text : "";
  s.anchor = s.caret = 0;
  s.scrollX = 0;
  s.firstLine = 0;
  s.modified = false;
  s.undo = Undo{};
  LayoutAll(hwnd, s);
  SyncScrollBars(hwnd, s);
  Redraw(hwnd);
}

// Selects what the last change inserted and replaces it with what it removed, then stores the
// record the other way round. If "b" at 1 became "X", undo puts "b" back and keeps X as removed
// and b as inserted, so the next undo restores "X".
void DoUndo(HWND hwnd, EditState& s) {
  if (!s.undo.valid) return;
  Undo u = s.undo;
  s.anchor = u.pos;
  s.caret = u.pos + int(u.inserted.size());
  int saveLimit = s.limit;
  // The limit is lifted for the moment, so that restored text is not cut short if the limit was
  // lowered since.
  s.limit = kNoLimit;
  Replace(hwnd, s, u.removed, false);
  s.limit = saveLimit;
  s.undo = Undo{true, u.pos, u.inserted, u.removed};
  s.anchor = u.pos;
  s.caret = u.pos + int(u.removed.size());
}

std::string Selected(const EditState& s) {
  return s.text.substr(size_t(SelMin(s)), size_t(SelMax(s) - SelMin(s)));
}

void Copy(HWND hwnd, EditState& s) {
  // A password edit gives nothing to the clipboard, and an empty selection leaves the clipboard's
  // contents alone.
  if (s.password || s.anchor == s.caret) return;
  std::string t = Selected(s);
  if (!OpenClipboard(hwnd)) return;
  EmptyClipboard();
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, t.size() + 1);
  if (auto* p = static_cast<char*>(GlobalLock(block))) {
    memcpy(p, t.c_str(), t.size() + 1);
    GlobalUnlock(block);
    // After this the system owns the block, so it is not freed here.
    SetClipboardData(CF_TEXT, block);
  }
  CloseClipboard();
}

std::string ClipboardText() {
  std::string out;
  if (!OpenClipboard(nullptr)) return out;
  HANDLE block = GetClipboardData(CF_TEXT);
  if (auto* p = static_cast<const char*>(GlobalLock(block))) {
    // The length is bounded by the block's size, in case the text in it has no terminating zero.
    out.assign(p, strnlen(p, GlobalSize(block)));
    GlobalUnlock(block);
  }
  CloseClipboard();
  return out;
}

void Paste(HWND hwnd, EditState& s) {
  if (ReadOnly(hwnd)) return;
  std::string t = ClipboardText();
  std::string ins;
  if (!Multi(hwnd)) {
    // A single-line edit takes only the text before the first break; without one, find_first_of
    // returns npos and substr takes everything.
    ins = t.substr(0, t.find_first_of("\r\n"));
  } else {
    for (size_t i = 0; i < t.size(); i++) {
      char c = t[i];
      if (c == '\r' || c == '\n') {
        // Lone CR, lone LF and CR LF all become one CR LF, the only break the layout knows. The LF
        // of a pair is skipped, so "a\r\nb" does not gain an empty line.
        ins += "\r\n";
        if (c == '\r' && i + 1 < t.size() && t[i + 1] == '\n') i++;
      } else {
        ins += c;
      }
    }
  }
  if (!ins.empty()) Replace(hwnd, s, ins);
}

void DeleteSelection(HWND hwnd, EditState& s) {
  if (s.anchor != s.caret) Replace(hwnd, s, "");
}

// Steps over a CR LF as one character: in "a\r\nb" the position before 3 is 1. Next does the same
// forward, from 1 to 3.
int Prev(const EditState& s, int p) {
  if (p <= 0) return 0;
  return IsBreak(s.text, p - 2) ? p - 2 : p - 1;
}
int Next(const EditState& s, int p) {
  if (p >= Len(s)) return Len(s);
  return IsBreak(s.text, p) ? p + 2 : p + 1;
}

bool Blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Skips blanks to the left, then the word before them, and so lands on a word's start. In "one
// two" 7 goes to 4, and 4 goes to 0. Line breaks count as blanks, so it crosses into earlier
// lines.
int WordLeft(const EditState& s, int p) {
  while (p > 0 && Blank(s.text[size_t(p) - 1])) p--;
  while (p > 0 && !Blank(s.text[size_t(p) - 1])) p--;
  return p;
}
int WordRight(const EditState& s, int p) {
  int n = Len(s);
  while (p < n && !Blank(s.text[size_t(p)])) p++;
  while (p < n && Blank(s.text[size_t(p)]) && !IsBreak(s.text, p)) p++;
  if (p < n && IsBreak(s.text, p) && p == 0) p += 2;
  return p;
}

// Widens from p to the nearest blank on each side. A p just behind a word selects that word; with
// blanks on both sides the selection is empty.
void SelectWordAt(HWND hwnd, EditState& s, int p) {
  int a = p, b = p;
  int n = Len(s);
  while (a > 0 && !Blank(s.text[size_t(a) - 1])) a--;
  while (b < n && !Blank(s.text[size_t(b)])) b++;
  SetSelection(hwnd, s, a, b);
}

void Backspace(HWND hwnd, EditState& s) {
  if (s.anchor == s.caret) {
    if (s.caret == 0) return;
    // With no selection, one is made over the previous character or whole line break, and Replace
    // then removes it. Delete does the same to the right.
    s.anchor = Prev(s, s.caret);
  }
  Replace(hwnd, s, "");
}

void Delete(HWND hwnd, EditState& s) {
  if (s.anchor == s.caret) {
    if (s.caret >= Len(s)) return;
    s.caret = Next(s, s.caret);
  }
  Replace(hwnd, s, "");
}

void Move(HWND hwnd, EditState& s, int to, bool extend) {
  if (extend) {
    SetSelection(hwnd, s, s.anchor, to);
  } else {
    SetSelection(hwnd, s, to, to);
  }
  ScrollCaret(hwnd, s);
  Redraw(hwnd);
}

// Returns the position nearest the caret's present x in a row further up or down, clamped to the
// table. Already on the first row, moving up goes to its start; on the last row, moving down stays
// put.
int LineMove(HWND hwnd, const EditState& s, int lines) {
  int li = LineOf(s, s.caret);
  int target = std::clamp(li + lines, 0, int(s.lines.size()) - 1);
  if (target == li) return lines < 0 ? s.lines[size_t(li)].start : s.caret;
  POINT p = PosOfChar(hwnd, s, s.caret);
  return CharAtX(hwnd, s, target, p.x);
}

bool Shift() { return GetKeyState(VK_SHIFT) < 0; }
bool Control() { return GetKeyState(VK_CONTROL) < 0; }

LRESULT KeyDown(HWND hwnd, EditState& s, WPARAM key, LPARAM lParam) {
  bool shift = Shift(), ctrl = Control(), multi = Multi(hwnd);
  const Line& line = s.lines[size_t(LineOf(s, s.caret))];
  switch (key) {
    case VK_LEFT:
      // A plain arrow with a selection only collapses it to the end on that side, without moving a
      // further character.
      if (!shift && s.anchor != s.caret && !ctrl) {
        Move(hwnd, s, SelMin(s), false);
        return 0;
      }
      Move(hwnd, s, ctrl ? WordLeft(s, s.caret) : Prev(s, s.caret), shift);
      return 0;
    case VK_RIGHT:
      if (!shift && s.anchor != s.caret && !ctrl) {
        Move(hwnd, s, SelMax(s), false);
        return 0;
      }
      Move(hwnd, s, ctrl ? WordRight(s, s.caret) : Next(s, s.caret), shift);
      return 0;
    case VK_HOME: Move(hwnd, s, ctrl ? 0 : line.start, shift); return 0;
    case VK_END: Move(hwnd, s, ctrl ? Len(s) : line.start + line.len, shift); return 0;
    case VK_UP:
      // A single-line edit has no rows to move between, so Up and Down act as Left and Right.
      Move(hwnd, s, multi ? LineMove(hwnd, s, -1) : Prev(s, s.caret), shift);
      return 0;
    case VK_DOWN:
      Move(hwnd, s, multi ? LineMove(hwnd, s, 1) : Next(s, s.caret), shift);
      return 0;
    case VK_PRIOR:
    case VK_NEXT:
      if (!multi) return 0;
      Move(hwnd, s, LineMove(hwnd, s, (key == VK_PRIOR ? -1 : 1) * VisibleLines(hwnd, s)), shift);
      return 0;
    case VK_DELETE:
      if (ReadOnly(hwnd)) return 0;
      if (shift) {
        SendMessage(hwnd, WM_CUT, 0, 0);
      } else {
        Delete(hwnd, s);
      }
      return 0;
    case VK_INSERT:
      if (ctrl) SendMessage(hwnd, WM_COPY, 0, 0);
      if (shift && !ctrl) SendMessage(hwnd, WM_PASTE, 0, 0);
      return 0;
  }
  return DefWindowProc(hwnd, WM_KEYDOWN, key, lParam);
}

void Char(HWND hwnd, EditState& s, WPARAM wParam) {
  BYTE c = BYTE(wParam);
  DWORD style = StyleOf(hwnd);
  bool multi = (style & ES_MULTILINE) != 0;
  switch (c) {
    // Ctrl with a letter arrives as the letter's place in the alphabet: 1 is Ctrl+A, 3 Ctrl+C, 22
    // Ctrl+V. These come before the read-only test so that selecting and copying still work there;
    // cut and paste test it themselves.
    case 1: SetSelection(hwnd, s, 0, Len(s)); return;
    case 3: SendMessage(hwnd, WM_COPY, 0, 0); return;
    case 22: SendMessage(hwnd, WM_PASTE, 0, 0); return;
    case 24: SendMessage(hwnd, WM_CUT, 0, 0); return;
    case 26: SendMessage(hwnd, WM_UNDO, 0, 0); return;
  }
  if (style & ES_READONLY) return;
  if (c == 8) {
    Backspace(hwnd, s);
    return;
  }
  if (c == '\r' || c == '\n') {
    if (multi) Replace(hwnd, s, "\r\n");
    return;
  }
  if (c == '\t' && !multi) return;
  if (c < 32 && c != '\t') return;
  if ((style & ES_NUMBER) && (c < '0' || c > '9')) {
    MessageBeep(0);
    return;
  }
  char ch[2] = {char(c), 0};
  if (style & ES_UPPERCASE) CharUpper(ch);
  if (style & ES_LOWERCASE) CharLower(ch);
  Replace(hwnd, s, std::string(1, ch[0]));
}

void Focus(HWND hwnd, EditState& s, bool on) {
  s.focus = on;
  s.caretOn = true;
  // The timer only blinks the caret, by flipping caretOn in WM_TIMER; without a display it is not
  // started and the caret stays on.
  if (on && DisplayInstalled()) {
    SetTimer(hwnd, kCaretTimer, kCaretBlink, nullptr);
  } else {
    KillTimer(hwnd, kCaretTimer);
  }
  Redraw(hwnd);
  NotifyCommand(hwnd, on ? EN_SETFOCUS : EN_KILLFOCUS);
}

int ScrollLines(HWND hwnd, EditState& s, int code) {
  int vis = VisibleLines(hwnd, s);
  int before = s.firstLine;
  switch (code) {
    case SB_LINEUP: ScrollToLine(hwnd, s, s.firstLine - 1); break;
    case SB_LINEDOWN: ScrollToLine(hwnd, s, s.firstLine + 1); break;
    case SB_PAGEUP: ScrollToLine(hwnd, s, s.firstLine - vis); break;
    case SB_PAGEDOWN: ScrollToLine(hwnd, s, s.firstLine + vis); break;
    case SB_TOP: ScrollToLine(hwnd, s, 0); break;
    case SB_BOTTOM: ScrollToLine(hwnd, s, int(s.lines.size())); break;
  }
  // The distance really scrolled after clamping, which EM_SCROLL reports: 0 at either end of the
  // text.
  return s.firstLine - before;
}

LRESULT GetLine(const EditState& s, HWND hwnd, WPARAM index, LPARAM lParam) {
  auto* buffer = reinterpret_cast<char*>(lParam);
  if (!buffer) return 0;
  // The caller puts the buffer's size into its first two bytes. It is read before the text
  // overwrites it, and a terminating zero is added only if there is room left.
  WORD room;
  memcpy(&room, buffer, sizeof room);
  int li = Multi(hwnd) ? int(index) : 0;
  if (li < 0 || li >= int(s.lines.size())) return 0;
  const Line& l = s.lines[size_t(li)];
  int n = std::min<int>(l.len, room);
  memcpy(buffer, s.text.data() + l.start, size_t(n));
  if (n < room) buffer[n] = 0;
  return n;
}

void StartSelecting(HWND hwnd, EditState& s, LPARAM lParam, bool word) {
  if (GetFocus() != hwnd) SetFocus(hwnd);
  // Taking the focus sends notifications, and a handler may have destroyed the window by now.
  if (!IsWindow(hwnd)) return;
  int p = CharFromPoint(hwnd, s, PointOf(lParam));
  if (word) {
    SelectWordAt(hwnd, s, p);
  } else {
    // With Shift the old anchor stays, so a click extends the selection instead of starting a new
    // one.
    SetSelection(hwnd, s, Shift() ? s.anchor : p, p);
  }
  s.selecting = true;
  SetCapture(hwnd);
  ScrollCaret(hwnd, s);
  Redraw(hwnd);
}

void Create(HWND hwnd, EditState& s, const CREATESTRUCT* cs) {
  if (cs->style & ES_PASSWORD) s.password = '*';
  if (cs->style & ES_MULTILINE) s.limit = kNoLimit;
  // By Windows convention a value below 0x10000 is a resource number and not a pointer, so it must
  // not be read as text.
  s.text = (cs->lpszName && reinterpret_cast<uintptr_t>(cs->lpszName) >= 0x10000) ? cs->lpszName : "";
  LayoutAll(hwnd, s);
}

}  // namespace

LRESULT EditProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // Holds the state for the whole message: a notification may destroy the window, and s must still
  // be valid when control returns here.
  std::shared_ptr<EditState> keep;
  LRESULT result;
  if (ControlPrologue(States(), hwnd, msg, wParam, lParam, &keep, Paint, &result)) return result;
  EditState& s = *keep;
  switch (msg) {
    case WM_NCCREATE:
      if (auto* cs = reinterpret_cast<const CREATESTRUCT*>(lParam)) Create(hwnd, s, cs);
      return DefWindowProc(hwnd, msg, wParam, lParam);
    case WM_SIZE:
    case WM_STYLECHANGED:
      LayoutAll(hwnd, s);
      s.firstLine = std::min(s.firstLine, int(s.lines.size()) - 1);
      ScrollCaret(hwnd, s);
      Redraw(hwnd);
      return 0;
    case WM_SETFONT:
      s.font = HandleFrom<HFONT>(wParam);
      LayoutAll(hwnd, s);
      ScrollCaret(hwnd, s);
      if (lParam) Redraw(hwnd);
      return 0;
    case WM_GETFONT: return LRESULT(HandleValue(s.font));
    case WM_SETTEXT:
      SetText(hwnd, s, reinterpret_cast<const char*>(lParam));
      Changed(hwnd);
      return TRUE;
    case WM_GETTEXT: {
      auto* out = reinterpret_cast<char*>(lParam);
      if (!out || wParam == 0) return 0;
      // One byte of the caller's buffer is kept for the zero: size 5 returns at most 4 characters.
      size_t n = std::min(s.text.size(), size_t(wParam) - 1);
      memcpy(out, s.text.data(), n);
      out[n] = 0;
      return LRESULT(n);
    }
    case WM_GETTEXTLENGTH: return Len(s);
    case WM_ENABLE: Redraw(hwnd); return 0;
    case WM_GETDLGCODE:
      // A multi-line edit asks for all keys, so that a dialog leaves Enter to it.
      return DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS |
             (Multi(hwnd) ? LRESULT(DLGC_WANTALLKEYS) : 0);
    case WM_SETFOCUS: Focus(hwnd, s, true); return 0;
    case WM_KILLFOCUS: Focus(hwnd, s, false); return 0;
    case WM_TIMER:
      if (wParam == kCaretTimer) {
        s.caretOn = !s.caretOn;
        Redraw(hwnd);
      }
      return 0;
    case WM_CHAR: Char(hwnd, s, wParam); return 0;
    case WM_KEYDOWN: return KeyDown(hwnd, s, wParam, lParam);
    case WM_LBUTTONDOWN: StartSelecting(hwnd, s, lParam, false); return 0;
    case WM_LBUTTONDBLCLK: StartSelecting(hwnd, s, lParam, true); return 0;
    case WM_MOUSEMOVE:
      if (s.selecting && (wParam & MK_LBUTTON)) {
        SetSelection(hwnd, s, s.anchor, CharFromPoint(hwnd, s, PointOf(lParam)));
        ScrollCaret(hwnd, s);
        Redraw(hwnd);
      }
      return 0;
    case WM_LBUTTONUP:
      if (s.selecting) {
        s.selecting = false;
        if (GetCapture() == hwnd) ReleaseCapture();
      }
      return 0;
    case WM_CAPTURECHANGED: s.selecting = false; return 0;
    case WM_MOUSEWHEEL:
      if (!Multi(hwnd)) return DefWindowProc(hwnd, msg, wParam, lParam);
      // One notch away from the user is one WHEEL_DELTA, which moves the view up 3 rows.
      ScrollToLine(hwnd, s, s.firstLine - 3 * GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA);
      return 0;
    case WM_VSCROLL:
      // A non-zero lParam means a separate scroll bar control sent this, not the window's own bar.
      if (lParam || !Multi(hwnd)) return 0;
      if (LOWORD(wParam) == SB_THUMBTRACK || LOWORD(wParam) == SB_THUMBPOSITION) {
        ScrollToLine(hwnd, s, HIWORD(wParam));
      } else {
        ScrollLines(hwnd, s, LOWORD(wParam));
      }
      return 0;
    case WM_HSCROLL: {
      if (lParam) return 0;
      RECT f = FormatRect(hwnd, s);
      int step = std::max(1, Metrics(s).aveWidth), page = std::max(1, int(f.right - f.left));
      int x = s.scrollX;
      switch (LOWORD(wParam)) {
        case SB_LINELEFT: x -= step; break;
        case SB_LINERIGHT: x += step; break;
        case SB_PAGELEFT: x -= page; break;
        case SB_PAGERIGHT: x += page; break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION: x = HIWORD(wParam); break;
        case SB_LEFT: x = 0; break;
      }
      s.scrollX = std::max(0, x);
      SyncScrollBars(hwnd, s);
      Redraw(hwnd);
      return 0;
    }
    case WM_COPY: Copy(hwnd, s); return 0;
    case WM_CUT:
      if (ReadOnly(hwnd) || s.password) return 0;
      Copy(hwnd, s);
      DeleteSelection(hwnd, s);
      return 0;
    case WM_PASTE: Paste(hwnd, s); return 0;
    case WM_CLEAR:
      if (!ReadOnly(hwnd)) DeleteSelection(hwnd, s);
      return 0;
    case WM_UNDO:
    case EM_UNDO:
      DoUndo(hwnd, s);
      return TRUE;
    case EM_CANUNDO: return s.undo.valid ? TRUE : FALSE;
    case EM_EMPTYUNDOBUFFER: s.undo = Undo{}; return 0;
    case EM_GETSEL: {
      DWORD lo = DWORD(SelMin(s)), hi = DWORD(SelMax(s));
      if (auto* p = reinterpret_cast<DWORD*>(wParam)) *p = lo;
      // The pointers receive the full 32-bit offsets; the return value has only 16 bits for each,
      // so an end beyond 0xFFFF returns -1.
      if (auto* p = reinterpret_cast<DWORD*>(lParam)) *p = hi;
      if (hi > 0xFFFF) return -1;
      return LRESULT(DWORD(MAKELPARAM(int(lo), int(hi))));
    }
    case EM_SETSEL: {
      int start = int(int32_t(wParam)), end = int(int32_t(lParam));
      // A start of -1 drops the selection where the caret is. Any negative end means the end of
      // the text, so 0 and -1 select everything, with the caret last.
      if (start == -1) {
        SetSelection(hwnd, s, s.caret, s.caret);
        return 0;
      }
      if (end < 0) end = Len(s);
      if (start < 0) start = 0;
      SetSelection(hwnd, s, start, end);
      return 0;
    }
    case EM_REPLACESEL:
      if (auto* t = reinterpret_cast<const char*>(lParam)) Replace(hwnd, s, t, wParam != 0);
      return 0;
    case EM_SCROLLCARET:
      ScrollCaret(hwnd, s);
      Redraw(hwnd);
      return TRUE;
    case EM_GETLINECOUNT: return Multi(hwnd) ? LRESULT(s.lines.size()) : 1;
    case EM_GETLINE: return GetLine(s, hwnd, wParam, lParam);
    case EM_LINEINDEX: {
      int li = int(int32_t(wParam));
      if (li == -1) li = LineOf(s, s.caret);
      if (li < 0 || li >= int(s.lines.size())) return -1;
      return s.lines[size_t(li)].start;
    }
    // wParam is a character position, not a row number; a negative one means the caret's row. The
    // length leaves out the line break.
    case EM_LINELENGTH: {
      int at = int(int32_t(wParam));
      if (at < 0) at = s.caret;
      return s.lines[size_t(LineOf(s, std::min(at, Len(s))))].len;
    }
    case EM_LINEFROMCHAR: {
      int at = int(int32_t(wParam));
      return LineOf(s, at < 0 ? s.caret : std::min(at, Len(s)));
    }
    case EM_GETFIRSTVISIBLELINE: return Multi(hwnd) ? s.firstLine : 0;
    case EM_SCROLL: {
      if (!Multi(hwnd)) return FALSE;
      int moved = ScrollLines(hwnd, s, int(wParam));
      return LRESULT(DWORD(MAKELPARAM(moved, TRUE)));
    }
    case EM_LINESCROLL:
      if (!Multi(hwnd)) return FALSE;
      ScrollToLine(hwnd, s, s.firstLine + int(lParam));
      return TRUE;
    case EM_GETMODIFY: return s.modified ? TRUE : FALSE;
    case EM_SETMODIFY: s.modified = wParam != 0; return 0;
    case EM_SETREADONLY: {
      DWORD style = StyleOf(hwnd);
      style = wParam ? (style | ES_READONLY) : (style & ~ES_READONLY);
      SetWindowLongPtr(hwnd, GWL_STYLE, LONG_PTR(int32_t(style)));
      Redraw(hwnd);
      return TRUE;
    }
    case EM_SETPASSWORDCHAR:
      s.password = char(wParam);
      // The mask has another width than the characters it hides, so every row may break elsewhere.
      LayoutAll(hwnd, s);
      ScrollCaret(hwnd, s);
      Redraw(hwnd);
      return 0;
    case EM_GETPASSWORDCHAR: return BYTE(s.password);
    case EM_LIMITTEXT:
      // Zero means no limit. Text already longer is kept; the limit only restrains later
      // insertions.
      s.limit = wParam == 0 || wParam > WPARAM(kNoLimit) ? kNoLimit : int(wParam);
      return 0;
    case EM_GETLIMITTEXT: return s.limit;
    case EM_SETMARGINS: {
      int half = Metrics(s).aveWidth / 2;
      if (wParam & EC_LEFTMARGIN) {
        s.leftMargin = LOWORD(lParam) == EC_USEFONTINFO ? half : LOWORD(lParam);
      }
      if (wParam & EC_RIGHTMARGIN) {
        s.rightMargin = HIWORD(lParam) == EC_USEFONTINFO ? half : HIWORD(lParam);
      }
      // Margins narrow the format rectangle and with it the wrap width, so the rows are rebuilt.
      LayoutAll(hwnd, s);
      ScrollCaret(hwnd, s);
      Redraw(hwnd);
      return 0;
    }
    case EM_GETMARGINS: return LRESULT(DWORD(MAKELPARAM(s.leftMargin, s.rightMargin)));
    case EM_GETRECT:
      if (auto* r = reinterpret_cast<RECT*>(lParam)) *r = FormatRect(hwnd, s);
      return 0;
    case EM_POSFROMCHAR: {
      // The position after the last character is allowed, since the caret can stand there.
      if (int(wParam) < 0 || int(wParam) > Len(s)) return -1;
      POINT p = PosOfChar(hwnd, s, int(wParam));
      return LRESULT(DWORD(MAKELPARAM(p.x, p.y)));
    }
    case EM_CHARFROMPOS: {
      int c = CharFromPoint(hwnd, s, PointOf(lParam));
      return LRESULT(DWORD(MAKELPARAM(c, LineOf(s, c))));
    }
  }
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

}  // namespace tarn::win
