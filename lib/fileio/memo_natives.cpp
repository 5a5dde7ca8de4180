// MEMOREAD and MEMOWRIT: a whole file as one character value.
#include <string>

#include "lib/fileio/filearg.h"
#include "lib/fileio/subcodes.h"
#include "lib/os/file.h"
#include "lib/stdlib/arguments.h"
#include "vm/native.h"
#include "vm/string.h"

namespace tarn {
namespace {

using stdlib::isText;

constexpr char kEndOfFile = 0x1A;

// MEMOREAD(cFile): the contents, "" when the file cannot be read; one end-of-
// file mark at the end, left by older editors, is dropped.
uint16_t Memoread() {
  if (!isText(1)) return stdlib::argError(SUB_MEMOREAD);
  FileHandle h = OpenFile(fileNameArg(1).c_str(), 0);
  std::string text;
  if (h != kNoFile) {
    int64_t size = SeekFile(h, 0, 2);
    if (size > 0 && size <= int64_t(kMaxStringLength) && SeekFile(h, 0, 0) == 0) {
      text.resize(size_t(size));
      int64_t got = ReadFile32(h, text.data(), uint32_t(size));
      text.resize(size_t(got < 0 ? 0 : got));
    }
    CloseFile(h);
  }
  if (!text.empty() && text.back() == kEndOfFile) text.pop_back();
  stdlib::returnText(text);
  return STATUS_OK;
}

// MEMOWRIT(cFile, cText): .T. when the whole text was written and the file closed.
uint16_t Memowrit() {
  if (!isText(1) || !isText(2)) return stdlib::argError(SUB_MEMOWRIT);
  std::string_view text = stdlib::textArg(2);
  FileHandle h = CreateFile(fileNameArg(1).c_str(), 0);
  bool ok = false;
  if (h != kNoFile) {
    bool whole = WriteFile32(h, text.data(), uint32_t(text.size())) == int64_t(text.size());
    uint16_t writeError = LastFileError();
    bool closed = CloseFile(h);
    // a full disk is the write's failure: FERROR tells it even though the close went well
    if (closed && writeError != 0) RestoreFileError(writeError);
    ok = whole && writeError == 0 && closed;
  }
  ReturnLogical(ok);
  return STATUS_OK;
}

}  // namespace

TARN_MODULE(fileio_memos) = {
    {},
    TARN_NATIVE("MEMOREAD", Memoread),
    TARN_NATIVE("MEMOWRIT", Memowrit),
};

}  // namespace tarn
