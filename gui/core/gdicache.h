// Shared GDI handles for fonts, brushes and pens: objects with the same attributes use one
// handle, counted; the last release deletes it.
#pragma once

#include <cstdint>
#include <string>

#include "platform/win/types.h"

namespace tarn::gui {

struct FontAttributes {
  int32_t height = 0;
  bool bold = false;
  bool italic = false;
  bool underline = false;
  bool strikeOut = false;
  uint8_t charSet = 0;
  std::string face;  // compared without regard to case; at most 31 characters reach GDI
  bool operator==(const FontAttributes& o) const;
};

struct BrushAttributes {
  int32_t color = 0xFFFFFF;
  uint8_t style = 0;  // 0 solid, 1 none, 2..7 the hatches 0..5; anything else solid
  bool operator==(const BrushAttributes& o) const = default;
};

struct PenAttributes {
  int32_t color = 0;
  int32_t width = 1;
  uint8_t style = 0;  // PS_*
  bool operator==(const PenAttributes& o) const = default;
};

// One cached handle: {use count, handle, attributes, previous, next}.
template <class Attributes>
struct GdiRecord {
  int32_t uses = 0;
  win::HGDIOBJ handle = nullptr;
  Attributes attributes;
  GdiRecord* prev = nullptr;
  GdiRecord* next = nullptr;
};

using FontRecord = GdiRecord<FontAttributes>;
using BrushRecord = GdiRecord<BrushAttributes>;
using PenRecord = GdiRecord<PenAttributes>;

// A record with these attributes, its count raised; a new one at the head of the list when
// there is none.
FontRecord* AcquireFont(const FontAttributes& a);
BrushRecord* AcquireBrush(const BrushAttributes& a);
PenRecord* AcquirePen(const PenAttributes& a);
// Lowers the count; at 0 the handle is deleted and the record freed. Null does nothing.
void ReleaseFont(FontRecord* r);
void ReleaseBrush(BrushRecord* r);
void ReleasePen(PenRecord* r);

// Records in each list (tests).
size_t CachedFontCount();
size_t CachedBrushCount();
size_t CachedPenCount();

}  // namespace tarn::gui
