/*
 * Converts error descriptors between the forms they travel in. Packing writes the six numeric
 * fields as bytes for item 1 of the ERROR object, and unpacking reads them back. An ErrorWord from
 * the interpreter is expanded into a full descriptor here too. Native callers can instead build
 * one on the heap, launch it and then release it.
 */
#include "error/errorinfo.h"

#include <cstring>

#include "error/raise.h"
#include "vm/errorword.h"
#include "vm/memory.h"

namespace tarn {

namespace {

// The low byte goes first whatever the host's byte order: 1001 (0x03E9) is stored as E9 03.
void putWord(uint8_t* at, uint16_t v) {
  at[0] = uint8_t(v);
  at[1] = uint8_t(v >> 8);
}

uint16_t getWord(const uint8_t* at) { return uint16_t(at[0] | (at[1] << 8)); }

}  // namespace

void packErrorInfo(const ErrorInfo& info, uint8_t out[kPackedErrorInfoSize]) {
  // Clears bytes 12 to 27 as well, which none of the writes below touch.
  std::memset(out, 0, kPackedErrorInfoSize);
  putWord(out + 0, info.severity);
  putWord(out + 2, info.genCode);
  putWord(out + 4, info.osCode);
  putWord(out + 6, info.flags);
  putWord(out + 8, info.tries);
  putWord(out + 10, info.subCode);
}

// The texts are not in the packed form, so the four pointers come back null.
ErrorInfo unpackErrorInfo(const uint8_t in[kPackedErrorInfoSize]) {
  ErrorInfo info;
  info.severity = getWord(in + 0);
  info.genCode = getWord(in + 2);
  info.osCode = getWord(in + 4);
  info.flags = getWord(in + 6);
  info.tries = getWord(in + 8);
  info.subCode = getWord(in + 10);
  return info;
}

ErrorInfo errorInfoFromWord(uint16_t word) {
  ErrorInfo info;
  info.severity = SEVERITY_ERROR;
  info.genCode = errorGenCode(word);
  info.subCode = errorSubCode(word);
  if (errorCanSubstitute(word)) info.flags |= ERROR_CAN_SUBSTITUTE;
  if (errorCanRetry(word)) info.flags |= ERROR_CAN_RETRY;
  info.subsystem = "BASE";
  info.operation = operationName(errorOperation(word));
  return info;
}

ErrorInfo* ErrorInfoNew() {
  auto* info = static_cast<ErrorInfo*>(allocate(sizeof(ErrorInfo)));
  *info = ErrorInfo{};
  // The caller owns the block and must hand it to ErrorInfoRelease.
  return info;
}

// Each setter returns its argument so that calls can be nested, and none accepts null.
ErrorInfo* ErrorInfoSetSeverity(ErrorInfo* info, uint16_t v) { info->severity = v; return info; }
ErrorInfo* ErrorInfoSetGenCode(ErrorInfo* info, uint16_t v) { info->genCode = v; return info; }
ErrorInfo* ErrorInfoSetOsCode(ErrorInfo* info, uint16_t v) { info->osCode = v; return info; }
ErrorInfo* ErrorInfoSetFlags(ErrorInfo* info, uint16_t v) { info->flags = v; return info; }
ErrorInfo* ErrorInfoSetTries(ErrorInfo* info, uint16_t v) { info->tries = v; return info; }
ErrorInfo* ErrorInfoSetSubCode(ErrorInfo* info, uint16_t v) { info->subCode = v; return info; }

ErrorInfo* ErrorInfoSetSubsystem(ErrorInfo* info, const char* text) {
  info->subsystem = text;
  return info;
}
ErrorInfo* ErrorInfoSetDescription(ErrorInfo* info, const char* text) {
  info->description = text;
  return info;
}
ErrorInfo* ErrorInfoSetOperation(ErrorInfo* info, const char* text) {
  info->operation = text;
  return info;
}
ErrorInfo* ErrorInfoSetFilename(ErrorInfo* info, const char* text) {
  info->filename = text;
  return info;
}

// Launching doesn't free the descriptor, and it leaves ERROR_CAN_SUBSTITUTE cleared in it. The 1
// for a null descriptor equals the retry answer.
uint16_t ErrorInfoLaunch(ErrorInfo* info) {
  if (!info) return 1;
  return RaiseErrorNoArgs(info);
}

void ErrorInfoRelease(ErrorInfo* info) { release(info); }

}  // namespace tarn
