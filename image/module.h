// The program image: module tables, the DynamicSymbolTable, start-up and
// termination.
#pragma once

#include <cstddef>
#include <cstdint>

#include "vm/symbol.h"
#include "vm/symtab.h"

namespace tarn {

// A run-time module table (record 0 all zero).  Registered tables are linked
// before the image's own area, in call order.  The records must outlive the run.
void addModule(NameRecord* records, size_t count);

// The process life: start-up, INIT procedures, main procedure, termination, exit().
[[noreturn]] void programMain(int argc, char** argv);

// For tests that must not exit: start-up with the INIT procedures, a call of one
// procedure (DO, no arguments; result in the ReturnSlot), and the termination
// path without EXIT procedures' exit() (registered modules are forgotten).
bool runtimeStart(int argc, char** argv);
uint16_t runProcedure(const char* name);
void runtimeStop();

// The termination path; ends the process.
[[noreturn]] void terminate(uint16_t code);

// --- names (the lookups are in vm/symtab.h) ---------------------------------------
// Whether the image's own (statically linked) records define a public function of
// that name; usable before start-up.
bool imageDefinesFunction(const char* name);
// The first name record of the image (the default main procedure), or null.
const NameRecord* firstImageName();

// --- process state ----------------------------------------------------------------
uint16_t errorLevel();
void setErrorLevel(uint16_t level);
int programArgc();
char** programArgv();
uint16_t initLevel();

// --- driver modules ----------------------------------------------------------------
// A statically linked driver module (section "tarn_drivers").
struct DriverEntryPoint {
  const char* name;  // length-prefixed
  void* function;
};
struct DriverModule {
  const char* name;  // length-prefixed: one length byte, then the characters
  int (*entry)(int, int, int, int);
  uint32_t count;
  DriverEntryPoint points[2];
};
const DriverModule* findDriverModule(const char* name);
bool hasDriverModule(const char* name);

}  // namespace tarn

#define TARN_DRIVER_MODULE(id) \
  __attribute__((section("tarn_drivers"), used, retain, aligned(8))) const ::tarn::DriverModule tarn_driver_##id
