// Cursors and the system icons, drawn by us. A cursor is an icon (fIcon FALSE) with the same
// handle value, so GetIconInfo and DrawIconEx take it too.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "platform/backend/backend.h"
#include "platform/win/cursorart.h"
#include "platform/win/desktop.h"
#include "platform/win/gdi.h"
#include "platform/win/imagefile.h"
#include "platform/win/input.h"
#include "platform/win/resource.h"
#include "platform/win/system.h"

namespace tarn::win {

namespace {

// Makes, shares, selects and frees cursors and icons, with one table behind all of it. LoadCursor
// and LoadIcon look first for a program resource, then for system art that is drawn on first use
// and kept by id. A cursor made from a picture or from masks is entered in kinds and pictures, and
// DestroyCursor removes both entries together. A handle must be in kinds for SetCursor,
// GetIconInfo or DestroyCursor to accept it; kind 0 there means it may be destroyed, unless loaded
// also lists it. SetCursor keeps the current handle and tells the backend when it changes.
struct CursorTable {
  std::unordered_map<int, HCURSOR> system;      // by IDC_* value
  std::unordered_map<uintptr_t, int> kinds;     // cursor handle -> IDC_* (or 0 for made ones)
  std::unordered_map<uintptr_t, CursorPicture> pictures;  // by cursor handle
  std::unordered_map<int, HICON> icons;         // by IDI_* value
  std::unordered_map<const ProgramResource*, uintptr_t> loaded;  // shared resource handles
  HCURSOR current = nullptr;
};

// The table is built on first use and never destroyed, so code that runs during static destruction
// can still reach it.
CursorTable& Cursors() {
  static CursorTable& t = *new CursorTable;
  return t;
}

// The ids form two separate ranges; LoadCursor returns null for a number in the gap between them
// when the program has no such resource.
bool IsSystemCursor(int id) {
  return (id >= IDC_ARROW && id <= IDC_UPARROW) || (id >= IDC_SIZE && id <= IDC_HELP);
}

// The sign on an icon, drawn as shapes so that it does not depend on a font.
void DrawMark(cairo_t* cr, int id) {
  // Black ink for the warning sign's yellow ground, white for the others.
  double ink = id == IDI_WARNING ? 0 : 1;
  cairo_set_source_rgb(cr, ink, ink, ink);
  switch (id) {
    case IDI_ERROR:
      cairo_set_line_width(cr, 4);
      cairo_move_to(cr, 10, 10);
      cairo_line_to(cr, 22, 22);
      cairo_move_to(cr, 22, 10);
      cairo_line_to(cr, 10, 22);
      cairo_stroke(cr);
      break;
    case IDI_WARNING:
      cairo_rectangle(cr, 14, 10, 4, 11);
      cairo_arc(cr, 16, 25, 2, 0, 2 * M_PI);
      cairo_fill(cr);
      break;
    case IDI_INFORMATION:
      cairo_arc(cr, 16, 9, 2.5, 0, 2 * M_PI);
      cairo_fill(cr);
      cairo_rectangle(cr, 14, 13, 4, 12);
      cairo_fill(cr);
      break;
    case IDI_QUESTION:
      cairo_set_line_width(cr, 3.5);
      // Cairo's y axis points down, so the arc starts at the left (11, 12), goes over the top and
      // ends near (18.9, 16.0). The next line_to joins that end to the stem at (16, 19).
      cairo_arc(cr, 16, 12, 5, M_PI, 2.3 * M_PI);
      cairo_line_to(cr, 16, 19);
      cairo_stroke(cr);
      cairo_arc(cr, 16, 24, 2, 0, 2 * M_PI);
      cairo_fill(cr);
      break;
  }
}

// A 32x32 picture of the icon: a coloured disc or triangle with its mark.
HICON DrawSystemIcon(int id) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 32, 32);
  cairo_t* cr = cairo_create(s);
  double r = 1, g = 1, b = 1;
  switch (id) {
    case IDI_ERROR: r = 0.85; g = 0.1; b = 0.1; break;
    case IDI_QUESTION: r = 0.1; g = 0.3; b = 0.85; break;
    case IDI_WARNING: r = 0.95; g = 0.8; b = 0.1; break;
    case IDI_INFORMATION: r = 0.1; g = 0.3; b = 0.85; break;
    default: break;
  }
  if (id == IDI_WARNING) {
    cairo_move_to(cr, 16, 2);
    cairo_line_to(cr, 30, 29);
    cairo_line_to(cr, 2, 29);
    cairo_close_path(cr);
  } else if (id == IDI_APPLICATION || id == IDI_WINLOGO) {
    cairo_rectangle(cr, 3, 5, 26, 22);
  } else {
    cairo_arc(cr, 16, 16, 14, 0, 2 * M_PI);
  }
  cairo_set_source_rgb(cr, r, g, b);
  // The path is preserved so that the stroke below can outline the same shape.
  cairo_fill_preserve(cr);
  cairo_set_source_rgb(cr, 0, 0, 0);
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
  if (id == IDI_APPLICATION || id == IDI_WINLOGO) {
    cairo_rectangle(cr, 3, 5, 26, 5);
    cairo_set_source_rgb(cr, 0.04, 0.14, 0.42);
    cairo_fill(cr);
  }
  // DrawMark has no case for IDI_APPLICATION or IDI_WINLOGO, so those two stay a white window with
  // a blue strip.
  DrawMark(cr, id);
  cairo_destroy(cr);
  // Cairo may hold back drawing, so the surface is flushed before its pixels are read directly.
  cairo_surface_flush(s);
  // Straight (not premultiplied) BGRA rows, as a 32-bit DIB holds them.
  std::vector<uint32_t> bits(32 * 32);
  auto* data = cairo_image_surface_get_data(s);
  int stride = cairo_image_surface_get_stride(s);
  for (int y = 0; y < 32; y++) {
    auto* row = reinterpret_cast<uint32_t*>(data + y * stride);
    for (int x = 0; x < 32; x++) {
      uint32_t p = row[x], a = p >> 24;
      uint32_t out = 0;
      if (a) {
        // Cairo stores colour multiplied by alpha, and this divides it out again: a channel of 109
        // at alpha 128 becomes 109 * 255 / 128 = 217. The min keeps a result above 255 from
        // spilling into the next channel, and the test on a avoids dividing by zero.
        for (int sh = 0; sh < 24; sh += 8) out |= std::min<uint32_t>(255, ((p >> sh) & 0xFF) * 255 / a) << sh;
      }
      bits[size_t(y * 32 + x)] = (a << 24) | out;
    }
  }
  // The surface owns the memory behind data, so it can go only after the last row is read.
  cairo_surface_destroy(s);
  std::vector<uint8_t> mask(4 * 32, 0);
  ICONINFO info;
  info.hbmMask = CreateBitmap(32, 32, 1, 1, mask.data());
  info.hbmColor = CreateBitmap(32, 32, 1, 32, bits.data());
  HICON icon = CreateIconIndirect(&info);
  DeleteObject(info.hbmMask);
  DeleteObject(info.hbmColor);
  return icon;
}

// A resource loads once; later loads share the handle, as LoadCursor and LoadIcon do.
template <typename H, typename Make>
H LoadResourceOnce(const ProgramResource* r, Make make) {
  // The cache key is the resource's address, so a ProgramResource must stay where it is for as
  // long as its handle is shared.
  auto& t = Cursors();
  auto it = t.loaded.find(r);
  if (it != t.loaded.end()) return HandleFrom<H>(it->second);
  DecodedImage image;
  bool cursor = r->kind == ResourceKind::Cursor;
  // A failed decode is not remembered: the caller gets null, falls back to system art, and the
  // next load tries again.
  if (!DecodeIconFile(r->data, r->size, GetSystemMetrics(cursor ? SM_CXCURSOR : SM_CXICON),
                      GetSystemMetrics(cursor ? SM_CYCURSOR : SM_CYICON), &image, nullptr)) {
    return nullptr;
  }
  H h = make(image);
  if (h) t.loaded[r] = HandleValue(h);
  return h;
}

}  // namespace

HCURSOR CursorFromPicture(CursorPicture pic) {
  std::vector<uint8_t> mask(4 * size_t(pic.height), 0);
  ICONINFO info;
  info.fIcon = FALSE;
  info.xHotspot = DWORD(pic.hotX);
  info.yHotspot = DWORD(pic.hotY);
  info.hbmMask = CreateBitmap(pic.width, pic.height, 1, 1, mask.data());
  info.hbmColor = CreateBitmap(pic.width, pic.height, 1, 32, pic.argb.data());
  HICON icon = info.hbmMask && info.hbmColor ? CreateIconIndirect(&info) : nullptr;
  if (info.hbmMask) DeleteObject(info.hbmMask);
  if (info.hbmColor) DeleteObject(info.hbmColor);
  if (!icon) return nullptr;
  HCURSOR c = HandleFrom<HCURSOR>(HandleValue(icon));
  // Kind 0 marks a destroyable cursor; LoadCursor overwrites it with the id for a system one.
  Cursors().kinds[HandleValue(c)] = 0;
  Cursors().pictures[HandleValue(c)] = std::move(pic);
  return c;
}

HCURSOR LoadCursor(HINSTANCE instance, uintptr_t name) {
  auto& t = Cursors();
  // The program's own cursor wins even when its number equals a system id; if it can't be decoded,
  // the search goes on below.
  if (const ProgramResource* r = FindProgramResource(instance, name, ResourceKind::Cursor)) {
    HCURSOR c = LoadResourceOnce<HCURSOR>(r, CursorFromImage);
    if (c) return c;
  }
  int id = int(name);
  if (name >= 0x10000) {
    // A name the program does not carry is the library's own hand pointer (crHandPoint).
    id = IDC_HAND;
  } else if (!IsSystemCursor(id)) {
    return nullptr;
  }
  auto it = t.system.find(id);
  if (it != t.system.end()) return it->second;
  HCURSOR c = CursorFromPicture(DrawSystemCursor(id));
  if (!c) return nullptr;
  t.system[id] = c;
  // Replaces the 0 that CursorFromPicture stored, which is what makes DestroyCursor leave this
  // shared handle alone.
  t.kinds[HandleValue(c)] = id;
  return c;
}

HCURSOR CreateCursor(HINSTANCE, int xHot, int yHot, int width, int height, const void* andMask,
                     const void* xorMask) {
  if (width <= 0 || height <= 0 || width > 256 || height > 256 || !andMask || !xorMask) {
    return nullptr;
  }
  // Word-aligned monochrome rows: AND 1 keeps the screen, XOR 1 makes white (or, over a
  // kept pixel, inverts it, which a desktop cursor cannot do: that shows black).
  size_t stride = size_t((width + 15) / 16) * 2, plane = stride * size_t(height);
  const auto* andBits = static_cast<const uint8_t*>(andMask);
  const auto* xorBits = static_cast<const uint8_t*>(xorMask);
  CursorPicture pic;
  pic.width = width;
  pic.height = height;
  // The hot spot is forced inside the picture: xHot 40 in a cursor 32 wide becomes 31.
  pic.hotX = std::clamp(xHot, 0, width - 1);
  pic.hotY = std::clamp(yHot, 0, height - 1);
  pic.argb.resize(size_t(width) * size_t(height));
  for (int y = 0; y < height; y++) {
    for (int x = 0; x < width; x++) {
      size_t at = size_t(y) * stride + size_t(x / 8);
      // The leftmost pixel is the byte's highest bit: x = 10 reads byte 1 with bit 0x80 >> 2 =
      // 0x20.
      uint8_t bit = uint8_t(0x80 >> (x % 8));
      bool keep = andBits[at] & bit, white = xorBits[at] & bit;
      pic.argb[size_t(y) * size_t(width) + size_t(x)] =
          keep && !white ? 0u : (!keep && white ? 0xFFFFFFFFu : 0xFF000000u);
    }
  }
  // A monochrome icon has a single bitmap of double height, the AND rows above the XOR rows, so
  // the two planes are laid end to end.
  std::vector<uint8_t> both(plane * 2);
  memcpy(both.data(), andBits, plane);
  memcpy(both.data() + plane, xorBits, plane);
  ICONINFO info;
  info.fIcon = FALSE;
  info.xHotspot = DWORD(pic.hotX);
  info.yHotspot = DWORD(pic.hotY);
  info.hbmMask = CreateBitmap(width, height * 2, 1, 1, both.data());
  HICON icon = info.hbmMask ? CreateIconIndirect(&info) : nullptr;
  DeleteObject(info.hbmMask);
  if (!icon) return nullptr;
  HCURSOR c = HandleFrom<HCURSOR>(HandleValue(icon));
  Cursors().kinds[HandleValue(c)] = 0;
  Cursors().pictures[HandleValue(c)] = std::move(pic);
  return c;
}

// Returns FALSE for an unknown handle only. A shared cursor gives TRUE and stays alive, so a
// caller can't tell from the result whether anything was freed.
BOOL DestroyCursor(HCURSOR cursor) {
  auto& t = Cursors();
  auto it = t.kinds.find(HandleValue(cursor));
  if (it == t.kinds.end()) return FALSE;
  if (it->second != 0) return TRUE;  // shared system cursors stay
  for (auto& [r, h] : t.loaded) {
    if (h == HandleValue(cursor)) return TRUE;  // and so do the program's
  }
  t.kinds.erase(it);
  t.pictures.erase(HandleValue(cursor));
  DestroyIcon(HandleFrom<HICON>(HandleValue(cursor)));
  // Without this, GetCursor would go on returning a destroyed handle.
  if (t.current == cursor) t.current = nullptr;
  return TRUE;
}

BOOL GetIconInfo(HCURSOR cursor, ICONINFO* out) {
  if (!Cursors().kinds.count(HandleValue(cursor))) return FALSE;
  // The cast to HICON picks the icon overload; passing the HCURSOR on would call this function
  // again.
  return GetIconInfo(HandleFrom<HICON>(HandleValue(cursor)), out);
}

const CursorPicture* CursorPictureOf(HCURSOR cursor) {
  auto it = Cursors().pictures.find(HandleValue(cursor));
  return it == Cursors().pictures.end() ? nullptr : &it->second;
}

// An unknown handle changes nothing and returns the current cursor. Null is accepted and becomes
// the current value. The backend hears of real changes only, so setting the same cursor on each
// mouse move costs little.
HCURSOR SetCursor(HCURSOR cursor) {
  auto& t = Cursors();
  if (cursor && !t.kinds.count(HandleValue(cursor))) return t.current;
  HCURSOR old = t.current;
  if (old != cursor) {
    t.current = cursor;
    CurrentBackend().cursorChanged(cursor);
  }
  return old;
}

HCURSOR GetCursor() { return Cursors().current; }

// Made cursors and unknown handles both report IDC_ARROW, so the picture of a made cursor has to
// come from CursorPictureOf.
int SystemCursorKind(HCURSOR cursor) {
  auto it = Cursors().kinds.find(HandleValue(cursor));
  return it == Cursors().kinds.end() ? IDC_ARROW : (it->second ? it->second : IDC_ARROW);
}

HICON LoadIcon(HINSTANCE instance, uintptr_t name) {
  auto& t = Cursors();
  // As in LoadCursor, a program resource comes before the system icon of the same number.
  if (const ProgramResource* r = FindProgramResource(instance, name, ResourceKind::Icon)) {
    HICON icon = LoadResourceOnce<HICON>(r, IconFromImage);
    if (icon) return icon;
  }
  // Names the program does not carry find nothing; numbers fall back to the system's icons.
  if (name >= 0x10000) return nullptr;
  int id = int(name);
  if (id < IDI_APPLICATION || id > IDI_WINLOGO) return nullptr;
  auto it = t.icons.find(id);
  if (it != t.icons.end()) return it->second;
  HICON icon = DrawSystemIcon(id);
  t.icons[id] = icon;
  return icon;
}

}  // namespace tarn::win
