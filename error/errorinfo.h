// ErrorInfo: the descriptor native code fills to raise an error.
//
// The ERROR object keeps it as a 28-byte character value (item 1):
//
//   OFFSET  SIZE  FIELD
//   0       2     severity (2 = error)
//   2       2     genCode, the row of the description table
//   4       2     osCode, 0 when none
//   6       2     flags: ERROR_CAN_RETRY | ERROR_CAN_SUBSTITUTE | ERROR_CAN_DEFAULT
//   8       2     tries
//   10      2     subCode
//   12      16    the four text slots; always zero in the object, whose texts
//                 live in items 3..6 (a 64-bit pointer must not outlive the raise)
#pragma once

#include <cstddef>
#include <cstdint>

namespace tarn {

enum : uint16_t {
  ERROR_CAN_RETRY = 0x0001,
  ERROR_CAN_SUBSTITUTE = 0x0002,
  ERROR_CAN_DEFAULT = 0x0004,
};

enum : uint16_t { SEVERITY_WARNING = 1, SEVERITY_ERROR = 2 };

struct ErrorInfo {
  uint16_t severity = 0;
  uint16_t genCode = 0;
  uint16_t osCode = 0;
  uint16_t flags = 0;
  uint16_t tries = 0;
  uint16_t subCode = 0;
  const char* subsystem = nullptr;
  const char* description = nullptr;  // null: the table text of genCode
  const char* operation = nullptr;
  const char* filename = nullptr;
};

constexpr size_t kPackedErrorInfoSize = 28;

// The packed form held by the ERROR object (texts are not packed).
void packErrorInfo(const ErrorInfo& info, uint8_t out[kPackedErrorInfoSize]);
ErrorInfo unpackErrorInfo(const uint8_t in[kPackedErrorInfoSize]);

// The hook's descriptor for an ErrorWord (vm/errorword.h): severity 2,
// subsystem "BASE", genCode, subCode, operation and flags from the word.
ErrorInfo errorInfoFromWord(uint16_t word);

// --- builder for native callers that keep a descriptor on the heap -------------
// Text setters keep the pointer; the caller owns the text until the launch.
ErrorInfo* ErrorInfoNew();
ErrorInfo* ErrorInfoSetSeverity(ErrorInfo* info, uint16_t v);
ErrorInfo* ErrorInfoSetGenCode(ErrorInfo* info, uint16_t v);
ErrorInfo* ErrorInfoSetOsCode(ErrorInfo* info, uint16_t v);
ErrorInfo* ErrorInfoSetFlags(ErrorInfo* info, uint16_t v);
ErrorInfo* ErrorInfoSetTries(ErrorInfo* info, uint16_t v);
ErrorInfo* ErrorInfoSetSubCode(ErrorInfo* info, uint16_t v);
ErrorInfo* ErrorInfoSetSubsystem(ErrorInfo* info, const char* text);
ErrorInfo* ErrorInfoSetDescription(ErrorInfo* info, const char* text);
ErrorInfo* ErrorInfoSetOperation(ErrorInfo* info, const char* text);
ErrorInfo* ErrorInfoSetFilename(ErrorInfo* info, const char* text);
// RaiseErrorNoArgs(info), or 1 when info is null.
uint16_t ErrorInfoLaunch(ErrorInfo* info);
void ErrorInfoRelease(ErrorInfo* info);

}  // namespace tarn
