// Update regions, the paint cycle, window DCs and the retained top-level surfaces.
#include "platform/win/paint.h"

#include <algorithm>
#include <set>
#include <unordered_map>

#include "platform/backend/backend.h"
#include "platform/win/desktop.h"
#include "platform/win/gdi.h"
#include "platform/win/gdistate.h"
#include "platform/win/message.h"
#include "platform/win/queue.h"
#include "platform/win/window.h"

namespace tarn::win {

namespace {

// Tracks what each window still has to paint and turns it into messages and clipped device
// contexts. InvalidateClient grows a window's update region, PaintNow or FindPaintTarget later
// finds the pending work, and BeginPaint takes the region over as the clip of its DC. EndPaint and
// ReleaseDC then mark the top-level window dirty, and PresentDirtyWindows hands its surface to the
// backend. Update regions are in client coordinates, whereas VisibleRegion works in coordinates of
// the top-level window. A sent message can run code that destroys windows, so a Window pointer has
// to be looked up again after one.
std::set<uintptr_t>& Dirty() {
  static std::set<uintptr_t> dirty;
  return dirty;
}

// Turns edges into origin and size. An inverted rectangle becomes an empty one: left 10 and right
// 4 give width 0, not -6.
cairo_rectangle_int_t CairoRect(const RECT& r) {
  return {r.left, r.top, std::max(0, int(r.right - r.left)), std::max(0, int(r.bottom - r.top))};
}

// Only the size comes from the stored rectangle; the position comes from the origin helpers,
// because a child's rect is relative to its parent's client area. The window must exist.
RECT ScreenRect(HWND hwnd, bool whole) {
  Window* w = FindWindow(hwnd);
  RECT r = whole ? w->rect : w->client;
  POINT o = whole ? WindowOrigin(hwnd) : ClientOrigin(hwnd);
  return {o.x, o.y, o.x + (r.right - r.left), o.y + (r.bottom - r.top)};
}

bool HasPaintWork(const Window& w) {
  return (w.update && !cairo_region_is_empty(w.update)) || w.ncPaint;
}

// Searches depth first, a window before its children, so a parent's painting comes before that of
// the children lying on it. A hidden window ends the search of its whole subtree.
HWND FirstToPaint(HWND hwnd) {
  Window* w = FindWindow(hwnd);
  if (!w || !(w->style & WS_VISIBLE)) return nullptr;
  if (HasPaintWork(*w)) return hwnd;
  for (HWND k : w->children) {
    if (HWND found = FirstToPaint(k)) return found;
  }
  return nullptr;
}

}  // namespace

void EnsureSurface(Window& w) {
  int width = std::max(1, int(w.rect.right - w.rect.left));
  int height = std::max(1, int(w.rect.bottom - w.rect.top));
  // A minimised window keeps the surface it has, so its picture is not cut down to the minimised
  // size.
  if (w.style & WS_MINIMIZE) return;
  if (w.surface && cairo_image_surface_get_width(w.surface) == width &&
      cairo_image_surface_get_height(w.surface) == height) {
    return;
  }
  cairo_surface_t* s = NewSurface(width, height);
  cairo_t* cr = cairo_create(s);
  // The new surface starts white and takes the old picture at its top left corner, so after
  // growing from 100 to 150 wide the right 50 columns stay white until painted.
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  if (w.surface) {
    cairo_set_source_surface(cr, w.surface, 0, 0);
    cairo_paint(cr);
    cairo_surface_destroy(w.surface);
  }
  cairo_destroy(cr);
  w.surface = s;
}

// The pointers are cleared after release, so a second call does not free the region or the surface
// twice.
void FreePaintState(Window& w) {
  if (w.update) cairo_region_destroy(w.update);
  w.update = nullptr;
  if (w.surface) cairo_surface_destroy(w.surface);
  w.surface = nullptr;
  FreeDcsOf(w.handle);
  Dirty().erase(HandleValue(w.handle));
}

// The set holds a window once however often it is marked, so several paints between two presents
// cost one present.
void MarkTopLevelDirty(HWND hwnd) {
  if (HWND top = TopLevelOf(hwnd)) Dirty().insert(HandleValue(top));
}

void PresentDirtyWindows() {
  std::set<uintptr_t> dirty;
  // Swapping empties the shared set first: a window marked while presenting waits for the next
  // call and cannot disturb this loop.
  dirty.swap(Dirty());
  for (uintptr_t id : dirty) {
    Window* w = FindWindow(HandleFrom<HWND>(id));
    if (w && w->surface && (w->style & WS_VISIBLE)) CurrentBackend().present(w->handle, w->surface);
  }
}

namespace {

struct Sibling {
  HWND hwnd;
  RECT rect;
  bool visible;
};

// Children in Z order with their rectangles, kept while the layout stays the same, so that
// clipping a thousand siblings does not look each of them up for every one painted.
const std::vector<Sibling>& SiblingsOf(HWND parent, const Window& p) {
  struct Cache {
    uint64_t epoch = 0;
    std::unordered_map<uintptr_t, std::vector<Sibling>> lists;
  };
  // Allocated once and never deleted, so no destructor runs on it at program exit.
  static Cache& cache = *new Cache;
  uint64_t epoch = TheDesktop().layoutEpoch;
  // A new epoch drops the lists of all parents. Whatever changes a child's rectangle, order or
  // visibility must therefore change layoutEpoch, or clipping would use old positions.
  if (cache.epoch != epoch) {
    cache.lists.clear();
    cache.epoch = epoch;
  }
  auto [it, fresh] = cache.lists.try_emplace(HandleValue(parent));
  if (fresh) {
    it->second.reserve(p.children.size());
    for (HWND k : p.children) {
      Window* c = FindWindow(k);
      if (c) it->second.push_back({k, c->rect, (c->style & WS_VISIBLE) != 0});
    }
  }
  return it->second;
}

}  // namespace

// Starts from the window's rectangle, takes out its children if it clips them, then walks up the
// parents, cutting to each client area and removing overlapping siblings. The result and the
// origin are relative to the top-level window's corner. The caller owns the returned region.
cairo_region_t* VisibleRegion(HWND hwnd, bool wholeWindow, POINT* origin) {
  HWND top = TopLevelOf(hwnd);
  POINT topOrigin = WindowOrigin(top);
  RECT area = ScreenRect(hwnd, wholeWindow);
  OffsetRect(&area, -topOrigin.x, -topOrigin.y);
  *origin = {area.left, area.top};
  cairo_rectangle_int_t r = CairoRect(area);
  cairo_region_t* region = cairo_region_create_rectangle(&r);
  // A hidden window yields an empty region rather than null, so callers have a region to destroy
  // in either case.
  if (!IsReallyVisible(hwnd)) {
    cairo_region_t* empty = cairo_region_create();
    cairo_region_destroy(region);
    return empty;
  }
  Window* self = FindWindow(hwnd);
  if (self->style & WS_CLIPCHILDREN) {
    for (HWND k : self->children) {
      Window* c = FindWindow(k);
      if (!c || !(c->style & WS_VISIBLE)) continue;
      RECT kr = ScreenRect(k, true);
      OffsetRect(&kr, -topOrigin.x, -topOrigin.y);
      cairo_rectangle_int_t cr = CairoRect(kr);
      cairo_region_subtract_rectangle(region, &cr);
    }
  }
  for (HWND cur = hwnd;;) {
    Window* w = FindWindow(cur);
    if (!w->parent) break;
    Window* p = FindWindow(w->parent);
    RECT pc = ScreenRect(w->parent, false);
    OffsetRect(&pc, -topOrigin.x, -topOrigin.y);
    cairo_rectangle_int_t pr = CairoRect(pc);
    cairo_region_intersect_rectangle(region, &pr);
    if (w->style & WS_CLIPSIBLINGS) {
      // Siblings are compared in the parent's client coordinates, and only those that
      // overlap what is left cost a region operation.
      POINT pco = ClientOrigin(w->parent);
      cairo_rectangle_int_t e;
      cairo_region_get_extents(region, &e);
      // Moves the extents from top-level to parent client coordinates. With e.x 30, the top-level
      // at 100 and the parent's client area at 110, left is 20; the opposite shift below adds 10
      // and gives 30 again.
      RECT left{e.x + topOrigin.x - pco.x, e.y + topOrigin.y - pco.y, 0, 0};
      left.right = left.left + e.width;
      left.bottom = left.top + e.height;
      for (const Sibling& s : SiblingsOf(w->parent, *p)) {
        // The list runs from the top of the Z order down, so the siblings before this window cover
        // it and those after it do not.
        if (s.hwnd == cur) break;
        if (!s.visible) continue;
        RECT inter;
        if (!IntersectRect(&inter, &s.rect, &left)) continue;
        OffsetRect(&inter, pco.x - topOrigin.x, pco.y - topOrigin.y);
        cairo_rectangle_int_t scr = CairoRect(inter);
        cairo_region_subtract_rectangle(region, &scr);
      }
    }
    cur = w->parent;
  }
  Window* t = FindWindow(top);
  cairo_rectangle_int_t bounds{0, 0, t->rect.right - t->rect.left, t->rect.bottom - t->rect.top};
  cairo_region_intersect_rectangle(region, &bounds);
  return region;
}

// A null rect means the whole client area; otherwise rect is in client coordinates and is cut to
// that area, and nothing happens if they do not meet.
void InvalidateClient(HWND hwnd, const RECT* rect, bool erase, bool children) {
  Window* w = FindWindow(hwnd);
  if (!w) return;
  RECT client{0, 0, w->client.right - w->client.left, w->client.bottom - w->client.top};
  RECT r = client;
  if (rect && !IntersectRect(&r, rect, &client)) return;
  if (!w->update) w->update = cairo_region_create();
  cairo_rectangle_int_t cr = CairoRect(r);
  cairo_region_union_rectangle(w->update, &cr);
  // The flag is only ever set here, so a later call without erase does not cancel an erase already
  // asked for.
  if (erase) w->erase = true;
  // A parent with WS_CLIPCHILDREN does not draw over its children, so they need no repaint with
  // it.
  if (!children || (w->style & WS_CLIPCHILDREN)) return;
  std::vector<HWND> kids = w->children;
  for (HWND k : kids) {
    Window* c = FindWindow(k);
    if (!c || !(c->style & WS_VISIBLE)) continue;
    RECT inter;
    if (!IntersectRect(&inter, &r, &c->rect)) continue;
    POINT o = ClientOrigin(k), po = ClientOrigin(hwnd);
    // Shifts the overlap into the child's client coordinates: with client origins at x 100 and
    // 120, a left edge of 25 becomes 5.
    OffsetRect(&inter, po.x - o.x, po.y - o.y);
    c->ncPaint = true;
    InvalidateClient(k, &inter, erase, true);
  }
}

static void ValidateClient(HWND hwnd, const RECT* rect) {
  Window* w = FindWindow(hwnd);
  if (!w || !w->update) return;
  if (!rect) {
    cairo_region_destroy(w->update);
    w->update = nullptr;
    w->erase = false;
    return;
  }
  cairo_rectangle_int_t cr = CairoRect(*rect);
  cairo_region_subtract_rectangle(w->update, &cr);
  // A pending erase lasts as long as some part of the area is still invalid.
  if (cairo_region_is_empty(w->update)) w->erase = false;
}

BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase) {
  if (!hwnd) {
    std::vector<HWND> tops = TheDesktop().topLevels;
    for (HWND t : tops) InvalidateClient(t, nullptr, erase, true);
    return TRUE;
  }
  if (!FindWindow(hwnd)) return FALSE;
  InvalidateClient(hwnd, rect, erase != FALSE, true);
  return TRUE;
}

BOOL ValidateRect(HWND hwnd, const RECT* rect) {
  if (!hwnd) return FALSE;
  if (!FindWindow(hwnd)) return FALSE;
  ValidateClient(hwnd, rect);
  return TRUE;
}

BOOL GetUpdateRect(HWND hwnd, RECT* rect, BOOL erase) {
  Window* w = FindWindow(hwnd);
  if (!w) return FALSE;
  bool any = w->update && !cairo_region_is_empty(w->update);
  if (rect) {
    *rect = {};
    if (any) {
      cairo_rectangle_int_t e;
      // This is the bounding box of the region: squares (0,0,10,10) and (50,50,60,60) give
      // (0,0,60,60).
      cairo_region_get_extents(w->update, &e);
      *rect = {e.x, e.y, e.x + e.width, e.y + e.height};
    }
  }
  return any ? TRUE : FALSE;
}

static void PaintNow(HWND hwnd, bool children) {
  Window* w = FindWindow(hwnd);
  if (!w || !IsReallyVisible(hwnd)) return;
  // WM_PAINT goes first because BeginPaint also sends the pending WM_NCPAINT; the other branch
  // serves windows with only a frame to paint.
  if (w->update && !cairo_region_is_empty(w->update)) {
    SendMessage(hwnd, WM_PAINT, 0, 0);
  } else if (w->ncPaint) {
    w->ncPaint = false;
    SendMessage(hwnd, WM_NCPAINT, 1, 0);
  }
  if (!children || (w = FindWindow(hwnd)) == nullptr) return;
  // Works on a copy, since the handlers may add or remove children meanwhile; a child destroyed on
  // the way fails its lookup and is skipped.
  std::vector<HWND> kids = w->children;
  for (HWND k : kids) PaintNow(k, true);
}

BOOL UpdateWindow(HWND hwnd) {
  if (!FindWindow(hwnd)) return FALSE;
  PaintNow(hwnd, true);
  return TRUE;
}

static void Redraw(HWND hwnd, const RECT* rect, HRGN region, UINT flags) {
  Window* w = FindWindow(hwnd);
  if (!w) return;
  RECT r;
  const RECT* area = rect;
  // A region takes precedence over rect, but only its bounding box is used.
  if (region && GetRgnBox(region, &r) != ERROR) area = &r;
  // RDW_ALLCHILDREN wins over RDW_NOCHILDREN; with neither, the children are included unless the
  // window clips them.
  bool children = (flags & RDW_ALLCHILDREN) ||
                  (!(flags & RDW_NOCHILDREN) && !(w->style & WS_CLIPCHILDREN));
  if (flags & RDW_INVALIDATE) {
    // Children are left out here because the loop below visits them with the full set of flags,
    // including validation and frames.
    InvalidateClient(hwnd, area, (flags & RDW_ERASE) != 0, false);
    if (flags & RDW_FRAME) w->ncPaint = true;
  }
  if (flags & RDW_VALIDATE) {
    ValidateClient(hwnd, area);
    if (flags & RDW_NOFRAME) w->ncPaint = false;
  }
  if ((w = FindWindow(hwnd)) != nullptr && (flags & RDW_NOERASE)) w->erase = false;
  if (children && (w = FindWindow(hwnd)) != nullptr) {
    std::vector<HWND> kids = w->children;
    for (HWND k : kids) {
      Window* c = FindWindow(k);
      if (!c) continue;
      if (!area) {
        // The immediate flags are removed for children, so painting starts once, from the
        // outermost window, after the whole tree has been marked.
        Redraw(k, nullptr, nullptr, flags & ~(RDW_UPDATENOW | RDW_ERASENOW));
        continue;
      }
      RECT inter;
      if (!IntersectRect(&inter, area, &c->rect)) continue;
      POINT o = ClientOrigin(k), po = ClientOrigin(hwnd);
      OffsetRect(&inter, po.x - o.x, po.y - o.y);
      Redraw(k, &inter, nullptr, flags & ~(RDW_UPDATENOW | RDW_ERASENOW));
    }
  }
  if (flags & (RDW_UPDATENOW | RDW_ERASENOW)) PaintNow(hwnd, children);
}

BOOL RedrawWindow(HWND hwnd, const RECT* rect, HRGN region, UINT flags) {
  if (!hwnd) {
    std::vector<HWND> tops = TheDesktop().topLevels;
    for (HWND t : tops) Redraw(t, rect, region, flags);
    return TRUE;
  }
  if (!FindWindow(hwnd)) return FALSE;
  Redraw(hwnd, rect, region, flags);
  return TRUE;
}

HDC BeginPaint(HWND hwnd, PAINTSTRUCT* ps) {
  Window* w = FindWindow(hwnd);
  if (!w || !ps) return nullptr;
  *ps = PAINTSTRUCT{};
  // The frame is painted before the update region is taken, so anything its handler invalidates
  // still joins this paint.
  if (w->ncPaint) {
    w->ncPaint = false;
    SendMessage(hwnd, WM_NCPAINT, 1, 0);
    if ((w = FindWindow(hwnd)) == nullptr) return nullptr;
  }
  // With nothing pending the clip is an empty region, not the null that GetDC passes.
  cairo_region_t* clip = w->update ? w->update : cairo_region_create();
  // Detached before WM_ERASEBKGND is sent, so an invalidation made during painting starts a new
  // region and leads to another paint.
  w->update = nullptr;
  bool erase = w->erase;
  w->erase = false;
  cairo_rectangle_int_t e;
  cairo_region_get_extents(clip, &e);
  ps->rcPaint = {e.x, e.y, e.x + e.width, e.y + e.height};
  HDC dc = NewWindowDc(hwnd, false, clip);
  ps->hdc = dc;
  ps->fErase = TRUE;
  if (erase) ps->fErase = SendMessage(hwnd, WM_ERASEBKGND, WPARAM(HandleValue(dc)), 0) ? FALSE : TRUE;
  return dc;
}

BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* ps) {
  if (!ps) return FALSE;
  DeviceContext* dc = FindDc(ps->hdc);
  if (!dc) return FALSE;
  // The window is read from the DC before DeleteDC, after which dc must not be used.
  MarkTopLevelDirty(dc->hwnd);
  DeleteDC(ps->hdc);
  return TRUE;
}

HDC GetDC(HWND hwnd) {
  if (!hwnd) hwnd = TheDesktop().desktop;
  if (hwnd == TheDesktop().desktop) return NewScreenDc();
  if (!FindWindow(hwnd)) return nullptr;
  return NewWindowDc(hwnd, false, nullptr);
}

HDC GetWindowDC(HWND hwnd) {
  if (!hwnd || hwnd == TheDesktop().desktop) return GetDC(nullptr);
  if (!FindWindow(hwnd)) return nullptr;
  return NewWindowDc(hwnd, true, nullptr);
}

int ReleaseDC(HWND hwnd, HDC hdc) {
  DeviceContext* dc = FindDc(hdc);
  if (!dc) return 0;
  if (dc->kind == DeviceContext::Kind::Window) MarkTopLevelDirty(dc->hwnd);
  DeleteDC(hdc);
  return 1;
}

HWND FindPaintTarget(HWND filter) {
  for (;;) {
    HWND found = nullptr;
    if (filter) {
      found = FirstToPaint(filter);
    } else {
      for (HWND t : TheDesktop().topLevels) {
        if ((found = FirstToPaint(t)) != nullptr) break;
      }
    }
    if (!found) return nullptr;
    Window* w = FindWindow(found);
    if (w->update && !cairo_region_is_empty(w->update)) return found;
    // Only the frame needs painting: no WM_PAINT for that.
    w->ncPaint = false;
    // The flag is cleared before sending; otherwise the next round would find the same window
    // again and the loop would not end. The search restarts from the top because the handler may
    // have changed the window tree.
    SendMessage(found, WM_NCPAINT, 1, 0);
  }
}

}  // namespace tarn::win
