// Fuzzes metafiles through the validating reader, the player and the PDF translation: none may
// crash, hang or read outside a record, whatever the records say.
//
// Input: one byte of mode (bit 0: the bytes are a whole metafile, as read from a file), one byte
// of handle slots, then the records. In record mode the header is made here, with its counts
// taken from the records, so that mutations reach the records rather than the header checks.
#include <cstring>
#include <vector>

#include "pdf/doc.h"
#include "pdf/output.h"
#include "pdf/translate.h"
#include "platform/backend/headless/headless.h"
#include "platform/win.h"

namespace {

using namespace tarn;
using namespace tarn::win;

std::vector<uint8_t> WithHeader(const uint8_t* data, size_t size, int handles) {
  emf::Header h{};
  h.head = {emf::EMR_HEADER, sizeof h};
  h.frame = {0, 0, 2000, 2000};
  h.signature = emf::kSignature;
  h.version = 0x10000;
  h.handles = uint16_t(handles);
  h.device = {204800, 204800};
  h.millimeters = {2540, 2540};
  std::vector<uint8_t> out(sizeof h);
  out.insert(out.end(), data, data + (size & ~size_t(3)));
  // Counts from the records as they are; a bad size stays for the reader to refuse.
  uint32_t records = 1;
  for (size_t at = sizeof h; at + 8 <= out.size(); records++) {
    uint32_t n;
    memcpy(&n, out.data() + at + 4, 4);
    if (n < 8 || n % 4 || n > out.size() - at) break;
    at += n;
  }
  emf::EndRecord end{{emf::EMR_EOF, sizeof(emf::EndRecord)}, 0, 16, sizeof(emf::EndRecord)};
  out.insert(out.end(), reinterpret_cast<uint8_t*>(&end), reinterpret_cast<uint8_t*>(&end) + sizeof end);
  h.bytes = uint32_t(out.size());
  h.records = records + 1;
  memcpy(out.data(), &h, sizeof h);
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool started = [] {
    headless::Start(64, 64);
    pdf::SetPdfNotice([](const std::string&) {});
    return true;
  }();
  (void)started;
  if (size < 2) return 0;
  bool raw = data[0] & 1;
  std::vector<uint8_t> bytes = raw ? std::vector<uint8_t>(data + 2, data + size)
                                   : WithHeader(data + 2, size - 2, 1 + data[1] % 16);
  HENHMETAFILE mf = SetEnhMetaFileBits(UINT(bytes.size()), bytes.data());
  if (!mf) return 0;
  HDC screen = GetDC(nullptr);
  HDC mem = CreateCompatibleDC(screen);
  HBITMAP bm = CreateCompatibleBitmap(screen, 48, 48);
  ReleaseDC(nullptr, screen);
  HGDIOBJ old = SelectObject(mem, bm);
  RECT rect{0, 0, 48, 48};
  PlayEnhMetaFile(mem, mf, &rect);
  SelectObject(mem, old);
  DeleteObject(bm);
  DeleteDC(mem);
  {
    std::tm t{};
    pdf::TPdfDoc doc("fuzz", &t);
    pdf::TPdfTranslator translator(doc);
    doc.NewPage(4, false);
    translator.TranslatePage(mf);
    pdf::TPdfOutput out;
    doc.SaveTo(out);
  }
  DeleteEnhMetaFile(mf);
  return 0;
}
