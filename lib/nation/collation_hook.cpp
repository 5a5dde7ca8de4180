// Gives the interpreter's character comparisons the nation collation.
#include "lib/nation/collation.h"
#include "vm/hooks.h"

namespace tarn {

static int collateHook(const char* a, const char* b, uint32_t n) { return Collate(a, b, n); }

static const bool kCollationInstalled = (vmHooks().collate = collateHook, true);

}  // namespace tarn
