// The crash handler: an access violation becomes a report of the xBase call stack.
#pragma once

namespace tarn {

void installCrashHandler();

}  // namespace tarn
