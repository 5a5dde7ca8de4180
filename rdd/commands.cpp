// The command functions: the native functions the database commands compile to.
#include <cstring>
#include <string>

#include "error/raise.h"
#include "image/module.h"
#include "lib/stdlib/kept_settings.h"
#include "rdd/rdd.h"
#include "rdd/registry.h"
#include "vm/array.h"
#include "vm/native.h"
#include "vm/stack.h"
#include "vm/string.h"

namespace tarn {

// These are the native functions behind the database commands: each takes its parameters from the
// VM stack, calls the driver of a work area through its function table, and turns the status into
// a VM result. Most act on the current area; those that must have one raise the no-table error,
// while the plain queries answer with a neutral value instead. A driver status other than
// STATUS_UNWIND ends here as 0, because the error was raised where it happened. STATUS_UNWIND must
// be handed on at once, with the return slot left alone, since a break carries its value there.
// The table at the end binds the functions to their names.
uint16_t RddRegister();
uint16_t RddSetDefault();
uint16_t RddList();

namespace {

// Has to differ from every status walkScope can return by itself, because locateFrom tells a hit
// from a failure by this value alone.
constexpr uint16_t kLocateFound = 0x7A7A;  // ends a locate walk at its record

// The current area, or the no-table error (with NIL as the result).
WorkArea* area(uint16_t* status) {
  // A null return means the caller must stop and return *status, which is then either 0 or
  // STATUS_UNWIND.
  WorkArea* a = currentWorkArea();
  if (!a) {
    ReturnNil();
    *status = RaiseNoTableError("DBCMD", 2001);
    if (*status != STATUS_UNWIND) {
      *status = 0;
      // The error handling may have run code that used the return slot, so NIL is set again. It is
      // not done while unwinding, where the slot holds the break's value.
      ReturnNil();
    }
  }
  return a;
}

// Expands to several statements and declares both status_ and the area variable, so it can stand
// once per scope and not as the body of an unbraced if.
#define AREA_OR_RETURN(a)            \
  uint16_t status_ = 0;              \
  WorkArea* a = area(&status_);      \
  if (!a) return status_;

// An explicit NIL and an omitted parameter both give null, so callers test once for "not given".
// Code that must tell them apart uses ParamItem directly.
const Item* param(int n) {
  Item* it = ParamItem(n);
  return it && !isNil(*it) ? it : nullptr;
}

// Copies by length, so zero bytes inside the text survive. Missing and non-text parameters both
// give an empty string.
std::string paramText(int n) {
  const Item* it = param(n);
  if (!it || !isString(*it)) return {};
  return std::string(stringChars(*it), stringLength(*it));
}

bool paramIsText(int n) {
  const Item* it = param(n);
  return it && isString(*it);
}

// Leaves the return slot as it is. A driver's failure status, such as the 2 of the DBF driver,
// becomes 0 here.
uint16_t done(uint16_t r) { return r == STATUS_UNWIND ? r : 0; }
// NIL as the result, unless a break is travelling (its value is in the ReturnSlot).
uint16_t finish(uint16_t r) {
  if (r == STATUS_UNWIND) return r;
  ReturnNil();
  return 0;
}

// --- opening and closing ------------------------------------------------------------------
// DBUSEAREA([lNew], [cDriver], cName, [cAlias], [lShared], [lReadOnly])
uint16_t DbUseArea() {
  ReturnNil();
  const Item* isNew = param(1);
  std::string driver = paramText(2);
  std::string alias = paramText(4);
  const Item* file = param(3);
  // The name is held in a local string for the length of the call. A missing or non-text name goes
  // to openTable as null, whereas an empty text goes as "".
  std::string name = file && isString(*file) ? std::string(stringChars(*file), stringLength(*file)) : "";
  // Only a true logical asks for a new area; a number such as 1 does not count as true. Parameters
  // 5 and 6 are passed on as items, null when omitted.
  uint16_t r = openTable(isNew && isLogical(*isNew) && isNew->v.i, driver.c_str(),
                         file && isString(*file) ? name.c_str() : nullptr,
                         alias.empty() ? nullptr : alias.c_str(), param(5), param(6));
  return finish(r);
}

uint16_t DbCloseArea() {
  return finish(closeArea(currentAreaNumber()));
}

uint16_t DbCloseAll() {
  closeAllAreas();
  ReturnNil();
  return 0;
}

// DBSELECTAREA(nArea | cAlias)
uint16_t DbSelectArea() {
  ReturnNil();
  const Item* x = param(1);
  // With no parameter the selection stays as it is.
  if (!x) return 0;
  if (isNumeric(*x)) {
    double n = numberOf(*x);
    // The clamp comes before the cast, as converting an out-of-range double to uint16_t is
    // undefined. So -3 selects 0, 70000 selects 65535 and 2.9 selects 2.
    selectArea(n < 0 ? 0 : n > 65535 ? 65535 : uint16_t(n));
  } else if (isString(*x)) {
    std::string s(stringChars(*x), stringLength(*x));
    uint16_t n = areaOfAlias(s.data(), s.size());
    // Area 0 is the answer for an unknown alias. The error needs a symbol to name, so one is found
    // or created from the text.
    if (n == 0) {
      Symbol* sym = findOrCreate(s.c_str());
      uint16_t r = sym ? RaiseAliasError(sym) : 0;
      ReturnNil();
      return done(r);
    }
    selectArea(n);
  }
  return 0;
}

uint16_t DbUsed() {
  // Having no open table is an ordinary answer here, so no error is raised.
  ReturnLogical(currentWorkArea() != nullptr);
  return 0;
}

// ALIAS([nArea]) -> the alias of that area, "" when none
uint16_t Alias() {
  const Item* x = param(1);
  // Zero serves as "no number given", so ALIAS(0) answers for the current area just as ALIAS()
  // does.
  uint16_t n = x && isNumeric(*x) ? uint16_t(numberOf(*x)) : 0;
  WorkArea* a = n ? areaAt(n) : currentWorkArea();
  if (a && a->alias) ReturnCString(a->alias->name);
  else ReturnText("", 0);
  return 0;
}

// SELECT([cAlias]) as a called function (the compiler emits opcodes for it).
uint16_t Select() {
  const Item* x = param(1);
  // An unknown alias gives 0 rather than the alias error that DBSELECTAREA raises.
  if (x && isString(*x)) ReturnInt32(areaOfAlias(stringChars(*x), stringLength(*x)));
  else ReturnInt32(currentAreaNumber());
  return 0;
}

// --- moving ---------------------------------------------------------------------------
uint16_t DbGoTop() {
  AREA_OR_RETURN(a);
  uint16_t r = SELF(a, goTop);
  return finish(r);
}

uint16_t DbGoBottom() {
  AREA_OR_RETURN(a);
  uint16_t r = SELF(a, goBottom);
  return finish(r);
}

uint16_t DbGoTo() {
  AREA_OR_RETURN(a);
  // Only the number of parameters is checked. Whether the value can be a record id is left to the
  // driver's goToId, which in the DBF driver refuses anything but a number.
  if (ParamCount() != 1) {
    uint16_t r = RaiseArgError("DBCMD", 1003, 0);
    return finish(r);
  }
  Item id = *ParamItem(1);
  uint16_t r = SELF(a, goToId, &id);
  return finish(r);
}

uint16_t DbSkip() {
  AREA_OR_RETURN(a);
  const Item* n = param(1);
  // The default step is one record forward. Fractions are cut towards zero, so 2.9 skips 2 and
  // -1.5 skips -1. An explicit 0 does reach the driver, which treats it as a case of its own.
  int32_t count = n && isNumeric(*n) ? int32_t(numberOf(*n)) : 1;
  uint16_t r = SELF(a, skip, count);
  return finish(r);
}

// DBSEEK(xKey, [lSoft = SET SOFTSEEK], [lLast]) -> FOUND()
uint16_t DbSeek() {
  AREA_OR_RETURN(a);
  const Item* key = param(1);
  const Item* soft = param(2);
  const Item* last = param(3);
  // The key is required. The two flags may be omitted or NIL, but when given they must be logical.
  if (!key || (soft && !isLogical(*soft)) || (last && !isLogical(*last))) {
    uint16_t r = RaiseArgError("DBCMD", 1001, 0);
    return done(r);
  }
  // Works on a copy, so that turning a memo value into a plain string for the search leaves the
  // caller's item untouched.
  Item k = *key;
  if (k.type == ITEM_MEMO) k.type = ITEM_STRING;
  // An explicit second parameter wins, even .F.; the SOFTSEEK setting counts only when it is
  // omitted.
  bool softly = soft ? soft->v.i != 0 : keptLogicalSetting(SET_SOFTSEEK);
  uint16_t r = SELF(a, seek, softly, &k, last && last->v.i);
  // The found flag is asked for only after a seek that went through. A failed seek that is not
  // unwinding therefore answers .F.
  bool f = false;
  if (r == 0) SELF(a, found, &f);
  if (r == STATUS_UNWIND) return r;
  ReturnLogical(f);
  return 0;
}

// --- changing -------------------------------------------------------------------------
uint16_t DbAppend() {
  AREA_OR_RETURN(a);
  // Cleared before the attempt, so that a flag seen afterwards belongs to this append and not to
  // an earlier operation.
  SetNetErr(false);
  const Item* rel = param(1);
  // The parameter says whether record locks already held are to be released first. It is true when
  // omitted or not logical.
  uint16_t r = SELF(a, append, rel && isLogical(*rel) ? rel->v.i != 0 : true);
  return finish(r);
}

// One body for the commands that need just a table and a slot without arguments. The slot is a
// template argument, so each use in the table below is a distinct function with the native
// signature.
template <SlotNone RddFunctionTable::*Slot>
uint16_t simple() {
  AREA_OR_RETURN(a);
  uint16_t r = (a->functions->*Slot)(a);
  return finish(r);
}

uint16_t DbCommitAll() {
  // Goes through the areas by number and passes over the empty ones, so it needs neither a current
  // area nor a change of selection.
  for (uint16_t i = 1; i <= kMaxAreas; ++i) {
    if (WorkArea* a = areaAt(i)) SELF(a, flush);
  }
  ReturnNil();
  return 0;
}

// --- locks ------------------------------------------------------------------------------
uint16_t lockResult(uint16_t method, uint32_t record) {
  AREA_OR_RETURN(a);
  LockInfo li;
  li.method = method;
  li.record = record;
  uint16_t r = SELF(a, lock, &li);
  if (r == STATUS_UNWIND) return r;
  // .T. needs both a call without error and a lock that was granted. An error answered with its
  // default gives .F.
  ReturnLogical(r == 0 && li.result != 0);
  return 0;
}

uint32_t recordParam(int n) {
  const Item* x = param(n);
  double v = x && isNumeric(*x) ? numberOf(*x) : 0;
  return v < 0 || v > 4294967295.0 ? 0 : uint32_t(v);
}

// DBRLOCK([nRecord]) -> .T. when locked
uint16_t DbRLock() {
  uint32_t n = recordParam(1);
  // A record number adds its lock by LOCK_ADD. Without a usable number this makes the same request
  // as RLOCK().
  return lockResult(n ? LOCK_ADD : LOCK_RECORD, n);
}
uint16_t RLock() { return lockResult(LOCK_RECORD, 0); }
uint16_t FLock() { return lockResult(LOCK_FILE, 0); }

uint16_t DbUnlock() {
  AREA_OR_RETURN(a);
  // Passes 0, the same request DBRUNLOCK() makes when no record is given.
  uint16_t r = SELF(a, unlock, 0);
  return finish(r);
}

// DBRUNLOCK([nRecord]): one record, or all with none given
uint16_t DbRUnlock() {
  AREA_OR_RETURN(a);
  uint16_t r = SELF(a, unlock, recordParam(1));
  return finish(r);
}

uint16_t DbUnlockAll() {
  for (uint16_t i = 1; i <= kMaxAreas; ++i) {
    if (WorkArea* a = areaAt(i)) SELF(a, unlock, 0);
  }
  ReturnNil();
  return 0;
}

// Answers with the fallback when no table is open, so these queries raise no no-table error.
uint16_t infoOf(uint16_t what, Item fallback) {
  WorkArea* a = currentWorkArea();
  if (!a) {
    ReturnItem(fallback);
    return 0;
  }
  // The NIL pushed here is the place the driver writes to, and it stays NIL if the driver leaves
  // it alone. The value has to be returned before drop() gives the place up.
  pushNil();
  SELF(a, info, what, top());
  ReturnItem(*top());
  drop();
  return 0;
}

uint16_t DbRLockList() {
  // Tested here as well as in infoOf, so that the empty array is made only when it is needed; the
  // NIL fallback below is then never used.
  if (!currentWorkArea()) {
    ReturnNewArray(0);
    return 0;
  }
  return infoOf(8, nilItem());
}
// The numbers are the driver's info codes: 4 is the date in the table header, 3 the header length
// and 7 the record length. Each fallback has the type of the real answer, so callers get a date or
// a number even without a table.
uint16_t LUpdate() { return infoOf(4, dateItem(0)); }
uint16_t Header() { return infoOf(3, intItem(0)); }
uint16_t RecSize() { return infoOf(7, intItem(0)); }

// --- filters, relations, scopes ---------------------------------------------------------
// DBSETFILTER(bBlock, [cText])
uint16_t DbSetFilter() {
  AREA_OR_RETURN(a);
  FilterInfo fi;
  // Both members point at the parameters themselves, so they hold only while this call runs. The
  // text may be null; the block may not.
  fi.block = param(1);
  fi.text = param(2);
  if (!fi.block || !isBlock(*fi.block)) {
    uint16_t r = RaiseArgError("DBCMD", 2019, 0);
    return finish(r);
  }
  uint16_t r = SELF(a, setFilter, &fi);
  return finish(r);
}

uint16_t DbClearFilter() {
  AREA_OR_RETURN(a);
  SELF(a, clearFilter);
  ReturnNil();
  return 0;
}

uint16_t DbFilter() {
  WorkArea* a = currentWorkArea();
  if (!a) {
    ReturnText("", 0);
    return 0;
  }
  pushNil();
  SELF(a, filterText, top());
  ReturnItem(*top());
  drop();
  return 0;
}

// DBSETRELATION(nArea | cAlias, bKey, [cKey])
uint16_t DbSetRelation() {
  AREA_OR_RETURN(a);
  ReturnNil();
  const Item* which = param(1);
  const Item* block = param(2);
  uint16_t child = 0;
  // The child stays 0 when the parameter is neither number nor text, and areaOfAlias also gives 0
  // for an unknown alias, so one test below covers these cases together with a missing or wrong
  // key block.
  if (which && isNumeric(*which)) child = uint16_t(numberOf(*which));
  else if (which && isString(*which)) child = areaOfAlias(stringChars(*which), stringLength(*which));
  WorkArea* c = child ? areaAt(child) : nullptr;
  if (!c || !block || !isBlock(*block)) return done(RaiseArgError("DBCMD", 1004, 0));
  // An area cannot be its own child. This has its own subcode, 1013, and is raised without
  // arguments, unlike the parameter error above.
  if (c == a) {
    ErrorInfo e;
    e.severity = SEVERITY_ERROR;
    e.genCode = 1;
    e.subCode = 1013;
    e.subsystem = "DBCMD";
    e.flags = ERROR_CAN_DEFAULT;
    e.operation = "DBSETRELATION";
    return done(RaiseErrorNoArgs(&e));
  }
  RelationInfo ri;
  // The relation record points at these local copies, which end with this call.
  Item keyBlock = *block;
  Item keyText = param(3) && isString(*param(3)) ? *param(3) : emptyString();
  ri.keyBlock = &keyBlock;
  ri.keyText = &keyText;
  ri.parent = a;
  ri.child = c;
  uint16_t r = SELF(a, setRelation, &ri);
  // A skip of 0 stays on the parent's record, but gives the driver the occasion to bring the new
  // child into step now instead of at the next move.
  if (r == 0) r = SELF(a, skip, 0);
  return finish(r);
}

uint16_t DbClearRelation() {
  AREA_OR_RETURN(a);
  SELF(a, clearRelations);
  ReturnNil();
  return 0;
}

// DBRELATION([n]) -> the key text of relation n
uint16_t DbRelation() {
  WorkArea* a = currentWorkArea();
  if (!a) {
    ReturnText("", 0);
    return 0;
  }
  pushNil();
  SELF(a, relationText, uint16_t(recordParam(1)), top());
  ReturnItem(*top());
  drop();
  return 0;
}

// DBRSELECT([n]) -> the child area of relation n, 0 when none
uint16_t DbRSelect() {
  WorkArea* a = currentWorkArea();
  uint16_t n = 0;
  // The number stays 0 when there is no table, which is also the answer for no relation.
  if (a) SELF(a, relationArea, uint16_t(recordParam(1)), &n);
  ReturnInt32(n);
  return 0;
}

// Reads five parameters in a row: for, while, next, record and rest. DBEVAL starts at 2, after its
// block, and __DBLOCATE at 1. Omitted ones are null, and the pointers are good only during the
// native call.
ScopeInfo scopeFrom(int first) {
  ScopeInfo s;
  s.forBlock = param(first);
  s.whileBlock = param(first + 1);
  s.next = param(first + 2);
  s.recordId = param(first + 3);
  s.rest = param(first + 4);
  return s;
}

// DBEVAL(bBlock, [bFor], [bWhile], [nNext], [nRecord], [lRest])
uint16_t DbEval() {
  AREA_OR_RETURN(a);
  EvalInfo ei;
  ei.block = param(1);
  if (!ei.block || !isBlock(*ei.block)) {
    uint16_t r = RaiseArgError("DBCMD", 2019, 0);
    return finish(r);
  }
  ei.scope = scopeFrom(2);
  uint16_t r = SELF(a, evaluate, &ei);
  return finish(r);
}

uint16_t locateFrom(WorkArea* a, const ScopeInfo& s) {
  a->found = false;
  // The callback is reached at the first record that meets the scope, and its non-zero code stops
  // the walk with the area still on that record. If the walk ends otherwise, found stays false and
  // walkScope's own status goes back.
  uint16_t r = walkScope(a, s, [&]() -> uint16_t { return kLocateFound; });
  if (r == kLocateFound) {
    a->found = true;
    return 0;
  }
  return r;
}

// __DBLOCATE([bFor], [bWhile], [nNext], [nRecord], [lRest])
uint16_t DbLocate() {
  AREA_OR_RETURN(a);
  ScopeInfo s = scopeFrom(1);
  // The scope is stored before the walk, so __DBCONTINUE has a condition to go on with whether or
  // not this walk finds a record.
  SELF(a, setLocate, &s);
  uint16_t r = locateFrom(a, s);
  return finish(r);
}

// __DBCONTINUE(): the next record of the pending LOCATE's condition
uint16_t DbContinue() {
  AREA_OR_RETURN(a);
  ReturnNil();
  // No stored condition means no LOCATE is pending, which is reported as not found and not as an
  // error.
  if (!a->locate[0]) {
    a->found = false;
    return 0;
  }
  // Steps off the current record first; the walk would otherwise stop at the same match again.
  uint16_t r = SELF(a, skip, 1);
  if (r) return done(r);
  ScopeInfo s;
  // Only the for and while conditions carry over, not the record limits of the first walk. The
  // rest flag makes the walk go on from here instead of starting at the top.
  s.forBlock = a->locate[0];
  s.whileBlock = a->locate[2];
  Item rest = logicalItem(true);
  s.rest = &rest;
  r = locateFrom(a, s);
  return finish(r);
}

// --- structures -------------------------------------------------------------------------
// DBSTRUCT() -> { {cName, cType, nLen, nDec}, ... }
uint16_t DbStruct() {
  WorkArea* a = currentWorkArea();
  uint16_t n = a ? a->fieldCount : 0;
  // The arrays stay on the VM stack while they are filled. In the inner loop the top is the new
  // value and top(1) the field's array; after that drop, the top is the field's array and top(1)
  // the outer one. Without a table n is 0 and the result is an empty array.
  push(newArray(n));
  for (uint16_t i = 1; i <= n; ++i) {
    push(newArray(4));
    for (uint16_t what = 1; what <= 4; ++what) {
      pushNil();
      SELF(a, fieldInfo, i, what, top());
      arraySet(*top(1), what, *top());
      drop();
    }
    arraySet(*top(1), i, *top());
    drop();
  }
  *returnSlot() = pop();
  return 0;
}

uint16_t FCount() {
  WorkArea* a = currentWorkArea();
  ReturnInt32(a ? a->fieldCount : 0);
  return 0;
}

// FIELDPOS(cName) -> 1-based position, 0 when none
uint16_t FieldPos() {
  WorkArea* a = currentWorkArea();
  std::string name = paramText(1);
  // Trims spaces at both ends: for "  name " the first letter is at 2 and the last at 5, so four
  // characters are kept. A name of spaces only becomes empty and gives 0.
  size_t b = name.find_first_not_of(' ');
  name = b == std::string::npos ? "" : name.substr(b, name.find_last_not_of(' ') + 1 - b);
  // The DBF driver stores field names in upper case, so the text is raised to match; only a to z
  // are changed. The comparison is of whole names, and the first match wins.
  for (char& c : name) {
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  }
  int32_t pos = 0;
  if (a && !name.empty()) {
    for (uint16_t i = 0; i < a->fieldCount; ++i) {
      if (name == a->fields[i].name->name) {
        pos = i + 1;
        break;
      }
    }
  }
  ReturnInt32(pos);
  return 0;
}

uint16_t FieldName() {
  WorkArea* a = currentWorkArea();
  uint32_t n = recordParam(1);
  // Room for a ten-character name and its terminator. It stays empty, and so gives "", without a
  // table or for a number outside the fields.
  char buf[11] = {};
  if (a && n >= 1 && n <= a->fieldCount) SELF(a, fieldName, uint16_t(n), buf);
  ReturnCString(buf);
  return 0;
}

// FIELDGET(n) -> the value, NIL when there is no such field
uint16_t FieldGet() {
  WorkArea* a = currentWorkArea();
  uint32_t n = recordParam(1);
  ReturnNil();
  if (!a || n < 1 || n > a->fieldCount) return 0;
  pushNil();
  // Positions count from 1 for the caller and from 0 for the driver.
  uint16_t r = SELF(a, getValue, uint16_t(n - 1), top());
  // Copied off the stack before the drop. The result is set only after the unwind test, because
  // the driver may use the return slot for its own work or leave a break's value there.
  Item v = r ? nilItem() : *top();
  drop();
  if (r == STATUS_UNWIND) return r;
  ReturnItem(v);
  return 0;
}

// FIELDPUT(n, xValue) -> xValue
uint16_t FieldPut() {
  WorkArea* a = currentWorkArea();
  uint32_t n = recordParam(1);
  // Uses ParamItem, not param: an explicit NIL is passed to the driver, which decides whether the
  // field can take it, while a missing value ends the call with NIL.
  Item* v = ParamItem(2);
  ReturnNil();
  if (!a || n < 1 || n > a->fieldCount || !v) return 0;
  Item value = *v;
  uint16_t r = SELF(a, putValue, uint16_t(n - 1), &value);
  if (r == STATUS_UNWIND) return r;
  ReturnItem(r ? nilItem() : value);
  return 0;
}

// Asks the driver for one flag, or answers with "none" when no table is open. BOF and EOF are then
// true, so a loop that runs until EOF() ends at once; FOUND and DELETED are false.
uint16_t flagQuery(SlotFlag RddFunctionTable::*slot, bool none) {
  WorkArea* a = currentWorkArea();
  bool f = none;
  if (a) (a->functions->*slot)(a, &f);
  ReturnLogical(f);
  return 0;
}
uint16_t Bof() { return flagQuery(&RddFunctionTable::bof, true); }
uint16_t Eof() { return flagQuery(&RddFunctionTable::eof, true); }
uint16_t Found() { return flagQuery(&RddFunctionTable::found, false); }
uint16_t Deleted() { return flagQuery(&RddFunctionTable::deleted, false); }

uint16_t RecNo() {
  WorkArea* a = currentWorkArea();
  // Starts as a number, so the answer without a table is 0, and the DBF driver fills only an item
  // that is numeric or NIL.
  Item n = intItem(0, 7);
  if (a) SELF(a, recordNumber, &n);
  // Numbers below 10000000 have at most seven digits and are shown at width 7; larger ones keep
  // the width the driver gave them.
  if (numberOf(n) < 10000000) n.w = 7;
  ReturnItem(n);
  return 0;
}

uint16_t RecCount() {
  WorkArea* a = currentWorkArea();
  uint32_t n = 0;
  if (a) SELF(a, recordCount, &n);
  ReturnInt32(int32_t(n));
  return 0;
}

uint16_t RddName() {
  AREA_OR_RETURN(a);
  // The slot is given no buffer size, so a driver's name must fit in 64 bytes with its terminator.
  // A driver without the slot gives "".
  char name[64] = {};
  if (a->functions->systemName) a->functions->systemName(a, name);
  ReturnCString(name);
  return 0;
}

// DBTABLEEXT() -> the table extension of the current area's driver, or the default one's
uint16_t DbTableExt() {
  WorkArea* a = currentWorkArea();
  if (a) return infoOf(9, emptyString());
  // With no table open the default driver is loaded to see whether it is available, and released
  // again after the answer.
  const RddFunctionTable* t = loadDriver(defaultDriverOrFatal());
  if (!t) {
    ReturnText("", 0);
    return 0;
  }
  ReturnText(".dbf", 4);  // the DBF family's answer to Info(9)
  releaseDriver(t);
  return 0;
}

uint16_t DbSetEventBlocks();

}  // namespace

// Declared in tarn and not in the unnamed namespace, where the name would mean a separate variable
// with internal linkage instead of the array the DBF driver defines.
extern Item* pendingEvents[8];

namespace {
uint16_t DbSetEventBlocks() {
  // Replaces the whole set: old holders are released first, and a slot whose parameter is missing
  // or no block stays empty. Parameter n becomes the block for event n, so the third is the one
  // append runs. The next table the DBF driver opens takes the set over.
  for (int i = 0; i < 8; ++i) {
    if (pendingEvents[i]) ReleaseHolder(pendingEvents[i]);
    pendingEvents[i] = nullptr;
    const Item* b = param(i + 1);
    if (b && isBlock(*b)) pendingEvents[i] = NewHolder(b);
  }
  ReturnNil();
  return 0;
}
}  // namespace

// Some functions answer to several names, such as LASTREC and RECCOUNT, or USED and DBUSED.
TARN_MODULE(rdd_commands) = {
    {},
    TARN_NATIVE("ALIAS", Alias),
    TARN_NATIVE("BOF", Bof),
    TARN_NATIVE("DBAPPEND", DbAppend),
    TARN_NATIVE("DBCLEARFILTER", DbClearFilter),
    TARN_NATIVE("DBCLEARRELATION", DbClearRelation),
    TARN_NATIVE("DBCLEARREL", DbClearRelation),
    TARN_NATIVE("DBCLOSEALL", DbCloseAll),
    TARN_NATIVE("DBCLOSEAREA", DbCloseArea),
    TARN_NATIVE("DBCOMMIT", simple<&RddFunctionTable::flush>),
    TARN_NATIVE("DBCOMMITALL", DbCommitAll),
    TARN_NATIVE("DBCONTINUE", DbContinue),
    TARN_NATIVE("DBDELETE", simple<&RddFunctionTable::deleteRecord>),
    TARN_NATIVE("DBEVAL", DbEval),
    TARN_NATIVE("DBFILTER", DbFilter),
    TARN_NATIVE("DBGOBOTTOM", DbGoBottom),
    TARN_NATIVE("DBGOTO", DbGoTo),
    TARN_NATIVE("DBGOTOP", DbGoTop),
    TARN_NATIVE("DBPACK", simple<&RddFunctionTable::pack>),
    TARN_NATIVE("DBRECALL", simple<&RddFunctionTable::recall>),
    TARN_NATIVE("DBRELATION", DbRelation),
    TARN_NATIVE("DBRLOCK", DbRLock),
    TARN_NATIVE("DBRLOCKLIST", DbRLockList),
    TARN_NATIVE("DBRSELECT", DbRSelect),
    TARN_NATIVE("DBRUNLOCK", DbRUnlock),
    TARN_NATIVE("DBSEEK", DbSeek),
    TARN_NATIVE("DBSELECTAREA", DbSelectArea),
    TARN_NATIVE("DBSETEVENTBLOCKS", DbSetEventBlocks),
    TARN_NATIVE("DBSETFILTER", DbSetFilter),
    TARN_NATIVE("DBSETRELATION", DbSetRelation),
    TARN_NATIVE("DBSKIP", DbSkip),
    TARN_NATIVE("DBSTRUCT", DbStruct),
    TARN_NATIVE("DBTABLEEXT", DbTableExt),
    TARN_NATIVE("DBUNLOCK", DbUnlock),
    TARN_NATIVE("DBUNLOCKALL", DbUnlockAll),
    TARN_NATIVE("DBUSEAREA", DbUseArea),
    TARN_NATIVE("DBUSED", DbUsed),
    TARN_NATIVE("DBZAP", simple<&RddFunctionTable::zap>),
    TARN_NATIVE("DELETED", Deleted),
    TARN_NATIVE("EOF", Eof),
    TARN_NATIVE("FCOUNT", FCount),
    TARN_NATIVE("FIELDGET", FieldGet),
    TARN_NATIVE("FIELDNAME", FieldName),
    TARN_NATIVE("FIELDPOS", FieldPos),
    TARN_NATIVE("FIELDPUT", FieldPut),
    TARN_NATIVE("FLOCK", FLock),
    TARN_NATIVE("FOUND", Found),
    TARN_NATIVE("HEADER", Header),
    TARN_NATIVE("LASTREC", RecCount),
    TARN_NATIVE("LUPDATE", LUpdate),
    TARN_NATIVE("RDDLIST", RddList),
    TARN_NATIVE("RDDNAME", RddName),
    TARN_NATIVE("RDDREGISTER", RddRegister),
    TARN_NATIVE("RDDSETDEFAULT", RddSetDefault),
    TARN_NATIVE("RECCOUNT", RecCount),
    TARN_NATIVE("RECNO", RecNo),
    TARN_NATIVE("RECSIZE", RecSize),
    TARN_NATIVE("RLOCK", RLock),
    TARN_NATIVE("SELECT", Select),
    TARN_NATIVE("USED", DbUsed),
    TARN_NATIVE("__DBCONTINUE", DbContinue),
    TARN_NATIVE("__DBLOCATE", DbLocate),
    TARN_NATIVE("__DBPACK", simple<&RddFunctionTable::pack>),
    TARN_NATIVE("__DBZAP", simple<&RddFunctionTable::zap>),
};

}  // namespace tarn
