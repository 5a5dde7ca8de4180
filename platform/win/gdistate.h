// GDI object and device-context records shared by drawing, text and painting (internal).
#pragma once

#include <cairo.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/win/constants.h"
#include "platform/win/types.h"

namespace tarn::win {

struct FontFace;  // resolved face and metrics, owned by the text code
class EmfRecorder;  // the records of a metafile DC, owned by the metafile code

struct Bitmap {
  cairo_surface_t* surface = nullptr;  // CAIRO_FORMAT_RGB24; the spare byte keeps DIB alpha
  int width = 0;
  int height = 0;
  bool mono = false;
  bool alpha = false;
  uintptr_t selectedIn = 0;
};

struct GdiObject {
  int type = 0;  // OBJ_*
  bool stock = false;
  int selections = 0;
  bool deletePending = false;
  LOGPEN pen;
  LOGBRUSH brush;
  uintptr_t patternBitmap = 0;
  Bitmap bitmap;
  LOGFONT font;
  std::shared_ptr<FontFace> face;
  std::shared_ptr<FontFace> mappedFace;  // drawn under a map mode that scales it
  double mappedScale = 0;
  cairo_region_t* region = nullptr;
  std::vector<uint32_t> palette;  // logical palette entries, PALETTEENTRY bytes
};

struct DcState {
  HPEN pen = nullptr;
  HBRUSH brush = nullptr;
  HFONT font = nullptr;
  HBITMAP bitmap = nullptr;
  COLORREF text = 0;
  COLORREF bk = 0xFFFFFF;
  int bkMode = 2;
  int rop2 = 13;
  UINT align = 0;
  POINT pos;
  POINT viewport;
  POINT brushOrg;
  cairo_region_t* clip = nullptr;  // device (client) coordinates; null: no clip
  // Logical to device: (x - windowOrg) * viewportExt / windowExt + viewport origin; the
  // extents count only in MM_ANISOTROPIC.
  int mapMode = MM_TEXT;
  POINT windowOrg;
  SIZE windowExt{1, 1};
  SIZE viewportExt{1, 1};
  int justifyExtra = 0;   // SetTextJustification: extra width spread over the break characters
  int justifyBreaks = 0;
  HGDIOBJ palette = nullptr;       // null: the default palette
  int stretchMode = 1;             // BLACKONWHITE
};

inline double ScaleX(const DcState& s) {
  return s.mapMode == MM_ANISOTROPIC ? double(s.viewportExt.cx) / s.windowExt.cx : 1.0;
}
inline double ScaleY(const DcState& s) {
  return s.mapMode == MM_ANISOTROPIC ? double(s.viewportExt.cy) / s.windowExt.cy : 1.0;
}
inline bool Mapped(const DcState& s) {
  return s.mapMode != MM_TEXT || s.windowOrg.x != 0 || s.windowOrg.y != 0;
}
// Logical to device coordinates, before the viewport origin (which the drawing code adds).
inline double MapXf(const DcState& s, double x) { return (x - s.windowOrg.x) * ScaleX(s); }
inline double MapYf(const DcState& s, double y) { return (y - s.windowOrg.y) * ScaleY(s); }
inline int MapX(const DcState& s, double x) { return int(std::lround(MapXf(s, x))); }
inline int MapY(const DcState& s, double y) { return int(std::lround(MapYf(s, y))); }
inline POINT MapPoint(const DcState& s, POINT p) { return {MapX(s, p.x), MapY(s, p.y)}; }
inline RECT MapRect(const DcState& s, RECT r) {
  return {MapX(s, r.left), MapY(s, r.top), MapX(s, r.right), MapY(s, r.bottom)};
}
// A coordinate sum taken in 64 bits and held to the int range, so that a far origin plus an
// offset cannot wrap round onto the surface.
inline int Saturate(int64_t v) { return int(std::clamp<int64_t>(v, INT_MIN, INT_MAX)); }
// A pen width or font height in logical units, as device units.
inline int MapLength(double scale, int v) {
  if (v == 0) return 0;
  int m = int(std::lround(v * std::abs(scale)));
  return m == 0 ? (v < 0 ? -1 : 1) : m;
}

struct DeviceContext {
  enum class Kind { Window, Memory, Metafile } kind = Kind::Memory;
  EmfRecorder* recorder = nullptr;  // a metafile DC's records
  bool printer = false;             // a printer DC (a metafile DC recording its pages)
  HWND hwnd = nullptr;
  bool wholeWindow = false;
  cairo_region_t* paintClip = nullptr;  // BeginPaint's update region, client coordinates
  DcState st;
  std::vector<DcState> saved;
};

struct Gdi {
  std::unordered_map<uintptr_t, GdiObject> objects;
  std::unordered_map<uintptr_t, DeviceContext> dcs;
  std::unordered_map<int, uintptr_t> stock;
  std::unordered_map<int, uintptr_t> sysBrushes;
};

Gdi& TheGdi();
GdiObject* FindObject(HGDIOBJ h, int type);  // type 0: any
DeviceContext* FindDc(HDC hdc);
HDC NewWindowDc(HWND hwnd, bool wholeWindow, cairo_region_t* paintClip);
// The screen DC: a colour device that draws nowhere, for compatible bitmaps and metrics.
HDC NewScreenDc();
void FreeDcsOf(HWND hwnd);
// A metafile DC: draws nowhere, hands every drawing call to its recorder.
HDC NewRecordingDc(EmfRecorder* recorder);

// Where a DC draws: the target surface, the device offset of its (0, 0) and its clip.
struct Target {
  cairo_surface_t* surface = nullptr;
  bool mono = false;
  POINT origin;             // surface position of device (0, 0)
  cairo_region_t* clip = nullptr;  // surface coordinates, owned
  bool valid() const { return surface != nullptr; }
};
Target ResolveTarget(DeviceContext& dc);
void FreeTarget(Target& t);

// A cairo context clipped and translated for logical coordinates.
cairo_t* OpenCairo(DeviceContext& dc, Target& t);
void CloseCairo(cairo_t* cr, Target& t);

uint32_t PixelOf(COLORREF c);
// A colour as drawn: a negative value -n-1 names system colour n.
COLORREF ResolveColour(COLORREF c);
COLORREF ColourOf(uint32_t pixel);
void SetSource(cairo_t* cr, COLORREF c);
bool BrushColour(HBRUSH brush, COLORREF* out);  // solid colour of a brush, resolving COLOR_+1
void FillWithBrush(cairo_t* cr, DeviceContext& dc, HBRUSH brush);
void MarkTopLevelDirty(HWND hwnd);
cairo_surface_t* NewSurface(int width, int height);

}  // namespace tarn::win
