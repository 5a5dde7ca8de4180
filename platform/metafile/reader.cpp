// The validating reader: the whole file's framing when a metafile is taken in, and each
// record's contents against its own size and the handle table before anyone reads it.
#include <cstring>

#include "platform/metafile/metafile.h"
#include "platform/metafile/store.h"
#include "platform/win/constants.h"

namespace tarn::win {

using namespace emf;

namespace {

// Slot 0 is refused because it stands for the metafile itself. With handles at 3, the slots a
// record may name are 1 and 2.
bool SlotOk(uint32_t index, int handles) { return index >= 1 && index < uint32_t(handles); }

// Both offsets count from the start of the record, and each sum is made in 64 bits so that a huge
// offset cannot wrap round and seem to fit. A cbBmi of zero means the record has no bitmap, and
// then the bits must be absent too.
bool DibOk(const uint8_t* base, uint32_t size, uint32_t offBmi, uint32_t cbBmi, uint32_t offBits,
           uint32_t cbBits) {
  if (cbBmi == 0) return offBits == 0 && cbBits == 0;
  if (cbBmi < sizeof(DibHeader) || uint64_t(offBmi) + cbBmi > size) return false;
  if (uint64_t(offBits) + cbBits > size) return false;
  DibHeader h;
  memcpy(&h, base + offBmi, sizeof h);
  if (h.size < sizeof(DibHeader) || h.size > cbBmi) return false;
  // These limits also bound the size product below: 16384 pixels at 32 bits make 65536 bytes a
  // row, and 16384 such rows make 2^30 bytes.
  if (h.width <= 0 || h.width > 16384 || h.height == 0 || h.height < -16384 || h.height > 16384) {
    return false;
  }
  if (h.planes != 1 || h.compression != BI_RGB) return false;
  int bpp = h.bitCount;
  if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) return false;
  if (bpp <= 8) {
    // A clrUsed of zero means a full table. At 8 bits that is 256 entries of 4 bytes, so a 40-byte
    // header needs cbBmi to be at least 1064.
    uint64_t colours = h.clrUsed ? h.clrUsed : (1u << bpp);
    if (colours > (1u << bpp) || h.size + colours * 4 > cbBmi) return false;
  }
  // Rows are padded to 32 bits: 5 pixels at 24 bits are 120 bits, which take 4 words, or 16 bytes.
  // A negative height marks top-down rows, so only its magnitude counts here.
  uint64_t stride = ((uint64_t(h.width) * uint64_t(bpp) + 31) / 32) * 4;
  uint64_t rows = uint64_t(h.height < 0 ? -int64_t(h.height) : h.height);
  return stride * rows <= cbBits;
}

}  // namespace

// The caller must already know that nSize bytes are readable, because every check here measures
// against nSize itself. A slot number is checked for range only, not for whether an object has
// been created in it.
bool EmfRecordValid(const ENHMETARECORD* record, int handles) {
  if (!record || record->nSize < 8 || record->nSize % 4) return false;
  uint32_t size = record->nSize;
  auto* base = reinterpret_cast<const uint8_t*>(record);
  auto need = [&](size_t n) { return size >= n; };
  switch (record->iType) {
    case EMR_HEADER: return need(kMinHeader);
    case EMR_EOF: return need(sizeof(EndRecord));
    case EMR_SAVEDC: return true;
    case EMR_SETMAPMODE: case EMR_SETBKMODE: case EMR_SETPOLYFILLMODE: case EMR_SETROP2:
    case EMR_SETSTRETCHBLTMODE: case EMR_SETTEXTALIGN: case EMR_SETTEXTCOLOR: case EMR_SETBKCOLOR:
    case EMR_RESTOREDC: case EMR_SETLAYOUT: case EMR_SETMITERLIMIT:
      return need(sizeof(ValueRecord));
    case EMR_SELECTOBJECT: {
      if (!need(sizeof(ValueRecord))) return false;
      uint32_t index = RecordAs<ValueRecord>(record).value;
      if (index & kStockFlag) return (index & ~kStockFlag) <= 19;
      return SlotOk(index, handles);
    }
    case EMR_DELETEOBJECT:
      return need(sizeof(ValueRecord)) && SlotOk(RecordAs<ValueRecord>(record).value, handles);
    case EMR_CREATEPEN:
      return need(sizeof(PenRecord)) && SlotOk(RecordAs<PenRecord>(record).handle, handles);
    case EMR_CREATEBRUSHINDIRECT:
      return need(sizeof(BrushRecord)) && SlotOk(RecordAs<BrushRecord>(record).handle, handles);
    case EMR_EXTCREATEFONTINDIRECTW: {
      if (!need(kMinFontRecord)) return false;
      uint32_t handle;
      // The accepted minimum may be shorter than the whole font struct, so the handle alone is
      // copied from just behind the 8-byte head instead of using RecordAs.
      memcpy(&handle, base + 8, 4);
      return SlotOk(handle, handles);
    }
    case EMR_MOVETOEX: case EMR_LINETO: case EMR_SETBRUSHORGEX:
      return need(sizeof(PointRecord));
    case EMR_RECTANGLE: case EMR_ELLIPSE: case EMR_INTERSECTCLIPRECT:
      return need(sizeof(RectRecord));
    case EMR_SETWORLDTRANSFORM: return need(8 + sizeof(XForm));
    case EMR_MODIFYWORLDTRANSFORM: return need(sizeof(ModifyTransformRecord));
    case EMR_EXTTEXTOUTW: {
      if (!need(sizeof(TextRecord))) return false;
      TextRecord t = RecordAs<TextRecord>(record);
      if (t.chars > size) return false;
      // The characters may not overlap the fixed part. Ten characters need 20 bytes from offString
      // and, when offDx is not zero, 40 bytes of advances from offDx.
      if (t.offString < sizeof(TextRecord) || uint64_t(t.offString) + uint64_t(t.chars) * 2 > size) {
        return false;
      }
      return t.offDx == 0 || (t.offDx >= sizeof(TextRecord) &&
                              uint64_t(t.offDx) + uint64_t(t.chars) * 4 <= size);
    }
    case EMR_STRETCHBLT: {
      if (!need(sizeof(StretchBltRecord))) return false;
      StretchBltRecord s = RecordAs<StretchBltRecord>(record);
      if (s.cbBmiSrc && (s.offBmiSrc < sizeof(StretchBltRecord) || s.cxSrc <= 0 || s.cySrc <= 0)) {
        return false;
      }
      return DibOk(base, size, s.offBmiSrc, s.cbBmiSrc, s.offBitsSrc, s.cbBitsSrc);
    }
  }
  return true;  // a record nobody here reads: its framing is all there is to check
}

// Walks the records from the header to h.bytes, which may be less than size. Callers that step
// through the file by nSize afterwards depend on this walk having succeeded.
bool EmfFramingSound(const uint8_t* data, size_t size) {
  if (!data || size < kMinHeader || size > 0x7FFFFFFF) return false;
  Header h{};
  // A file may have a header shorter than the struct, or end before the struct would, so the copy
  // is clipped and the rest of h stays zero.
  memcpy(&h, data, std::min(size, sizeof h));
  if (h.head.type != EMR_HEADER || h.head.size < kMinHeader || h.head.size % 4) return false;
  if (h.signature != kSignature || h.bytes < h.head.size || h.bytes > size || h.bytes % 4) {
    return false;
  }
  if (h.handles < 1) return false;
  size_t at = 0;
  uint32_t records = 0, last = 0;
  while (at < h.bytes) {
    if (h.bytes - at < 8) return false;
    RecordHead r;
    memcpy(&r, data + at, sizeof r);
    // The minimum of 8 makes each step advance, and the upper limit stops at from passing h.bytes,
    // so the subtractions cannot wrap and the walk ends exactly on h.bytes.
    if (r.size < 8 || r.size % 4 || r.size > h.bytes - at) return false;
    if (records > 0 && r.type == EMR_HEADER) return false;
    last = r.type;
    records++;
    at += r.size;
  }
  return records == h.records && last == EMR_EOF;
}

BOOL EnumEnhMetaFile(HDC hdc, HENHMETAFILE metafile, ENHMFENUMPROC proc, void* data, const RECT*) {
  // This shared pointer keeps the bytes alive for the whole walk, whatever proc does with the
  // handle.
  auto bits = MetafileBits(metafile);
  if (!bits || !proc) return FALSE;
  const Header* h = reinterpret_cast<const Header*>(bits->data());
  int handles = h->handles;
  // One table serves the whole walk, so an object that proc stores in a slot is still there for
  // later records. The extra entry is beyond the count passed to proc.
  std::vector<HGDIOBJ> table(size_t(handles) + 1, nullptr);
  size_t at = 0;
  while (at < h->bytes) {
    auto* r = reinterpret_cast<const ENHMETARECORD*>(bits->data() + at);
    if (!proc(hdc, reinterpret_cast<HANDLETABLE*>(table.data()), r, handles, LPARAM(data))) {
      return FALSE;
    }
    at += r->nSize;
  }
  return TRUE;
}

}  // namespace tarn::win
