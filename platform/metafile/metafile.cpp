// Metafile handles: recording DCs become metafiles when closed; metafiles are immutable bytes
// shared by their copies until deleted.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <unordered_map>

#include "platform/metafile/metafile.h"
#include "platform/metafile/recorder.h"
#include "platform/metafile/store.h"
#include "platform/win/desktop.h"
#include "platform/win/gdi.h"
#include "platform/win/gdistate.h"
#include "text/cp1252.h"

namespace tarn::win {

namespace {

// Holds finished metafiles as shared byte buffers by handle, and live recorders by the DC they
// record. Creating or attaching puts a recorder in the table; closing or detaching takes it out,
// turns it into bytes with Finish and passes them to Adopt, which gives out a new handle. The
// table owns the recorder while the DC has only a plain pointer to it, so closing and detaching
// clear that pointer before the recorder is destroyed.
struct MetafileState {
  std::unordered_map<uintptr_t, MetafileBytes> files;
  std::unordered_map<uintptr_t, std::unique_ptr<EmfRecorder>> recorders;  // by recording DC
};

// The state is never destroyed, so calls made while static objects are torn down at exit still
// find it.
MetafileState& State() {
  static MetafileState& s = *new MetafileState;
  return s;
}

HENHMETAFILE Adopt(MetafileBytes bytes) {
  uintptr_t id = NewHandle();
  State().files.emplace(id, std::move(bytes));
  return HandleFrom<HENHMETAFILE>(id);
}

std::string PathOf(const char* file) { return Utf8From1252(file, strlen(file)); }

bool WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  FILE* f = fopen(path.c_str(), "wb");
  if (!f) return false;
  bool ok = fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // fclose runs even after a short write, and its result counts because buffered bytes may fail
  // only then. A partly written file is removed.
  ok = (fclose(f) == 0) && ok;
  if (!ok) remove(path.c_str());
  return ok;
}

}  // namespace

// The caller shares ownership, so the bytes outlive a DeleteEnhMetaFile made while they are in
// use.
MetafileBytes MetafileBits(HENHMETAFILE metafile) {
  auto it = State().files.find(HandleValue(metafile));
  return it == State().files.end() ? nullptr : it->second;
}

EmfRecorder* RecorderOf(HDC hdc) {
  DeviceContext* dc = FindDc(hdc);
  return dc ? dc->recorder : nullptr;
}

void ForgetInRecorders(HGDIOBJ handle) {
  for (auto& [id, recorder] : State().recorders) recorder->Forget(handle);
}

void DiscardRecorder(HDC hdc) { State().recorders.erase(HandleValue(hdc)); }

HDC CreateEnhMetaFile(HDC, const char* file, const RECT* frame, const char*) {
  auto recorder = std::make_unique<EmfRecorder>(frame, file ? PathOf(file) : std::string());
  HDC hdc = NewRecordingDc(recorder.get());
  State().recorders.emplace(HandleValue(hdc), std::move(recorder));
  return hdc;
}

HENHMETAFILE CloseEnhMetaFile(HDC hdc) {
  auto it = State().recorders.find(HandleValue(hdc));
  if (it == State().recorders.end()) return nullptr;
  // The recorder leaves the table and the DC before DeleteDC, so that deleting the DC cannot reach
  // it; Finish still needs it.
  std::unique_ptr<EmfRecorder> recorder = std::move(it->second);
  State().recorders.erase(it);
  if (DeviceContext* dc = FindDc(hdc)) dc->recorder = nullptr;
  DeleteDC(hdc);
  auto bytes = std::make_shared<std::vector<uint8_t>>(recorder->Finish());
  if (!recorder->file().empty() && !WriteBytes(recorder->file(), *bytes)) return nullptr;
  return Adopt(std::move(bytes));
}

bool AttachPageRecorder(HDC hdc, const RECT& frame, double unitsPerPixel) {
  DeviceContext* dc = FindDc(hdc);
  if (!dc || dc->recorder) return false;
  auto recorder = std::make_unique<EmfRecorder>(&frame, std::string());
  // The recorder receives the address of the DC's state, so it should be detached while the DC
  // still exists.
  recorder->MapThrough(&dc->st, unitsPerPixel);
  dc->recorder = recorder.get();
  State().recorders[HandleValue(hdc)] = std::move(recorder);
  return true;
}

// Unlike CloseEnhMetaFile, this leaves the DC alive for further drawing.
HENHMETAFILE DetachPageRecorder(HDC hdc) {
  auto it = State().recorders.find(HandleValue(hdc));
  if (it == State().recorders.end()) return nullptr;
  std::unique_ptr<EmfRecorder> recorder = std::move(it->second);
  State().recorders.erase(it);
  if (DeviceContext* dc = FindDc(hdc)) dc->recorder = nullptr;
  return Adopt(std::make_shared<std::vector<uint8_t>>(recorder->Finish()));
}

BOOL DeleteEnhMetaFile(HENHMETAFILE metafile) {
  return State().files.erase(HandleValue(metafile)) ? TRUE : FALSE;
}

HENHMETAFILE CopyEnhMetaFile(HENHMETAFILE metafile, const char* file) {
  MetafileBytes bytes = MetafileBits(metafile);
  if (!bytes) return nullptr;
  // The file is written before a handle is made, so a failed write leaves no new handle behind.
  if (file && !WriteBytes(PathOf(file), *bytes)) return nullptr;
  return Adopt(bytes);
}

HENHMETAFILE SetEnhMetaFileBits(UINT size, const BYTE* data) {
  // Other functions read header fields straight from the stored bytes, so bytes from outside must
  // pass this check first.
  if (!EmfFramingSound(data, size)) return nullptr;
  return Adopt(std::make_shared<std::vector<uint8_t>>(data, data + size));
}

HENHMETAFILE GetEnhMetaFile(const char* file) {
  if (!file) return nullptr;
  std::ifstream in(PathOf(file), std::ios::binary);
  if (!in) return nullptr;
  std::stringstream ss;
  ss << in.rdbuf();
  std::string s = ss.str();
  return SetEnhMetaFileBits(UINT(s.size()), reinterpret_cast<const BYTE*>(s.data()));
}

UINT GetEnhMetaFileHeader(HENHMETAFILE metafile, UINT size, ENHMETAHEADER* out) {
  MetafileBytes bytes = MetafileBits(metafile);
  if (!bytes) return 0;
  // A file's header may be shorter than the struct: with one of 88 bytes and a size of 108, 88 are
  // copied and the last 20 are zero.
  UINT have = std::min<UINT>(reinterpret_cast<const emf::Header*>(bytes->data())->head.size,
                             sizeof(ENHMETAHEADER));
  if (!out) return have;
  UINT n = std::min(size, have);
  memset(out, 0, std::min<size_t>(size, sizeof(ENHMETAHEADER)));
  memcpy(out, bytes->data(), n);
  return n;
}

UINT GetEnhMetaFileBits(HENHMETAFILE metafile, UINT size, BYTE* out) {
  MetafileBytes bytes = MetafileBits(metafile);
  if (!bytes) return 0;
  // The length comes from the header, not from the buffer. A smaller out buffer gets nothing, and
  // the answer is 0.
  UINT total = reinterpret_cast<const emf::Header*>(bytes->data())->bytes;
  if (!out) return total;
  if (size < total) return 0;
  memcpy(out, bytes->data(), total);
  return total;
}

}  // namespace tarn::win
