// The enhanced-metafile records this layer writes and reads, in the published EMF layout.
// All fields are little-endian; every record starts with its type and its size in bytes (a
// multiple of 4). Offsets inside a record count from the record's first byte.
//
// Header (EMR_HEADER, 108 bytes here):
//   OFFSET SIZE MEANING
//        0    4 type 1
//        4    4 size of this record
//        8   16 bounds: inclusive rectangle of everything drawn, in device units
//       24   16 frame: inclusive rectangle of the picture in 0.01 mm
//       40    4 signature 0x464D4520 (" EMF")
//       44    4 version 0x00010000
//       48    4 size of the whole metafile in bytes
//       52    4 number of records, header and end record included
//       56    2 number of handle slots, slot 0 (the metafile itself) included
//       58    2 reserved, 0
//       60    8 description length (characters) and offset: 0, 0
//       68    4 palette entries: 0
//       72    8 reference device size in device units
//       80    8 reference device size in millimetres
//       88   12 pixel format size and offset, OpenGL flag: 0
//      100    8 reference device size in micrometres
//
// The other records are the structs below; their sizes are pinned by static_asserts. A font
// record carries the 320-byte logical font with the full name, style and panose fields zero.
// EMR_EXTTEXTOUTW is followed by the UTF-16 text (padded to 4 bytes) and one 32-bit advance
// per character; EMR_STRETCHBLT by a 40-byte BITMAPINFOHEADER and the DIB's rows.
#pragma once

#include <cstdint>

namespace tarn::win::emf {

enum : uint32_t {
  EMR_HEADER = 1, EMR_POLYLINE = 4, EMR_SETBRUSHORGEX = 13, EMR_EOF = 14, EMR_SETMAPMODE = 17,
  EMR_SETBKMODE = 18, EMR_SETPOLYFILLMODE = 19, EMR_SETROP2 = 20, EMR_SETSTRETCHBLTMODE = 21,
  EMR_SETTEXTALIGN = 22, EMR_SETTEXTCOLOR = 24, EMR_SETBKCOLOR = 25, EMR_MOVETOEX = 27,
  EMR_SETMETARGN = 28, EMR_INTERSECTCLIPRECT = 30, EMR_SAVEDC = 33, EMR_RESTOREDC = 34,
  EMR_SETWORLDTRANSFORM = 35, EMR_MODIFYWORLDTRANSFORM = 36, EMR_SELECTOBJECT = 37,
  EMR_CREATEPEN = 38, EMR_CREATEBRUSHINDIRECT = 39, EMR_DELETEOBJECT = 40, EMR_ELLIPSE = 42,
  EMR_RECTANGLE = 43, EMR_SELECTPALETTE = 48, EMR_LINETO = 54, EMR_SETMITERLIMIT = 58,
  EMR_GDICOMMENT = 70, EMR_EXTSELECTCLIPRGN = 75, EMR_STRETCHBLT = 77,
  EMR_EXTCREATEFONTINDIRECTW = 82, EMR_EXTTEXTOUTW = 84, EMR_SETLAYOUT = 115,
};

constexpr uint32_t kSignature = 0x464D4520;
constexpr uint32_t kStockFlag = 0x80000000u;  // a SELECTOBJECT handle naming a stock object

struct RectL { int32_t left, top, right, bottom; };
struct PointL { int32_t x, y; };
struct SizeL { int32_t cx, cy; };

struct RecordHead { uint32_t type, size; };

struct Header {
  RecordHead head;
  RectL bounds;
  RectL frame;
  uint32_t signature, version, bytes, records;
  uint16_t handles, reserved;
  uint32_t descriptionChars, descriptionOffset, paletteEntries;
  SizeL device, millimeters;
  uint32_t pixelFormatSize, pixelFormatOffset, openGl;
  SizeL micrometers;
};
static_assert(sizeof(Header) == 108);
constexpr uint32_t kMinHeader = 88;  // the header without its extensions

struct EndRecord { RecordHead head; uint32_t paletteEntries, paletteOffset, sizeLast; };
static_assert(sizeof(EndRecord) == 20);

struct ValueRecord { RecordHead head; uint32_t value; };  // modes, colours, handles, levels
static_assert(sizeof(ValueRecord) == 12);

struct PointRecord { RecordHead head; PointL point; };  // MOVETOEX, LINETO
static_assert(sizeof(PointRecord) == 16);

struct RectRecord { RecordHead head; RectL box; };  // RECTANGLE, ELLIPSE, INTERSECTCLIPRECT
static_assert(sizeof(RectRecord) == 24);

struct PenRecord { RecordHead head; uint32_t handle, style; PointL width; uint32_t colour; };
static_assert(sizeof(PenRecord) == 28);

struct BrushRecord { RecordHead head; uint32_t handle, style, colour, hatch; };
static_assert(sizeof(BrushRecord) == 24);

struct LogFontW {
  int32_t height, width, escapement, orientation, weight;
  uint8_t italic, underline, strikeOut, charSet, outPrecision, clipPrecision, quality,
      pitchAndFamily;
  uint16_t faceName[32];
};
static_assert(sizeof(LogFontW) == 92);

struct FontRecord {
  RecordHead head;
  uint32_t handle;
  LogFontW font;
  uint8_t rest[320 - 92];  // full name, style, version, ..., panose: zero
};
static_assert(sizeof(FontRecord) == 332);
constexpr uint32_t kMinFontRecord = 12 + sizeof(LogFontW);

struct XForm { float m11, m12, m21, m22, dx, dy; };
static_assert(sizeof(XForm) == 24);

struct ModifyTransformRecord { RecordHead head; XForm xform; uint32_t mode; };
static_assert(sizeof(ModifyTransformRecord) == 36);

struct TextRecord {
  RecordHead head;
  RectL bounds;
  uint32_t graphicsMode;
  float xScale, yScale;
  PointL reference;
  uint32_t chars, offString, options;
  RectL rect;
  uint32_t offDx;
};
static_assert(sizeof(TextRecord) == 76);

struct StretchBltRecord {
  RecordHead head;
  RectL bounds;
  int32_t xDest, yDest, cxDest, cyDest;
  uint32_t rop;
  int32_t xSrc, ySrc;
  XForm xformSrc;
  uint32_t bkColorSrc, usageSrc, offBmiSrc, cbBmiSrc, offBitsSrc, cbBitsSrc;
  int32_t cxSrc, cySrc;
};
static_assert(sizeof(StretchBltRecord) == 108);

struct DibHeader {
  uint32_t size;
  int32_t width, height;
  uint16_t planes, bitCount;
  uint32_t compression, sizeImage;
  int32_t xPelsPerMeter, yPelsPerMeter;
  uint32_t clrUsed, clrImportant;
};
static_assert(sizeof(DibHeader) == 40);

}  // namespace tarn::win::emf
