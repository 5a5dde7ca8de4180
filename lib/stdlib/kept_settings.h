// The values SET() keeps for the settings the runtime itself does not act on; the
// layers that act on one read it here (the database drivers: DELETED, SOFTSEEK).
#pragma once

#include "lib/stdlib/set_specifiers.h"

namespace tarn {

// The current value of a logical setting; .F. for any other specifier.
bool keptLogicalSetting(SetSpecifier n);

}  // namespace tarn
