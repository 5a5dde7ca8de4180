// Recording: each GDI call on a metafile DC appends its record; objects get a handle slot
// the first time they are selected and give it back when they are deleted.
#include "platform/metafile/recorder.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/win/gdistate.h"
#include "text/cp1252.h"

namespace tarn::win {

using namespace emf;

namespace {

// The reference device: 2048 units per inch over a square of 2540 mm, so that units and
// millimetres convert without rounding.
constexpr int32_t kRefMillimeters = 2540;
// 2540 mm are 100 inches, and 100 times 2048 gives 204800.
constexpr int32_t kRefUnits = 204800;

// A mapping that flips an axis yields reversed edges, so bounds are taken from an ordered copy.
RECT Normal(RECT r) {
  if (r.right < r.left) std::swap(r.left, r.right);
  if (r.bottom < r.top) std::swap(r.top, r.bottom);
  return r;
}

RectL ToRectL(const RECT& r) { return {r.left, r.top, r.right, r.bottom}; }

// An inch is 2540 hundredths of a millimetre and 2048 units, so 1024 becomes 1270. The product is
// made in 64 bits because it can exceed 32 long before the result does.
int32_t UnitsToHundredthsMm(int32_t v) { return int32_t(int64_t(v) * 2540 / 2048); }

}  // namespace

EmfRecorder::EmfRecorder(const RECT* frame, std::string fileUtf8) : file_(std::move(fileUtf8)) {
  if (frame) {
    haveFrame_ = true;
    frame_ = *frame;
  }
  // The header's room is reserved first and filled by Finish, when the totals are known. It counts
  // as the first record.
  bytes_.resize(sizeof(Header));
  records_ = 1;
}

// The state is kept by pointer, not copied, so a later change to the DC's mapping applies to the
// next call. While map_ is null, coordinates pass through unchanged.
void EmfRecorder::MapThrough(const DcState* state, double unitsPerPixel) {
  map_ = state;
  unitsPerPixel_ = unitsPerPixel;
}

double EmfRecorder::MX(double x) const {
  // The viewport offset is in pixels, so it is added before scaling: mapped pixel 10 with offset 5
  // at 2 units per pixel gives 30.
  return map_ ? (MapXf(*map_, x) + map_->viewport.x) * unitsPerPixel_ : x;
}
double EmfRecorder::MY(double y) const {
  return map_ ? (MapYf(*map_, y) + map_->viewport.y) * unitsPerPixel_ : y;
}
POINT EmfRecorder::MP(POINT p) const {
  if (!map_) return p;
  return {LONG(std::lround(MX(p.x))), LONG(std::lround(MY(p.y)))};
}
// Each edge is mapped as a position, so rectangles that share an edge still share it after
// rounding. The result may be reversed and is not put in order here.
RECT EmfRecorder::MR(RECT r) const {
  if (!map_) return r;
  return {LONG(std::lround(MX(r.left))), LONG(std::lround(MY(r.top))),
          LONG(std::lround(MX(r.right))), LONG(std::lround(MY(r.bottom)))};
}
// Lengths take the scale alone; the origin and viewport offsets must not shift them.
int EmfRecorder::MW(int width) const {
  return map_ ? MapLength(ScaleX(*map_) * unitsPerPixel_, width) : width;
}
int EmfRecorder::MH(int height) const {
  return map_ ? MapLength(ScaleY(*map_) * unitsPerPixel_, height) : height;
}

// The returned pointer is good only until the next Append, which may move the buffer. The new
// bytes are zero, so callers set only the fields that differ from zero. Sizes are rounded up to 4,
// so 11 becomes 12, and the recorded size includes that padding.
template <typename T>
T* EmfRecorder::Append(uint32_t type, size_t size) {
  size = (size + 3) & ~size_t(3);
  size_t at = bytes_.size();
  bytes_.resize(at + size);
  auto* head = reinterpret_cast<RecordHead*>(bytes_.data() + at);
  head->type = type;
  head->size = uint32_t(size);
  records_++;
  return reinterpret_cast<T*>(bytes_.data() + at);
}

// The bounds are in metafile units and include their right and bottom edges, so callers with
// exclusive edges subtract one first. The first rectangle is taken whole because bounds_ has no
// meaning before it.
void EmfRecorder::Grow(RECT r) {
  r = Normal(r);
  if (!haveBounds_) {
    bounds_ = r;
    haveBounds_ = true;
    return;
  }
  bounds_.left = std::min(bounds_.left, r.left);
  bounds_.top = std::min(bounds_.top, r.top);
  bounds_.right = std::max(bounds_.right, r.right);
  bounds_.bottom = std::max(bounds_.bottom, r.bottom);
}

void EmfRecorder::Value(uint32_t type, uint32_t value) {
  Append<ValueRecord>(type, sizeof(ValueRecord))->value = value;
}

void EmfRecorder::Plain(uint32_t type) { Append<RecordHead>(type, sizeof(RecordHead)); }

void EmfRecorder::Point(uint32_t type, POINT p, int penWidth) {
  p = MP(p);
  penWidth = MW(penWidth);
  Append<PointRecord>(type, sizeof(PointRecord))->point = {p.x, p.y};
  if (type == EMR_LINETO) {
    // Half the pen lies on either side of the line: a mapped width of 5 adds 2 units on each side,
    // and widths of 0 and 1 add none. The box starts from the old pos_, so pos_ may be updated
    // only afterwards.
    int half = std::max(penWidth, 1) / 2;
    RECT r = Normal({pos_.x, pos_.y, p.x, p.y});
    Grow({r.left - half, r.top - half, r.right + half, r.bottom + half});
  }
  pos_ = p;
}

void EmfRecorder::Box(uint32_t type, RECT r, int) {
  r = MR(r);
  Append<RectRecord>(type, sizeof(RectRecord))->box = ToRectL(r);
  // The record keeps the corners in the order they were given; only the bounds need them sorted. A
  // box from 10 to 20 draws up to 19, and an empty one is recorded without touching the bounds.
  r = Normal(r);
  if (r.right > r.left && r.bottom > r.top) Grow({r.left, r.top, r.right - 1, r.bottom - 1});
}

// Clipping draws nothing, so the bounds are left alone.
void EmfRecorder::Clip(RECT r) {
  r = MR(r);
  Append<RectRecord>(EMR_INTERSECTCLIPRECT, sizeof(RectRecord))->box = ToRectL(r);
}

// Gives the lowest free slot from 1 upwards to a handle not seen before. If slots 1 to 3 are taken
// and 2 is released, the next object gets 2 and used_ keeps its size of 4. Because used_ never
// shrinks, its size is the handle count that Finish writes.
uint32_t EmfRecorder::SlotFor(HGDIOBJ handle, bool* created) {
  auto it = slots_.find(reinterpret_cast<uintptr_t>(handle));
  *created = it == slots_.end();
  if (!*created) return it->second;
  uint32_t slot = 1;
  while (slot < used_.size() && used_[slot]) slot++;
  if (slot == used_.size()) used_.push_back(false);
  used_[slot] = true;
  slots_[reinterpret_cast<uintptr_t>(handle)] = slot;
  return slot;
}

// Finds a stock object's index from its handle by a linear search, or gives -1 when no entry below
// 1000 matches.
static int StockIndexOf(HGDIOBJ handle) {
  for (auto& [index, id] : TheGdi().stock) {
    if (id == reinterpret_cast<uintptr_t>(handle) && index < 1000) return index;
  }
  return -1;
}

void EmfRecorder::Select(HGDIOBJ handle, const GdiObject& o) {
  if (o.type != OBJ_PEN && o.type != OBJ_BRUSH && o.type != OBJ_FONT) return;
  // Stock objects are named by index with the stock flag set, so they take no slot and need no
  // creation record.
  if (o.stock) {
    int index = StockIndexOf(handle);
    if (index >= 0) Value(EMR_SELECTOBJECT, kStockFlag | uint32_t(index));
    return;
  }
  bool created = false;
  uint32_t slot = SlotFor(handle, &created);
  // The creation record must come before the selection that names its slot. A handle already in
  // the table gets the selection alone.
  if (created) {
    if (o.type == OBJ_PEN) {
      auto* r = Append<PenRecord>(EMR_CREATEPEN, sizeof(PenRecord));
      r->handle = slot;
      r->style = o.pen.lopnStyle;
      r->width = {MW(int(o.pen.lopnWidth.x)), 0};
      r->colour = o.pen.lopnColor & 0xFFFFFF;
    } else if (o.type == OBJ_BRUSH) {
      auto* r = Append<BrushRecord>(EMR_CREATEBRUSHINDIRECT, sizeof(BrushRecord));
      r->handle = slot;
      // A pattern brush has no record of its own here: it is kept as a solid brush.
      r->style = o.brush.lbStyle == BS_PATTERN ? BS_SOLID : o.brush.lbStyle;
      r->colour = o.brush.lbColor & 0xFFFFFF;
      r->hatch = o.brush.lbStyle == BS_HATCHED ? uint32_t(o.brush.lbHatch) : 0;
    } else {
      auto* r = Append<FontRecord>(EMR_EXTCREATEFONTINDIRECTW, sizeof(FontRecord));
      r->handle = slot;
      const LOGFONT& lf = o.font;
      LogFontW& w = r->font;
      // Height and width go through the vertical and horizontal scales separately, since the
      // mapping may stretch the axes differently.
      w.height = MH(lf.lfHeight);
      w.width = MW(lf.lfWidth);
      w.escapement = lf.lfEscapement;
      w.orientation = lf.lfOrientation;
      w.weight = lf.lfWeight;
      w.italic = lf.lfItalic;
      w.underline = lf.lfUnderline;
      w.strikeOut = lf.lfStrikeOut;
      w.charSet = lf.lfCharSet;
      w.outPrecision = lf.lfOutPrecision;
      w.clipPrecision = lf.lfClipPrecision;
      w.quality = lf.lfQuality;
      w.pitchAndFamily = lf.lfPitchAndFamily;
      for (int i = 0; i < LF_FACESIZE - 1 && lf.lfFaceName[i]; i++) {
        // The cast to uint8_t keeps bytes above 0x7F from turning negative where char is signed.
        // The loop stops one short of LF_FACESIZE, and the zeroed record supplies the terminator.
        w.faceName[i] = uint16_t(CodePointOf1252(uint8_t(lf.lfFaceName[i])));
      }
    }
  }
  Value(EMR_SELECTOBJECT, slot);
}

// An object that was never selected has no slot and leaves no record. Otherwise the deletion is
// recorded before the slot is freed, so a replay empties the slot before a later creation fills it
// again.
void EmfRecorder::Forget(HGDIOBJ handle) {
  auto it = slots_.find(reinterpret_cast<uintptr_t>(handle));
  if (it == slots_.end()) return;
  Value(EMR_DELETEOBJECT, it->second);
  used_[it->second] = false;
  slots_.erase(it);
}

// The record holds its fixed part, then the characters, then the advances. logicalDx must have at
// least one entry for each UTF-16 unit, because the final copy reads that many.
void EmfRecorder::Text(POINT reference, UINT options, const RECT* rect, const std::u16string& text,
                       const std::vector<int32_t>& logicalDx, RECT bounds) {
  std::vector<int32_t> dx = logicalDx;
  // Declared outside the branch because rect may point to it until the end of the function.
  RECT mappedRect;
  if (map_) {
    // Advances keep their running total through the mapping, so rounding never accumulates.
    double pos = reference.x;
    long start = std::lround(MX(pos));
    // At half scale from 0, three advances of 3 end at 1.5, 3 and 4.5, which round to 2, 3 and 5,
    // so the advances become 2, 1 and 2. Rounding each alone would give 2 three times, a total of
    // 6.
    for (int32_t& d : dx) {
      pos += d;
      long end = std::lround(MX(pos));
      d = int32_t(end - start);
      start = end;
    }
    reference = MP(reference);
    bounds = MR(bounds);
    if (rect) {
      mappedRect = MR(*rect);
      rect = &mappedRect;
    }
  }
  size_t n = text.size();
  // The padding keeps the advances on a 4-byte boundary: 3 characters take 6 bytes, padded to 8,
  // and 12 bytes of advances follow.
  size_t textBytes = (n * 2 + 3) & ~size_t(3);
  size_t size = sizeof(TextRecord) + textBytes + n * 4;
  auto* r = Append<TextRecord>(EMR_EXTTEXTOUTW, size);
  r->bounds = ToRectL(bounds);
  r->graphicsMode = 1;  // compatible
  r->reference = {reference.x, reference.y};
  r->chars = uint32_t(n);
  r->offString = sizeof(TextRecord);
  r->options = options;
  // Without a rectangle the record gets one whose right and bottom lie before its left and top,
  // which reads as empty.
  r->rect = rect ? ToRectL(*rect) : RectL{0, 0, -1, -1};
  r->offDx = uint32_t(sizeof(TextRecord) + textBytes);
  uint8_t* base = reinterpret_cast<uint8_t*>(r);
  memcpy(base + r->offString, text.data(), n * 2);
  memcpy(base + r->offDx, dx.data(), n * 4);
  if (n) Grow(bounds);
  // An opaque rectangle paints its background even when the text is empty, so it extends the
  // bounds independently of the characters.
  if (rect && (options & ETO_OPAQUE)) Grow({rect->left, rect->top, rect->right - 1, rect->bottom - 1});
}

// A dib that is not empty must hold at least the header, since the size of the rows is found by
// subtraction. No colour table is described, which suits the 24-bit pixels that DibFromDc makes.
void EmfRecorder::Stretch(RECT dest, DWORD rop, const std::vector<uint8_t>& dib, int srcWidth,
                          int srcHeight, COLORREF bk) {
  dest = MR(dest);
  auto* r = Append<StretchBltRecord>(EMR_STRETCHBLT, sizeof(StretchBltRecord) + dib.size());
  RECT n = Normal(dest);
  // In 64 bits: the corners of a far destination are apart by more than an int holds.
  r->bounds = {n.left, n.top, Saturate(int64_t(n.right) - 1), Saturate(int64_t(n.bottom) - 1)};
  r->xDest = dest.left;
  r->yDest = dest.top;
  // The extents keep their sign to record a mirrored stretch: left 100 and right 40 give xDest 100
  // and cxDest -60, while the bounds run from 40 to 99.
  r->cxDest = Saturate(int64_t(dest.right) - dest.left);
  r->cyDest = Saturate(int64_t(dest.bottom) - dest.top);
  r->rop = rop;
  r->xformSrc = {1, 0, 0, 1, 0, 0};
  r->bkColorSrc = bk & 0xFFFFFF;
  // With an empty dib the offsets and sizes stay zero from Append, which DibOk reads as no bitmap.
  if (!dib.empty()) {
    r->offBmiSrc = sizeof(StretchBltRecord);
    r->cbBmiSrc = sizeof(DibHeader);
    r->offBitsSrc = sizeof(StretchBltRecord) + sizeof(DibHeader);
    r->cbBitsSrc = uint32_t(dib.size() - sizeof(DibHeader));
    r->cxSrc = srcWidth;
    r->cySrc = srcHeight;
    memcpy(reinterpret_cast<uint8_t*>(r) + sizeof(StretchBltRecord), dib.data(), dib.size());
  }
  if (n.right > n.left && n.bottom > n.top) Grow({n.left, n.top, n.right - 1, n.bottom - 1});
}

std::vector<uint8_t> EmfRecorder::Finish() {
  // The page ends with the DC's own objects selected again.
  Value(EMR_SELECTOBJECT, kStockFlag | WHITE_BRUSH);
  Value(EMR_SELECTOBJECT, kStockFlag | BLACK_PEN);
  Value(EMR_SELECTOBJECT, kStockFlag | SYSTEM_FONT);
  auto* end = Append<EndRecord>(EMR_EOF, sizeof(EndRecord));
  end->paletteOffset = 16;
  end->sizeLast = sizeof(EndRecord);
  // The header's address is taken only after the last Append, since an earlier one could be left
  // dangling when the buffer moves. The byte and record totals are final by now too.
  auto* h = reinterpret_cast<Header*>(bytes_.data());
  h->head = {EMR_HEADER, sizeof(Header)};
  RECT b = haveBounds_ ? bounds_ : RECT{0, 0, -1, -1};
  h->bounds = ToRectL(b);
  if (haveFrame_) {
    h->frame = ToRectL(frame_);
  } else {
    h->frame = {UnitsToHundredthsMm(b.left), UnitsToHundredthsMm(b.top),
                UnitsToHundredthsMm(b.right), UnitsToHundredthsMm(b.bottom)};
  }
  h->signature = kSignature;
  h->version = 0x10000;
  h->bytes = uint32_t(bytes_.size());
  h->records = records_;
  // The count includes slot 0, so a file that used at most three slots at once says 4. It is
  // capped to fit 16 bits.
  h->handles = uint16_t(std::min<size_t>(used_.size(), 0xFFFF));
  h->device = {kRefUnits, kRefUnits};
  h->millimeters = {kRefMillimeters, kRefMillimeters};
  h->micrometers = {kRefMillimeters * 1000, kRefMillimeters * 1000};
  // The buffer is moved out, so the recorder must not be used to record after this.
  return std::move(bytes_);
}

std::vector<uint8_t> DibFromDc(DeviceContext& source, int sx, int sy, int w, int h) {
  std::vector<uint8_t> dib;
  // The area is limited to 2^26 pixels, multiplied in 64 bits so that large sides cannot overflow
  // the test.
  if (w <= 0 || h <= 0 || int64_t(w) * h > (int64_t(1) << 26)) return dib;
  Target t = ResolveTarget(source);
  if (!t.valid()) {
    FreeTarget(t);
    return dib;
  }
  // Cairo may still hold drawing back; the flush brings it into memory before the pixels are read
  // directly.
  cairo_surface_flush(t.surface);
  const uint8_t* data = cairo_image_surface_get_data(t.surface);
  int stride = cairo_image_surface_get_stride(t.surface);
  int tw = cairo_image_surface_get_width(t.surface), th = cairo_image_surface_get_height(t.surface);
  // Rows are padded to 4 bytes: 5 pixels take 15 bytes, stored as 16.
  size_t rowBytes = (size_t(w) * 3 + 3) & ~size_t(3);
  dib.resize(sizeof(DibHeader) + rowBytes * size_t(h));
  DibHeader head{};
  head.size = sizeof(DibHeader);
  head.width = w;
  head.height = h;  // bottom-up
  head.planes = 1;
  head.bitCount = 24;
  head.sizeImage = uint32_t(rowBytes * size_t(h));
  head.xPelsPerMeter = head.yPelsPerMeter = 80630;  // 2048 per inch
  memcpy(dib.data(), &head, sizeof head);
  int ox = sx + source.st.viewport.x + t.origin.x, oy = sy + source.st.viewport.y + t.origin.y;
  for (int j = 0; j < h; j++) {
    // The top source row, j = 0, goes last in the buffer because the rows are stored from the
    // bottom up.
    uint8_t* out = dib.data() + sizeof(DibHeader) + rowBytes * size_t(h - 1 - j);
    int py = oy + j;
    for (int i = 0; i < w; i++) {
      int px = ox + i;
      // Positions outside the surface come out white, so the result always has the size asked for.
      uint32_t p = 0xFFFFFF;
      if (px >= 0 && py >= 0 && px < tw && py < th) {
        p = reinterpret_cast<const uint32_t*>(data + size_t(py) * size_t(stride))[px];
      }
      // Bytes are stored as blue, green, red; the pixel's top byte is dropped.
      out[i * 3] = uint8_t(p);
      out[i * 3 + 1] = uint8_t(p >> 8);
      out[i * 3 + 2] = uint8_t(p >> 16);
    }
  }
  FreeTarget(t);
  return dib;
}

}  // namespace tarn::win
