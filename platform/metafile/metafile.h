// Enhanced metafiles: a recording device context, metafile handles, enumeration and playback.
//
// A recording DC takes the same GDI calls as any other DC and keeps them as EMF records in
// logical units with an identity mapping: 1 unit = 1/2048 inch. Playback maps the picture
// frame onto a rectangle of any DC (its map mode applied as for any drawing).
#pragma once

#include "platform/metafile/emf_format.h"
#include "platform/win/types.h"

namespace tarn::win {

struct EnhMetaFileTag;
using HENHMETAFILE = EnhMetaFileTag*;
using ENHMETAHEADER = emf::Header;

struct ENHMETARECORD {
  DWORD iType;
  DWORD nSize;
  DWORD dParm[1];
};
struct HANDLETABLE {
  HGDIOBJ objectHandle[1];
};
using ENHMFENUMPROC = int (*)(HDC hdc, HANDLETABLE* table, const ENHMETARECORD* record,
                              int handles, LPARAM data);

// frame: the picture in 0.01 mm (null: the bounds of what is drawn); file: written on close
// when not null (code page 1252 path). The reference DC and description are not used.
HDC CreateEnhMetaFile(HDC reference, const char* file, const RECT* frame, const char* description);
HENHMETAFILE CloseEnhMetaFile(HDC hdc);
BOOL DeleteEnhMetaFile(HENHMETAFILE metafile);
// A copy in memory (file null) or written to a file.
HENHMETAFILE CopyEnhMetaFile(HENHMETAFILE metafile, const char* file);
// The metafile read from a file, or null when it is not a sound metafile.
HENHMETAFILE GetEnhMetaFile(const char* file);
// The header: copied into out (at most size bytes); answers its size (out null: the size).
UINT GetEnhMetaFileHeader(HENHMETAFILE metafile, UINT size, ENHMETAHEADER* out);
UINT GetEnhMetaFileBits(HENHMETAFILE metafile, UINT size, BYTE* out);
// A metafile from its bytes, or null when the header or the record framing is not sound.
HENHMETAFILE SetEnhMetaFileBits(UINT size, const BYTE* data);

// Calls proc for every record, header first, until it answers 0 (then FALSE). Records are
// handed over with sound framing only; their contents are checked with EmfRecordValid.
BOOL EnumEnhMetaFile(HDC hdc, HENHMETAFILE metafile, ENHMFENUMPROC proc, void* data,
                     const RECT* rect);
// Plays the records onto hdc, the frame mapped onto rect. Unknown and bad records are skipped.
BOOL PlayEnhMetaFile(HDC hdc, HENHMETAFILE metafile, const RECT* rect);

// True when a record's contents agree with its size and with a handle table of handles slots.
bool EmfRecordValid(const ENHMETARECORD* record, int handles);

// The bitmap of a valid STRETCHBLT record (its DIB header, colour table and rows), compatible
// with hdc (the screen when null); null when the record carries none. The caller deletes it.
HBITMAP BitmapOfStretchRecord(const ENHMETARECORD* record, HDC hdc);

}  // namespace tarn::win
