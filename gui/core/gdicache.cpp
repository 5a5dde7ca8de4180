// The font, brush and pen caches.
#include "gui/core/gdicache.h"

#include <cstring>

#include "gui/core/basecontrol.h"
#include "gui/core/pointerlist.h"
#include "platform/win.h"

namespace tarn::gui {

using namespace win;

// Since the face is compared without case, "Arial" and "ARIAL" share one record, which keeps the
// spelling of whichever was asked for first.
bool FontAttributes::operator==(const FontAttributes& o) const {
  return height == o.height && bold == o.bold && italic == o.italic &&
         underline == o.underline && strikeOut == o.strikeOut && charSet == o.charSet &&
         CompareTextNoCase(face.c_str(), o.face.c_str()) == 0;
}

namespace {

HGDIOBJ MakeHandle(const FontAttributes& a) {
  LOGFONT lf{};
  lf.lfHeight = a.height;
  lf.lfWeight = a.bold ? FW_BOLD : FW_NORMAL;
  lf.lfItalic = a.italic;
  lf.lfUnderline = a.underline;
  lf.lfStrikeOut = a.strikeOut;
  lf.lfCharSet = a.charSet;
  // One byte is kept for the terminator: a 40-character face is cut to 31 characters and the zero
  // goes to index 31. The record still holds the full name, so longer names that differ only after
  // that point get separate records.
  size_t n = std::min(a.face.size(), sizeof lf.lfFaceName - 1);
  memcpy(lf.lfFaceName, a.face.data(), n);
  lf.lfFaceName[n] = 0;
  return CreateFontIndirect(&lf);
}

HGDIOBJ MakeHandle(const BrushAttributes& a) {
  // The color is resolved only when a record is made; lookups compare the value as the caller gave
  // it.
  LOGBRUSH lb{BS_SOLID, ResolveColor(a.color), 0};
  // Style 0 and styles above 7 match neither branch and keep BS_SOLID. The lower bound of 2
  // matters because the subtraction is done in int: style 0 would give -2 and pass the upper test.
  // Style 3 gives hatch 1.
  if (a.style == 1) {
    lb.lbStyle = BS_NULL;
  } else if (a.style >= 2 && a.style - 2 <= HS_DIAGCROSS) {
    lb.lbStyle = BS_HATCHED;
    lb.lbHatch = uintptr_t(a.style - 2);
  }
  return CreateBrushIndirect(&lb);
}

HGDIOBJ MakeHandle(const PenAttributes& a) {
  return CreatePen(a.style <= PS_INSIDEFRAME ? int(a.style) : int(PS_SOLID), a.width, ResolveColor(a.color));
}

template <class A>
struct Cache {
  GdiRecord<A>* head = nullptr;
  // Counts records, not users: two acquires of equal attributes add one here and two to the
  // record's uses.
  size_t count = 0;

  GdiRecord<A>* acquire(const A& a) {
    for (GdiRecord<A>* r = head; r; r = r->next) {
      if (r->attributes == a) {
        r->uses++;
        return r;
      }
    }
    auto* r = new GdiRecord<A>;
    r->uses = 1;
    // Creation can fail and leave a null handle, which is why release tests it before
    // DeleteObject.
    r->handle = MakeHandle(a);
    r->attributes = a;
    r->next = head;
    if (head) head->prev = r;
    head = r;
    count++;
    return r;
  }

  void release(GdiRecord<A>* r) {
    // After two acquires the first release lowers uses to 1 and returns; the second reaches 0 and
    // goes on to free the record.
    if (!r || --r->uses > 0) return;
    if (r->handle) DeleteObject(r->handle);
    // Both neighbours and the head must be relinked before the delete, as r's own links are read
    // here.
    if (r->prev) r->prev->next = r->next;
    if (r->next) r->next->prev = r->prev;
    if (head == r) head = r->next;
    count--;
    delete r;
  }
};

Cache<FontAttributes>& Fonts() {
  // Allocated once and not destroyed at exit, so a release from a static destructor still finds
  // its list.
  static auto* c = new Cache<FontAttributes>;
  return *c;
}
Cache<BrushAttributes>& Brushes() {
  static auto* c = new Cache<BrushAttributes>;
  return *c;
}
Cache<PenAttributes>& Pens() {
  static auto* c = new Cache<PenAttributes>;
  return *c;
}

}  // namespace

FontRecord* AcquireFont(const FontAttributes& a) { return Fonts().acquire(a); }
BrushRecord* AcquireBrush(const BrushAttributes& a) { return Brushes().acquire(a); }
PenRecord* AcquirePen(const PenAttributes& a) { return Pens().acquire(a); }
void ReleaseFont(FontRecord* r) { Fonts().release(r); }
void ReleaseBrush(BrushRecord* r) { Brushes().release(r); }
void ReleasePen(PenRecord* r) { Pens().release(r); }
size_t CachedFontCount() { return Fonts().count; }
size_t CachedBrushCount() { return Brushes().count; }
size_t CachedPenCount() { return Pens().count; }

}  // namespace tarn::gui
