// Metafile records as PDF page content. A metafile coordinate c (1/2048 inch) is c / k points,
// k = 2048 / 72; y grows downwards in the metafile and upwards in PDF, so a point (x, y)
// becomes (x / k, page height - y / k). Numbers have four decimals; each operator line ends
// with CR LF. Paths are built after their attribute lines, so no state operator sits inside a
// path; a null pen draws no outline and a null brush no fill.
#include "pdf/translate.h"

#include <cmath>
#include <cstring>

#include "pdf/doc.h"
#include "pdf/font.h"
#include "platform/win.h"
#include "text/cp1252.h"

namespace tarn::pdf {

using namespace tarn::win;
using namespace tarn::win::emf;

namespace {

// Replays a metafile and emits the matching PDF operators. EnumEnhMetaFile passes each record
// through CallbackOf to Record, which either updates state or draws. Create records fill slots in
// objects_, Select copies a slot into st_, and Shape, Text, Image and the line case read st_ as
// they emit, so a selection affects only what follows it. The offsets in st_ are added to
// coordinates before they are converted to points. Fonts and images are registered in the document
// and linked from the current page's resources.
constexpr double k = 28.44444444444444;
// Distance of a Bezier control point from the end of a quarter circle, as a share of the radius:
// 4/3 * (sqrt(2) - 1). For a radius of 100 it is 55.23.
constexpr double kappa = 0.5522847498;
const char* const kCrLf = "\r\n";

template <typename T>
T Field(const ENHMETARECORD* r) {
  // Copying avoids any demand on the record's alignment. It reads sizeof(T) bytes whatever the
  // record's own length, so T has to fit the record type.
  T v;
  memcpy(&v, r, sizeof v);
  return v;
}

std::string R(double v) { return FormatReal(v); }

// The lowest byte is red, as in a COLORREF: 0x0000FF with "rg" gives "1.0000 0.0000 0.0000 rg".
// "RG" sets the stroking colour and "rg" the filling one.
std::string Colour(uint32_t c, const char* op) {
  return R((c & 0xFF) / 255.0) + " " + R(((c >> 8) & 0xFF) / 255.0) + " " +
         R(((c >> 16) & 0xFF) / 255.0) + " " + op + kCrLf;
}

// The font size operand: two decimals, whole sizes without them.
std::string SizeText(double s) {
  char buf[32];
  snprintf(buf, sizeof buf, "%.2f", s);
  std::string t = buf;
  if (t.size() > 3 && t.compare(t.size() - 3, 3, ".00") == 0) t.resize(t.size() - 3);
  return t;
}


int CallbackOf(HDC, HANDLETABLE*, const ENHMETARECORD* record, int handles, LPARAM data) {
  // A result of 0 stops the enumeration, so a record that Record turns down ends its page there;
  // what was emitted before it stays.
  return reinterpret_cast<TPdfTranslator*>(data)->Record(record, handles) ? 1 : 0;
}

void Notice(const std::string& a, long number) {
  PdfNotify(a);
  PdfNotify(std::to_string(number));
}

}  // namespace

// On a page 842 points high, (2048, 1024) becomes "72.0000 806.0000": 2048 / k = 72 and 842 - 1024
// / k = 806.
std::string TPdfTranslator::P(double x, double y) const {
  return R(x / k) + " " + R(doc_.pageHeight() - y / k);
}

void TPdfTranslator::TranslatePage(HENHMETAFILE metafile) {
  if (page_ != doc_.page()) {
    // Every page names the fonts it uses in its own resources.
    st_.font = nullptr;
    // SelectFont skips the resource entry when the font is unchanged. Without this reset, a font
    // carried over from the last page would be missing from the new page's resources.
    st_.haveFont = false;
    page_ = doc_.page();
  }
  // A line must not start from the point where an earlier metafile ended.
  st_.havePoint = false;
  EnumEnhMetaFile(nullptr, metafile, CallbackOf, this, nullptr);
}

bool TPdfTranslator::Record(const ENHMETARECORD* r, int handles) {
  // Has to come first: the cases below copy fields and index objects_ by the record's handles with
  // no test of their own.
  if (!EmfRecordValid(r, handles)) {
    Notice("PDF Code", long(r->iType));
    return false;
  }
  switch (r->iType) {
    case EMR_HEADER:
      // The header is a metafile's first record, so the table has its size before a create record
      // uses it. It only grows, and old slots stay until they are overwritten.
      if (objects_.size() < size_t(handles)) objects_.resize(size_t(handles));
      return true;
    // Accepted without effect, so that they do not end the page as an unknown type would.
    // EMR_DELETEOBJECT needs no work because a create record clears the slot it reuses.
    case EMR_SETBRUSHORGEX: case EMR_EOF: case EMR_SETPOLYFILLMODE: case EMR_SETROP2:
    case EMR_SETSTRETCHBLTMODE: case EMR_SETMETARGN: case EMR_SETWORLDTRANSFORM:
    case EMR_DELETEOBJECT: case EMR_SETMITERLIMIT: case EMR_GDICOMMENT: case EMR_SETLAYOUT:
    case EMR_INTERSECTCLIPRECT: case EMR_SELECTPALETTE: case EMR_EXTSELECTCLIPRGN:
      return true;
    case EMR_SETBKMODE: st_.bkMode = Field<ValueRecord>(r).value; return true;
    case EMR_SETTEXTALIGN: st_.textAlign = Field<ValueRecord>(r).value; return true;
    case EMR_SETBKCOLOR: st_.bkColour = Field<ValueRecord>(r).value; return true;
    case EMR_SETTEXTCOLOR: st_.textColour = Field<ValueRecord>(r).value; return true;
    case EMR_MOVETOEX: {
      PointL p = Field<PointRecord>(r).point;
      st_.pointX = p.x + st_.offsetX;
      st_.pointY = p.y + st_.offsetY;
      st_.havePoint = true;
      return true;
    }
    case EMR_SAVEDC: st_.savedOffsets.emplace_back(st_.offsetX, st_.offsetY); return true;
    case EMR_RESTOREDC:
      // The record holds the value unsigned; as a signed number, -1 means the most recent save.
      // With nothing saved the offsets stay as they are.
      if (int32_t(Field<ValueRecord>(r).value) == -1 && !st_.savedOffsets.empty()) {
        st_.offsetX = st_.savedOffsets.back().first;
        st_.offsetY = st_.savedOffsets.back().second;
        st_.savedOffsets.pop_back();
      }
      return true;
    case EMR_MODIFYWORLDTRANSFORM: {
      XForm x = Field<ModifyTransformRecord>(r).xform;
      // The new offsets replace the old ones instead of adding to them. A value that is not finite
      // counts as 0, or it would spoil the coordinates that follow.
      st_.offsetX = std::isfinite(x.dx) ? std::round(x.dx) : 0;
      st_.offsetY = std::isfinite(x.dy) ? std::round(x.dy) : 0;
      return true;
    }
    case EMR_SELECTOBJECT: Select(Field<ValueRecord>(r).value); return true;
    case EMR_CREATEPEN: {
      PenRecord p = Field<PenRecord>(r);
      EmfObject& o = objects_[p.handle];
      o = {};
      o.kind = EmfObject::Pen;
      o.style = int(p.style);
      o.width = p.width.x;
      o.colour = p.colour & 0xFFFFFF;
      return true;
    }
    case EMR_CREATEBRUSHINDIRECT: {
      BrushRecord b = Field<BrushRecord>(r);
      EmfObject& o = objects_[b.handle];
      o = {};
      o.kind = EmfObject::Brush;
      o.style = int(b.style);
      o.colour = b.colour & 0xFFFFFF;
      return true;
    }
    case EMR_EXTCREATEFONTINDIRECTW: {
      uint32_t handle;
      LogFontW lf;
      // Type and size take four bytes each at the start of a record, so the handle lies at 8 and
      // the LOGFONTW at 12.
      memcpy(&handle, reinterpret_cast<const uint8_t*>(r) + 8, 4);
      memcpy(&lf, reinterpret_cast<const uint8_t*>(r) + 12, sizeof lf);
      EmfObject& o = objects_[handle];
      // The name is appended character by character below, so a reused slot has to be emptied or
      // the old name would stay in front.
      o = {};
      o.kind = EmfObject::Font;
      // Stops at the terminator or after 32 characters, since a name that fills the array has no
      // terminator. The low byte is the whole character for codes below 0x100.
      for (int i = 0; i < 32 && lf.faceName[i]; i++) o.face += char(lf.faceName[i] & 0xFF);
      o.height = lf.height;
      o.bold = lf.weight == FW_BOLD;
      o.italic = lf.italic != 0;
      o.underline = lf.underline != 0;
      o.strikeOut = lf.strikeOut != 0;
      return true;
    }
    case EMR_ELLIPSE: case EMR_RECTANGLE: {
      RectL b = Field<RectRecord>(r).box;
      Shape(r->iType == EMR_ELLIPSE, b.left + st_.offsetX, b.top + st_.offsetY,
            b.right + st_.offsetX, b.bottom + st_.offsetY);
      return true;
    }
    case EMR_LINETO: {
      PointL p = Field<PointRecord>(r).point;
      double x = p.x + st_.offsetX, y = p.y + st_.offsetY;
      // Without a known start, or with a null pen, nothing is drawn.
      if (st_.havePoint && st_.penStyle != PS_NULL) {
        LineAttributes();
        doc_.Emit(P(st_.pointX, st_.pointY) + " m" + kCrLf + P(x, y) + " l" + kCrLf + "S" + kCrLf);
      }
      // The point moves even when no line was drawn, so the next one starts from this end.
      st_.pointX = x;
      st_.pointY = y;
      st_.havePoint = true;
      return true;
    }
    case EMR_STRETCHBLT: Image(r); return true;
    case EMR_EXTTEXTOUTW: Text(r); return true;
  }
  Notice("PDF Code", long(r->iType));
  return false;
}

void TPdfTranslator::Select(uint32_t index) {
  // With the flag set, the remaining bits are a stock object number; otherwise the index is a slot
  // of objects_.
  if (index & kStockFlag) {
    uint32_t stock = index & ~kStockFlag;
    // The stock brushes and pens by their colours; the stock fonts and palette change nothing.
    static const uint32_t greys[5] = {0xFFFFFF, 0xC0C0C0, 0x808080, 0x404040, 0x000000};
    // WHITE_BRUSH to BLACK_BRUSH are 0 to 4, which keeps the index within greys. DC_BRUSH lies
    // outside that range and takes white, its default colour.
    if (stock <= BLACK_BRUSH || stock == DC_BRUSH) {
      st_.brushStyle = BS_SOLID;
      st_.brushColour = stock == DC_BRUSH ? 0xFFFFFF : greys[stock];
    } else if (stock == NULL_BRUSH) {
      st_.brushStyle = BS_NULL;
    } else if (stock == WHITE_PEN || stock == BLACK_PEN || stock == DC_PEN) {
      st_.penWidth = 1;
      st_.penStyle = PS_SOLID;
      st_.penColour = stock == WHITE_PEN ? 0xFFFFFF : 0;
    } else if (stock == NULL_PEN) {
      st_.penStyle = PS_NULL;
    } else if (!(stock >= OEM_FIXED_FONT && stock <= DEFAULT_GUI_FONT)) {
      Notice("void TPdfDoc::EMRSelectObject( LONG lIndex )", long(stock));
    }
    return;
  }
  const EmfObject& o = objects_[index];
  switch (o.kind) {
    case EmfObject::Font: SelectFont(o); break;
    case EmfObject::Brush:
      st_.brushStyle = o.style;
      st_.brushColour = o.colour;
      break;
    case EmfObject::Pen:
      st_.penWidth = o.width;
      st_.penStyle = o.style;
      st_.penColour = o.colour;
      break;
    default: Notice("void TPdfDoc::EMRSelectObject( LONG lIndex )", long(o.kind));
  }
}

void TPdfTranslator::SelectFont(const EmfObject& slot) {
  std::string face = slot.face.empty() ? "Arial" : slot.face;
  // Must be put together just as CreatePdfFont does it, because the search compares full names; a
  // difference would create the same font again each time it is selected.
  std::string full = face + (slot.bold && slot.italic ? " Bold Italic"
                             : slot.bold          ? " Bold"
                             : slot.italic        ? " Italic"
                                                  : "");
  TPdfFontValue* font = nullptr;
  for (TPdfFontValue* f : doc_.fonts()) {
    if (f->fullName == full) font = f;
  }
  if (!font) {
    // CreatePdfFont appends to the list, so its size gives a fresh name each time: F0, then F1.
    font = CreatePdfFont(doc_, face, slot.bold, slot.italic, "F" + std::to_string(doc_.fonts().size()));
  }
  if (font != st_.font || !st_.haveFont) {
    // Find follows a reference to the dictionary itself. The page's resources must already hold a
    // Font dictionary, as the result is used without a test.
    auto* fonts = static_cast<TPdfDictValue*>(doc_.resources()->Find("Font"));
    if (!fonts->Find(font->pdfName)) fonts->AddRef(font->pdfName, font);
    st_.font = font;
    st_.haveFont = true;
  }
  // A negative height is the em height; a positive one the cell height, which holds more.
  double height = slot.height;
  // With ascent plus descent of 2300 at an em of 2000, cellToEm is 0.8696, so a cell height of 460
  // becomes an em height of -400.
  if (height > 0) height = -std::round(height * font->cellToEm);
  // Sizes are whole points: -400 gives 400 * 72 / 2048 = 14.06, so 14. The cap bounds the numbers
  // that Text derives from the size.
  st_.fontSize = std::min(std::abs(std::round(-height * 72 / 2048)), 100000.0);
  st_.underline = slot.underline;
  st_.strikeOut = slot.strikeOut;
}

void TPdfTranslator::LineAttributes() {
  std::string s = Colour(st_.penColour, "RG") + R(st_.penWidth / k) + " w" + kCrLf;
  // Dash lengths are in points and do not grow with the pen width. A solid pen writes an empty
  // array to cancel the pattern of an earlier pen.
  switch (st_.penStyle) {
    case PS_SOLID: case PS_INSIDEFRAME: s += std::string("[] 0 d") + kCrLf; break;
    case PS_DASH: s += std::string("[4 4] 0 d") + kCrLf; break;
    case PS_DOT: s += std::string("[1 1] 0 d") + kCrLf; break;
    case PS_DASHDOT: s += std::string("[4 1 1 1] 0 d") + kCrLf; break;
    case PS_DASHDOTDOT: s += std::string("[4 1 1 1 1 1] 0 d") + kCrLf; break;
    default: s += kCrLf;
  }
  doc_.Emit(s);
}

void TPdfTranslator::Shape(bool ellipse, double l, double t, double r, double b) {
  bool stroke = st_.penStyle != PS_NULL, fill = st_.brushStyle != BS_NULL;
  if (!stroke && !fill) return;
  if (stroke) LineAttributes();
  if (fill) doc_.Emit(Colour(st_.brushColour, "rg"));
  std::string path;
  if (!ellipse) {
    // The rectangle starts at its top edge and has a negative height, since t is less than b for a
    // box given top first: t = 0 and b = 2048 give -72.
    path = R(l / k) + " " + R(doc_.pageHeight() - t / k) + " " + R((r - l) / k) + " " +
           R((t - b) / k) + " re" + kCrLf;
  } else {
    double rx = (r - l) / 2.0, ry = (b - t) / 2.0, cx = l + rx, cy = t + ry;
    double ox = kappa * rx, oy = kappa * ry;
    // Starts at the rightmost point and runs through the bottom, left and top as seen on the page.
    // Each of the four curves begins where the last one ended, and the final one returns to the
    // start.
    path = P(cx + rx, cy) + " m" + kCrLf;
    path += P(cx + rx, cy + oy) + " " + P(cx + ox, cy + ry) + " " + P(cx, cy + ry) + " c" + kCrLf;
    path += P(cx - ox, cy + ry) + " " + P(cx - rx, cy + oy) + " " + P(cx - rx, cy) + " c" + kCrLf;
    path += P(cx - rx, cy - oy) + " " + P(cx - ox, cy - ry) + " " + P(cx, cy - ry) + " c" + kCrLf;
    path += P(cx + ox, cy - ry) + " " + P(cx + rx, cy - oy) + " " + P(cx + rx, cy) + " c" + kCrLf;
  }
  // B fills and strokes, S only strokes, f only fills. The early return has ruled out the case of
  // neither.
  doc_.Emit(path + (stroke && fill ? "B" : stroke ? "S" : "f") + kCrLf);
}

void TPdfTranslator::Text(const ENHMETARECORD* r) {
  TextRecord t = Field<TextRecord>(r);
  if (t.chars == 0) return;
  if (!st_.haveFont) {
    // Text with no font of its own: the default face at 12 points.
    EmfObject fallback;
    fallback.kind = EmfObject::Font;
    fallback.face = "Arial";
    // 341 * 72 / 2048 = 11.99, which SelectFont rounds to 12.
    fallback.height = -341;
    SelectFont(fallback);
  }
  double s = st_.fontSize;
  double H = doc_.pageHeight();
  double L = t.bounds.left + st_.offsetX, T = t.bounds.top + st_.offsetY;
  double Rt = t.bounds.right + st_.offsetX, B = t.bounds.bottom + st_.offsetY;
  std::string out = std::string("q") + kCrLf;
  // The clip reaches 6% of the font size below the bounds. s is in points, so k turns it into
  // metafile units: at 12 points that is 20.48 units, or 0.72 points.
  double clipBottom = B + 0.06 * s * k;
  // W takes the rectangle as the clip and n ends the path without painting it. The Q after the
  // text lifts the clip again.
  out += R(L / k) + " " + R(H - T / k) + " " + R((Rt - L) / k) + " " + R((T - clipBottom) / k) +
         " re" + kCrLf + "W n" + kCrLf;
  out += Colour(st_.textColour, "rg");
  out += std::string("BT") + kCrLf;
  out += "/" + EscapeName(st_.font->pdfName) + " " + SizeText(s) + " Tf" + kCrLf;
  auto* base = reinterpret_cast<const uint8_t*>(r);
  int32_t previous = 0;
  for (uint32_t i = 0; i < t.chars; i++) {
    uint16_t u;
    memcpy(&u, base + t.offString + i * 2, 2);
    // A character that code page 1252 lacks gives a negative result and is shown as a question
    // mark.
    int byte = Cp1252ByteOf(u);
    char c = char(byte < 0 ? '?' : byte);
    if (i == 0) {
      // After BT the position is the origin, so the first Td is absolute. The baseline lies one
      // font size below the top, raised by a point: with H = 842, T = 2048 and s = 12 it is at 842
      // - 12 - 72 + 1 = 759.
      out += R(L / k) + " " + R(H - s - T / k + 1) + " Td" + kCrLf;
    } else {
      // Td counts from the previous Td position, not from the end of the glyph shown, so the
      // record's spacing decides the place and not the font's widths.
      out += R(previous / k) + " " + R(0) + " Td" + kCrLf;
    }
    out += "(" + EscapeText(std::string(1, c)) + ") Tj" + kCrLf;
    previous = 0;
    if (t.offDx) memcpy(&previous, base + t.offDx + i * 4, 4);
  }
  out += std::string("ET") + kCrLf + "Q" + kCrLf;
  // Drawn after Q, so the text's clip does not cut it. The negative height runs down from top: at
  // 12 points the bar is 0.6 points thick.
  auto bar = [&](double top) {
    out += Colour(st_.textColour, "rg");
    out += R(L / k) + " " + R(H - top / k) + " " + R((Rt - L) / k) + " " + R(-0.05 * s) + " re" +
           kCrLf + "f" + kCrLf;
  };
  if (st_.underline) bar(B + 0.01 * s * k);
  // Lies 10% of the font size below the middle of the clip rectangle. With T = 0, B = 400 and 12
  // points that is 210.24 + 34.13 = 244.37 units.
  if (st_.strikeOut) bar((T + B + 0.06 * s * k) / 2 + 0.1 * s * k);
  doc_.Emit(out);
}

void TPdfTranslator::Image(const ENHMETARECORD* r) {
  StretchBltRecord sb = Field<StretchBltRecord>(r);
  double x0 = sb.xDest + st_.offsetX, y0 = sb.yDest + st_.offsetY;
  if (!sb.cbBmiSrc) {
    // A pattern fill: the rectangle of its bounds.
    Shape(false, sb.bounds.left + st_.offsetX, sb.bounds.top + st_.offsetY,
          sb.bounds.right + st_.offsetX, sb.bounds.bottom + st_.offsetY);
    return;
  }
  DibHeader dh;
  memcpy(&dh, reinterpret_cast<const uint8_t*>(r) + sb.offBmiSrc, sizeof dh);
  HBITMAP bm = BitmapOfStretchRecord(r, nullptr);
  // The picture is left out but the page goes on, because the calling case returns true.
  if (!bm) return;
  // A top-down bitmap has a negative height in its header; the buffer and loops need the row
  // count.
  int w = dh.width, h = std::abs(dh.height);
  std::vector<uint32_t> px(size_t(w) * size_t(h));
  GetBitmapBits(bm, LONG(px.size() * 4), px.data());
  DeleteObject(bm);
  // Samples bottom row first, as a bottom-up bitmap stores them; the negative height of the
  // placement shows the first sample row at the bottom.
  std::string samples;
  samples.reserve(px.size() * 3);
  for (int y = h - 1; y >= 0; y--) {
    for (int x = 0; x < w; x++) {
      uint32_t p = px[size_t(y) * size_t(w) + size_t(x)];
      // In these pixels red is in bits 16 to 23, the reverse of the order Colour reads. 0xFF8000
      // gives the samples FF 80 00, the order DeviceRGB expects.
      samples += char((p >> 16) & 0xFF);
      samples += char((p >> 8) & 0xFF);
      samples += char(p & 0xFF);
    }
  }
  // The counter belongs to the document, so names do not repeat between pages.
  std::string name = "I" + std::to_string(doc_.NextImageNumber());
  // The object table owns the stream from here on; the pointer is only borrowed to fill it.
  auto* image = doc_.Register(std::make_unique<TPdfStreamValue>(&doc_.xref()));
  TPdfDictValue& d = image->dict();
  d.AddName("Type", "XObject");
  d.AddName("Subtype", "Image");
  d.AddName("Name", name);
  d.AddInt("Width", w);
  d.AddInt("Height", h);
  d.AddInt("BitsPerComponent", 8);
  d.AddName("ColorSpace", "DeviceRGB");
  image->Append(samples);
  auto* xobjects = static_cast<TPdfDictValue*>(doc_.resources()->Find("XObject"));
  if (!xobjects->Find(name)) xobjects->AddRef(name, image);
  double H = doc_.pageHeight();
  // An image fills the unit square, which cm scales and moves to the target: 1024 units of height
  // give -36, so the square hangs 36 points down from y0. q and Q keep the matrix away from later
  // operators.
  doc_.Emit(std::string("q") + kCrLf + R(sb.cxDest / k) + " 0 0 " + R(-double(sb.cyDest) / k) + " " +
            R(x0 / k) + " " + R(H - y0 / k) + " cm" + kCrLf + "/" + name + " Do" + kCrLf + "Q" +
            kCrLf);
}

}  // namespace tarn::pdf
