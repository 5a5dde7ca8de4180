// Fuzzes the nation's collation with any byte texts: Collate is a total order on the
// weights, the exact operator and the exact setting are antisymmetric, and the
// relational operators are antisymmetric wherever the texts differ before either ends.
#include <algorithm>
#include <cstdlib>
#include <string_view>

#include "lib/nation/collation.h"
#include "tests/fuzz/fuzz_input.h"
#include "vm/settings.h"

namespace {

using namespace tarn;

void check(bool ok) {
  if (!ok) std::abort();
}

int compare(std::string_view a, std::string_view b, bool exactOperator) {
  int c = CompareStrings(a.data(), a.size(), b.data(), b.size(), exactOperator);
  check(c >= -1 && c <= 1);
  return c;
}

void checkCollate(std::string_view a, std::string_view b, std::string_view c) {
  size_t n = std::min({a.size(), b.size(), c.size()});
  int ab = Collate(a.data(), b.data(), n);
  int bc = Collate(b.data(), c.data(), n);
  int ac = Collate(a.data(), c.data(), n);
  check(Collate(b.data(), a.data(), n) == -ab && Collate(a.data(), a.data(), n) == 0);
  if (ab <= 0 && bc <= 0) check(ac <= 0);
  if (ab == 0 && bc == 0) check(ac == 0);
}

void checkCompare(std::string_view a, std::string_view b) {
  int exact = compare(a, b, true);
  check(exact == -compare(b, a, true) && (exact == 0) == (a == b));

  runtimeSettings().exact = true;
  int setting = compare(a, b, false);
  check(setting == -compare(b, a, false));
  runtimeSettings().exact = false;

  int relational = compare(a, b, false);
  size_t k = std::min(a.size(), b.size());
  int collated = Collate(a.data(), b.data(), k);
  if (collated != 0) check(relational == collated && compare(b, a, false) == -collated);
  else check(relational == (a.size() < b.size() ? -1 : 0));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzInput in(data, size);
  size_t first = in.byte();
  size_t second = in.byte();
  std::string_view a = in.text(first);
  std::string_view b = in.text(second);
  std::string_view c = in.rest();
  checkCompare(a, b);
  checkCollate(a, b, c);
  return 0;
}
