// Catching the end of the process: a program that ends through the termination path
// (QUIT, a fatal error, the default error handler) comes back to the caller, which
// can start the runtime again for the next program.
#pragma once

namespace tarn::test {

struct ProcessEnd {
  bool ended = false;  // the termination path ran to its exit
  int status = 0;      // the status exit() would have had
};

// Runs fn(context); answers whether it ended the process, and how.  The frames
// between the end and here are dropped as they stand: stop nothing that still runs,
// reset the hooks (stopRuntime) before the next start.
ProcessEnd runCatchingExit(void (*fn)(void*), void* context);

}  // namespace tarn::test
