// Icon and cursor files, asking for the system size and for a small one.
#include "tests/fuzz/image_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tarn::win;
  int want = size % 2 ? 32 : 4;
  return FuzzImage(data, size,
                   [want](const uint8_t* d, size_t n, DecodedImage* out, std::string* why) {
                     return DecodeIconFile(d, n, want, want, out, why);
                   },
                   true);
}
