// Device contexts and GDI objects: creation, selection, deferred deletion and state.
#include "platform/win/gdi.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/metafile/recorder.h"
#include "platform/metafile/store.h"
#include "platform/print/printdc_internal.h"
#include "platform/win/desktop.h"
#include "platform/win/gdistate.h"
#include "platform/win/system.h"
#include "platform/win/text.h"
#include "platform/win/window.h"

namespace tarn::win {

Gdi& TheGdi() {
  static Gdi& g = *new Gdi;  // lives to the end of the process, with its stock objects
  return g;
}

// Sizes below 1 are raised to 1, so an empty request still gets a surface with a pixel. The caller
// owns the result; once it is stored in a GdiObject, FreeObject destroys it.
cairo_surface_t* NewSurface(int width, int height) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, std::max(width, 1),
                                                  std::max(height, 1));
  return s;
}

GdiObject* FindObject(HGDIOBJ h, int type) {
  auto& g = TheGdi();
  auto it = g.objects.find(reinterpret_cast<uintptr_t>(h));
  if (it == g.objects.end()) return nullptr;
  if (type && it->second.type != type) return nullptr;
  return &it->second;
}

DeviceContext* FindDc(HDC hdc) {
  auto& g = TheGdi();
  auto it = g.dcs.find(HandleValue(hdc));
  return it == g.dcs.end() ? nullptr : &it->second;
}

static HGDIOBJ AddObject(GdiObject obj) {
  uintptr_t id = NewHandle();
  TheGdi().objects.emplace(id, std::move(obj));
  return reinterpret_cast<HGDIOBJ>(id);
}

// Releases the cairo surface and region the object owns along with its entry. Selection counts are
// not looked at here, so callers make sure that no DC still holds the handle.
static void FreeObject(uintptr_t id) {
  auto& g = TheGdi();
  auto it = g.objects.find(id);
  if (it == g.objects.end()) return;
  GdiObject& o = it->second;
  if (o.bitmap.surface) cairo_surface_destroy(o.bitmap.surface);
  if (o.region) cairo_region_destroy(o.region);
  g.objects.erase(it);
}

// Builds a new object at each call; GetStockObject caches the result so that an index keeps one
// handle. The stock flag makes DeleteObject leave it alone. An unknown index gives null before
// anything is added.
static HGDIOBJ MakeStock(int index) {
  GdiObject o;
  o.stock = true;
  switch (index) {
    case WHITE_BRUSH: o.type = OBJ_BRUSH; o.brush = {BS_SOLID, RGB(255, 255, 255), 0}; break;
    case LTGRAY_BRUSH: o.type = OBJ_BRUSH; o.brush = {BS_SOLID, RGB(192, 192, 192), 0}; break;
    case GRAY_BRUSH: o.type = OBJ_BRUSH; o.brush = {BS_SOLID, RGB(128, 128, 128), 0}; break;
    case DKGRAY_BRUSH: o.type = OBJ_BRUSH; o.brush = {BS_SOLID, RGB(64, 64, 64), 0}; break;
    case BLACK_BRUSH: o.type = OBJ_BRUSH; o.brush = {BS_SOLID, 0, 0}; break;
    case NULL_BRUSH: o.type = OBJ_BRUSH; o.brush = {BS_NULL, 0, 0}; break;
    case DC_BRUSH: o.type = OBJ_BRUSH; o.brush = {BS_SOLID, RGB(255, 255, 255), 0}; break;
    case WHITE_PEN: o.type = OBJ_PEN; o.pen = {PS_SOLID, {1, 0}, RGB(255, 255, 255)}; break;
    case BLACK_PEN:
    case DC_PEN: o.type = OBJ_PEN; o.pen = {PS_SOLID, {1, 0}, 0}; break;
    case NULL_PEN: o.type = OBJ_PEN; o.pen = {PS_NULL, {1, 0}, 0}; break;
    case OEM_FIXED_FONT:
    case ANSI_FIXED_FONT:
    case SYSTEM_FIXED_FONT:
      o.type = OBJ_FONT;
      o.font.lfHeight = -13;
      strcpy(o.font.lfFaceName, "Courier New");
      break;
    case ANSI_VAR_FONT:
    case SYSTEM_FONT:
    case DEVICE_DEFAULT_FONT:
    case DEFAULT_GUI_FONT:
      o.type = OBJ_FONT;
      o.font.lfHeight = -11;
      o.font.lfWeight = index == SYSTEM_FONT ? FW_BOLD : FW_NORMAL;
      strcpy(o.font.lfFaceName, index == SYSTEM_FONT ? "System" : "MS Sans Serif");
      break;
    case DEFAULT_PALETTE: o.type = OBJ_PAL; break;
    default: return nullptr;
  }
  return AddObject(std::move(o));
}

static HBITMAP StockMonoBitmap();

HGDIOBJ GetStockObject(int index) {
  auto& g = TheGdi();
  auto it = g.stock.find(index);
  if (it != g.stock.end()) return reinterpret_cast<HGDIOBJ>(it->second);
  HGDIOBJ h = MakeStock(index);
  if (h) g.stock[index] = reinterpret_cast<uintptr_t>(h);
  return h;
}

// The 1 by 1 bitmap that a fresh CreateCompatibleDC holds. It is cached under 1000 in the table
// GetStockObject uses, so that key must stay clear of the stock indices.
static HBITMAP StockMonoBitmap() {
  auto& g = TheGdi();
  auto it = g.stock.find(1000);
  if (it != g.stock.end()) return reinterpret_cast<HBITMAP>(it->second);
  GdiObject o;
  o.type = OBJ_BITMAP;
  o.stock = true;
  o.bitmap.surface = NewSurface(1, 1);
  o.bitmap.width = o.bitmap.height = 1;
  o.bitmap.mono = true;
  HGDIOBJ h = AddObject(std::move(o));
  g.stock[1000] = reinterpret_cast<uintptr_t>(h);
  return reinterpret_cast<HBITMAP>(h);
}

// Each selection is counted here because DropState later takes one off for every handle in the
// state; uncounted, the counts shared with other DCs would fall too low. The bitmap is left for
// the caller to set, where the DC has one.
static void DefaultState(DcState& st) {
  st.pen = reinterpret_cast<HPEN>(GetStockObject(BLACK_PEN));
  st.brush = reinterpret_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  st.font = reinterpret_cast<HFONT>(GetStockObject(SYSTEM_FONT));
  for (HGDIOBJ o : {HGDIOBJ(st.pen), HGDIOBJ(st.brush), HGDIOBJ(st.font)}) {
    FindObject(o, 0)->selections++;
  }
}

// The DC takes over paintClip, which may be null: FreeDc destroys it, so the caller must not.
HDC NewWindowDc(HWND hwnd, bool wholeWindow, cairo_region_t* paintClip) {
  DeviceContext dc;
  dc.kind = DeviceContext::Kind::Window;
  dc.hwnd = hwnd;
  dc.wholeWindow = wholeWindow;
  dc.paintClip = paintClip;
  DefaultState(dc.st);
  uintptr_t id = NewHandle();
  TheGdi().dcs.emplace(id, std::move(dc));
  return HandleFrom<HDC>(id);
}

static HBITMAP StockScreenBitmap() {
  auto& g = TheGdi();
  auto it = g.stock.find(1001);
  if (it != g.stock.end()) return reinterpret_cast<HBITMAP>(it->second);
  GdiObject o;
  o.type = OBJ_BITMAP;
  o.stock = true;
  o.bitmap.surface = NewSurface(1, 1);
  o.bitmap.width = o.bitmap.height = 1;
  HGDIOBJ h = AddObject(std::move(o));
  g.stock[1001] = reinterpret_cast<uintptr_t>(h);
  return reinterpret_cast<HBITMAP>(h);
}

// A screen DC is a memory DC on a 1 by 1 colour bitmap, so GetDeviceCaps reports 32 bits per pixel
// for it, where a fresh CreateCompatibleDC reports 1.
HDC NewScreenDc() {
  DeviceContext dc;
  dc.kind = DeviceContext::Kind::Memory;
  DefaultState(dc.st);
  dc.st.bitmap = StockScreenBitmap();
  FindObject(dc.st.bitmap, OBJ_BITMAP)->selections++;
  uintptr_t id = NewHandle();
  TheGdi().dcs.emplace(id, std::move(dc));
  return HandleFrom<HDC>(id);
}

HDC NewRecordingDc(EmfRecorder* recorder) {
  DeviceContext dc;
  dc.kind = DeviceContext::Kind::Metafile;
  dc.recorder = recorder;
  DefaultState(dc.st);
  uintptr_t id = NewHandle();
  TheGdi().dcs.emplace(id, std::move(dc));
  return HandleFrom<HDC>(id);
}

// Values -1 to -31, read as signed, name system colours: 0xFFFFFFF0 is -16 and gives
// GetSysColor(15). Everything else keeps its low 24 bits, so 0x02123456 becomes 0x123456.
COLORREF ResolveColour(COLORREF c) {
  auto v = int32_t(c);
  if (v < 0 && v >= -31) return GetSysColor(-v - 1) & 0xFFFFFF;
  return c & 0xFFFFFF;
}

HDC CreateCompatibleDC(HDC hdc) {
  if (hdc && !FindDc(hdc)) return nullptr;
  DeviceContext dc;
  dc.kind = DeviceContext::Kind::Memory;
  DefaultState(dc.st);
  HBITMAP bm = StockMonoBitmap();
  dc.st.bitmap = bm;
  uintptr_t id = NewHandle();
  FindObject(bm, OBJ_BITMAP)->selections++;
  TheGdi().dcs.emplace(id, std::move(dc));
  return HandleFrom<HDC>(id);
}

// Takes one selection off, the counterpart of Retain. At zero a bitmap becomes free for another
// DC, and an object whose deletion was put off is destroyed, after which the handle finds nothing.
static void Deselect(HGDIOBJ h) {
  GdiObject* o = FindObject(h, 0);
  if (!o) return;
  o->selections = std::max(0, o->selections - 1);
  if (o->type == OBJ_BITMAP && o->selections == 0) o->bitmap.selectedIn = 0;
  if (o->selections == 0 && o->deletePending) FreeObject(reinterpret_cast<uintptr_t>(h));
}

// Gives back what a state holds: one count for each handle, and its own clip region. The handles
// stay in st, so a second call on the same state would count them off twice.
static void DropState(DcState& st) {
  for (HGDIOBJ o : {HGDIOBJ(st.pen), HGDIOBJ(st.brush), HGDIOBJ(st.font), HGDIOBJ(st.bitmap)}) {
    if (o) Deselect(o);
  }
  if (st.clip) cairo_region_destroy(st.clip);
  st.clip = nullptr;
}

// Printer and recorder bookkeeping is told first, while the handle still resolves. Saved states
// hold counts of their own and must be dropped too, or objects with a pending deletion would never
// be freed.
static void FreeDc(uintptr_t id) {
  auto& g = TheGdi();
  auto it = g.dcs.find(id);
  if (it == g.dcs.end()) return;
  DeviceContext& dc = it->second;
  if (dc.printer) ForgetPrinterDc(HandleFrom<HDC>(id));
  if (dc.recorder) DiscardRecorder(HandleFrom<HDC>(id));
  DropState(dc.st);
  for (DcState& s : dc.saved) DropState(s);
  if (dc.paintClip) cairo_region_destroy(dc.paintClip);
  g.dcs.erase(it);
}

BOOL DeleteDC(HDC hdc) {
  DeviceContext* dc = FindDc(hdc);
  if (!dc) return FALSE;
  FreeDc(HandleValue(hdc));
  return TRUE;
}

void FreeDcsOf(HWND hwnd) {
  // FreeDc erases from the table, which would invalidate the iterator of the loop, so the ids are
  // gathered first.
  std::vector<uintptr_t> ids;
  for (auto& [id, dc] : TheGdi().dcs) {
    if (dc.kind == DeviceContext::Kind::Window && dc.hwnd == hwnd) ids.push_back(id);
  }
  for (uintptr_t id : ids) FreeDc(id);
}

static void Retain(HGDIOBJ h) {
  if (GdiObject* o = FindObject(h, 0)) o->selections++;
}

// Pushes a copy of the state and answers the new depth, counted from 1, which RestoreDC accepts.
// The copy is a second holder of pen, brush and font, hence Retain, and needs a clip region of its
// own because DropState destroys each state's clip.
int SaveDC(HDC hdc) {
  DeviceContext* dc = FindDc(hdc);
  if (!dc) return 0;
  DcState copy = dc->st;
  for (HGDIOBJ o : {HGDIOBJ(copy.pen), HGDIOBJ(copy.brush), HGDIOBJ(copy.font)}) Retain(o);
  copy.bitmap = nullptr;  // the bitmap stays with the DC
  if (copy.clip) copy.clip = cairo_region_copy(copy.clip);
  dc->saved.push_back(copy);
  if (dc->recorder) dc->recorder->Plain(emf::EMR_SAVEDC);
  return int(dc->saved.size());
}

// A positive number names a saved level, a negative one counts back from the top. With three
// levels, 1 and -3 both mean the oldest and -1 the newest; 0 and levels beyond the stack fail.
// States above the chosen one are dropped, and the chosen one is used up as well.
BOOL RestoreDC(HDC hdc, int saved) {
  DeviceContext* dc = FindDc(hdc);
  if (!dc) return FALSE;
  int n = int(dc->saved.size());
  // The recorder gets the relative form: level 1 of 3 becomes 1 - 3 - 1 = -3. This must be worked
  // out before saved is made absolute.
  int relative = saved < 0 ? saved : saved - n - 1;
  if (saved < 0) saved = n + 1 + saved;
  if (saved <= 0 || saved > n) return FALSE;
  if (dc->recorder) dc->recorder->Value(emf::EMR_RESTOREDC, uint32_t(relative));
  while (int(dc->saved.size()) > saved) {
    DropState(dc->saved.back());
    dc->saved.pop_back();
  }
  // Saved states carry no bitmap. The current one is taken out before DropState so that its count
  // stays, then put into the restored state.
  HBITMAP bm = dc->st.bitmap;
  dc->st.bitmap = nullptr;
  DropState(dc->st);
  dc->st = dc->saved.back();
  dc->st.bitmap = bm;
  dc->saved.pop_back();
  return TRUE;
}

int GetDeviceCaps(HDC hdc, int index) {
  DeviceContext* dc = FindDc(hdc);
  if (!dc) return 0;
  if (dc->printer) return PrinterDeviceCaps(hdc, index);
  if (dc->kind == DeviceContext::Kind::Metafile) {
    // The recording reference: 2048 units per inch over 2540 mm.
    switch (index) {
      case LOGPIXELSX: case LOGPIXELSY: return 2048;
      case HORZRES: case VERTRES: return 204800;
      case HORZSIZE: case VERTSIZE: return 2540;
      case BITSPIXEL: return 24;
      case PLANES: return 1;
      case TECHNOLOGY: return 6;  // metafile
    }
    return 0;
  }
  switch (index) {
    // Millimetres at a fixed 96 dots per inch: 1920 pixels give 1920 * 25.4 / 96 = 508.
    case HORZSIZE: return int(std::lround(GetSystemMetrics(SM_CXSCREEN) * 25.4 / 96));
    case VERTSIZE: return int(std::lround(GetSystemMetrics(SM_CYSCREEN) * 25.4 / 96));
    case LOGPIXELSX:
    case LOGPIXELSY: return 96;
    case BITSPIXEL: {
      if (dc->kind == DeviceContext::Kind::Memory) {
        GdiObject* b = FindObject(dc->st.bitmap, OBJ_BITMAP);
        if (b && b->bitmap.mono) return 1;
      }
      return 32;
    }
    case PLANES: return 1;
    case NUMCOLORS: return -1;
    case HORZRES: return GetSystemMetrics(SM_CXSCREEN);
    case VERTRES: return GetSystemMetrics(SM_CYSCREEN);
    case TECHNOLOGY: return 1;
  }
  return 0;
}

// Puts object into the DC's slot for its type and returns the handle that was there. A region goes
// to SelectClipRgn instead, and the region kind comes back in place of a handle. An object with a
// pending deletion is refused.
HGDIOBJ SelectObject(HDC hdc, HGDIOBJ object) {
  DeviceContext* dc = FindDc(hdc);
  GdiObject* o = FindObject(object, 0);
  if (!dc || !o || o->deletePending) return nullptr;
  HGDIOBJ old = nullptr;
  switch (o->type) {
    case OBJ_PEN: old = dc->st.pen; dc->st.pen = reinterpret_cast<HPEN>(object); break;
    case OBJ_BRUSH: old = dc->st.brush; dc->st.brush = reinterpret_cast<HBRUSH>(object); break;
    case OBJ_FONT: old = dc->st.font; dc->st.font = reinterpret_cast<HFONT>(object); break;
    case OBJ_BITMAP:
      if (dc->kind != DeviceContext::Kind::Memory) return nullptr;
      // A bitmap can be in one memory DC at a time; the shared stock bitmaps are exempt, as many
      // DCs may hold them at once.
      if (o->bitmap.selectedIn && o->bitmap.selectedIn != HandleValue(hdc) && !o->stock) {
        return nullptr;
      }
      old = dc->st.bitmap;
      dc->st.bitmap = reinterpret_cast<HBITMAP>(object);
      o->bitmap.selectedIn = HandleValue(hdc);
      break;
    case OBJ_REGION: {
      int r = SelectClipRgn(hdc, reinterpret_cast<HRGN>(object));
      return reinterpret_cast<HGDIOBJ>(uintptr_t(r));
    }
    default: return nullptr;
  }
  if (dc->recorder) dc->recorder->Select(object, *o);
  // Selecting what is already selected must not add a count, since the slot still holds it just
  // once.
  if (old == object) return old;
  o->selections++;
  // The new object is counted before the old one is let go. If the old one was pending deletion
  // and this was its last use, it is freed here and the returned handle no longer resolves.
  Deselect(old);
  return old;
}

// An object still selected somewhere is just marked; the last Deselect frees it. Stock objects
// report success and stay. Recorders forget the handle in both other cases.
BOOL DeleteObject(HGDIOBJ object) {
  GdiObject* o = FindObject(object, 0);
  if (!o) return FALSE;
  if (o->stock) return TRUE;
  ForgetInRecorders(object);
  if (o->selections > 0) {
    o->deletePending = true;
    return TRUE;
  }
  FreeObject(reinterpret_cast<uintptr_t>(object));
  return TRUE;
}

HGDIOBJ GetCurrentObject(HDC hdc, UINT type) {
  DeviceContext* dc = FindDc(hdc);
  if (!dc) return nullptr;
  switch (type) {
    case OBJ_PEN: return dc->st.pen;
    case OBJ_BRUSH: return dc->st.brush;
    case OBJ_FONT: return dc->st.font;
    case OBJ_BITMAP: return dc->st.bitmap;
  }
  return nullptr;
}

DWORD GetObjectType(HGDIOBJ object) {
  if (FindDc(reinterpret_cast<HDC>(object))) {
    return FindDc(reinterpret_cast<HDC>(object))->kind == DeviceContext::Kind::Memory ? OBJ_MEMDC
                                                                                      : OBJ_DC;
  }
  GdiObject* o = FindObject(object, 0);
  return o ? DWORD(o->type) : 0;
}

// With a null out the answer is the size needed. A buffer that is too small gets nothing and the
// answer is 0, as for types without a structure here, such as regions.
int GetObject(HGDIOBJ object, int size, void* out) {
  GdiObject* o = FindObject(object, 0);
  if (!o) return 0;
  auto give = [&](const void* src, int n) {
    if (!out) return n;
    if (size < n) return 0;
    memcpy(out, src, size_t(n));
    return n;
  };
  switch (o->type) {
    case OBJ_PEN: return give(&o->pen, sizeof(LOGPEN));
    case OBJ_BRUSH: return give(&o->brush, sizeof(LOGBRUSH));
    case OBJ_FONT: return give(&o->font, sizeof(LOGFONT));
    case OBJ_BITMAP: {
      BITMAP bm;
      bm.bmWidth = o->bitmap.width;
      bm.bmHeight = o->bitmap.height;
      bm.bmBitsPixel = o->bitmap.mono ? 1 : 32;
      // Mono rows are padded to 16 bits: 17 pixels take (17 + 15) / 16 = 2 words, so 4 bytes.
      // Colour rows take 4 bytes a pixel.
      bm.bmWidthBytes = o->bitmap.mono ? ((o->bitmap.width + 15) / 16) * 2 : o->bitmap.width * 4;
      return give(&bm, sizeof(BITMAP));
    }
  }
  return 0;
}

HPEN CreatePen(int style, int width, COLORREF colour) {
  if (style < 0 || style > int(PS_INSIDEFRAME)) return nullptr;
  GdiObject o;
  o.type = OBJ_PEN;
  o.pen = {UINT(style), {std::max(width, 0), 0}, ResolveColour(colour)};
  return reinterpret_cast<HPEN>(AddObject(std::move(o)));
}

HPEN CreatePenIndirect(const LOGPEN* lp) {
  if (!lp) return nullptr;
  return CreatePen(int(lp->lopnStyle), lp->lopnWidth.x, lp->lopnColor);
}

HBRUSH CreateBrushIndirect(const LOGBRUSH* lb) {
  if (!lb) return nullptr;
  GdiObject o;
  o.type = OBJ_BRUSH;
  o.brush = *lb;
  o.brush.lbColor = ResolveColour(lb->lbColor);
  // lbHatch is unsigned, so a negative hatch passed to CreateHatchBrush arrives as a huge value
  // and fails this test too.
  if (lb->lbStyle == BS_HATCHED && lb->lbHatch > uintptr_t(HS_DIAGCROSS)) return nullptr;
  if (lb->lbStyle == BS_PATTERN) {
    if (!FindObject(reinterpret_cast<HGDIOBJ>(lb->lbHatch), OBJ_BITMAP)) return nullptr;
    o.patternBitmap = lb->lbHatch;
    // Counting the brush as a user of the bitmap makes DeleteObject put off its deletion instead
    // of pulling the pattern from under the brush.
    Retain(reinterpret_cast<HGDIOBJ>(lb->lbHatch));
  } else if (lb->lbStyle != BS_SOLID && lb->lbStyle != BS_NULL && lb->lbStyle != BS_HATCHED) {
    return nullptr;
  }
  return reinterpret_cast<HBRUSH>(AddObject(std::move(o)));
}

HBRUSH CreateSolidBrush(COLORREF colour) {
  LOGBRUSH lb{BS_SOLID, colour, 0};
  return CreateBrushIndirect(&lb);
}

HBRUSH CreateHatchBrush(int hatch, COLORREF colour) {
  LOGBRUSH lb{BS_HATCHED, colour, uintptr_t(hatch)};
  return CreateBrushIndirect(&lb);
}

HBRUSH CreatePatternBrush(HBITMAP bitmap) {
  LOGBRUSH lb{BS_PATTERN, 0, reinterpret_cast<uintptr_t>(bitmap)};
  return CreateBrushIndirect(&lb);
}

// The text and background colours: resolved, recorded on a metafile DC, the old one returned.
static COLORREF SwapColour(HDC hdc, COLORREF DcState::*slot, uint32_t record, COLORREF colour) {
  DeviceContext* dc = FindDc(hdc);
  if (!dc) return CLR_INVALID;
  COLORREF old = dc->st.*slot;
  // The resolved colour is stored and recorded, so the getter returns a plain RGB value even when
  // a system colour was asked for.
  dc->st.*slot = ResolveColour(colour);
  if (dc->recorder) dc->recorder->Value(record, dc->st.*slot);
  return old;
}
static COLORREF ColourIn(HDC hdc, COLORREF DcState::*slot) {
  DeviceContext* dc = FindDc(hdc);
  return dc ? dc->st.*slot : CLR_INVALID;
}
COLORREF SetTextColor(HDC hdc, COLORREF colour) {
  return SwapColour(hdc, &DcState::text, emf::EMR_SETTEXTCOLOR, colour);
}
COLORREF GetTextColor(HDC hdc) { return ColourIn(hdc, &DcState::text); }
COLORREF SetBkColor(HDC hdc, COLORREF colour) {
  return SwapColour(hdc, &DcState::bk, emf::EMR_SETBKCOLOR, colour);
}
COLORREF GetBkColor(HDC hdc) { return ColourIn(hdc, &DcState::bk); }
int SetBkMode(HDC hdc, int mode) {
  DeviceContext* dc = FindDc(hdc);
  if (!dc || (mode != TRANSPARENT && mode != OPAQUE)) return 0;
  int old = dc->st.bkMode;
  dc->st.bkMode = mode;
  if (dc->recorder) dc->recorder->Value(emf::EMR_SETBKMODE, uint32_t(mode));
  return old;
}
int GetBkMode(HDC hdc) {
  DeviceContext* dc = FindDc(hdc);
  return dc ? dc->st.bkMode : 0;
}
int SetROP2(HDC hdc, int mode) {
  DeviceContext* dc = FindDc(hdc);
  if (!dc || mode < 1 || mode > 16) return 0;
  int old = dc->st.rop2;
  dc->st.rop2 = mode;
  return old;
}
UINT SetTextAlign(HDC hdc, UINT align) {
  DeviceContext* dc = FindDc(hdc);
  if (!dc) return 0xFFFFFFFF;
  UINT old = dc->st.align;
  dc->st.align = align;
  if (dc->recorder) dc->recorder->Value(emf::EMR_SETTEXTALIGN, align);
  return old;
}
// The viewport, brush and window origins: the old one out, the new one in.
static BOOL SwapOrigin(HDC hdc, POINT DcState::*slot, int x, int y, POINT* old) {
  DeviceContext* dc = FindDc(hdc);
  if (!dc) return FALSE;
  if (old) *old = dc->st.*slot;
  dc->st.*slot = {x, y};
  return TRUE;
}
static BOOL OriginIn(HDC hdc, POINT DcState::*slot, POINT* out) {
  DeviceContext* dc = FindDc(hdc);
  if (!dc || !out) return FALSE;
  *out = dc->st.*slot;
  return TRUE;
}
BOOL SetViewportOrgEx(HDC hdc, int x, int y, POINT* old) {
  return SwapOrigin(hdc, &DcState::viewport, x, y, old);
}
BOOL GetViewportOrgEx(HDC hdc, POINT* out) { return OriginIn(hdc, &DcState::viewport, out); }
BOOL SetBrushOrgEx(HDC hdc, int x, int y, POINT* old) {
  return SwapOrigin(hdc, &DcState::brushOrg, x, y, old);
}

// ---- map modes ----

int SetMapMode(HDC hdc, int mode) {
  DeviceContext* dc = FindDc(hdc);
  if (!dc || (mode != MM_TEXT && mode != MM_ANISOTROPIC)) return 0;
  int old = dc->st.mapMode;
  dc->st.mapMode = mode;
  return old;
}

int GetMapMode(HDC hdc) {
  DeviceContext* dc = FindDc(hdc);
  return dc ? dc->st.mapMode : 0;
}

// Both extents share the checks: a zero is refused because it would leave no scale between window
// and viewport. Outside MM_ANISOTROPIC the call still answers TRUE and reports the stored pair,
// but changes nothing.
static BOOL SetExtent(HDC hdc, int x, int y, SIZE* old, bool window) {
  DeviceContext* dc = FindDc(hdc);
  if (!dc || x == 0 || y == 0) return FALSE;
  SIZE& ext = window ? dc->st.windowExt : dc->st.viewportExt;
  if (old) *old = ext;
  // Extents are fixed outside the anisotropic mode.
  if (dc->st.mapMode == MM_ANISOTROPIC) ext = {x, y};
  return TRUE;
}

BOOL SetWindowExtEx(HDC hdc, int x, int y, SIZE* old) { return SetExtent(hdc, x, y, old, true); }
BOOL SetViewportExtEx(HDC hdc, int x, int y, SIZE* old) { return SetExtent(hdc, x, y, old, false); }

BOOL SetWindowOrgEx(HDC hdc, int x, int y, POINT* old) {
  return SwapOrigin(hdc, &DcState::windowOrg, x, y, old);
}

BOOL GetWindowOrgEx(HDC hdc, POINT* out) { return OriginIn(hdc, &DcState::windowOrg, out); }

BOOL GetWindowExtEx(HDC hdc, SIZE* out) {
  DeviceContext* dc = FindDc(hdc);
  if (!dc || !out) return FALSE;
  *out = dc->st.mapMode == MM_ANISOTROPIC ? dc->st.windowExt : SIZE{1, 1};
  return TRUE;
}

BOOL GetViewportExtEx(HDC hdc, SIZE* out) {
  DeviceContext* dc = FindDc(hdc);
  if (!dc || !out) return FALSE;
  *out = dc->st.mapMode == MM_ANISOTROPIC ? dc->st.viewportExt : SIZE{1, 1};
  return TRUE;
}

BOOL LPtoDP(HDC hdc, POINT* points, int count) {
  DeviceContext* dc = FindDc(hdc);
  if (!dc || (!points && count > 0)) return FALSE;
  for (int i = 0; i < count; i++) {
    points[i] = MapPoint(dc->st, points[i]);
    points[i].x += dc->st.viewport.x;
    points[i].y += dc->st.viewport.y;
  }
  return TRUE;
}

// Undoes LPtoDP in reverse order: take off the viewport origin, divide by the scale, add the
// window origin. With viewport 10, scale 2 and window origin 5, device x 110 gives 100 / 2 + 5 =
// 55. Results are rounded to the nearest unit.
BOOL DPtoLP(HDC hdc, POINT* points, int count) {
  DeviceContext* dc = FindDc(hdc);
  if (!dc || (!points && count > 0)) return FALSE;
  for (int i = 0; i < count; i++) {
    points[i].x = LONG(std::lround((points[i].x - dc->st.viewport.x) / ScaleX(dc->st) + dc->st.windowOrg.x));
    points[i].y = LONG(std::lround((points[i].y - dc->st.viewport.y) / ScaleY(dc->st) + dc->st.windowOrg.y));
  }
  return TRUE;
}

// ---- clipping and regions ----

static cairo_region_t* DeviceBounds(DeviceContext& dc) {
  // The DC's drawable area relative to its own origin. Where there is no valid target, a square
  // from -100000 to 100000 on both axes serves instead, so that clipping still has bounds. The
  // caller destroys the region.
  Target t = ResolveTarget(dc);
  cairo_rectangle_int_t all{-100000, -100000, 200000, 200000};
  cairo_region_t* r = cairo_region_create_rectangle(&all);
  if (t.valid()) {
    cairo_region_destroy(r);
    r = cairo_region_copy(t.clip);
    cairo_region_translate(r, -t.origin.x, -t.origin.y);
  }
  FreeTarget(t);
  return r;
}

static int RegionKind(cairo_region_t* r) {
  int n = cairo_region_num_rectangles(r);
  return n == 0 ? NULLREGION : n == 1 ? SIMPLEREGION : COMPLEXREGION;
}

// Narrows the clip by r, given in logical units, and answers the kind of region left. The clip is
// kept in device units with the viewport offset included, which is why r is mapped and then
// shifted.
static int ChangeClip(HDC hdc, RECT r, bool exclude) {
  DeviceContext* dc = FindDc(hdc);
  if (!dc) return ERROR;
  if (dc->recorder && !exclude) dc->recorder->Clip(r);
  r = MapRect(dc->st, r);
  // Null means unclipped, with nothing to cut from, so the first change starts with the whole
  // drawable area.
  if (!dc->st.clip) dc->st.clip = DeviceBounds(*dc);
  OffsetRect(&r, dc->st.viewport.x, dc->st.viewport.y);
  // An inverted rectangle gets zero size: it excludes nothing, and intersecting with it empties
  // the clip.
  cairo_rectangle_int_t cr{r.left, r.top, std::max(0, int(r.right - r.left)),
                           std::max(0, int(r.bottom - r.top))};
  if (exclude) {
    cairo_region_subtract_rectangle(dc->st.clip, &cr);
  } else {
    cairo_region_intersect_rectangle(dc->st.clip, &cr);
  }
  return RegionKind(dc->st.clip);
}

int ExcludeClipRect(HDC hdc, int left, int top, int right, int bottom) {
  return ChangeClip(hdc, {left, top, right, bottom}, true);
}

int IntersectClipRect(HDC hdc, int left, int top, int right, int bottom) {
  return ChangeClip(hdc, {left, top, right, bottom}, false);
}

// The region is copied, so the caller may change or delete it afterwards. It is taken in device
// units, without mapping. A null region lifts the clip.
int SelectClipRgn(HDC hdc, HRGN region) {
  DeviceContext* dc = FindDc(hdc);
  if (!dc) return ERROR;
  if (dc->st.clip) cairo_region_destroy(dc->st.clip);
  dc->st.clip = nullptr;
  if (!region) return SIMPLEREGION;
  GdiObject* o = FindObject(region, OBJ_REGION);
  if (!o) return ERROR;
  dc->st.clip = cairo_region_copy(o->region);
  return RegionKind(dc->st.clip);
}

// Intersects the drawable area with the clip and converts the bounding box back to logical units.
// With nothing left, out is an empty rectangle and the answer NULLREGION.
int GetClipBox(HDC hdc, RECT* out) {
  DeviceContext* dc = FindDc(hdc);
  if (!dc || !out) return ERROR;
  cairo_region_t* r = DeviceBounds(*dc);
  if (dc->st.clip) cairo_region_intersect(r, dc->st.clip);
  cairo_rectangle_int_t e;
  cairo_region_get_extents(r, &e);
  *out = {e.x - dc->st.viewport.x, e.y - dc->st.viewport.y, e.x + e.width - dc->st.viewport.x,
          e.y + e.height - dc->st.viewport.y};
  if (Mapped(dc->st)) {
    // A negative scale swaps the corners, so they are converted singly and sorted again by min and
    // max.
    POINT corners[2] = {{out->left, out->top}, {out->right, out->bottom}};
    for (POINT& c : corners) {
      c.x = LONG(std::lround(c.x / ScaleX(dc->st) + dc->st.windowOrg.x));
      c.y = LONG(std::lround(c.y / ScaleY(dc->st) + dc->st.windowOrg.y));
    }
    *out = {std::min(corners[0].x, corners[1].x), std::min(corners[0].y, corners[1].y),
            std::max(corners[0].x, corners[1].x), std::max(corners[0].y, corners[1].y)};
  }
  int kind = RegionKind(r);
  cairo_region_destroy(r);
  if (kind == NULLREGION) *out = {};
  return kind;
}

// Corners may come in either order: left 10 and right 4 give x 4 and width 6.
HRGN CreateRectRgn(int left, int top, int right, int bottom) {
  GdiObject o;
  o.type = OBJ_REGION;
  cairo_rectangle_int_t r{std::min(left, right), std::min(top, bottom), std::abs(right - left),
                          std::abs(bottom - top)};
  o.region = cairo_region_create_rectangle(&r);
  return reinterpret_cast<HRGN>(AddObject(std::move(o)));
}

HRGN CreateRectRgnIndirect(const RECT* r) {
  return r ? CreateRectRgn(r->left, r->top, r->right, r->bottom) : nullptr;
}

// dest must already be a region and may be the same as a or b, since the result is built in a
// fresh copy and replaces the old region only at the end. An unknown mode leaves dest as it was.
// RGN_COPY ignores b.
int CombineRgn(HRGN dest, HRGN a, HRGN b, int mode) {
  GdiObject* d = FindObject(dest, OBJ_REGION);
  GdiObject* ra = FindObject(a, OBJ_REGION);
  GdiObject* rb = mode == RGN_COPY ? ra : FindObject(b, OBJ_REGION);
  if (!d || !ra || !rb) return ERROR;
  cairo_region_t* out = cairo_region_copy(ra->region);
  switch (mode) {
    case RGN_AND: cairo_region_intersect(out, rb->region); break;
    case RGN_OR: cairo_region_union(out, rb->region); break;
    case RGN_XOR: cairo_region_xor(out, rb->region); break;
    case RGN_DIFF: cairo_region_subtract(out, rb->region); break;
    case RGN_COPY: break;
    default: cairo_region_destroy(out); return ERROR;
  }
  cairo_region_destroy(d->region);
  d->region = out;
  return RegionKind(out);
}

// Right and bottom edges lie outside: a region from 0 to 10 contains 9 but not 10.
BOOL PtInRegion(HRGN region, int x, int y) {
  GdiObject* o = FindObject(region, OBJ_REGION);
  return (o && cairo_region_contains_point(o->region, x, y)) ? TRUE : FALSE;
}

int GetRgnBox(HRGN region, RECT* out) {
  GdiObject* o = FindObject(region, OBJ_REGION);
  if (!o || !out) return ERROR;
  cairo_rectangle_int_t e;
  cairo_region_get_extents(o->region, &e);
  *out = {e.x, e.y, e.x + e.width, e.y + e.height};
  return RegionKind(o->region);
}

}  // namespace tarn::win
