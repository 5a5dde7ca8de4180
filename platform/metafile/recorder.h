// The recording side of a metafile DC: what the GDI calls hand over when they draw on one
// (internal to the platform layer).
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/metafile/emf_format.h"
#include "platform/win/types.h"

namespace tarn::win {

struct DeviceContext;
struct DcState;
struct GdiObject;

class EmfRecorder {
 public:
  EmfRecorder(const RECT* frame, std::string fileUtf8);

  // A printer page: what is drawn arrives in the DC's logical units and goes through the DC's
  // mapping to its device pixels, each worth unitsPerPixel metafile units. The state belongs
  // to the DC and outlives the recorder.
  void MapThrough(const DcState* state, double unitsPerPixel);

  void Value(uint32_t type, uint32_t value);  // modes, colours, RESTOREDC levels
  void Plain(uint32_t type);                  // SAVEDC
  void Point(uint32_t type, POINT p, int penWidth);  // MOVETOEX (no bounds), LINETO
  void Box(uint32_t type, RECT r, int penWidth);     // RECTANGLE, ELLIPSE
  void Clip(RECT r);
  // Emits the object's creation record the first time, then its selection.
  void Select(HGDIOBJ handle, const GdiObject& object);
  // The object is being deleted: its slot is released.
  void Forget(HGDIOBJ handle);
  // Text at the reference point: UTF-16 characters, one advance each, and its drawn box.
  void Text(POINT reference, UINT options, const RECT* rect, const std::u16string& text,
            const std::vector<int32_t>& dx, RECT bounds);
  // A stretch to dest; dib holds a 40-byte BITMAPINFOHEADER and the rows, empty for a
  // pattern-only operation.
  void Stretch(RECT dest, DWORD rop, const std::vector<uint8_t>& dib, int srcWidth, int srcHeight,
               COLORREF bk);
  // The finished bytes: the stock objects selected again, the end record, the header filled.
  std::vector<uint8_t> Finish();
  const std::string& file() const { return file_; }

 private:
  template <typename T>
  T* Append(uint32_t type, size_t size);
  void Grow(RECT r);
  uint32_t SlotFor(HGDIOBJ handle, bool* created);
  double MX(double x) const;
  double MY(double y) const;
  POINT MP(POINT p) const;
  RECT MR(RECT r) const;
  int MW(int width) const;   // a pen width
  int MH(int height) const;  // a font height

  const DcState* map_ = nullptr;
  double unitsPerPixel_ = 1;

  std::vector<uint8_t> bytes_;
  uint32_t records_ = 0;
  bool haveBounds_ = false;
  RECT bounds_;
  bool haveFrame_ = false;
  RECT frame_;
  std::string file_;
  std::unordered_map<uintptr_t, uint32_t> slots_;
  std::vector<bool> used_{true};  // slot 0 is the metafile itself
  POINT pos_;
};

// The pixels (sx, sy, w, h) of a DC as a 24-bit bottom-up DIB: header and rows; empty when the
// DC has no pixels.
std::vector<uint8_t> DibFromDc(DeviceContext& source, int sx, int sy, int w, int h);

// The recorder of a recording DC, or null for any other DC.
EmfRecorder* RecorderOf(HDC hdc);
// Every recording DC forgets a GDI object that is being deleted.
void ForgetInRecorders(HGDIOBJ handle);

}  // namespace tarn::win
