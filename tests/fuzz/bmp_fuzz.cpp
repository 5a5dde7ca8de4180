// BMP files as a program might load them.
#include "tests/fuzz/image_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return tarn::win::FuzzImage(data, size, tarn::win::DecodeBmp, false);
}
