// Gives the interpreter's character comparisons the nation's rules.
#include "lib/nation/collation.h"
#include "vm/hooks.h"

namespace tarn {

static const bool kCollationInstalled = (vmHooks().compareStrings = CompareStrings, true);

}  // namespace tarn
