// Sub-codes of the file functions' argument errors (docs/functions.md lists
// them).  The language family's file functions raise none of their own, so
// they take the range 3201..3299, one code per function.
#pragma once

#include <cstdint>

namespace tarn {

enum : uint16_t {
  SUB_FOPEN = 3201,
  SUB_FCREATE = 3202,
  SUB_FREAD = 3203,
  SUB_FREADSTR = 3204,
  SUB_FWRITE = 3205,
  SUB_FSEEK = 3206,
  SUB_FCLOSE = 3207,
  SUB_FERASE = 3208,
  SUB_FRENAME = 3209,
  SUB_FILE = 3210,
  SUB_MEMOREAD = 3211,
  SUB_MEMOWRIT = 3212,
  SUB_DIRECTORY = 3213,
  SUB_CURDIR = 3214,
};

}  // namespace tarn
