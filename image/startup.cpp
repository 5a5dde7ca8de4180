#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "image/crash.h"
#include "image/link.h"
#include "image/module.h"
#include "image/runtime.h"
#include "vm/console.h"
#include "vm/gc.h"
#include "vm/hooks.h"
#include "vm/interp.h"
#include "vm/memory.h"
#include "vm/memvar.h"
#include "vm/native.h"
#include "vm/stack.h"
#include "vm/symtab.h"

namespace tarn {

void linkBaseNatives();

namespace {

constexpr uint16_t kLevelStarted = 17;

struct Process {
  int argc = 0;
  char** argv = nullptr;
  uint16_t errorLevel = 0;
  uint16_t initLevel = 0;
  uint16_t terminations = 0;
  bool running = false;
};
Process process;

void broadcast(uint16_t level) {
  if (runtimeHooks().broadcast) runtimeHooks().broadcast(level);
}

bool runtimeInit(int argc, char** argv) {
  linkBaseNatives();
  process = Process{};
  process.argc = argc;
  process.argv = argv;
  vmHooks().terminate = terminate;
  consoleReset();
  if (!stacksCreate()) return false;
  interpreterReset();
  linkImage();
  if (runtimeHooks().startErrors) runtimeHooks().startErrors();
  if (runtimeHooks().startMacros) runtimeHooks().startMacros();
  process.initLevel = 1;
  setKestrelSymbol(findOrCreate("KESTREL"));
  setEvalSymbol(findOrCreate("EVAL"));
  for (uint16_t level = 2; level <= 16; ++level) {
    process.initLevel = level;
    broadcast(level);
  }
  process.initLevel = kLevelStarted;
  if (runtimeHooks().startDatabase) runtimeHooks().startDatabase();
  process.running = true;
  return true;
}

// A switch starts with "/" or has it second; on Linux a path is a parameter all the same
// when it names something that exists or has a further "/" after its first two characters.
bool isSwitch(const char* arg) {
  if (arg[0] != '/' && !(arg[0] && arg[1] == '/')) return false;
  if (std::strlen(arg) > 2 && std::strchr(arg + 2, '/')) return false;
  struct stat st;
  return ::stat(arg, &st) != 0;
}

// DO of a Symbol with the command-line arguments as character parameters.
uint16_t callWithArguments(Symbol* sym) {
  PushSymbol(sym);
  PushNil();
  uint16_t argc = 0;
  for (int i = 1; i < process.argc; ++i) {
    if (isSwitch(process.argv[i])) continue;
    PushText(process.argv[i]);
    ++argc;
  }
  return CallFromNative(argc);
}

bool named(Symbol* s, const char* name) { return std::strcmp(s->name, name) == 0; }

void runInitPasses() {
  ProcList& list = initProcList();
  for (size_t i = list.count; i-- > 0;) {
    if (named(list.items[i], "STATICS$")) callWithArguments(list.items[i]);
  }
  for (size_t i = list.count; i-- > 0;) {
    if (named(list.items[i], "KESTRELINIT$")) callWithArguments(list.items[i]);
  }
  for (size_t i = list.count; i-- > 0;) {
    if (!named(list.items[i], "STATICS$") && !named(list.items[i], "KESTRELINIT$")) {
      callWithArguments(list.items[i]);
    }
  }
  procListFree(list);
}

bool hasCode(const char* name) {
  Symbol* s = findSymbol(name);
  return s && s->entry;
}

void runMain() {
  if (hasCode("HELP") && findSymbol("__SETHELPK")) callWithArguments(findSymbol("__SETHELPK"));
  if (hasCode("_APPMAIN")) {
    callWithArguments(findSymbol("_APPMAIN"));
    return;
  }
  const NameRecord* first = firstImageName();
  if (first) callWithArguments(first->symbol);
}

void runExitProcedures() {
  ProcList& list = exitProcList();
  for (size_t i = 0; i < list.count; ++i) {
    PushSymbol(list.items[i]);
    PushNil();
    CallFromNative(0);
  }
  procListFree(list);
}

void releaseEverything() {
  if (runtimeHooks().releaseClasses) runtimeHooks().releaseClasses();
  collect(true);
  memvarsRelease();
  symbolTableRelease();
  unlinkImage();
  collectorRelease();
  stacksRelease();
  vm = Registers{};
  uint32_t left = releaseAllBlocks();
  if (left && vmHooks().objectsInitialised) {
    char text[64];
    std::snprintf(text, sizeof text, "Bytes sin liberar: %ld", long(left));
    diagnosticWrite(text);
  }
  process.running = false;
}

// Termination: EXIT procedures and the error-block reset (a normal end only), the
// level-0 broadcast, closing the databases, then releasing everything.  Answers
// false when the process must give up.
//
// The counter goes up twice per pass, on entry and before the release: a
// termination started from an EXIT procedure or the broadcast skips those steps
// and finishes the job; one started while releasing gets one more pass; after
// that (four or more) the process gives up.
bool terminationPath(uint16_t code) {
  ++process.terminations;
  if (process.terminations == 1 && code == 0) {
    runExitProcedures();
    if (runtimeHooks().resetErrorBlock) runtimeHooks().resetErrorBlock();
  }
  if (process.terminations == 1) broadcast(0);
  if (runtimeHooks().closeDatabase) runtimeHooks().closeDatabase();
  if (process.terminations >= 4) {
    diagnosticWrite("\r\n\r\nAborted during termination");
    return false;
  }
  ++process.terminations;
  process.initLevel = 0;
  if (process.running) releaseEverything();
  return true;
}

}  // namespace

void terminate(uint16_t code) {
  int status = !terminationPath(code) || code ? 1 : process.errorLevel;
  if (runtimeHooks().processExit) runtimeHooks().processExit(status);
  std::exit(status);
}

void programMain(int argc, char** argv) {
  installCrashHandler();
  if (!runtimeInit(argc, argv)) {
    diagnosticWrite("\r\n\r\nInitialization errors\r\n");
    terminate(1);
  }
  runInitPasses();
  runMain();
  terminate(0);
}

bool runtimeStart(int argc, char** argv) {
  if (!runtimeInit(argc, argv)) return false;
  runInitPasses();
  return true;
}

uint16_t runProcedure(const char* name) {
  Symbol* sym = findSymbol(name);
  if (!sym) return STATUS_UNWIND;
  PushSymbol(sym);
  PushNil();
  return CallFromNative(0);
}

void runtimeStop() {
  if (!process.running) return;
  terminationPath(0);
}

uint16_t errorLevel() { return process.errorLevel; }
void setErrorLevel(uint16_t level) { process.errorLevel = level; }
int programArgc() { return process.argc; }
char** programArgv() { return process.argv; }
uint16_t initLevel() { return process.initLevel; }

RuntimeHooks& runtimeHooks() {
  static RuntimeHooks hooks;
  return hooks;
}

}  // namespace tarn
