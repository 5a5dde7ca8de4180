// Inside the database layer: what the registry, the work-area table and the
// command functions share.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

#include "rdd/rdd.h"

namespace tarn {

bool driverModuleExists(const char* text, size_t len);
void releaseAllDrivers();
// The default driver's name; without RDDSETDEFAULT "DBFNTX", which must be registered.
const char* defaultDriverOrFatal();

// Raises a driver error through the area's Error slot (or as "DBCMD" without an area).
uint16_t raiseAreaError(WorkArea* area, uint16_t genCode, uint16_t subCode, uint16_t flags,
                        const char* filename = nullptr, uint16_t osCode = 0,
                        const char* operation = nullptr, uint16_t tries = 0);

// Runs step for every record of the scope that passes its conditions (DBEVAL's walk).
uint16_t walkScope(WorkArea* a, const ScopeInfo& s, const std::function<uint16_t()>& step);

// The idle step of long operations (idle hooks, pending window messages).
void rddIdle();

}  // namespace tarn
