// Bitmaps (device-dependent and DIB input at 1, 4, 8, 16, 24 and 32 bits) and icons.
#include <algorithm>
#include <cstring>
#include <unordered_map>

#include "platform/win/desktop.h"
#include "platform/win/gdi.h"
#include "platform/win/gdistate.h"

namespace tarn::win {

namespace {

// Builds bitmaps and icons on cairo image surfaces that hold 32 bits per pixel, whatever depth the
// input had. CreateBitmap and LoadDib write straight into surface memory through Row, with a flush
// before and a mark-dirty after so that cairo's view stays in step. Monochrome bitmaps use the
// same storage under a flag, and GetBitmapBits packs them back to one bit. Icons hold private
// copies of their bitmaps in a table of their own, and DrawIconEx combines those with the target
// pixel by pixel.
constexpr int kMaxSide = 16384;

// Returns null for a side outside 1 to kMaxSide or when cairo cannot make the surface. The object
// table takes over the surface once the handle is issued.
HBITMAP NewBitmap(int width, int height, bool mono) {
  if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) return nullptr;
  GdiObject o;
  o.type = OBJ_BITMAP;
  o.bitmap.surface = NewSurface(width, height);
  if (cairo_surface_status(o.bitmap.surface) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(o.bitmap.surface);
    return nullptr;
  }
  o.bitmap.width = width;
  o.bitmap.height = height;
  o.bitmap.mono = mono;
  // New bitmaps start black, as GDI's do.
  cairo_t* cr = cairo_create(o.bitmap.surface);
  cairo_set_source_rgb(cr, 0, 0, 0);
  cairo_paint(cr);
  cairo_destroy(cr);
  uintptr_t id = NewHandle();
  TheGdi().objects.emplace(id, std::move(o));
  return reinterpret_cast<HBITMAP>(id);
}

// Goes by cairo's stride, which may be larger than width * 4, so rows must not be assumed to be
// contiguous.
uint32_t* Row(Bitmap& b, int y) {
  auto* data = cairo_image_surface_get_data(b.surface);
  return reinterpret_cast<uint32_t*>(data + size_t(y) * size_t(cairo_image_surface_get_stride(b.surface)));
}

// Reads DIB rows into the bitmap; false for formats we do not take.
bool LoadDib(Bitmap& b, const BITMAPINFO* info, const void* bits, UINT startLine, UINT lines) {
  const BITMAPINFOHEADER& h = info->bmiHeader;
  int bpp = h.biBitCount;
  if (h.biCompression != BI_RGB || h.biWidth <= 0 || h.biHeight == 0) return false;
  if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) return false;
  // Pixels outside the bitmap are dropped, while the source stride below still uses the full DIB
  // width.
  int width = std::min<int>(h.biWidth, b.width);
  int rows = std::min<int>(std::abs(h.biHeight), b.height);
  bool bottomUp = h.biHeight > 0;
  // DIB rows are padded to 4 bytes: 5 pixels at 24 bits are 120 bits, which round up to 128, or 16
  // bytes.
  size_t stride = ((size_t(h.biWidth) * size_t(bpp) + 31) / 32) * 4;
  // A biClrUsed of 0, or one too large for the depth, means a full table: 16 entries at 4 bits.
  int colours = bpp <= 8 ? (h.biClrUsed && h.biClrUsed <= (1u << bpp) ? int(h.biClrUsed) : 1 << bpp) : 0;
  const RGBQUAD* palette = info->bmiColors;
  auto* src = static_cast<const uint8_t*>(bits);
  cairo_surface_flush(b.surface);
  bool anyAlpha = false;
  UINT end = std::min<UINT>(UINT(rows), startLine + lines);
  for (UINT line = startLine; line < end; line++) {
    int y = bottomUp ? rows - 1 - int(line) : int(line);
    const uint8_t* s = src + size_t(line - startLine) * stride;
    uint32_t* d = Row(b, y);
    for (int x = 0; x < width; x++) {
      uint32_t px;
      if (bpp <= 8) {
        // The leftmost pixel sits in the highest bits: at 4 bits the byte 0xA3 gives index 10,
        // then 3.
        int index = bpp == 8 ? s[x] : bpp == 4 ? (s[x / 2] >> ((1 - x % 2) * 4)) & 0xF
                                               : (s[x / 8] >> (7 - x % 8)) & 1;
        // An index past the colour table becomes black instead of reading beyond it.
        RGBQUAD q = index < colours ? palette[index] : RGBQUAD{};
        px = 0xFF000000u | (uint32_t(q.rgbRed) << 16) | (uint32_t(q.rgbGreen) << 8) | q.rgbBlue;
      } else if (bpp == 16) {
        uint16_t v = uint16_t(s[x * 2] | (s[x * 2 + 1] << 8));
        // Five bits each for red, green and blue, with the top bit ignored. Scaling by 255 / 31
        // takes 31 to 255 and 16 to 131.
        int r = (v >> 10) & 31, g = (v >> 5) & 31, bl = v & 31;
        px = 0xFF000000u | (uint32_t(r * 255 / 31) << 16) | (uint32_t(g * 255 / 31) << 8) |
             uint32_t(bl * 255 / 31);
      } else if (bpp == 24) {
        px = 0xFF000000u | (uint32_t(s[x * 3 + 2]) << 16) | (uint32_t(s[x * 3 + 1]) << 8) | s[x * 3];
      } else {
        px = (uint32_t(s[x * 4 + 3]) << 24) | (uint32_t(s[x * 4 + 2]) << 16) |
             (uint32_t(s[x * 4 + 1]) << 8) | s[x * 4];
        anyAlpha |= s[x * 4 + 3] != 0;
      }
      // In a monochrome bitmap only exact white stays white; every other colour turns black.
      if (b.mono) px = (px & 0xFFFFFF) == 0xFFFFFF ? 0xFFFFFFFFu : 0xFF000000u;
      d[x] = px;
    }
  }
  if (bpp == 32) {
    b.alpha = anyAlpha;
    // If every fourth byte read was zero, it is taken as padding. The rows are made opaque, as
    // they would otherwise count as fully transparent.
    if (!anyAlpha) {
      for (int y = 0; y < rows; y++) {
        uint32_t* d = Row(b, y);
        for (int x = 0; x < width; x++) d[x] |= 0xFF000000u;
      }
    }
  }
  cairo_surface_mark_dirty(b.surface);
  return true;
}

}  // namespace

HBITMAP CreateCompatibleBitmap(HDC hdc, int width, int height) {
  DeviceContext* dc = FindDc(hdc);
  if (!dc) return nullptr;
  // A zero side gives a 1 by 1 monochrome bitmap instead of a failure.
  if (width == 0 || height == 0) return NewBitmap(1, 1, true);
  bool mono = false;
  if (dc->kind == DeviceContext::Kind::Memory) {
    GdiObject* b = FindObject(dc->st.bitmap, OBJ_BITMAP);
    // A memory DC passes on the monochrome flag of the bitmap selected into it; other kinds of DC
    // give a colour bitmap.
    mono = b && b->bitmap.mono;
  }
  return NewBitmap(width, height, mono);
}

HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits) {
  if (planes != 1 || (bitsPerPixel != 1 && bitsPerPixel != 32)) return nullptr;
  HBITMAP h = NewBitmap(width, height, bitsPerPixel == 1);
  // Without bits the bitmap is returned as NewBitmap left it, all black.
  if (!h || !bits) return h;
  Bitmap& b = FindObject(h, OBJ_BITMAP)->bitmap;
  auto* src = static_cast<const uint8_t*>(bits);
  cairo_surface_flush(b.surface);
  if (bitsPerPixel == 1) {
    // A width of 17 needs two words, so 4 bytes a row.
    size_t stride = size_t((width + 15) / 16) * 2;  // device-dependent rows are word aligned
    for (int y = 0; y < height; y++) {
      uint32_t* d = Row(b, y);
      for (int x = 0; x < width; x++) {
        bool white = (src[size_t(y) * stride + size_t(x / 8)] >> (7 - x % 8)) & 1;
        d[x] = white ? 0xFFFFFFFFu : 0xFF000000u;
      }
    }
  } else {
    for (int y = 0; y < height; y++) {
      uint32_t* d = Row(b, y);
      memcpy(d, src + size_t(y) * size_t(width) * 4, size_t(width) * 4);
      // One pixel with a non-zero top byte is enough to mark the whole bitmap as having alpha.
      for (int x = 0; x < width; x++) b.alpha |= (d[x] >> 24) != 0;
    }
    // Without any alpha the spare byte means nothing: the bitmap is opaque.
    for (int y = 0; y < height && !b.alpha; y++) {
      uint32_t* d = Row(b, y);
      for (int x = 0; x < width; x++) d[x] |= 0xFF000000u;
    }
  }
  cairo_surface_mark_dirty(b.surface);
  return h;
}

HBITMAP CreateDIBitmap(HDC hdc, const BITMAPINFOHEADER* header, DWORD init, const void* bits,
                       const BITMAPINFO* info, UINT usage) {
  if (!header || usage != DIB_RGB_COLORS) return nullptr;
  // The sign of biHeight only tells the row order, so the size uses its absolute value.
  HBITMAP h = NewBitmap(header->biWidth, std::abs(header->biHeight), false);
  if (!h) return nullptr;
  if ((init & CBM_INIT) && bits && info) {
    Bitmap& b = FindObject(h, OBJ_BITMAP)->bitmap;
    // The size comes from header but the pixel layout from info. If LoadDib refuses the format,
    // the new bitmap is deleted so that no handle leaks.
    if (!LoadDib(b, info, bits, 0, UINT(std::abs(info->bmiHeader.biHeight)))) {
      DeleteObject(h);
      return nullptr;
    }
  }
  return h;
}

int SetDIBits(HDC hdc, HBITMAP bitmap, UINT start, UINT lines, const void* bits,
              const BITMAPINFO* info, UINT usage) {
  GdiObject* o = FindObject(bitmap, OBJ_BITMAP);
  if (!o || !bits || !info || usage != DIB_RGB_COLORS) return 0;
  if (!LoadDib(o->bitmap, info, bits, start, lines)) return 0;
  // The count is limited to the lines left below start: height 10, start 8 and 5 lines give 2. The
  // inner min keeps the unsigned subtraction from wrapping when start is past the end.
  return int(std::min<UINT>(lines, UINT(o->bitmap.height) - std::min<UINT>(start, UINT(o->bitmap.height))));
}

LONG GetBitmapBits(HBITMAP bitmap, LONG size, void* out) {
  GdiObject* o = FindObject(bitmap, OBJ_BITMAP);
  if (!o || !out || size <= 0) return 0;
  Bitmap& b = o->bitmap;
  cairo_surface_flush(b.surface);
  auto* dst = static_cast<uint8_t*>(out);
  if (b.mono) {
    size_t stride = size_t((b.width + 15) / 16) * 2;
    // A short buffer gets as many bytes as fit, and that number is returned.
    size_t total = std::min(size_t(size), stride * size_t(b.height));
    memset(dst, 0, total);
    for (int y = 0; y < b.height; y++) {
      uint32_t* s = Row(b, y);
      for (int x = 0; x < b.width; x++) {
        size_t at = size_t(y) * stride + size_t(x / 8);
        // Pixel 10 is bit 0x20 of byte 1. Only white sets a bit, since the buffer was cleared
        // first.
        if (at < total && (s[x] & 0xFFFFFF) == 0xFFFFFF) dst[at] |= uint8_t(0x80 >> (x % 8));
      }
    }
    return LONG(total);
  }
  size_t stride = size_t(b.width) * 4;
  size_t total = std::min(size_t(size), stride * size_t(b.height));
  for (int y = 0; y < b.height; y++) {
    size_t at = size_t(y) * stride;
    if (at >= total) break;
    // Copied row by row because the output has no padding between rows; the min cuts the last row
    // short when the buffer ends inside it.
    memcpy(dst + at, Row(b, y), std::min(stride, total - at));
  }
  return LONG(total);
}

// ---- icons ----

namespace {

// mask and colour are copies owned by the icon. The bitmap handles inside info are still those of
// whoever created it, so they must not be used for drawing or deletion.
struct Icon {
  HBITMAP mask = nullptr;
  HBITMAP colour = nullptr;
  ICONINFO info;
  int width = 0, height = 0;
};

std::unordered_map<uintptr_t, Icon>& Icons() {
  // The map is never deleted, so icon calls made during static destruction still find it.
  static auto& icons = *new std::unordered_map<uintptr_t, Icon>;
  return icons;
}

HBITMAP CopyBitmap(HBITMAP src) {
  GdiObject* o = FindObject(src, OBJ_BITMAP);
  if (!o) return nullptr;
  HBITMAP copy = NewBitmap(o->bitmap.width, o->bitmap.height, o->bitmap.mono);
  if (!copy) return nullptr;
  // Looked up again because NewBitmap has just added to the object table; neither reference
  // predates that insertion.
  Bitmap& from = FindObject(src, OBJ_BITMAP)->bitmap;
  Bitmap& to = FindObject(copy, OBJ_BITMAP)->bitmap;
  cairo_surface_flush(from.surface);
  cairo_surface_flush(to.surface);
  // Both bitmaps have the same size, but the rows are copied singly since a stride may include
  // padding.
  for (int y = 0; y < from.height; y++) memcpy(Row(to, y), Row(from, y), size_t(from.width) * 4);
  to.alpha = from.alpha;
  cairo_surface_mark_dirty(to.surface);
  return copy;
}

}  // namespace

HICON CreateIconIndirect(const ICONINFO* info) {
  if (!info || !FindObject(info->hbmMask, OBJ_BITMAP)) return nullptr;
  if (info->hbmColor && !FindObject(info->hbmColor, OBJ_BITMAP)) return nullptr;
  Icon icon;
  icon.mask = CopyBitmap(info->hbmMask);
  icon.colour = info->hbmColor ? CopyBitmap(info->hbmColor) : nullptr;
  icon.info = *info;
  GdiObject* m = FindObject(icon.mask, OBJ_BITMAP);
  icon.width = m->bitmap.width;
  // Without a colour bitmap the mask holds two stacked halves, so a 32 by 64 mask makes an icon 32
  // high.
  icon.height = icon.colour ? m->bitmap.height : m->bitmap.height / 2;
  uintptr_t id = NewHandle();
  Icons().emplace(id, icon);
  return HandleFrom<HICON>(id);
}

HICON CreateIcon(HINSTANCE, int width, int height, BYTE planes, BYTE bitsPerPixel,
                 const BYTE* andBits, const BYTE* xorBits) {
  if (!andBits || !xorBits || width <= 0 || height <= 0 || width > 256 || height > 256) return nullptr;
  ICONINFO info;
  info.hbmMask = CreateBitmap(width, height, 1, 1, andBits);
  info.hbmColor = (planes == 1 && bitsPerPixel == 1) ? nullptr
                  : CreateBitmap(width, height, planes, bitsPerPixel, xorBits);
  if (planes == 1 && bitsPerPixel == 1) {
    // A monochrome icon keeps its AND and XOR masks stacked in one bitmap.
    DeleteObject(info.hbmMask);
    size_t stride = size_t((width + 15) / 16) * 2;
    // For 32 by 32 the stride is 4, so each mask takes 128 bytes and the pair 256, with the AND
    // half on top.
    std::vector<BYTE> both(stride * size_t(height) * 2);
    memcpy(both.data(), andBits, stride * size_t(height));
    memcpy(both.data() + stride * size_t(height), xorBits, stride * size_t(height));
    info.hbmMask = CreateBitmap(width, height * 2, 1, 1, both.data());
  }
  HICON icon = (info.hbmMask && (info.hbmColor || bitsPerPixel == 1)) ? CreateIconIndirect(&info)
                                                                     : nullptr;
  // The icon has copies of its own, so the temporary bitmaps go whether or not it was created.
  DeleteObject(info.hbmMask);
  if (info.hbmColor) DeleteObject(info.hbmColor);
  return icon;
}

BOOL GetIconInfo(HICON icon, ICONINFO* out) {
  auto it = Icons().find(HandleValue(icon));
  if (it == Icons().end() || !out) return FALSE;
  *out = it->second.info;
  // Replaces the creator's handles with fresh copies. The caller owns these and must delete them;
  // they outlive the icon.
  out->hbmMask = CopyBitmap(it->second.mask);
  out->hbmColor = it->second.colour ? CopyBitmap(it->second.colour) : nullptr;
  return TRUE;
}

BOOL DestroyIcon(HICON icon) {
  auto it = Icons().find(HandleValue(icon));
  if (it == Icons().end()) return FALSE;
  // Both bitmaps go before the erase, which invalidates the iterator they are reached through.
  DeleteObject(it->second.mask);
  if (it->second.colour) DeleteObject(it->second.colour);
  Icons().erase(it);
  return TRUE;
}

BOOL DrawIconEx(HDC hdc, int x, int y, HICON icon, int w, int h, UINT, HBRUSH, UINT flags) {
  auto it = Icons().find(HandleValue(icon));
  DeviceContext* dc = FindDc(hdc);
  if (it == Icons().end() || !dc) return FALSE;
  Icon& ic = it->second;
  if (w <= 0) w = ic.width;
  if (h <= 0) h = ic.height;
  if (!flags) flags = DI_NORMAL;
  if (dc->recorder) {
    // A metafile keeps the icon as one opaque bitmap: composited over white at its own size.
    HDC mem = CreateCompatibleDC(nullptr);
    // The bitmap is made against a screen DC because a memory DC could hand on a monochrome flag
    // and lose the icon's colours.
    HDC screen = NewScreenDc();
    HBITMAP bm = CreateCompatibleBitmap(screen, ic.width, ic.height);
    DeleteDC(screen);
    HGDIOBJ old = SelectObject(mem, bm);
    RECT all{0, 0, ic.width, ic.height};
    FillRect(mem, &all, HBRUSH(GetStockObject(WHITE_BRUSH)));
    DrawIconEx(mem, 0, 0, icon, ic.width, ic.height, 0, nullptr, flags);
    StretchBlt(hdc, x, y, w, h, mem, 0, 0, ic.width, ic.height, SRCCOPY);
    // The old bitmap is put back first, so bm is no longer selected when it is deleted.
    SelectObject(mem, old);
    DeleteObject(bm);
    DeleteDC(mem);
    return TRUE;
  }
  if (Mapped(dc->st)) {
    int x0 = MapX(dc->st, x), y0 = MapY(dc->st, y);
    // Maps the far edge and subtracts, so that the size agrees with the mapped edges. This needs
    // the unmapped x and y, which is why they are overwritten only afterwards.
    w = MapX(dc->st, double(x) + w) - x0;
    h = MapY(dc->st, double(y) + h) - y0;
    x = x0;
    y = y0;
    // A size that the mapping collapses or mirrors draws nothing, yet still counts as success.
    if (w <= 0 || h <= 0) return TRUE;
  }
  Bitmap& mask = FindObject(ic.mask, OBJ_BITMAP)->bitmap;
  Bitmap* colour = ic.colour ? &FindObject(ic.colour, OBJ_BITMAP)->bitmap : nullptr;
  Target t = ResolveTarget(*dc);
  if (!t.valid()) {
    FreeTarget(t);
    return TRUE;
  }
  cairo_surface_flush(t.surface);
  cairo_surface_flush(mask.surface);
  if (colour) cairo_surface_flush(colour->surface);
  auto* data = cairo_image_surface_get_data(t.surface);
  int stride = cairo_image_surface_get_stride(t.surface);
  int tw = cairo_image_surface_get_width(t.surface), th = cairo_image_surface_get_height(t.surface);
  int ox = x + dc->st.viewport.x + t.origin.x, oy = y + dc->st.viewport.y + t.origin.y;
  for (int j = 0; j < h; j++) {
    int py = oy + j;
    if (py < 0 || py >= th) continue;
    // Nearest-neighbour scaling: for a 32-pixel icon drawn 16 high, row 5 reads source row 10;
    // drawn 64 high, it reads row 2.
    int sy = j * ic.height / h;
    auto* row = reinterpret_cast<uint32_t*>(data + size_t(py) * size_t(stride));
    for (int i = 0; i < w; i++) {
      int px = ox + i;
      // The target's memory is written directly, so its bounds and clip region have to be tested
      // here for each pixel.
      if (px < 0 || px >= tw || !cairo_region_contains_point(t.clip, px, py)) continue;
      int sx = i * ic.width / w;
      uint32_t d = row[px] & 0xFFFFFF;
      uint32_t andBit = Row(mask, sy)[sx] & 0xFFFFFF;
      // With an alpha channel the mask is not consulted; coverage comes from the alpha byte alone.
      if (colour && colour->alpha && (flags & DI_IMAGE)) {
        uint32_t c = Row(*colour, sy)[sx];
        uint32_t a = c >> 24;
        uint32_t out = 0;
        for (int shift = 0; shift < 24; shift += 8) {
          uint32_t cs = (c >> shift) & 0xFF, ds = (d >> shift) & 0xFF;
          // Adding 127 rounds to nearest: source 200 over 100 at alpha 128 is 38300 / 255, which
          // gives 150.
          out |= ((cs * a + ds * (255 - a) + 127) / 255) << shift;
        }
        row[px] = 0xFF000000u | out;
        continue;
      }
      // Without a colour bitmap the XOR bits come from the lower half of the mask, ic.height rows
      // further down.
      uint32_t xorBits = colour ? Row(*colour, sy)[sx] & 0xFFFFFF
                                : Row(mask, sy + ic.height)[sx] & 0xFFFFFF;
      // The AND must come before the XOR. White mask with black image keeps the target, black mask
      // shows the image colour, and white on white inverts the target.
      if (flags & DI_MASK) d &= andBit;
      if (flags & DI_IMAGE) d ^= xorBits;
      row[px] = 0xFF000000u | d;
    }
  }
  cairo_surface_mark_dirty(t.surface);
  FreeTarget(t);
  // Only a window DC has a top-level window whose changed pixels must be shown; drawing into a
  // memory DC stops at its bitmap.
  if (dc->kind == DeviceContext::Kind::Window) MarkTopLevelDirty(dc->hwnd);
  return TRUE;
}

BOOL DrawIcon(HDC hdc, int x, int y, HICON icon) {
  // The zero width and height select the icon's own size.
  return DrawIconEx(hdc, x, y, icon, 0, 0, 0, nullptr, DI_NORMAL);
}

}  // namespace tarn::win
