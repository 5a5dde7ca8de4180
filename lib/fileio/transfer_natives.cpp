// FREAD, FREADSTR and FWRITE: moving bytes through a handle.
#include <algorithm>
#include <string>

#include "lib/fileio/subcodes.h"
#include "lib/os/file.h"
#include "lib/stdlib/arguments.h"
#include "vm/native.h"

namespace tarn {
namespace {

using stdlib::isNumber;
using stdlib::isText;
using stdlib::omitted;

constexpr uint32_t kChunk = 65535;

// A byte count argument held to 0..limit.
uint32_t countArg(int n, uint64_t limit) {
  int64_t v = stdlib::wholeArg(n);
  return v <= 0 ? 0 : uint32_t(std::min<uint64_t>(uint64_t(v), limit));
}

// FREAD(nHandle, @cBuffer, nBytes): reads into the front of the buffer.
uint16_t Fread() {
  if (!isNumber(1) || !isText(2) || !isNumber(3)) return stdlib::argError(SUB_FREAD);
  std::string buffer(stdlib::textArg(2));
  uint32_t want = countArg(3, buffer.size());
  int64_t got = ReadFile32(FileHandle(stdlib::wholeArg(1)), buffer.data(), want);
  if (got > 0) StoreTextLen(buffer.data(), uint32_t(buffer.size()), 2);
  stdlib::returnInt(got < 0 ? 0 : got);
  return STATUS_OK;
}

// FREADSTR(nHandle, nBytes): the text before the first NUL; reading stops
// after the block in which a NUL turned up.
uint16_t Freadstr() {
  if (!isNumber(1) || !isNumber(2)) return stdlib::argError(SUB_FREADSTR);
  FileHandle h = FileHandle(stdlib::wholeArg(1));
  uint32_t want = countArg(2, UINT32_MAX);
  std::string text;
  while (text.size() < want) {
    size_t start = text.size();
    uint32_t step = std::min<uint32_t>(kChunk, want - uint32_t(start));
    text.resize(start + step);
    int64_t got = ReadFile32(h, text.data() + start, step);
    text.resize(start + size_t(std::max<int64_t>(got, 0)));
    size_t nul = text.find('\0', start);
    if (nul != std::string::npos) {
      text.resize(nul);
      break;
    }
    if (got < step) break;
  }
  stdlib::returnText(text);
  return STATUS_OK;
}

// FWRITE(nHandle, cBuffer, [nBytes]): an explicit count of 0 cuts the file
// at the current position, as the family's programs expect.
uint16_t Fwrite() {
  if (!isNumber(1) || !isText(2) || !(omitted(3) || isNumber(3)))
    return stdlib::argError(SUB_FWRITE);
  FileHandle h = FileHandle(stdlib::wholeArg(1));
  std::string_view data = stdlib::textArg(2);
  uint32_t count = omitted(3) ? uint32_t(data.size()) : countArg(3, data.size());
  if (count == 0) {
    if (omitted(3))
      WriteFile16(h, data.data(), 0);  // checks the handle, writes nothing
    else
      TruncateFile(h);
    stdlib::returnInt(0);
    return STATUS_OK;
  }
  int64_t written = WriteFile32(h, data.data(), count);
  stdlib::returnInt(written < 0 ? 0 : written);
  return STATUS_OK;
}

}  // namespace

TARN_MODULE(fileio_transfers) = {
    {},
    TARN_NATIVE("FREAD", Fread),
    TARN_NATIVE("FREADSTR", Freadstr),
    TARN_NATIVE("FWRITE", Fwrite),
};

}  // namespace tarn
