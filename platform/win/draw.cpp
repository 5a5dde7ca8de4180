// Drawing primitives over cairo with GDI's pixel rules: aliased shapes, exclusive right and
// bottom edges, and lines that leave out their last pixel.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "platform/metafile/recorder.h"
#include "platform/win/desktop.h"
#include "platform/win/gdi.h"
#include "platform/win/gdistate.h"
#include "platform/win/system.h"
#include "platform/win/window.h"

namespace tarn::win {

// Draws lines, shapes, fills, blits and single pixels for an HDC, on a cairo image surface or, in
// the calls that check for a recorder, as metafile records. Shapes go through Draw, which resolves
// the DC to a Target (surface, clip, origin), opens a clipped cairo context, runs the shape's
// function, closes the context and marks the top-level window dirty. Blits, SetPixel, GetPixel and
// DrawFocusRect resolve the same Target but reach the pixels directly through PixelAccess.
// Coordinates arrive in logical units, are mapped to device units, and then move by the viewport
// and the target's origin.
uint32_t PixelOf(COLORREF c) {
  return 0xFF000000u | (uint32_t(GetRValue(c)) << 16) | (uint32_t(GetGValue(c)) << 8) |
         uint32_t(GetBValue(c));
}

COLORREF ColourOf(uint32_t p) { return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF); }

void SetSource(cairo_t* cr, COLORREF c) {
  cairo_set_source_rgb(cr, GetRValue(c) / 255.0, GetGValue(c) / 255.0, GetBValue(c) / 255.0);
}

void MarkTopLevelDirty(HWND hwnd);

// Finds the surface a DC draws on, with its clip in surface coordinates. Comes back invalid when
// the bitmap or the top-level window is gone. The clip belongs to the Target, so each result has
// to go to FreeTarget or CloseCairo.
Target ResolveTarget(DeviceContext& dc) {
  Target t;
  if (dc.kind == DeviceContext::Kind::Memory) {
    GdiObject* b = FindObject(dc.st.bitmap, OBJ_BITMAP);
    if (!b || !b->bitmap.surface) return t;
    t.surface = b->bitmap.surface;
    t.mono = b->bitmap.mono;
    cairo_rectangle_int_t all{0, 0, b->bitmap.width, b->bitmap.height};
    t.clip = cairo_region_create_rectangle(&all);
  } else {
    Window* top = FindWindow(TopLevelOf(dc.hwnd));
    if (!top) return t;
    EnsureSurface(*top);
    t.surface = top->surface;
    // A child window draws on its top-level window's surface; VisibleRegion also fills in the
    // origin that places the DC on it.
    t.clip = VisibleRegion(dc.hwnd, dc.wholeWindow, &t.origin);
    if (dc.paintClip) {
      cairo_region_t* p = cairo_region_copy(dc.paintClip);
      cairo_region_translate(p, t.origin.x, t.origin.y);
      cairo_region_intersect(t.clip, p);
      cairo_region_destroy(p);
    }
  }
  if (dc.st.clip) {
    cairo_region_t* c = cairo_region_copy(dc.st.clip);
    cairo_region_translate(c, t.origin.x, t.origin.y);
    cairo_region_intersect(t.clip, c);
    cairo_region_destroy(c);
  }
  return t;
}

void FreeTarget(Target& t) {
  if (t.clip) cairo_region_destroy(t.clip);
  t.clip = nullptr;
}

cairo_t* OpenCairo(DeviceContext& dc, Target& t) {
  if (!t.valid() || cairo_region_is_empty(t.clip)) return nullptr;
  cairo_t* cr = cairo_create(t.surface);
  int n = cairo_region_num_rectangles(t.clip);
  for (int i = 0; i < n; i++) {
    cairo_rectangle_int_t r;
    cairo_region_get_rectangle(t.clip, i, &r);
    cairo_rectangle(cr, r.x, r.y, r.width, r.height);
  }
  cairo_clip(cr);
  // Must follow the clip, whose rectangles are already in surface coordinates.
  cairo_translate(cr, t.origin.x + dc.st.viewport.x, t.origin.y + dc.st.viewport.y);
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
  // With a white source DIFFERENCE turns each channel d into 255 - d, so the same drawing made
  // twice restores the surface.
  if (dc.st.rop2 == R2_XORPEN || dc.st.rop2 == R2_NOT) cairo_set_operator(cr, CAIRO_OPERATOR_DIFFERENCE);
  return cr;
}

// Monochrome bitmaps hold only black and white: colours go to the nearer one.
static void Quantize(cairo_surface_t* s) {
  cairo_surface_flush(s);
  int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
  int stride = cairo_image_surface_get_stride(s);
  unsigned char* data = cairo_image_surface_get_data(s);
  for (int y = 0; y < h; y++) {
    auto* row = reinterpret_cast<uint32_t*>(data + y * stride);
    for (int x = 0; x < w; x++) {
      uint32_t p = row[x];
      // The weights add up to 100: pure green gives 150 and turns white, pure red gives 76 and
      // turns black.
      int lum = ((p >> 16 & 0xFF) * 30 + (p >> 8 & 0xFF) * 59 + (p & 0xFF) * 11) / 100;
      row[x] = lum >= 128 ? 0xFFFFFFFFu : 0xFF000000u;
    }
  }
  cairo_surface_mark_dirty(s);
}

void CloseCairo(cairo_t* cr, Target& t) {
  if (cr) {
    // The context goes first so that its drawing is finished before Quantize rewrites the pixels.
    // A null cr means nothing was drawn, and only the clip is freed.
    cairo_destroy(cr);
    if (t.mono) Quantize(t.surface);
  }
  FreeTarget(t);
}

bool BrushColour(HBRUSH brush, COLORREF* out) {
  uintptr_t v = reinterpret_cast<uintptr_t>(brush);
  // Values 1 to 31 are not handles but a system colour index plus one: 6 stands for index 5. A
  // false result, for a null brush or an unknown handle, leaves out untouched.
  if (v >= 1 && v <= 31) brush = GetSysColorBrush(int(v - 1));
  GdiObject* o = FindObject(brush, OBJ_BRUSH);
  if (!o || o->brush.lbStyle == BS_NULL) return false;
  *out = o->brush.lbColor;
  return true;
}

// One byte per row, chosen by lbHatch, with the top bit as the leftmost pixel; UseBrush and
// PatternPixel read it the same way.
static const uint8_t kHatch[6][8] = {
    {0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00, 0x00},  // horizontal
    {0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08},  // vertical
    {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01},  // forward diagonal
    {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80},  // backward diagonal
    {0x08, 0x08, 0x08, 0xFF, 0x08, 0x08, 0x08, 0x08},  // cross
    {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81},  // diagonal cross
};

// Sets the brush as the cairo source; false for the null brush.
static bool UseBrush(cairo_t* cr, DeviceContext& dc, HBRUSH brush) {
  uintptr_t v = reinterpret_cast<uintptr_t>(brush);
  if (v >= 1 && v <= 31) brush = GetSysColorBrush(int(v - 1));
  GdiObject* o = FindObject(brush, OBJ_BRUSH);
  if (!o || o->brush.lbStyle == BS_NULL) return false;
  if (o->brush.lbStyle == BS_SOLID) {
    SetSource(cr, o->brush.lbColor);
    return true;
  }
  cairo_surface_t* tile = nullptr;
  if (o->brush.lbStyle == BS_HATCHED) {
    tile = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 8, 8);
    cairo_surface_flush(tile);
    unsigned char* data = cairo_image_surface_get_data(tile);
    int stride = cairo_image_surface_get_stride(tile);
    uint32_t fg = PixelOf(o->brush.lbColor);
    // In transparent mode the gaps are fully transparent pixels, so what lies below shows through.
    uint32_t bg = dc.st.bkMode == OPAQUE ? PixelOf(dc.st.bk) : 0;
    for (int y = 0; y < 8; y++) {
      auto* row = reinterpret_cast<uint32_t*>(data + y * stride);
      for (int x = 0; x < 8; x++) row[x] = (kHatch[o->brush.lbHatch][y] >> (7 - x)) & 1 ? fg : bg;
    }
    cairo_surface_mark_dirty(tile);
  } else {
    GdiObject* b = FindObject(reinterpret_cast<HGDIOBJ>(o->patternBitmap), OBJ_BITMAP);
    if (!b) return false;
    // Takes a reference so that both branches leave one to drop; the pattern holds its own, which
    // is why tile can be released before the fill.
    tile = cairo_surface_reference(b->bitmap.surface);
  }
  cairo_pattern_t* p = cairo_pattern_create_for_surface(tile);
  cairo_pattern_set_extend(p, CAIRO_EXTEND_REPEAT);
  cairo_matrix_t m;
  // Maps user space back to tile space. User space is already shifted by the viewport, so that is
  // added back to tie the tile to the brush origin on the DC: viewport 10 and origin 2 put user x
  // = 0 at tile column 8, which repeats as column 0.
  cairo_matrix_init_translate(&m, -dc.st.brushOrg.x + dc.st.viewport.x,
                              -dc.st.brushOrg.y + dc.st.viewport.y);
  cairo_pattern_set_matrix(p, &m);
  cairo_set_source(cr, p);
  cairo_pattern_destroy(p);
  cairo_surface_destroy(tile);
  return true;
}

void FillWithBrush(cairo_t* cr, DeviceContext& dc, HBRUSH brush) {
  if (UseBrush(cr, dc, brush)) {
    cairo_fill(cr);
  } else {
    // Drops the path, which would otherwise be part of the next fill or stroke on this context.
    cairo_new_path(cr);
  }
}

static void RectPath(cairo_t* cr, RECT r) {
  if (r.right < r.left) std::swap(r.left, r.right);
  if (r.bottom < r.top) std::swap(r.top, r.bottom);
  cairo_rectangle(cr, r.left, r.top, r.right - r.left, r.bottom - r.top);
}

// Runs fn with a cairo context for hdc; returns false when hdc is stale.
template <typename Fn>
static bool Draw(HDC hdc, Fn fn) {
  DeviceContext* dc = FindDc(hdc);
  if (!dc) return false;
  Target t = ResolveTarget(*dc);
  if (!t.valid()) {
    FreeTarget(t);
    return dc->kind == DeviceContext::Kind::Window;
  }
  cairo_t* cr = OpenCairo(*dc, t);
  if (cr) fn(cr, *dc);
  CloseCairo(cr, t);
  if (dc->kind == DeviceContext::Kind::Window) MarkTopLevelDirty(dc->hwnd);
  return true;
}

// A fill on a metafile DC: the brush and the null pen for one rectangle, then the DC's own again.
static int RecordFill(HDC hdc, const RECT& r, HBRUSH brush) {
  uintptr_t v = reinterpret_cast<uintptr_t>(brush);
  if (v >= 1 && v <= 31) brush = GetSysColorBrush(int(v - 1));
  HGDIOBJ oldBrush = SelectObject(hdc, brush);
  HGDIOBJ oldPen = SelectObject(hdc, GetStockObject(NULL_PEN));
  // Without a pen a rectangle stops one pixel short on the right and bottom, so the edges are
  // moved out by one to cover r.
  Rectangle(hdc, r.left, r.top, r.right + 1, r.bottom + 1);
  SelectObject(hdc, oldPen);
  SelectObject(hdc, oldBrush);
  return 1;
}

int FillRect(HDC hdc, const RECT* r, HBRUSH brush) {
  if (!r) return 0;
  uintptr_t v = reinterpret_cast<uintptr_t>(brush);
  if (!(v >= 1 && v <= 31) && !FindObject(brush, OBJ_BRUSH)) return 0;
  if (RecorderOf(hdc)) return RecordFill(hdc, *r, brush);
  return Draw(hdc, [&](cairo_t* cr, DeviceContext& dc) {
    RectPath(cr, MapRect(dc.st, *r));
    FillWithBrush(cr, dc, brush);
  });
}

int FrameRect(HDC hdc, const RECT* r, HBRUSH brush) {
  if (!r) return 0;
  return Draw(hdc, [&](cairo_t* cr, DeviceContext& dc) {
    if (IsRectEmpty(r)) return;
    RECT m = MapRect(dc.st, *r);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    RectPath(cr, m);
    RECT in = m;
    InflateRect(&in, -1, -1);
    // Under the even-odd rule the inner box is a hole, leaving a ring one pixel wide: 10 by 10
    // gets an 8 by 8 hole. A box 2 wide has no inside left and is filled whole.
    if (!IsRectEmpty(&in)) RectPath(cr, in);
    FillWithBrush(cr, dc, brush);
  });
}

// Per-pixel access for raster operations, clipped like any drawing.
struct PixelAccess {
  uint32_t* data = nullptr;
  int stride = 0;  // in pixels
  int width = 0, height = 0;
  bool valid() const { return data != nullptr; }
  uint32_t* at(int x, int y) { return data + size_t(y) * size_t(stride) + size_t(x); }
};

static PixelAccess Pixels(cairo_surface_t* s) {
  PixelAccess p;
  if (!s) return p;
  // Pending cairo drawing has to reach memory before the pixels are read; whoever writes through
  // the result must call cairo_surface_mark_dirty afterwards.
  cairo_surface_flush(s);
  p.data = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(s));
  p.stride = cairo_image_surface_get_stride(s) / 4;
  p.width = cairo_image_surface_get_width(s);
  p.height = cairo_image_surface_get_height(s);
  return p;
}

static uint32_t Ternary(DWORD rop, uint32_t p, uint32_t s, uint32_t d) {
  // The third byte of the code is a truth table, with pattern, source and destination as index
  // bits 4, 2 and 1. SRCCOPY has 0xCC there, bits 2, 3, 6 and 7, the entries where the source bit
  // is set, so the result is s.
  uint32_t code = (rop >> 16) & 0xFF;
  uint32_t r = 0;
  for (int i = 0; i < 8; i++) {
    if (!((code >> i) & 1)) continue;
    r |= ((i & 4) ? p : ~p) & ((i & 2) ? s : ~s) & ((i & 1) ? d : ~d);
  }
  return r;
}

// Compares table entries that differ only in the source bit. For 0xCC, 0x33 ^ 0xCC masked by 0x33
// is non-zero; for DSTINVERT's 0x55 it is 0, so no source is needed.
static bool RopUsesSource(DWORD rop) { return (((rop >> 18) ^ (rop >> 16)) & 0x33) != 0; }
static bool RopUsesPattern(DWORD rop) { return (((rop >> 20) ^ (rop >> 16)) & 0x0F) != 0; }

static uint32_t PatternPixel(DeviceContext& dc, bool mono, int x, int y) {
  COLORREF c = 0;
  GdiObject* o = FindObject(dc.st.brush, OBJ_BRUSH);
  if (o && o->brush.lbStyle == BS_HATCHED) {
    // The second modulo step keeps the cell in 0 to 7 left of the origin: -3 % 8 + 8 = 5.
    int hx = ((x - dc.st.brushOrg.x) % 8 + 8) % 8, hy = ((y - dc.st.brushOrg.y) % 8 + 8) % 8;
    bool on = (kHatch[o->brush.lbHatch][hy] >> (7 - hx)) & 1;
    c = on ? o->brush.lbColor : dc.st.bk;
  } else if (!BrushColour(dc.st.brush, &c)) {
    c = 0;
  }
  uint32_t px = PixelOf(c) & 0xFFFFFF;
  if (mono) {
    int lum = (GetRValue(c) * 30 + GetGValue(c) * 59 + GetBValue(c) * 11) / 100;
    px = lum >= 128 ? 0xFFFFFF : 0;
  }
  return px;
}

// Logical (x, y, w, h) as device units of a DC.
static void MapSpan(const DcState& st, int* x, int* y, int* w, int* h) {
  if (!Mapped(st)) return;
  // The size is the distance between two mapped edges, not a scaled length, so spans that touch in
  // logical units still touch after rounding.
  int x0 = MapX(st, *x), y0 = MapY(st, *y);
  *w = Saturate(int64_t(MapX(st, double(*x) + *w)) - x0);
  *h = Saturate(int64_t(MapY(st, double(*y) + *h)) - y0);
  *x = x0;
  *y = y0;
}

// Shared by BitBlt, StretchBlt and PatBlt. The source handle is looked up only when rop reads a
// source, so PatBlt may pass null. The order is source mapping, recorder, destination mapping: a
// record takes source pixels but a destination still in logical units.
static bool Blit(HDC dest, int x, int y, int w, int h, HDC src, int sx, int sy, int sw, int sh,
                 DWORD rop) {
  DeviceContext* ddc = FindDc(dest);
  if (!ddc) return false;
  bool useSrc = RopUsesSource(rop);
  DeviceContext* sdc = useSrc ? FindDc(src) : nullptr;
  if (useSrc && !sdc) return false;
  if (sdc) MapSpan(sdc->st, &sx, &sy, &sw, &sh);
  if (ddc->recorder) {
    // Pixels go into the record as a DIB; a pattern-only operation carries none.
    std::vector<uint8_t> dib;
    if (sdc) {
      // A negative width runs left from sx: sx = 10 with sw = -4 covers 6 to 9.
      int left = Saturate(std::min<int64_t>(sx, int64_t(sx) + sw));
      int top = Saturate(std::min<int64_t>(sy, int64_t(sy) + sh));
      dib = DibFromDc(*sdc, left, top, std::abs(sw), std::abs(sh));
    }
    if (useSrc && dib.empty()) return false;
    RECT dest{x, y, Saturate(int64_t(x) + w), Saturate(int64_t(y) + h)};
    ddc->recorder->Stretch(dest, rop, dib, std::abs(sw), std::abs(sh), sdc ? sdc->st.bk : 0);
    return true;
  }
  MapSpan(ddc->st, &x, &y, &w, &h);
  Target dt = ResolveTarget(*ddc);
  if (!dt.valid()) {
    FreeTarget(dt);
    return ddc->kind == DeviceContext::Kind::Window;
  }
  Target st;
  if (sdc) st = ResolveTarget(*sdc);
  PixelAccess dp = Pixels(dt.surface);
  PixelAccess sp = Pixels(st.surface);
  // A copy of the source keeps overlapping blits on one surface correct.
  std::vector<uint32_t> copy;
  // Two windows under one top-level window share a surface too, so the surfaces are compared
  // rather than the DCs.
  if (sp.valid() && st.surface == dt.surface) {
    copy.assign(sp.data, sp.data + size_t(sp.stride) * size_t(sp.height));
    sp.data = copy.data();
  }
  bool usePat = RopUsesPattern(rop);
  // Origins in 64 bits: a far position plus the viewport must not wrap onto the surface.
  int64_t dx0 = int64_t(x) + ddc->st.viewport.x + dt.origin.x;
  int64_t dy0 = int64_t(y) + ddc->st.viewport.y + dt.origin.y;
  int64_t sx0 = sdc ? int64_t(sx) + sdc->st.viewport.x + st.origin.x : 0;
  int64_t sy0 = sdc ? int64_t(sy) + sdc->st.viewport.y + st.origin.y : 0;
  uint32_t srcBk = sdc ? PixelOf(sdc->st.bk) & 0xFFFFFF : 0;
  uint32_t dstText = PixelOf(ddc->st.text) & 0xFFFFFF, dstBk = PixelOf(ddc->st.bk) & 0xFFFFFF;
  int aw = std::abs(w), ah = std::abs(h);
  // Only the rows and columns that land on the surface are visited, however large the blit.
  auto span = [](int64_t origin, bool reversed, int count, int limit, int* first, int* last) {
    // Gives the range of steps that land in 0 to limit - 1. Forward, origin -3 skips the first 3
    // steps; reversed, step j lands on origin - j - 1, so origin 5 allows steps 0 to 4.
    int64_t a = reversed ? origin - limit : -origin;
    int64_t b = reversed ? origin : limit - origin;
    *first = int(std::clamp<int64_t>(a, 0, count));
    *last = int(std::clamp<int64_t>(b, 0, count));
  };
  int jFirst, jLast, iFirst, iLast;
  span(dy0, h < 0, ah, dp.height, &jFirst, &jLast);
  span(dx0, w < 0, aw, dp.width, &iFirst, &iLast);
  for (int j = jFirst; j < jLast; j++) {
    // A negative height goes up from the pixel before the origin: dy0 = 10 and h = -3 visit rows
    // 9, 8, 7.
    int64_t qy = dy0 + (h < 0 ? -int64_t(j) - 1 : j);
    if (qy < 0 || qy >= dp.height) continue;
    int py = int(qy);
    for (int i = iFirst; i < iLast; i++) {
      int64_t qx = dx0 + (w < 0 ? -int64_t(i) - 1 : i);
      if (qx < 0 || qx >= dp.width) continue;
      int px = int(qx);
      if (!cairo_region_contains_point(dt.clip, px, py)) continue;
      uint32_t* d = dp.at(px, py);
      uint32_t s = 0, top = 0xFF000000u;
      if (sp.valid()) {
        // Nearest pixel: stretching 4 to 10, step 7 reads 7 * 4 / 10 = 2. Equal sizes skip the
        // division.
        int si = sw == w ? i : int(int64_t(i) * std::abs(sw) / std::max(aw, 1));
        int sj = sh == h ? j : int(int64_t(j) * std::abs(sh) / std::max(ah, 1));
        int64_t rx = sx0 + (sw < 0 ? -int64_t(si) - 1 : si);
        int64_t ry = sy0 + (sh < 0 ? -int64_t(sj) - 1 : sj);
        if (rx >= 0 && ry >= 0 && rx < sp.width && ry < sp.height) {
          uint32_t raw = *sp.at(int(rx), int(ry));
          s = raw & 0xFFFFFF;
          top = raw & 0xFF000000u;
        }
        // From monochrome to colour, white becomes the destination's background colour and black
        // its text colour. The other way, pixels in the source DC's background colour turn white
        // and the others black.
        if (st.mono && !dt.mono) s = s == 0xFFFFFF ? dstBk : dstText;
        if (!st.mono && dt.mono) s = s == srcBk ? 0xFFFFFF : 0;
      }
      uint32_t p = usePat ? PatternPixel(*ddc, dt.mono, px - dt.origin.x, py - dt.origin.y) : 0;
      // Ternary also sets high bits, so they are masked off; only a plain SRCCOPY carries the
      // source's top byte over, other operations write opaque pixels.
      uint32_t r = Ternary(rop, p, s, *d & 0xFFFFFF) & 0xFFFFFF;
      *d = r | (rop == SRCCOPY ? top : 0xFF000000u);
    }
  }
  cairo_surface_mark_dirty(dt.surface);
  FreeTarget(dt);
  FreeTarget(st);
  if (ddc->kind == DeviceContext::Kind::Window) MarkTopLevelDirty(ddc->hwnd);
  return true;
}

BOOL BitBlt(HDC dest, int x, int y, int w, int h, HDC src, int sx, int sy, DWORD rop) {
  return Blit(dest, x, y, w, h, src, sx, sy, w, h, rop) ? TRUE : FALSE;
}

BOOL StretchBlt(HDC dest, int x, int y, int w, int h, HDC src, int sx, int sy, int sw, int sh,
                DWORD rop) {
  if (sw == 0 || sh == 0) return FALSE;
  return Blit(dest, x, y, w, h, src, sx, sy, sw, sh, rop) ? TRUE : FALSE;
}

BOOL PatBlt(HDC hdc, int x, int y, int w, int h, DWORD rop) {
  if (RopUsesSource(rop)) return FALSE;
  return Blit(hdc, x, y, w, h, nullptr, 0, 0, w, h, rop) ? TRUE : FALSE;
}

BOOL InvertRect(HDC hdc, const RECT* r) {
  if (!r) return FALSE;
  return PatBlt(hdc, r->left, r->top, r->right - r->left, r->bottom - r->top, DSTINVERT);
}

// ---- pens, lines and shapes ----

static GdiObject* CurrentPen(DeviceContext& dc) {
  GdiObject* o = FindObject(dc.st.pen, OBJ_PEN);
  return (o && o->pen.lopnStyle != PS_NULL) ? o : nullptr;
}

static const int* DashPattern(UINT style, int* count) {
  // Lengths alternate between drawn and skipped, starting with drawn. A style not listed gives
  // null, which ThinLinePath draws as solid.
  static const int dash[] = {18, 6}, dot[] = {3, 3}, dashDot[] = {9, 6, 3, 6},
                   dashDotDot[] = {9, 3, 3, 3, 3, 3};
  switch (style) {
    case PS_DASH: *count = 2; return dash;
    case PS_DOT: *count = 2; return dot;
    case PS_DASHDOT: *count = 4; return dashDot;
    case PS_DASHDOTDOT: *count = 6; return dashDotDot;
  }
  *count = 0;
  return nullptr;
}

// A one-pixel line as GDI draws it: Bresenham steps, the end point left out.
static void ThinLinePath(cairo_t* cr, POINT a, POINT b, UINT style) {
  int count;
  const int* dashes = DashPattern(style, &count);
  int dx = std::abs(b.x - a.x), dy = -std::abs(b.y - a.y);
  int stepX = a.x < b.x ? 1 : -1, stepY = a.y < b.y ? 1 : -1;
  int err = dx + dy, x = a.x, y = a.y, n = 0;
  // The test comes before the pixel is drawn, so b is left out and a line with a equal to b draws
  // nothing.
  while (x != b.x || y != b.y) {
    bool on = true;
    if (dashes) {
      int period = 0;
      for (int i = 0; i < count; i++) period += dashes[i];
      // At n = 20 in a PS_DASH line, period 24, 18 is taken off and 2 remain in segment 1, a gap.
      int pos = n % period, seg = 0;
      while (pos >= dashes[seg]) pos -= dashes[seg++];
      on = (seg % 2) == 0;
    }
    if (on) cairo_rectangle(cr, x, y, 1, 1);
    n++;
    // e2 is fixed before both tests so that one step can move both axes. From (0, 0) to (3, 1) the
    // pixels are (0, 0), (1, 0) and (2, 1).
    int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x += stepX;
    }
    if (e2 <= dx) {
      err += dx;
      y += stepY;
    }
  }
}

static void StrokeLine(cairo_t* cr, DeviceContext& dc, POINT a, POINT b) {
  GdiObject* pen = CurrentPen(dc);
  if (!pen) return;
  int width = std::max(1, MapLength(ScaleX(dc.st), int(pen->pen.lopnWidth.x)));
  // The black and white modes replace the pen colour; R2_NOT needs white for the DIFFERENCE
  // operator set in OpenCairo to invert.
  SetSource(cr, dc.st.rop2 == R2_BLACK ? 0 : dc.st.rop2 == R2_WHITE ? 0xFFFFFF
                : dc.st.rop2 == R2_NOT ? 0xFFFFFF : pen->pen.lopnColor);
  // Pixel by pixel only within reach: a line far off the surface is left to cairo's clipping.
  auto near = [](POINT p) { return std::abs(p.x) < (1 << 15) && std::abs(p.y) < (1 << 15); };
  if (width == 1 && near(a) && near(b)) {
    ThinLinePath(cr, a, b, pen->pen.lopnStyle);
    cairo_fill(cr);
    return;
  }
  cairo_set_line_width(cr, width);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  // Half a pixel moves the line onto pixel centres. This path ignores dash styles and, with its
  // round caps, covers both end points.
  cairo_move_to(cr, a.x + 0.5, a.y + 0.5);
  cairo_line_to(cr, b.x + 0.5, b.y + 0.5);
  cairo_stroke(cr);
}

static int PenWidthOf(DeviceContext& dc) {
  GdiObject* pen = FindObject(dc.st.pen, OBJ_PEN);
  return pen ? int(pen->pen.lopnWidth.x) : 1;
}

BOOL MoveToEx(HDC hdc, int x, int y, POINT* old) {
  DeviceContext* dc = FindDc(hdc);
  if (!dc) return FALSE;
  if (dc->recorder) dc->recorder->Point(emf::EMR_MOVETOEX, {x, y}, 0);
  // Hands back the old position before it is overwritten. The position is kept in logical units
  // and mapped only when a line is drawn.
  if (old) *old = dc->st.pos;
  dc->st.pos = {x, y};
  return TRUE;
}

BOOL LineTo(HDC hdc, int x, int y) {
  DeviceContext* dc = FindDc(hdc);
  if (!dc) return FALSE;
  POINT from = dc->st.pos;
  if (dc->recorder) {
    dc->recorder->Point(emf::EMR_LINETO, {x, y}, PenWidthOf(*dc));
  } else {
    Draw(hdc, [&](cairo_t* cr, DeviceContext& d) {
      StrokeLine(cr, d, MapPoint(d.st, from), MapPoint(d.st, {x, y}));
    });
  }
  dc = FindDc(hdc);
  // Moves even if nothing was painted, as with a null pen or an empty clip.
  dc->st.pos = {x, y};
  return TRUE;
}

BOOL Polyline(HDC hdc, const POINT* points, int count) {
  if (!points || count < 2) return FALSE;
  if (RecorderOf(hdc)) {
    // Recorded as the moves and lines that draw it, keeping the current position.
    POINT pos;
    MoveToEx(hdc, points[0].x, points[0].y, &pos);
    for (int i = 1; i < count; i++) LineTo(hdc, points[i].x, points[i].y);
    MoveToEx(hdc, pos.x, pos.y, nullptr);
    return TRUE;
  }
  return Draw(hdc, [&](cairo_t* cr, DeviceContext& dc) {
    // Each segment leaves out its end, which the next one draws as its start; the very last point
    // stays undrawn for a one-pixel pen. Dashes start afresh on each segment.
    for (int i = 1; i < count; i++) {
      StrokeLine(cr, dc, MapPoint(dc.st, points[i - 1]), MapPoint(dc.st, points[i]));
    }
  });
}

BOOL Polygon(HDC hdc, const POINT* points, int count) {
  if (!points || count < 2) return FALSE;
  return Draw(hdc, [&](cairo_t* cr, DeviceContext& dc) {
    std::vector<POINT> p(points, points + count);
    for (POINT& q : p) q = MapPoint(dc.st, q);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    cairo_move_to(cr, p[0].x + 0.5, p[0].y + 0.5);
    for (int i = 1; i < count; i++) cairo_line_to(cr, p[i].x + 0.5, p[i].y + 0.5);
    cairo_close_path(cr);
    FillWithBrush(cr, dc, dc.st.brush);
    // Drawn after the fill so that the outline lies on top. The modulo closes the shape: with 3
    // points the last line runs from p[2] to p[0].
    for (int i = 0; i < count; i++) StrokeLine(cr, dc, p[i], p[(i + 1) % count]);
  });
}

// On a metafile DC a rectangle or an ellipse is one record; true when it was recorded.
static bool RecordedBox(HDC hdc, uint32_t type, const RECT& box) {
  DeviceContext* d = FindDc(hdc);
  if (!d || !d->recorder) return false;
  d->recorder->Box(type, box, PenWidthOf(*d));
  return true;
}

BOOL Rectangle(HDC hdc, int left, int top, int right, int bottom) {
  if (RecordedBox(hdc, emf::EMR_RECTANGLE, {left, top, right, bottom})) return TRUE;
  return Draw(hdc, [&](cairo_t* cr, DeviceContext& dc) {
    RECT m = MapRect(dc.st, {left, top, right, bottom});
    RECT r{std::min(m.left, m.right), std::min(m.top, m.bottom), std::max(m.left, m.right),
           std::max(m.top, m.bottom)};
    GdiObject* pen = CurrentPen(dc);
    if (!pen) {
      RectPath(cr, {r.left, r.top, r.right - 1, r.bottom - 1});
      FillWithBrush(cr, dc, dc.st.brush);
      return;
    }
    int pw = std::max(1, MapLength(ScaleX(dc.st), int(pen->pen.lopnWidth.x)));
    RectPath(cr, {r.left + pw, r.top + pw, r.right - pw, r.bottom - pw});
    FillWithBrush(cr, dc, dc.st.brush);
    if (pen->pen.lopnStyle != PS_SOLID && pen->pen.lopnStyle != PS_INSIDEFRAME && pw == 1) {
      // Right and bottom are exclusive, so the last drawn column is r.right - 1. Going round, each
      // line draws the corner the one before it left out.
      POINT c[4] = {{r.left, r.top}, {r.right - 1, r.top}, {r.right - 1, r.bottom - 1},
                    {r.left, r.bottom - 1}};
      for (int i = 0; i < 4; i++) StrokeLine(cr, dc, c[i], c[(i + 1) % 4]);
      return;
    }
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    RectPath(cr, r);
    RectPath(cr, {r.left + pw, r.top + pw, r.right - pw, r.bottom - pw});
    SetSource(cr, pen->pen.lopnColor);
    cairo_fill(cr);
  });
}

static void EllipsePath(cairo_t* cr, double l, double t, double r, double b) {
  double w = r - l, h = b - t;
  // A zero scale would put the cairo context into an error state.
  if (w <= 0 || h <= 0) return;
  cairo_save(cr);
  cairo_translate(cr, l + w / 2, t + h / 2);
  cairo_scale(cr, w / 2, h / 2);
  cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
  // Undone before the caller strokes: the path keeps its shape, and the pen is not stretched with
  // the scale.
  cairo_restore(cr);
}

BOOL Ellipse(HDC hdc, int left, int top, int right, int bottom) {
  if (RecordedBox(hdc, emf::EMR_ELLIPSE, {left, top, right, bottom})) return TRUE;
  return Draw(hdc, [&](cairo_t* cr, DeviceContext& dc) {
    RECT m = MapRect(dc.st, {left, top, right, bottom});
    EllipsePath(cr, m.left, m.top, m.right - 1, m.bottom - 1);
    FillWithBrush(cr, dc, dc.st.brush);
    GdiObject* pen = CurrentPen(dc);
    if (!pen) return;
    EllipsePath(cr, m.left + 0.5, m.top + 0.5, m.right - 1.5, m.bottom - 1.5);
    cairo_set_line_width(cr, std::max(1, MapLength(ScaleX(dc.st), int(pen->pen.lopnWidth.x))));
    SetSource(cr, pen->pen.lopnColor);
    cairo_stroke(cr);
  });
}

BOOL RoundRect(HDC hdc, int left, int top, int right, int bottom, int w, int h) {
  return Draw(hdc, [&](cairo_t* cr, DeviceContext& dc) {
    RECT m = MapRect(dc.st, {left, top, right, bottom});
    // Overwrites the captured arguments with device units; this relies on Draw running the
    // function once at most.
    left = m.left, top = m.top, right = m.right, bottom = m.bottom;
    w = MapLength(ScaleX(dc.st), w);
    h = MapLength(ScaleY(dc.st), h);
    // w and h are full corner widths, so half of each is the radius, capped at half the box: w =
    // 30 on a box 20 wide gives 10.
    double rx = std::min(w / 2.0, (right - left) / 2.0), ry = std::min(h / 2.0, (bottom - top) / 2.0);
    auto path = [&](double l, double t, double r, double b) {
      cairo_new_path(cr);
      cairo_save(cr);
      cairo_translate(cr, l, t);
      cairo_scale(cr, std::max(rx, 0.5), std::max(ry, 0.5));
      // Sizes are counted in radii, so every corner is a unit circle: radius 5 on a width of 50
      // gives W = 10 and right-hand centres at 9. The floor of 0.5 keeps square corners from
      // dividing by zero.
      double W = (r - l) / std::max(rx, 0.5), H = (b - t) / std::max(ry, 0.5);
      cairo_arc(cr, W - 1, 1, 1, -M_PI / 2, 0);
      cairo_arc(cr, W - 1, H - 1, 1, 0, M_PI / 2);
      cairo_arc(cr, 1, H - 1, 1, M_PI / 2, M_PI);
      cairo_arc(cr, 1, 1, 1, M_PI, 3 * M_PI / 2);
      cairo_close_path(cr);
      cairo_restore(cr);
    };
    path(left, top, right - 1, bottom - 1);
    FillWithBrush(cr, dc, dc.st.brush);
    GdiObject* pen = CurrentPen(dc);
    if (!pen) return;
    path(left + 0.5, top + 0.5, right - 1.5, bottom - 1.5);
    cairo_set_line_width(cr, std::max(1, MapLength(ScaleX(dc.st), int(pen->pen.lopnWidth.x))));
    SetSource(cr, pen->pen.lopnColor);
    cairo_stroke(cr);
  });
}

// The surface pixel of a logical point, taken in 64 bits so that a far point plus the viewport
// cannot wrap onto the surface; false when it is off the surface or clipped away.
static bool SurfacePixel(const DeviceContext& dc, const Target& t, const PixelAccess& p, int x,
                         int y, int* px, int* py) {
  int64_t qx = int64_t(MapX(dc.st, x)) + dc.st.viewport.x + t.origin.x;
  int64_t qy = int64_t(MapY(dc.st, y)) + dc.st.viewport.y + t.origin.y;
  if (!p.valid() || qx < 0 || qy < 0 || qx >= p.width || qy >= p.height) return false;
  *px = int(qx);
  *py = int(qy);
  return cairo_region_contains_point(t.clip, *px, *py);
}

COLORREF SetPixel(HDC hdc, int x, int y, COLORREF colour) {
  DeviceContext* dc = FindDc(hdc);
  if (!dc) return CLR_INVALID;
  Target t = ResolveTarget(*dc);
  PixelAccess p = Pixels(t.surface);
  int px, py;
  COLORREF result = CLR_INVALID;
  if (SurfacePixel(*dc, t, p, x, y, &px, &py)) {
    uint32_t v = PixelOf(colour);
    // The result reports what was really stored: on a monochrome bitmap that is black or white, by
    // the weights of Quantize.
    if (t.mono) v = (GetRValue(colour) * 30 + GetGValue(colour) * 59 + GetBValue(colour) * 11) / 100 >= 128
                        ? 0xFFFFFFFFu : 0xFF000000u;
    *p.at(px, py) = v;
    cairo_surface_mark_dirty(t.surface);
    result = ColourOf(v);
    if (dc->kind == DeviceContext::Kind::Window) MarkTopLevelDirty(dc->hwnd);
  }
  FreeTarget(t);
  return result;
}

COLORREF GetPixel(HDC hdc, int x, int y) {
  DeviceContext* dc = FindDc(hdc);
  if (!dc) return CLR_INVALID;
  Target t = ResolveTarget(*dc);
  PixelAccess p = Pixels(t.surface);
  int px, py;
  COLORREF result = CLR_INVALID;
  if (SurfacePixel(*dc, t, p, x, y, &px, &py)) result = ColourOf(*p.at(px, py));
  FreeTarget(t);
  return result;
}

// ---- 3-D edges and focus rectangles ----

static void EdgeLines(HDC hdc, const RECT& r, COLORREF topLeft, COLORREF bottomRight, UINT flags) {
  HBRUSH tl = CreateSolidBrush(topLeft), br = CreateSolidBrush(bottomRight);
  if (flags & BF_LEFT) {
    RECT e{r.left, r.top, r.left + 1, r.bottom};
    FillRect(hdc, &e, tl);
  }
  if (flags & BF_TOP) {
    RECT e{r.left, r.top, r.right, r.top + 1};
    FillRect(hdc, &e, tl);
  }
  // Right and bottom come after left and top, so they own the corners they share with them.
  if (flags & BF_RIGHT) {
    RECT e{r.right - 1, r.top, r.right, r.bottom};
    FillRect(hdc, &e, br);
  }
  if (flags & BF_BOTTOM) {
    RECT e{r.left, r.bottom - 1, r.right, r.bottom};
    FillRect(hdc, &e, br);
  }
  DeleteObject(tl);
  DeleteObject(br);
}

BOOL DrawEdge(HDC hdc, RECT* rect, UINT edge, UINT flags) {
  if (!rect || !FindDc(hdc)) return FALSE;
  RECT r = *rect;
  COLORREF light = GetSysColor(COLOR_3DLIGHT), high = GetSysColor(COLOR_BTNHIGHLIGHT),
           shadow = GetSysColor(COLOR_BTNSHADOW), dark = GetSysColor(COLOR_3DDKSHADOW);
  if (flags & BF_MONO) {
    light = high = shadow = dark = GetSysColor(COLOR_WINDOWFRAME);
  } else if (flags & BF_FLAT) {
    light = high = shadow = dark = GetSysColor(COLOR_BTNSHADOW);
  }
  UINT outer = edge & 0x3, inner = edge & 0xC;
  if (outer) {
    bool raised = outer & BDR_RAISEDOUTER;
    EdgeLines(hdc, r, raised ? light : shadow, raised ? dark : high, flags);
    // Only sides that were drawn move in, so the inner ring sits right inside the outer one: a
    // full box 0 to 10 becomes 1 to 9, and 2 to 8 after both rings.
    if (flags & BF_LEFT) r.left++;
    if (flags & BF_TOP) r.top++;
    if (flags & BF_RIGHT) r.right--;
    if (flags & BF_BOTTOM) r.bottom--;
  }
  if (inner) {
    bool raised = inner & BDR_RAISEDINNER;
    EdgeLines(hdc, r, raised ? high : dark, raised ? shadow : light, flags);
    if (flags & BF_LEFT) r.left++;
    if (flags & BF_TOP) r.top++;
    if (flags & BF_RIGHT) r.right--;
    if (flags & BF_BOTTOM) r.bottom--;
  }
  if (flags & BF_MIDDLE) FillRect(hdc, &r, GetSysColorBrush(COLOR_BTNFACE));
  if (flags & BF_ADJUST) *rect = r;
  return TRUE;
}

BOOL DrawFocusRect(HDC hdc, const RECT* rect) {
  DeviceContext* dc = FindDc(hdc);
  if (!dc || !rect) return FALSE;
  RECT mapped = MapRect(dc->st, *rect);
  const RECT* r = &mapped;
  Target t = ResolveTarget(*dc);
  PixelAccess p = Pixels(t.surface);
  int ox = dc->st.viewport.x + t.origin.x, oy = dc->st.viewport.y + t.origin.y;
  // Works on surface pixels and checks the clip itself, since no cairo context is involved. The
  // XOR leaves the alpha byte alone.
  auto flip = [&](int x, int y) {
    int px = x + ox, py = y + oy;
    if (!p.valid() || px < 0 || py < 0 || px >= p.width || py >= p.height) return;
    if (!cairo_region_contains_point(t.clip, px, py)) return;
    *p.at(px, py) ^= 0xFFFFFF;
  };
  // Dots on alternate pixels, XOR so that a second call erases the first.
  for (int x = r->left; x < r->right; x++) {
    if ((x - r->left) % 2 == 0) {
      flip(x, r->top);
      // A rectangle one row high would flip the same pixel twice and so erase it.
      if (r->bottom - 1 > r->top) flip(x, r->bottom - 1);
    }
  }
  // The top and bottom rows are already done; touching their corners again would undo them.
  for (int y = r->top + 1; y < r->bottom - 1; y++) {
    if ((y - r->top) % 2 == 0) {
      flip(r->left, y);
      if (r->right - 1 > r->left) flip(r->right - 1, y);
    }
  }
  if (p.valid()) cairo_surface_mark_dirty(t.surface);
  FreeTarget(t);
  if (dc->kind == DeviceContext::Kind::Window) MarkTopLevelDirty(dc->hwnd);
  return TRUE;
}

}  // namespace tarn::win
