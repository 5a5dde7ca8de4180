// GDI object and device-context records shared by drawing, text and painting (internal).
#pragma once

#include <cairo.h>

#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/win/types.h"

namespace tarn::win {

struct FontFace;  // resolved face and metrics, owned by the text code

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
  HGDIOBJ palette = nullptr;       // null: the default palette
  int stretchMode = 1;             // BLACKONWHITE
};

struct DeviceContext {
  enum class Kind { Window, Memory } kind = Kind::Memory;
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
COLORREF ColourOf(uint32_t pixel);
void SetSource(cairo_t* cr, COLORREF c);
bool BrushColour(HBRUSH brush, COLORREF* out);  // solid colour of a brush, resolving COLOR_+1
void FillWithBrush(cairo_t* cr, DeviceContext& dc, HBRUSH brush);
void MarkTopLevelDirty(HWND hwnd);
cairo_surface_t* NewSurface(int width, int height);

}  // namespace tarn::win
