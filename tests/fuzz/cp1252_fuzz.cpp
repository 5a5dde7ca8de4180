// Fuzzes the code page 1252 conversions: every 1252 text survives UTF-8 and back, and
// any bytes read as UTF-8 give 1252 text that survives the same round trip.
#include <cstdlib>
#include <string>
#include <string_view>

#include "text/cp1252.h"

namespace {

using namespace tarn;

void check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const char* text = reinterpret_cast<const char*>(data);

  std::string utf8 = Utf8From1252(text, size);
  check(utf8.size() <= 3 * size);
  Cp1252Text back = Cp1252FromUtf8(utf8.data(), utf8.size());
  check(back.unmappable == 0 && back.bytes == std::string_view(text, size));

  Cp1252Text read = Cp1252FromUtf8(text, size);
  check(read.bytes.size() <= size && read.unmappable <= read.bytes.size());
  check((read.unmappable == 0) == (read.firstUnmappable == std::string::npos));
  check(read.unmappable == 0 || read.firstUnmappable < size);
  // valid UTF-8 has one encoding, so text that all maps comes back byte for byte
  std::string again = Utf8From1252(read.bytes.data(), read.bytes.size());
  if (read.unmappable == 0) check(again == std::string_view(text, size));
  Cp1252Text twice = Cp1252FromUtf8(again.data(), again.size());
  check(twice.unmappable == 0 && twice.bytes == read.bytes);

  for (size_t i = 0; i < size;) {
    uint32_t cp = 0;
    size_t n = DecodeUtf8(data + i, size - i, &cp);
    if (n == 0) {
      ++i;
      continue;
    }
    char encoded[4];
    check(EncodeUtf8(cp, encoded) == n && std::string_view(encoded, n) == std::string_view(text + i, n));
    i += n;
  }
  return 0;
}
