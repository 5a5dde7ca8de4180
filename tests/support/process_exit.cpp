/*
 * Swaps the runtime's processExit hook for a longjmp back to runCatchingExit, which reports the
 * status it was given.
 */
#include "tests/support/process_exit.h"

#include <csetjmp>

#include "image/runtime.h"

namespace tarn::test {
namespace {

struct Catcher {
  std::jmp_buf* active = nullptr;
  int status = 0;
};
Catcher catcher;

[[noreturn]] void jumpBack(int status) {
  catcher.status = status;
  std::longjmp(*catcher.active, 1);
}

}  // namespace

ProcessEnd runCatchingExit(void (*fn)(void*), void* context) {
  std::jmp_buf here;
  // The outer target and hook are put back on both paths, so a call inside fn can nest.
  std::jmp_buf* outer = catcher.active;
  void (*saved)(int) = runtimeHooks().processExit;
  catcher.active = &here;
  runtimeHooks().processExit = jumpBack;
  ProcessEnd end;
  if (setjmp(here) == 0) {
    fn(context);
  } else {
    end.ended = true;
    end.status = catcher.status;
  }
  catcher.active = outer;
  runtimeHooks().processExit = saved;
  return end;
}

}  // namespace tarn::test
