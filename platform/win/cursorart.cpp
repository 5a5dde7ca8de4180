// Our own artwork for the system cursors: white shapes with a black outline, drawn with cairo
// at 32x32 so that they look the same everywhere.
#include "platform/win/cursorart.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

#include "platform/win/constants.h"

namespace tarn::win {

namespace {

// Turns a system cursor id into a 32x32 straight-alpha picture with its hot spot. DrawSystemCursor
// sets up a cairo surface, Draw picks the shape, and the premultiplied pixels are then converted
// into the result. The shape helpers lay down a path and end it with Outline or RimmedStroke, both
// of which use the path up, so shapes can follow one another on one context. HotSpot holds its
// coordinates apart from the shapes, so moving a shape's tip means changing both.
constexpr int kSize = 32;

// Fills the current path white and edges it in black. The stroke straddles the path, so an upright
// edge at x = 0.5 covers exactly pixel column 0; this is why many coordinates here end in .5.
void Outline(cairo_t* cr) {
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_fill_preserve(cr);
  cairo_set_source_rgb(cr, 0, 0, 0);
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
}

// A black stroke with a white rim, for the thin cursors.
void RimmedStroke(cairo_t* cr, double width) {
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_SQUARE);
  cairo_set_source_rgb(cr, 1, 1, 1);
  // Two units wider leaves one unit of white on each side: at width 1, a white line of 3 lies
  // under a black one of 1. The square caps carry the rim past the open ends too.
  cairo_set_line_width(cr, width + 2);
  cairo_stroke_preserve(cr);
  cairo_set_source_rgb(cr, 0, 0, 0);
  cairo_set_line_width(cr, width);
  cairo_stroke(cr);
}

// The tip is the first point, at the picture's top left corner, where HotSpot places the hot spot
// for the cursors built on this arrow.
void Arrow(cairo_t* cr) {
  const double p[][2] = {{0, 0}, {0, 17}, {4, 13}, {7, 20}, {9.5, 19}, {6.5, 12}, {12, 12}};
  cairo_move_to(cr, p[0][0] + 0.5, p[0][1] + 0.5);
  for (const auto& q : p) cairo_line_to(cr, q[0] + 0.5, q[1] + 0.5);
  cairo_close_path(cr);
  Outline(cr);
}

void Hourglass(cairo_t* cr, double x, double y, double w, double h) {
  cairo_move_to(cr, x, y);
  cairo_line_to(cr, x + w, y);
  // The waist is 2 units wide whatever w is: with x 9.5 and w 13 it runs from 15 to 17.
  cairo_line_to(cr, x + w / 2 + 1, y + h / 2);
  cairo_line_to(cr, x + w, y + h);
  cairo_line_to(cr, x, y + h);
  cairo_line_to(cr, x + w / 2 - 1, y + h / 2);
  cairo_close_path(cr);
  Outline(cr);
  // The sand, and the frame's two bars.
  cairo_move_to(cr, x + w / 2, y + h / 2);
  cairo_line_to(cr, x + w * 0.8, y + h - 1);
  cairo_line_to(cr, x + w * 0.2, y + h - 1);
  cairo_close_path(cr);
  cairo_set_source_rgb(cr, 0, 0, 0);
  cairo_fill(cr);
  // The bars lie outside the given box, so the whole figure is 4 units taller than h.
  cairo_rectangle(cr, x - 1, y - 2, w + 2, 2);
  cairo_rectangle(cr, x - 1, y + h, w + 2, 2);
  cairo_fill(cr);
}

// A two-headed arrow through the centre, drawn upright and turned by angle.
void DoubleArrow(cairo_t* cr, double angle) {
  cairo_save(cr);
  cairo_translate(cr, 16.5, 16.5);
  // A positive angle turns clockwise on screen: with -M_PI / 4 the head at (0, -13) lands near
  // (-9.2, -9.2) from the centre, up and to the left.
  cairo_rotate(cr, angle);
  const double p[][2] = {{0, -13}, {6, -7},  {2, -7},  {2, 7},  {6, 7},
                         {0, 13},  {-6, 7},  {-2, 7},  {-2, -7}, {-6, -7}};
  cairo_move_to(cr, p[0][0], p[0][1]);
  for (const auto& q : p) cairo_line_to(cr, q[0], q[1]);
  cairo_close_path(cr);
  // Cairo transforms points as they are added, so the path stays turned after the restore, and
  // Outline works in plain coordinates.
  cairo_restore(cr);
  Outline(cr);
}

void FourArrows(cairo_t* cr) {
  cairo_save(cr);
  cairo_translate(cr, 16.5, 16.5);
  cairo_move_to(cr, 0, -14);
  for (int k = 0; k < 4; k++) {
    // One arm, then on to the next quarter turn.
    double c = std::cos(k * M_PI / 2), s = std::sin(k * M_PI / 2);
    // Turns a point by k quarter turns: for k = 1, (x, y) becomes (-y, x), so the tip (0, -14)
    // moves to (14, 0).
    auto at = [&](double x, double y) { cairo_line_to(cr, x * c - y * s, x * s + y * c); };
    at(0, -14);
    at(5, -9);
    at(2, -9);
    at(2, -2);
    at(9, -2);
  }
  cairo_close_path(cr);
  cairo_restore(cr);
  Outline(cr);
}

void Hand(cairo_t* cr) {
  // The raised index finger, the folded fingers and the palm as one outline.
  cairo_move_to(cr, 9.5, 13.5);
  cairo_line_to(cr, 9.5, 3.5);
  // From M_PI to 2 * M_PI the arc passes over the top, left to right. Cairo joins each arc to the
  // point before it with a straight line, so the fingers need no lines between them.
  cairo_arc(cr, 11.5, 3.5, 2, M_PI, 2 * M_PI);
  cairo_line_to(cr, 13.5, 11.5);
  cairo_arc(cr, 15.5, 11.5, 2, M_PI, 2 * M_PI);
  cairo_arc(cr, 19.5, 12.5, 2, M_PI, 2 * M_PI);
  cairo_arc(cr, 23.5, 13.5, 2, M_PI, 2 * M_PI);
  cairo_line_to(cr, 25.5, 21.5);
  cairo_line_to(cr, 22.5, 28.5);
  cairo_line_to(cr, 11.5, 28.5);
  cairo_line_to(cr, 5.5, 19.5);
  cairo_arc_negative(cr, 7, 17, 1.5, M_PI * 0.8, M_PI * 1.8);
  cairo_close_path(cr);
  Outline(cr);
}

void QuestionMark(cairo_t* cr, double x, double y) {
  cairo_new_path(cr);
  cairo_arc(cr, x + 4, y + 4, 3.5, M_PI, 2.4 * M_PI);
  cairo_line_to(cr, x + 4, y + 10);
  RimmedStroke(cr, 2);
  cairo_rectangle(cr, x + 3, y + 12, 2, 2);
  RimmedStroke(cr, 1);
}

void Draw(cairo_t* cr, int idc) {
  switch (idc) {
    case IDC_IBEAM:
      cairo_move_to(cr, 12.5, 4.5);
      cairo_line_to(cr, 19.5, 4.5);
      cairo_move_to(cr, 16.5, 4.5);
      cairo_line_to(cr, 16.5, 27.5);
      cairo_move_to(cr, 12.5, 27.5);
      cairo_line_to(cr, 19.5, 27.5);
      RimmedStroke(cr, 1);
      break;
    case IDC_WAIT: Hourglass(cr, 9.5, 5.5, 13, 21); break;
    case IDC_CROSS:
      cairo_move_to(cr, 16.5, 3.5);
      cairo_line_to(cr, 16.5, 29.5);
      cairo_move_to(cr, 3.5, 16.5);
      cairo_line_to(cr, 29.5, 16.5);
      RimmedStroke(cr, 1);
      break;
    case IDC_UPARROW: {
      const double p[][2] = {{16, 2}, {23, 10}, {18, 10}, {18, 29}, {14, 29}, {14, 10}, {9, 10}};
      cairo_move_to(cr, p[0][0] + 0.5, p[0][1] + 0.5);
      for (const auto& q : p) cairo_line_to(cr, q[0] + 0.5, q[1] + 0.5);
      cairo_close_path(cr);
      Outline(cr);
      break;
    }
    case IDC_SIZENS: DoubleArrow(cr, 0); break;
    case IDC_SIZEWE: DoubleArrow(cr, M_PI / 2); break;
    case IDC_SIZENWSE: DoubleArrow(cr, -M_PI / 4); break;
    case IDC_SIZENESW: DoubleArrow(cr, M_PI / 4); break;
    case IDC_SIZE:
    case IDC_SIZEALL: FourArrows(cr); break;
    case IDC_NO:
      cairo_new_sub_path(cr);
      cairo_arc(cr, 16, 16, 10, 0, 2 * M_PI);
      // The slash reaches 7 * 1.41 = 9.9 from the centre, just meeting the ring of radius 10.
      cairo_move_to(cr, 16 - 7, 16 - 7);
      cairo_line_to(cr, 16 + 7, 16 + 7);
      RimmedStroke(cr, 3);
      break;
    case IDC_HAND: Hand(cr); break;
    case IDC_APPSTARTING:
      Arrow(cr);
      Hourglass(cr, 16.5, 14.5, 9, 13);
      break;
    case IDC_HELP:
      Arrow(cr);
      QuestionMark(cr, 15.5, 10.5);
      break;
    case IDC_ICON:
      cairo_rectangle(cr, 8.5, 8.5, 15, 15);
      Outline(cr);
      break;
    default: Arrow(cr); break;
  }
}

// Gives the pixel that points: the tip for arrows and the finger, otherwise the centre. Shapes
// centred on 16.5 have their middle in pixel 16.
void HotSpot(int idc, int* x, int* y) {
  switch (idc) {
    case IDC_ARROW:
    case IDC_APPSTARTING:
    case IDC_HELP: *x = *y = 0; return;
    case IDC_UPARROW: *x = 16; *y = 2; return;
    case IDC_HAND: *x = 11; *y = 2; return;
  }
  *x = *y = 16;
}

}  // namespace

CursorPicture DrawSystemCursor(int idc) {
  CursorPicture pic;
  pic.width = pic.height = kSize;
  HotSpot(idc, &pic.hotX, &pic.hotY);
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kSize, kSize);
  cairo_t* cr = cairo_create(s);
  // Fixed rendering, so that every machine draws the same cursor.
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_GRAY);
  Draw(cr, idc);
  cairo_destroy(cr);
  cairo_surface_flush(s);
  const unsigned char* data = cairo_image_surface_get_data(s);
  int stride = cairo_image_surface_get_stride(s);
  pic.argb.resize(size_t(kSize * kSize));
  for (int y = 0; y < kSize; y++) {
    const auto* row = reinterpret_cast<const uint32_t*>(data + y * stride);
    for (int x = 0; x < kSize; x++) {
      // Undoes the premultiplied alpha: 0x80404040 has alpha 128, and 64 * 255 / 128 = 127 gives
      // 0x807F7F7F. Clear pixels stay 0, with no division.
      uint32_t p = row[x], a = p >> 24, out = 0;
      if (a) {
        for (int sh = 0; sh < 24; sh += 8) {
          out |= std::min<uint32_t>(255, ((p >> sh) & 0xFF) * 255 / a) << sh;
        }
      }
      pic.argb[size_t(y * kSize + x)] = (a << 24) | out;
    }
  }
  cairo_surface_destroy(s);
  return pic;
}

}  // namespace tarn::win
