/*
 * Finds driver modules by name in a table the linker gathers from one section. A lookup is more
 * than a query: a match is attached, which may call the module's entry, before it is returned.
 */
#include <cstring>

#include "image/module.h"

extern "C" {
// Weak, so a program without that section still links and sees null addresses.
extern const tarn::DriverModule __start_tarn_drivers[] __attribute__((weak));
extern const tarn::DriverModule __stop_tarn_drivers[] __attribute__((weak));
}

namespace tarn {
namespace {

struct Drivers {
  const DriverModule* attached[16] = {};
  int attachedCount = 0;
};
Drivers drivers;

// The first byte holds the length. Only name is folded to upper case, so a stored lower-case
// letter never matches.
bool sameName(const char* lengthPrefixed, const char* name, size_t len) {
  if (!lengthPrefixed || uint8_t(lengthPrefixed[0]) != len) return false;
  for (size_t i = 0; i < len; ++i) {
    char c = name[i];
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    if (lengthPrefixed[1 + i] != c) return false;
  }
  return true;
}

void attach(const DriverModule* m) {
  for (int i = 0; i < drivers.attachedCount; ++i) {
    if (drivers.attached[i] == m) return;
  }
  if (drivers.attachedCount < 16) drivers.attached[drivers.attachedCount++] = m;
  if (m->entry) m->entry(0, 0, 0, 0);
}

}  // namespace

const DriverModule* findDriverModule(const char* name) {
  if (!name || !__start_tarn_drivers || !__stop_tarn_drivers) return nullptr;
  size_t len = std::strlen(name);
  for (const DriverModule* m = __start_tarn_drivers; m < __stop_tarn_drivers; ++m) {
    if (!m->name) continue;
    if (sameName(m->name, name, len)) {
      attach(m);
      return m;
    }
  }
  return nullptr;
}

bool hasDriverModule(const char* name) {
  // This attaches the module even when the answer turns out false.
  const DriverModule* m = findDriverModule(name);
  return m && m->entry && m->count >= 1 && sameName(m->points[0].name, "GETFUNCTABLE", 12);
}

}  // namespace tarn
