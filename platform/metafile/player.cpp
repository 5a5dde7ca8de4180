// Playback: each record becomes the same GDI call on the target DC, the picture frame mapped
// onto the target rectangle. Objects the metafile creates live in its own handle table and are
// deleted when playback ends; the target's selections, colours and clip are restored.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/metafile/metafile.h"
#include "platform/metafile/store.h"
#include "platform/win/gdistate.h"
#include "platform/win/gdi.h"
#include "platform/win/text.h"
#include "text/cp1252.h"

namespace tarn::win {

using namespace emf;

namespace {

// Redraws a metafile on a DC, one record at a time. PlayEnhMetaFile builds a Player from the
// header and passes it the records in file order. The constructor derives a scale and an offset
// per axis and saves the DC; Play drops invalid records and turns the others into GDI calls, with
// coordinates mapped by X and Y. Handles in records are indexes into table_, which owns the
// objects. The destructor restores the DC first and then deletes them, since an object should not
// be deleted while selected.
class Player {
 public:
  Player(HDC hdc, const Header& h, const RECT& rect) : hdc_(hdc), table_(h.handles, nullptr) {
    // The frame in reference-device units, inclusive, onto the rectangle.
    double ux = h.millimeters.cx > 0 ? h.device.cx / (h.millimeters.cx * 100.0) : 1;
    // Device units per 0.01 mm: 768 units over 240 mm give 768 / 24000 = 0.032. A size of zero or
    // less falls back to 1.
    double uy = h.millimeters.cy > 0 ? h.device.cy / (h.millimeters.cy * 100.0) : 1;
    double fx0 = h.frame.left * ux, fx1 = h.frame.right * ux;
    double fy0 = h.frame.top * uy, fy1 = h.frame.bottom * uy;
    // The frame includes its last unit, hence the + 1: units 0 to 99 are 100 wide, and on a
    // rectangle 200 wide the scale is 2. An empty frame, 0 to -1, has width 0 and keeps scale 1.
    double fw = fx1 - fx0 + 1, fh = fy1 - fy0 + 1;
    ax_ = std::abs(fw) > 1e-9 ? (rect.right - rect.left) / fw : 1;
    ay_ = std::abs(fh) > 1e-9 ? (rect.bottom - rect.top) / fh : 1;
    bx_ = rect.left - fx0 * ax_;
    by_ = rect.top - fy0 * ay_;
    level_ = SaveDC(hdc_);
  }

  ~Player() {
    RestoreDC(hdc_, level_);
    for (HGDIOBJ o : table_) {
      if (o) DeleteObject(o);
    }
  }

  void Play(const ENHMETARECORD* r) {
    // This check also bounds handle indexes by the table size, which is why table_ is indexed
    // below without another test.
    if (!EmfRecordValid(r, int(table_.size()))) return;
    switch (r->iType) {
      case EMR_SETTEXTCOLOR: SetTextColor(hdc_, RecordAs<ValueRecord>(r).value); break;
      case EMR_SETBKCOLOR: SetBkColor(hdc_, RecordAs<ValueRecord>(r).value); break;
      case EMR_SETBKMODE: SetBkMode(hdc_, int(RecordAs<ValueRecord>(r).value)); break;
      case EMR_SETTEXTALIGN: SetTextAlign(hdc_, RecordAs<ValueRecord>(r).value); break;
      case EMR_SAVEDC: SaveDC(hdc_); depth_++; break;
      case EMR_RESTOREDC: {
        auto level = int32_t(RecordAs<ValueRecord>(r).value);
        // Only levels this metafile saved itself can be restored.
        if (level < 0 && -level <= depth_) {
          RestoreDC(hdc_, level);
          // level is negative here, so adding it lowers the count: depth 3 and level -2 leave 1.
          depth_ += level;
        }
        break;
      }
      case EMR_MOVETOEX: {
        POINT p = Map(RecordAs<PointRecord>(r).point);
        MoveToEx(hdc_, p.x, p.y, nullptr);
        break;
      }
      case EMR_LINETO: {
        POINT p = Map(RecordAs<PointRecord>(r).point);
        LineTo(hdc_, p.x, p.y);
        break;
      }
      case EMR_RECTANGLE: case EMR_ELLIPSE: case EMR_INTERSECTCLIPRECT: {
        RectL box = RecordAs<RectRecord>(r).box;
        RECT b = Map(box);
        // With scale 2 and no offset, a box from 0 to 10 is filled from 0 to 18; a Rectangle call
        // on the scaled box would lose one device pixel of 20 and reach 19.
        if (r->iType == EMR_RECTANGLE && NullPen() && box.right > box.left && box.bottom > box.top) {
          // Without a pen a rectangle covers its box less the last unit: that area scaled, as a
          // fill, rather than one device pixel less of the scaled box.
          RECT area{X(box.left), Y(box.top), X(box.right - 1), Y(box.bottom - 1)};
          FillRect(hdc_, &area, HBRUSH(GetCurrentObject(hdc_, OBJ_BRUSH)));
          break;
        }
        if (r->iType == EMR_RECTANGLE) Rectangle(hdc_, b.left, b.top, b.right, b.bottom);
        if (r->iType == EMR_ELLIPSE) Ellipse(hdc_, b.left, b.top, b.right, b.bottom);
        if (r->iType == EMR_INTERSECTCLIPRECT) IntersectClipRect(hdc_, b.left, b.top, b.right, b.bottom);
        break;
      }
      case EMR_CREATEPEN: {
        PenRecord p = RecordAs<PenRecord>(r);
        Put(p.handle, CreatePen(int(p.style), Width(p.width.x), p.colour));
        break;
      }
      case EMR_CREATEBRUSHINDIRECT: {
        BrushRecord b = RecordAs<BrushRecord>(r);
        if (b.style == BS_PATTERN) b.style = BS_SOLID;  // the pattern is not in the record
        LOGBRUSH lb{b.style, b.colour, b.hatch};
        Put(b.handle, CreateBrushIndirect(&lb));
        break;
      }
      case EMR_EXTCREATEFONTINDIRECTW: CreateFontRecord(r); break;
      case EMR_SELECTOBJECT: {
        uint32_t index = RecordAs<ValueRecord>(r).value;
        // With the high bit set the rest is a stock object number, so 0x80000005 means stock
        // object 5. Otherwise it is a table slot, and an empty slot leaves the selection as it is.
        HGDIOBJ o = (index & kStockFlag) ? GetStockObject(int(index & ~kStockFlag)) : table_[index];
        if (o) SelectObject(hdc_, o);
        break;
      }
      case EMR_DELETEOBJECT: {
        uint32_t index = RecordAs<ValueRecord>(r).value;
        if (table_[index]) DeleteObject(table_[index]);
        // Clearing the slot keeps the destructor, or a later record using the same slot, from
        // deleting the object twice.
        table_[index] = nullptr;
        break;
      }
      case EMR_EXTTEXTOUTW: Text(r); break;
      case EMR_STRETCHBLT: Stretch(r); break;
      default: break;  // not drawn by this player
    }
  }

 private:
  // Coordinates stay within a range every drawing call handles, whatever the record says.
  static int Clamp(double v) { return int(std::lround(std::clamp(v, -1e8, 1e8))); }
  // Takes a double so that sums and running positions beyond the 32-bit range can be passed in
  // before clamping.
  int X(double x) const { return Clamp(x * ax_ + bx_); }
  int Y(double y) const { return Clamp(y * ay_ + by_); }
  POINT Map(PointL p) const { return {X(p.x), Y(p.y)}; }
  RECT Map(RectL r) const { return {X(r.left), Y(r.top), X(r.right), Y(r.bottom)}; }
  // Width 0 stays 0, and a positive width never vanishes: 1 at scale 0.25 rounds to 0 and is
  // raised to 1. Only the horizontal scale counts.
  int Width(int w) const { return w <= 0 ? w : std::max(1, int(std::lround(w * std::abs(ax_)))); }

  bool NullPen() const {
    LOGPEN lp;
    HGDIOBJ pen = GetCurrentObject(hdc_, OBJ_PEN);
    return pen && GetObject(pen, sizeof lp, &lp) && lp.lopnStyle == PS_NULL;
  }

  // A record may reuse a slot that is still filled; the earlier object is deleted first, or it
  // would leak.
  void Put(uint32_t index, HGDIOBJ o) {
    if (table_[index]) DeleteObject(table_[index]);
    table_[index] = o;
  }

  void CreateFontRecord(const ENHMETARECORD* r) {
    uint32_t handle;
    LogFontW w;
    // The fields are copied from their offsets instead of as a whole FontRecord, because a record
    // may end right after the logical font, at 104 bytes instead of 332.
    memcpy(&handle, reinterpret_cast<const uint8_t*>(r) + 8, 4);
    memcpy(&w, reinterpret_cast<const uint8_t*>(r) + 12, sizeof w);
    LOGFONT lf;
    // Heights past any page are cut: glyphs that large would only exhaust memory.
    lf.lfHeight = LONG(std::lround(std::clamp(w.height * std::abs(ay_), -16384.0, 16384.0)));
    // Height 0 would select a default size, so a height that rounds to 0 becomes 1 with its sign
    // kept: -12 at scale 0.02 gives -1.
    if (w.height != 0 && lf.lfHeight == 0) lf.lfHeight = w.height < 0 ? -1 : 1;
    lf.lfWidth = LONG(std::lround(std::clamp(w.width * std::abs(ax_), -16384.0, 16384.0)));
    lf.lfEscapement = w.escapement;
    lf.lfOrientation = w.orientation;
    lf.lfWeight = w.weight;
    lf.lfItalic = w.italic;
    lf.lfUnderline = w.underline;
    lf.lfStrikeOut = w.strikeOut;
    lf.lfCharSet = w.charSet;
    lf.lfOutPrecision = w.outPrecision;
    lf.lfClipPrecision = w.clipPrecision;
    lf.lfQuality = w.quality;
    lf.lfPitchAndFamily = w.pitchAndFamily;
    for (int i = 0; i < LF_FACESIZE - 1 && w.faceName[i]; i++) {
      int b = Cp1252ByteOf(w.faceName[i]);
      lf.lfFaceName[i] = char(b < 0 ? '?' : b);
    }
    Put(handle, CreateFontIndirect(&lf));
  }

  void Text(const ENHMETARECORD* r) {
    TextRecord t = RecordAs<TextRecord>(r);
    auto* base = reinterpret_cast<const uint8_t*>(r);
    // Starting with question marks leaves one for each character code page 1252 lacks, so the text
    // keeps one byte per advance.
    std::string text(t.chars, '?');
    std::vector<int> dx;
    double pos = t.reference.x, mappedStart = X(pos);
    for (uint32_t i = 0; i < t.chars; i++) {
      uint16_t u;
      memcpy(&u, base + t.offString + i * 2, 2);
      int b = Cp1252ByteOf(u);
      if (b >= 0) text[i] = char(b);
      if (t.offDx) {
        int32_t d;
        memcpy(&d, base + t.offDx + i * 4, 4);
        // Advances keep their running total, so rounding never accumulates.
        pos += d;
        // Each advance is the difference of two mapped positions. At scale 0.5 from 0, advances 5,
        // 5, 5 end at 3, 5 and 8, giving 3, 2, 3; rounding each alone would add up to 9.
        int end = X(pos);
        dx.push_back(int(end - mappedStart));
        mappedStart = end;
      }
    }
    POINT p = Map(t.reference);
    RECT box = Map(t.rect);
    // The rectangle is passed on only when an option uses it and its edges are not reversed.
    bool hasRect = t.rect.right >= t.rect.left && t.rect.bottom >= t.rect.top &&
                   (t.options & (ETO_CLIPPED | ETO_OPAQUE));
    ExtTextOut(hdc_, p.x, p.y, t.options, hasRect ? &box : nullptr, text.data(), t.chars,
               t.offDx ? dx.data() : nullptr);
  }

  void Stretch(const ENHMETARECORD* r) {
    StretchBltRecord s = RecordAs<StretchBltRecord>(r);
    int x = X(s.xDest), y = Y(s.yDest);
    // The size is the distance between mapped edges, so adjoining blocks meet without a gap: at
    // scale 1.5, x 1 with width 1 covers 2 to 3, and a block at 2 starts at 3.
    int w = X(double(s.xDest) + s.cxDest) - x, h = Y(double(s.yDest) + s.cyDest) - y;
    // A record without a bitmap is a pattern operation, done with the brush selected at that
    // moment.
    if (!s.cbBmiSrc) {
      PatBlt(hdc_, x, y, w, h, s.rop);
      return;
    }
    HBITMAP bm = BitmapOfStretchRecord(r, hdc_);
    if (!bm) return;
    HDC mem = CreateCompatibleDC(hdc_);
    HGDIOBJ old = SelectObject(mem, bm);
    StretchBlt(hdc_, x, y, w, h, mem, s.xSrc, s.ySrc, s.cxSrc, s.cySrc, s.rop);
    // The bitmap leaves the memory DC before either is deleted.
    SelectObject(mem, old);
    DeleteDC(mem);
    DeleteObject(bm);
  }

  HDC hdc_;
  std::vector<HGDIOBJ> table_;
  double ax_ = 1, bx_ = 0, ay_ = 1, by_ = 0;
  int level_ = 0;
  // Counts the saves made by records and not yet restored. The constructor's own save is left out,
  // so no record can undo it early.
  int depth_ = 0;
};

}  // namespace

BOOL PlayEnhMetaFile(HDC hdc, HENHMETAFILE metafile, const RECT* rect) {
  MetafileBytes bits = MetafileBits(metafile);
  if (!bits || !rect || !FindDc(hdc)) return FALSE;
  const auto* h = reinterpret_cast<const Header*>(bits->data());
  Header head{};
  // A short header leaves the remaining fields zero, and a longer one is cut to the struct.
  memcpy(&head, h, std::min<size_t>(h->head.size, sizeof head));
  Player player(hdc, head, *rect);
  size_t at = 0;
  while (at < head.bytes) {
    auto* r = reinterpret_cast<const ENHMETARECORD*>(bits->data() + at);
    player.Play(r);
    // The loop relies on the framing of the stored records: a size of 0 would never let it
    // advance.
    at += r->nSize;
  }
  return TRUE;
}

}  // namespace tarn::win
