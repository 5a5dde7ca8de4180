// Metafile handles and the bytes they stand for (internal to the platform layer).
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/metafile/metafile.h"

namespace tarn::win {

using MetafileBytes = std::shared_ptr<const std::vector<uint8_t>>;

// A record's fixed part as its struct, copied out: records are aligned to 4 bytes only.
template <typename T>
T RecordAs(const ENHMETARECORD* r) {
  T v;
  memcpy(&v, r, sizeof v);
  return v;
}

// The bytes of a live handle (their framing already checked), or null.
MetafileBytes MetafileBits(HENHMETAFILE metafile);
// True when the header and every record's framing are sound.
bool EmfFramingSound(const uint8_t* data, size_t size);
// The recorder of a recording DC is freed with the DC.
void DiscardRecorder(HDC hdc);

// A printer's pages: a recorder attached to a DC that outlives it, taking the DC's drawing
// through its mapping (device pixels of unitsPerPixel units each); frame in 0.01 mm.
bool AttachPageRecorder(HDC hdc, const RECT& frame, double unitsPerPixel);
// The page recorded since the attachment, as a metafile; the DC records nothing afterwards.
HENHMETAFILE DetachPageRecorder(HDC hdc);

}  // namespace tarn::win
