// FOPEN, FCREATE, FCLOSE, FSEEK and FERROR: handles on the file layer.
#include "lib/fileio/filearg.h"
#include "lib/fileio/subcodes.h"
#include "lib/os/file.h"
#include "lib/stdlib/arguments.h"
#include "vm/native.h"

namespace tarn {
namespace {

using stdlib::isNumber;
using stdlib::isText;
using stdlib::omitted;

// The family's open modes: access in bits 0-1 (0 read, 1 write, 2 both),
// sharing in bits 4-6 (0 compatible, 16 exclusive, 32 deny write,
// 48 deny read, 64 deny none).
uint16_t openFlagsOf(int64_t mode) {
  uint16_t flags = 0;
  switch (mode & 3) {
    case 1: flags = OPEN_WRITE; break;
    case 2: flags = OPEN_READWRITE; break;
  }
  switch (mode & 0x70) {
    case 0x10: flags |= OPEN_EXCLUSIVE; break;
    case 0x20: flags |= OPEN_DENY_WRITE; break;
    case 0x30: flags |= OPEN_DENY_READ; break;
  }
  return flags;
}

void returnHandle(FileHandle h) { stdlib::returnInt(h); }

bool handleArg(int n, FileHandle& h) {
  if (!isNumber(n)) return false;
  h = FileHandle(stdlib::wholeArg(n));
  return true;
}

// Access 0-2 plus one sharing mode, nothing else (3, 255 and -1 are no modes).
bool validOpenMode(int64_t mode) {
  return mode >= 0 && (mode & 3) != 3 && (mode & ~int64_t(0x73)) == 0 && (mode & 0x70) <= 0x40;
}

uint16_t Fopen() {
  if (!isText(1) || !(omitted(2) || isNumber(2)) || !validOpenMode(stdlib::wholeArg(2, 0)))
    return stdlib::argError(SUB_FOPEN);
  returnHandle(OpenFile(fileNameArg(1).c_str(), openFlagsOf(stdlib::wholeArg(2, 0))));
  return STATUS_OK;
}

uint16_t Fcreate() {
  if (!isText(1) || !(omitted(2) || isNumber(2))) return stdlib::argError(SUB_FCREATE);
  uint16_t attributes = uint16_t(stdlib::wholeArg(2, 0) & 7);
  returnHandle(CreateFile(fileNameArg(1).c_str(), attributes));
  return STATUS_OK;
}

uint16_t Fclose() {
  FileHandle h;
  if (!handleArg(1, h)) return stdlib::argError(SUB_FCLOSE);
  ReturnLogical(CloseFile(h));
  return STATUS_OK;
}

uint16_t Fseek() {
  FileHandle h;
  if (!handleArg(1, h) || !isNumber(2) || !(omitted(3) || isNumber(3)))
    return stdlib::argError(SUB_FSEEK);
  int64_t origin = stdlib::wholeArg(3, 0);
  if (origin < 0 || origin > 2) origin = -1;  // the layer refuses it
  stdlib::returnInt(SeekFile(h, stdlib::wholeArg(2), int(origin)));
  return STATUS_OK;
}

uint16_t Ferror() {
  ReturnInt32(int16_t(LastFileError()));
  return STATUS_OK;
}

}  // namespace

TARN_MODULE(fileio_handles) = {
    {},
    TARN_NATIVE("FOPEN", Fopen),
    TARN_NATIVE("FCREATE", Fcreate),
    TARN_NATIVE("FCLOSE", Fclose),
    TARN_NATIVE("FSEEK", Fseek),
    TARN_NATIVE("FERROR", Ferror),
};

}  // namespace tarn
