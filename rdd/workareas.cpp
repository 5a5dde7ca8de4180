// The work-area table, the current area, field access for the interpreter, and
// the database layer's start and end.
#include <cstring>
#include <string>

#include "error/raise.h"
#include "image/module.h"
#include "image/runtime.h"
#include "lib/stdlib/kept_settings.h"
#include "rdd/rdd.h"
#include "rdd/registry.h"
#include "vm/hooks.h"
#include "lib/inline/workareas.h"
#include "vm/native.h"
#include "vm/stack.h"

namespace tarn {
namespace {

// Keeps the table of open work areas and the current area's number, and serves the interpreter,
// the in-line opcodes and the database functions from them. selectArea and setAreaEntry hold entry
// 0 in step with the current area, so the current table is reached without a lookup. startDatabase
// resets this state and installs the hooks for fields and opcodes; closeDatabase closes the areas
// before it releases the drivers. openTable and closeArea take a table through its driver's
// newArea, open, close and release slots.
constexpr uint16_t kNoArea = 1101;

struct Areas {
  WorkArea* table[kMaxAreas + 1] = {};  // entry 0 mirrors the current area
  uint16_t current = 1;
  bool started = false;
};
Areas areas;

// One name can be a field in several areas; the symbol's list holds a binding for each, told apart
// by area number.
FieldBinding* bindingOf(Symbol* sym, uint16_t area) {
  for (FieldBinding* f = sym->fields; f; f = f->next) {
    if (f->area == area) return f;
  }
  return nullptr;
}

// -1 when the name is no field of the area; else a status word.
int readField(Symbol* sym, uint16_t n) {
  uint16_t number = n ? n : areas.current;
  FieldBinding* f = sym->fields ? bindingOf(sym, number) : nullptr;
  if (!f) {
    // An area that was named explicitly but holds no table is fatal. Otherwise -1 tells the caller
    // that the name is no field there.
    if (n && n <= kMaxAreas && !areas.table[n]) FatalError(kNoArea);
    return -1;
  }
  WorkArea* a = areas.table[number];
  if (!a) FatalError(kNoArea);
  // The binding is an element of the area's field array, so the pointer difference is the field's
  // index from 0.
  uint16_t index = uint16_t(f - a->fields);
  // The driver fills this slot, which stays on the stack as the result when the read succeeds.
  pushNil();
  uint16_t r = SELF(a, getValue, index, top());
  if (r != 0) {
    drop();
    return r == STATUS_UNWIND ? STATUS_UNWIND : 0;
  }
  return 0;
}

// When the answer is -1 the value is still on the stack for the caller; otherwise it has been
// dropped, whether or not putValue succeeded.
int writeField(Symbol* sym, uint16_t n) {
  uint16_t number = n ? n : areas.current;
  FieldBinding* f = sym->fields ? bindingOf(sym, number) : nullptr;
  if (!f) {
    if (n && n <= kMaxAreas && !areas.table[n]) FatalError(kNoArea);
    return -1;
  }
  WorkArea* a = areas.table[number];
  if (!a) FatalError(kNoArea);
  uint16_t index = uint16_t(f - a->fields);
  uint16_t r = SELF(a, putValue, index, top());
  drop();
  return r == STATUS_UNWIND ? STATUS_UNWIND : 0;
}

// --- the in-line opcodes' seam ---------------------------------------------------------
uint16_t seamCurrent() { return areas.current; }

bool seamSelect(uint16_t n) {
  // Searches here instead of calling selectArea(0), which ends in a fatal error when all areas are
  // taken; this one can answer false.
  if (n == 0) {
    for (uint16_t i = 1; i <= kMaxAreas; ++i) {
      if (!areas.table[i]) {
        selectArea(i);
        return true;
      }
    }
    return false;
  }
  selectArea(n);
  return true;
}

uint16_t seamAlias(const char* name, uint32_t length) { return areaOfAlias(name, length); }

bool seamQuery(AreaQuery what, int64_t* answer) {
  WorkArea* a = areas.table[0];
  if (!a) return false;
  bool flag = false;
  switch (what) {
    case AreaQuery::Bof: SELF(a, bof, &flag); *answer = flag; return true;
    case AreaQuery::Eof: SELF(a, eof, &flag); *answer = flag; return true;
    case AreaQuery::Found: SELF(a, found, &flag); *answer = flag; return true;
    case AreaQuery::Deleted: SELF(a, deleted, &flag); *answer = flag; return true;
    case AreaQuery::FileLock:
    // These two do more than ask: the driver is told to take the lock, and the answer is whether
    // it got it.
    case AreaQuery::RecordLock: {
      LockInfo li;
      li.method = what == AreaQuery::FileLock ? LOCK_FILE : LOCK_RECORD;
      SELF(a, lock, &li);
      *answer = li.result != 0;
      return true;
    }
    case AreaQuery::FieldCount: {
      uint16_t n = 0;
      SELF(a, fieldCount, &n);
      *answer = n;
      return true;
    }
    case AreaQuery::RecordCount: {
      uint32_t n = 0;
      SELF(a, recordCount, &n);
      *answer = n;
      return true;
    }
    case AreaQuery::RecordNumber: {
      Item it = intItem(0);
      SELF(a, recordNumber, &it);
      *answer = int64_t(numberOf(it));
      return true;
    }
  }
  return false;
}

bool seamFieldName(uint32_t n, char* name60) {
  WorkArea* a = areas.table[0];
  if (!a) return false;
  char buf[11] = {};
  // The range is checked before the number is narrowed to 16 bits, where 65537 would turn into 1.
  // An invalid number gives an empty name and still true; false means that no table is open.
  if (n == 0 || n > a->fieldCount || SELF(a, fieldName, uint16_t(n), buf) != 0) {
    name60[0] = 0;
    return true;
  }
  std::memcpy(name60, buf, 11);
  return true;
}

void startDatabase() {
  // Forgets the old entries without closing them, so no table may be open at this point.
  areas = Areas{};
  areas.started = true;
  WorkAreaSeam& seam = workAreaSeam();
  seam.current = seamCurrent;
  seam.select = seamSelect;
  seam.aliasArea = seamAlias;
  seam.query = seamQuery;
  seam.fieldName = seamFieldName;
  vmHooks().readField = readField;
  vmHooks().writeField = writeField;
}

void closeDatabase() {
  // a fatal error while the areas are closed (a key that cannot be evaluated) ends the
  // program from in here: the files are left as they are
  static bool closing = false;
  if (!areas.started || closing) return;
  closing = true;
  // the program ends: a block still running in an area never returns to it
  for (uint16_t i = 1; i <= kMaxAreas; ++i) {
    if (areas.table[i]) areas.table[i]->busy = 0;
  }
  // Areas come first, because closing them calls through the function tables of their drivers.
  closeAllAreas();
  releaseAllDrivers();
  areas.started = false;
  closing = false;
}

// The constructor of this single object sets the hooks during static initialization, so the
// runtime needs no direct call into this layer.
struct Install {
  Install() {
    runtimeHooks().startDatabase = startDatabase;
    runtimeHooks().closeDatabase = closeDatabase;
  }
} install;

}  // namespace

WorkArea* areaAt(uint16_t n) { return n <= kMaxAreas ? areas.table[n] : nullptr; }
WorkArea* currentWorkArea() { return areas.table[0]; }
uint16_t currentAreaNumber() { return areas.current; }

uint16_t selectArea(uint16_t n) {
  uint16_t previous = areas.current;
  if (n == 0) {
    // With all areas in use the loop ends at kMaxAreas + 1, which the next check turns into a
    // fatal error.
    for (n = 1; n <= kMaxAreas && areas.table[n]; ++n) {
    }
  }
  if (n > kMaxAreas) FatalError(kNoArea);
  areas.current = n;
  areas.table[0] = areas.table[n];
  return previous;
}

void setAreaEntry(uint16_t n, WorkArea* area) {
  if (n == 0 || n > kMaxAreas) return;
  areas.table[n] = area;
  // Without this, currentWorkArea would keep answering the previous pointer after the current
  // area's entry changed.
  if (n == areas.current) areas.table[0] = area;
}

uint16_t areaOfAlias(const char* text, size_t length) {
  while (length && (*text == ' ' || *text == '\t')) ++text, --length;
  while (length && (text[length - 1] == ' ' || text[length - 1] == '\t')) --length;
  if (length == 0 || length > size_t(kNameMax)) return 0;
  std::string name(text, length);
  Symbol* s = findSymbol(name.c_str());
  // A known symbol that is no alias carries 0xFFFF; like an unknown name, it answers 0.
  if (!s || s->area == 0xFFFF) return 0;
  return s->area;
}

uint16_t evalInArea(WorkArea* area, const Item* block) {
  uint16_t previous = selectArea(area->areaNumber);
  // A count and not a flag, since blocks of one area can nest. While it is above 0, closeArea
  // refuses the area, so the pointer stays valid for the decrement.
  ++area->busy;
  uint16_t r = EvalBlock0(block);
  --area->busy;
  selectArea(previous);
  return r;
}

uint16_t closeArea(uint16_t n) {
  WorkArea* a = areaAt(n);
  if (!a) return 0;
  if (a->busy) {
    // a filter, key or event block of this area may not close it under its own feet
    ErrorInfo e;
    e.severity = SEVERITY_ERROR;
    e.genCode = 30;
    e.subCode = 2020;
    e.subsystem = "DBCMD";
    e.operation = "DBCLOSEAREA";
    uint16_t r = RaiseErrorNoArgs(&e);
    // Not 0 even when the error was handled, so that createTable and openTable stop instead of
    // replacing a table still in use.
    return r == STATUS_UNWIND ? r : 2;
  }
  uint16_t r = SELF(a, close);
  // Runs even if close failed; the first failure is the one reported.
  uint16_t r2 = SELF(a, release);
  return r ? r : r2;
}

void closeAllAreas() {
  for (uint16_t i = 1; i <= kMaxAreas; ++i) {
    if (areas.table[i]) closeArea(i);
  }
  selectArea(1);
}

uint16_t openTable(bool newArea, const char* driver, const char* file, const char* alias,
                   const Item* shared, const Item* readOnly) {
  SetNetErr(false);
  if (newArea) selectArea(0);
  if (currentWorkArea()) {
    uint16_t r = closeArea(areas.current);
    if (r) return r;
  }
  const char* name = driver && std::strlen(driver) >= 2 && driverModuleExists(driver, std::strlen(driver))
                         ? driver
                         : defaultDriverOrFatal();
  const RddFunctionTable* t = loadDriver(name);
  if (!t) return RaiseArgError("DBCMD", 1015, 0);
  if (!file) {
    releaseDriver(t);
    return RaiseArgError("DBCMD", 1005, 0);
  }
  WorkArea* a = t->newRecord();
  a->functions = t;
  if (SELF(a, newArea) != 0) {
    delete a;
    releaseDriver(t);
    return 1;
  }
  OpenInfo oi;
  oi.area = areas.current;
  oi.fileName = file;
  oi.alias = alias;
  // Only a logical value decides. Anything else falls back to SET EXCLUSIVE: when that is on, the
  // table is not shared.
  oi.shared = shared && isLogical(*shared) ? shared->v.i != 0 : !keptLogicalSetting(SET_EXCLUSIVE);
  oi.readOnly = readOnly && isLogical(*readOnly) ? readOnly->v.i != 0 : false;
  uint16_t r = SELF(a, open, &oi);
  if (r != 0) SELF(a, release);
  return r;
}

}  // namespace tarn
