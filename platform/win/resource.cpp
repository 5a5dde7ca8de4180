// Finding the program's embedded resources.
#include "platform/win/resource.h"

#include <strings.h>

#include <cstdlib>

#include "platform/win/system.h"

extern "C" {
// The linker defines these two bounds for a section whose name is a valid C identifier. Being
// weak, they resolve to null instead of failing the link when a program embeds no resources.
extern const tarn::win::ProgramResource __start_tarn_resources[] __attribute__((weak));
extern const tarn::win::ProgramResource __stop_tarn_resources[] __attribute__((weak));
}

namespace tarn::win {

namespace {

// A name of digits only is a numeric identifier, as "101.ico" gives resource 101.
bool NumberOf(const char* name, uintptr_t* out) {
  if (!*name) return false;
  uintptr_t n = 0;
  for (const char* p = name; *p; p++) {
    // The size test stops the loop before n can overflow. "65536" still gets through here and is
    // refused by the last test.
    if (*p < '0' || *p > '9' || n >= 0x10000) return false;
    n = n * 10 + uintptr_t(*p - '0');
  }
  *out = n;
  return n < 0x10000;
}

}  // namespace

const ProgramResource* FindProgramResource(HINSTANCE instance, uintptr_t name, ResourceKind kind) {
  if (!instance || instance != GetModuleHandle(nullptr) || name == 0) return nullptr;
  if (!__start_tarn_resources || !__stop_tarn_resources) return nullptr;
  bool byNumber = name < 0x10000;
  const char* text = byNumber ? nullptr : reinterpret_cast<const char*>(name);
  for (const ProgramResource* r = __start_tarn_resources; r < __stop_tarn_resources; r++) {
    if (r->kind != kind) continue;
    uintptr_t number;
    // NumberOf runs first because number is set only when it succeeds; "007" therefore matches 7.
    if (byNumber ? (NumberOf(r->name, &number) && number == name) : strcasecmp(r->name, text) == 0) {
      return r;
    }
  }
  return nullptr;
}

}  // namespace tarn::win
