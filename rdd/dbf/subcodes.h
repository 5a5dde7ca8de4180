// Sub-codes of the corruption error (generic code 32) the DBF driver raises on open.
#pragma once

#include <cstdint>

namespace tarn::dbf {

enum : uint16_t {
  kSubBadHeader = 1012,     // short header, a version other than 0x03/0x83, an unknown type letter
  kSubHeaderLength = 1040,  // header length shorter than one descriptor or longer than the file
  kSubNoFields = 1041,      // no field descriptor before the 0x0D byte
  kSubFieldName = 1042,     // an empty field name
  kSubFieldLength = 1043,   // a length that does not fit its type (D 8, L 1, M 10, N 1-255)
  kSubRecordLength = 1044,  // record length other than 1 + the sum of the field lengths
  kSubMemoMissing = 1045,   // an M field in a table whose memo file cannot be found
};

}  // namespace tarn::dbf
