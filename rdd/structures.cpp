// Creating tables and moving records between them: DBCREATE, COPY STRUCTURE [EXTENDED],
// CREATE FROM, COPY TO, APPEND FROM and SORT.
#include <cstring>
#include <string>
#include <vector>

#include "error/raise.h"
#include "image/module.h"
#include "rdd/rdd.h"
#include "rdd/registry.h"
#include "vm/array.h"
#include "vm/native.h"
#include "vm/stack.h"
#include "vm/string.h"

namespace tarn {
namespace {

// Describes table structures as arrays on the evaluation stack, turns them into tables through a
// driver's function table, and moves records between two open areas. The copying functions check
// their parameters, let otherTable open or create the second table beside the current one, then
// pair fields by name and hand the driver a single transfer or sort request. The second area is
// closed again afterwards. DbCreate and DbCreateFrom end in createTable instead and leave the new
// table open. Only STATUS_UNWIND travels back to the interpreter; other failures end with NIL as
// the result.
constexpr uint16_t kBadStructure = 1014;
// Integer division gives 2046. With 2046 descriptors of 32 bytes the sum is 34 + 65472 = 65506,
// while one more would make 65538 and no longer fit the 16-bit header length of a DBF file.
constexpr uint32_t kMaxFields = (65535 - 34) / 32;

// An omitted parameter and an explicit NIL both come back as null, so callers need a single test.
const Item* param(int n) {
  Item* it = ParamItem(n);
  return it && !isNil(*it) ? it : nullptr;
}

// Null and non-string items give an empty string, which callers take as "not given".
std::string textOf(const Item* it) {
  return it && isString(*it) ? std::string(stringChars(*it), stringLength(*it)) : std::string();
}

std::string upperTrim(std::string s) {
  size_t b = s.find_first_not_of(' ');
  // Only spaces are trimmed, not tabs. For "  age " the first letter is at 2 and the last at 4, so
  // 4 + 1 - 2 = 3 characters remain; a text of nothing but spaces becomes empty.
  s = b == std::string::npos ? "" : s.substr(b, s.find_last_not_of(' ') + 1 - b);
  for (char& c : s) {
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  }
  return s;
}

// Callers have set NIL as the result beforehand, so any status except an unwind can simply become
// a normal return.
uint16_t done(uint16_t r) { return r == STATUS_UNWIND ? r : 0; }
// NIL as the result, unless a break is travelling (its value is in the ReturnSlot).
uint16_t finish(uint16_t r) {
  if (r == STATUS_UNWIND) return r;
  ReturnNil();
  return 0;
}

// A structure every driver of the DBF family can write and read back.
bool validStructure(const Item& s) {
  if (!isArray(s)) return false;
  uint32_t n = arrayLength(s);
  if (n == 0 || n > kMaxFields) return false;
  // Starts at 1 because a DBF record begins with its deletion mark, ahead of the first field.
  uint32_t record = 1;
  std::vector<std::string> names;
  for (uint32_t i = 1; i <= n; ++i) {
    Item* e = arrayElement(s, i);
    // Rows longer than four elements pass; the extra elements are not looked at.
    if (!e || !isArray(*e) || arrayLength(*e) < 4) return false;
    Item *name = arrayElement(*e, 1), *type = arrayElement(*e, 2), *len = arrayElement(*e, 3),
         *dec = arrayElement(*e, 4);
    if (!isString(*name) || !isString(*type) || stringLength(*type) == 0 || !isNumeric(*len) ||
        !isNumeric(*dec))
      return false;
    // Names are judged trimmed and in upper case, so "id" and " ID " count as duplicates.
    std::string nm = upperTrim(std::string(stringChars(*name), stringLength(*name)));
    if (nm.empty() || nm.size() > 10) return false;
    if (!((nm[0] >= 'A' && nm[0] <= 'Z') || nm[0] == '_')) return false;
    for (char c : nm) {
      if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_')) return false;
    }
    for (const std::string& other : names) {
      if (other == nm) return false;
    }
    names.push_back(nm);
    // The first character alone decides the type: "Character" and "c" are both taken as C.
    char t = stringChars(*type)[0];
    if (t >= 'a' && t <= 'z') t = char(t - 'a' + 'A');
    double l = numberOf(*len), d = numberOf(*dec);
    // Refuses fractions and negative decimals. The lower bound of the length is left to the cases
    // below, since D, L and M replace the given length anyway.
    if (l != double(int64_t(l)) || d != double(int64_t(d)) || d < 0) return false;
    switch (t) {
      case 'C':
        if (l < 1 || l > 65535 || d != 0) return false;
        break;
      case 'N':
      case 'F':
        // Decimals need room for the point and one digit before it: length 5 allows 3 decimals but
        // not 4. Without decimals a length of 1 is enough.
        if (l < 1 || l > 255 || (d > 0 && d > l - 2) || d > 15) return false;
        break;
      // The given length is ignored for these three types and the fixed width is counted instead.
      // This changes the local value for the sum, not the caller's array.
      case 'D': l = 8; break;
      case 'L': l = 1; break;
      case 'M': l = 10; break;
      default: return false;
    }
    record += uint32_t(l);
    // Checked after each field, so the sum cannot overflow its 32 bits. A single C field of 65535
    // passes its own check but is refused here, because with the deletion mark the record would
    // take 65536 bytes.
    if (record > 65535) return false;
  }
  return true;
}

// DBCREATE's work: the new table stays open in the current area.
uint16_t createTable(const char* driver, const char* file, const char* alias, const Item* structure) {
  WorkArea* old = currentWorkArea();
  // The old table goes first, before the driver has been looked up or the file created, so a later
  // failure leaves the area without it. If closing fails, nothing else is attempted.
  if (old) {
    uint16_t r = closeArea(currentAreaNumber());
    if (r) return r;
  }
  // A driver name that is missing, shorter than two characters or without a module falls back to
  // the default driver instead of raising an error.
  const char* name = driver && std::strlen(driver) >= 2 && driverModuleExists(driver, std::strlen(driver))
                         ? driver
                         : defaultDriverOrFatal();
  const RddFunctionTable* t = loadDriver(name);
  if (!t) return RaiseArgError("DBCMD", 1015, 0);
  WorkArea* a = t->newRecord();
  a->functions = t;
  // Until newArea succeeds, the record and the driver reference are given back by hand. Failures
  // after this point go through the release slot instead.
  if (SELF(a, newArea) != 0) {
    delete a;
    releaseDriver(t);
    return 1;
  }
  // The fields must be known to the area before create can write a file from them, so create runs
  // only if this step succeeded.
  uint16_t r = SELF(a, createFields, structure);
  OpenInfo oi;
  oi.area = currentAreaNumber();
  oi.fileName = file;
  oi.alias = alias;
  if (r == 0) r = SELF(a, create, &oi);
  if (r) {
    SELF(a, release);
    return r;
  }
  return 0;
}

// DBCREATE(cFile, aStruct, [cDriver], [lNew], [cAlias])
uint16_t DbCreate() {
  ReturnNil();
  const Item* file = param(1);
  const Item* structure = param(2);
  if (!file || !isString(*file) || !structure || !validStructure(*structure))
    return done(RaiseArgError("DBCMD", kBadStructure, 0));
  std::string name = textOf(file), driver = textOf(param(3)), alias = textOf(param(5));
  const Item* isNew = param(4);
  // Moving to a free area first means createTable finds nothing to close there, and the table that
  // was current stays open.
  if (isNew && isLogical(*isNew) && isNew->v.i) selectArea(0);
  Item s = *structure;
  // An empty alias is passed as null. An empty driver name may go through as it is, since
  // createTable replaces it with the default.
  uint16_t r = createTable(driver.c_str(), name.c_str(), alias.empty() ? nullptr : alias.c_str(), &s);
  return finish(r);
}

// The structure array of an area's fields, limited to names when given; left on the stack.
void pushStructure(WorkArea* a, const Item* names) {
  // Holds field indexes counted from 0. A name list also sets the order of the fields, and names
  // that match no field are skipped; an empty list selects all fields, just like no list.
  std::vector<uint16_t> chosen;
  if (names && isArray(*names) && arrayLength(*names) > 0) {
    for (uint32_t i = 1; i <= arrayLength(*names); ++i) {
      Item* n = arrayElement(*names, i);
      std::string want = upperTrim(textOf(n));
      size_t arrow = want.find("->");
      // Cuts off an alias: in "ORDERS->NAME" the arrow is at 6, so the text from 8 on, "NAME", is
      // compared.
      if (arrow != std::string::npos) want = want.substr(arrow + 2);
      for (uint16_t f = 0; f < a->fieldCount; ++f) {
        if (want == a->fields[f].name->name) {
          chosen.push_back(f);
          break;
        }
      }
    }
  } else {
    for (uint16_t f = 0; f < a->fieldCount; ++f) chosen.push_back(f);
  }
  // This array is the one item left on the stack at the end, and the caller has to drop it. While
  // a row is filled, the stack holds this array, the row and the value slot, in that order
  // upwards.
  push(newArray(uint32_t(chosen.size())));
  for (size_t k = 0; k < chosen.size(); ++k) {
    push(newArray(4));
    for (uint16_t what = 1; what <= 4; ++what) {
      pushNil();
      // The driver counts fields from 1, hence the + 1. The property number also serves as the
      // position in the row: 1 to 4 for name, type, length and decimals.
      SELF(a, fieldInfo, uint16_t(chosen[k] + 1), what, top());
      arraySet(*top(1), what, *top());
      drop();
    }
    arraySet(*top(1), uint32_t(k + 1), *top());
    drop();
  }
}

// Pairs of same-named fields from src to dst.
std::vector<FieldPair> pairsByName(WorkArea* src, WorkArea* dst, const Item* names) {
  std::vector<std::string> allowed;
  if (names && isArray(*names)) {
    for (uint32_t i = 1; i <= arrayLength(*names); ++i) {
      std::string n = upperTrim(textOf(arrayElement(*names, i)));
      size_t arrow = n.find("->");
      if (arrow != std::string::npos) n = n.substr(arrow + 2);
      allowed.push_back(n);
    }
  }
  std::vector<FieldPair> pairs;
  // Walking the destination gives pairs in its field order, with at most one source for each
  // destination field. Fields without a partner are left out of the transfer.
  for (uint16_t d = 0; d < dst->fieldCount; ++d) {
    const char* name = dst->fields[d].name->name;
    // No list, or an empty one, means no restriction.
    if (!allowed.empty()) {
      bool ok = false;
      for (const std::string& n : allowed) ok = ok || n == name;
      if (!ok) continue;
    }
    for (uint16_t s = 0; s < src->fieldCount; ++s) {
      // Compares the name pointers, not their text, so it relies on both areas binding equal names
      // to the same symbol.
      if (src->fields[s].name == dst->fields[d].name) {
        pairs.push_back({s, d});
        break;
      }
    }
  }
  return pairs;
}

// Reads five parameters in a row. With first = 3 these are FOR in 3, WHILE in 4, NEXT in 5, RECORD
// in 6 and REST in 7, which leaves 8 for the driver in DbCopy and DbApp.
ScopeInfo scopeFrom(int first) {
  ScopeInfo s;
  s.forBlock = param(first);
  s.whileBlock = param(first + 1);
  s.next = param(first + 2);
  s.recordId = param(first + 3);
  s.rest = param(first + 4);
  return s;
}

// Opens or creates the other table of a transfer in the lowest free area under a
// private alias; answers its area number, 0 on failure (the current area is kept).
uint16_t otherTable(const std::string& file, const std::string& driver, const Item* structure,
                    uint16_t* status) {
  uint16_t home = currentAreaNumber();
  selectArea(0);
  uint16_t n = currentAreaNumber();
  // The area number keeps the alias distinct from that of another transfer table open at the same
  // time: area 3 gives "__XFER3".
  std::string alias = "__XFER" + std::to_string(n);
  uint16_t r = structure ? createTable(driver.c_str(), file.c_str(), alias.c_str(), structure)
                         : openTable(false, driver.c_str(), file.c_str(), alias.c_str(), nullptr, nullptr);
  // Has to be read before the next line, which makes the home area current again.
  WorkArea* a = currentWorkArea();
  selectArea(home);
  *status = r;
  return r == 0 && a ? n : 0;
}

// __DBCOPY(cFile, [aFields], [bFor], [bWhile], [nNext], [nRecord], [lRest], [cDriver])
uint16_t DbCopy() {
  WorkArea* a = currentWorkArea();
  ReturnNil();
  if (!a) return done(RaiseNoTableError("DBCMD", 2001));
  std::string file = textOf(param(1)), driver = textOf(param(8));
  if (file.empty()) return done(RaiseArgError("DBCMD", 1005, 0));
  const Item* names = param(2);
  pushStructure(a, names);
  uint16_t r = 0;
  // The structure stays on the stack while the table is created from it. The drop comes before the
  // result is tested, so success and failure leave the stack balanced.
  uint16_t n = otherTable(file, driver, top(), &r);
  drop();
  if (!n) return done(r);
  WorkArea* d = areaAt(n);
  std::vector<FieldPair> pairs = pairsByName(a, d, names);
  TransferInfo ti;
  ti.dest = d;
  ti.scope = scopeFrom(3);
  // The driver gets a pointer into the vector, which therefore has to live until transfer returns.
  ti.pairs = pairs.data();
  ti.pairCount = uint16_t(pairs.size());
  // Whole-record transfer is offered only without a field list. COPY TO without FIELDS passes {},
  // which counts as no list here.
  ti.flags = names && isArray(*names) && arrayLength(*names) ? 0 : TRANSFER_ALLOW_WHOLE;
  r = SELF(a, transfer, &ti);
  closeArea(n);
  return finish(r);
}

// __DBAPP(cFile, [aFields], [bFor], [bWhile], [nNext], [nRecord], [lRest], [cDriver])
uint16_t DbApp() {
  WorkArea* a = currentWorkArea();
  ReturnNil();
  if (!a) return done(RaiseNoTableError("DBCMD", 2001));
  std::string file = textOf(param(1)), driver = textOf(param(8));
  if (file.empty()) return done(RaiseArgError("DBCMD", 1005, 0));
  uint16_t r = 0;
  // Without a structure the file is opened, not created. The roles are then the reverse of DbCopy:
  // the current area is the destination, and the opened table's driver runs the transfer.
  uint16_t n = otherTable(file, driver, nullptr, &r);
  if (!n) return done(r);
  WorkArea* s = areaAt(n);
  std::vector<FieldPair> pairs = pairsByName(s, a, param(2));
  TransferInfo ti;
  ti.dest = a;
  ti.scope = scopeFrom(3);
  ti.pairs = pairs.data();
  ti.pairCount = uint16_t(pairs.size());
  ti.flags = param(2) ? 0 : TRANSFER_ALLOW_WHOLE;
  r = SELF(s, transfer, &ti);
  closeArea(n);
  return finish(r);
}

// __DBSORT(cFile, aKeys, [bFor], [bWhile], [nNext], [nRecord], [lRest]); each key is a
// field name with optional /A (ascending), /D (descending) and /C (without case).
uint16_t DbSort() {
  WorkArea* a = currentWorkArea();
  ReturnNil();
  if (!a) return done(RaiseNoTableError("DBCMD", 2001));
  std::string file = textOf(param(1));
  const Item* keys = param(2);
  if (file.empty() || !keys || !isArray(*keys)) return done(RaiseArgError("DBCMD", 1005, 0));
  std::vector<SortKey> sortKeys;
  for (uint32_t i = 1; i <= arrayLength(*keys); ++i) {
    std::string k = upperTrim(textOf(arrayElement(*keys, i)));
    uint16_t flags = 0;
    size_t slash = k.find('/');
    if (slash != std::string::npos) {
      // For "age/A/C" the slash is at 3 and the modifiers are "A/C": C sets the caseless flag, and
      // A needs none because ascending is what remains without D.
      std::string mods = k.substr(slash + 1);
      // Trimmed a second time for keys such as "name /D", where a space is left before the slash.
      k = upperTrim(k.substr(0, slash));
      if (mods.find('D') != std::string::npos) flags |= SORT_DESCEND;
      if (mods.find('C') != std::string::npos) flags |= SORT_CASELESS;
    }
    for (uint16_t f = 0; f < a->fieldCount; ++f) {
      if (k == a->fields[f].name->name) {
        sortKeys.push_back({f, flags});
        break;
      }
    }
  }
  pushStructure(a, nullptr);
  uint16_t r = 0;
  uint16_t n = otherTable(file, "", top(), &r);
  drop();
  if (!n) return done(r);
  WorkArea* d = areaAt(n);
  std::vector<FieldPair> pairs = pairsByName(a, d, nullptr);
  SortInfo si;
  si.transfer.dest = d;
  si.transfer.scope = scopeFrom(3);
  si.transfer.pairs = pairs.data();
  si.transfer.pairCount = uint16_t(pairs.size());
  si.keys = sortKeys.data();
  si.keyCount = uint16_t(sortKeys.size());
  r = SELF(a, sort, &si);
  closeArea(n);
  return finish(r);
}

// __DBCOPYSTRUCT(cFile, [aFields])
uint16_t DbCopyStruct() {
  WorkArea* a = currentWorkArea();
  ReturnNil();
  if (!a) return done(RaiseNoTableError("DBCMD", 2001));
  std::string file = textOf(param(1));
  pushStructure(a, param(2));
  uint16_t r = 0;
  uint16_t n = otherTable(file, "", top(), &r);
  drop();
  // The empty table is all that is wanted, so it is closed at once. On failure n is 0 and r still
  // holds the status for finish.
  if (n) closeArea(n);
  return finish(r);
}

// The structure-extended layout: one record per field.
void pushExtendedLayout() {
  // FIELD_LEN has three digits and cannot show a C length above 999, which is why DbCopyXStruct
  // spreads long lengths over FIELD_LEN and FIELD_DEC.
  static const struct { const char* name; const char* type; int len; } kRows[] = {
      {"FIELD_NAME", "C", 10}, {"FIELD_TYPE", "C", 1}, {"FIELD_LEN", "N", 3}, {"FIELD_DEC", "N", 3}};
  push(newArray(4));
  for (int i = 0; i < 4; ++i) {
    push(newArray(4));
    arraySetText(*top(), 1, kRows[i].name, uint32_t(std::strlen(kRows[i].name)));
    arraySetText(*top(), 2, kRows[i].type, 1);
    arraySet(*top(), 3, intItem(kRows[i].len));
    arraySet(*top(), 4, intItem(0));
    arraySet(*top(1), uint32_t(i + 1), *top());
    drop();
  }
}

// __DBCOPYXSTRUCT(cFile): a table describing the current one's fields
uint16_t DbCopyXStruct() {
  WorkArea* a = currentWorkArea();
  ReturnNil();
  if (!a) return done(RaiseNoTableError("DBCMD", 2001));
  std::string file = textOf(param(1));
  pushExtendedLayout();
  uint16_t r = 0;
  uint16_t n = otherTable(file, "", top(), &r);
  drop();
  if (!n) return done(r);
  WorkArea* d = areaAt(n);
  // Stops at the first failing append or putValue, whose status then goes to finish.
  for (uint16_t f = 0; f < a->fieldCount && r == 0; ++f) {
    const FieldBinding& fb = a->fields[f];
    r = SELF(d, append, true);
    for (uint16_t what = 1; what <= 4 && r == 0; ++what) {
      pushNil();
      SELF(a, fieldInfo, uint16_t(f + 1), what, top());
      // A C field longer than 255 is stored as low byte and high byte: 300 gives 300 & 0xFF = 44
      // as the length and 300 >> 8 = 1 as the decimals. DbCreateFrom puts them together again.
      if (what == 3 && fb.type == ITEM_STRING && fb.length > 255) {
        *top() = intItem(fb.length & 0xFF);
      } else if (what == 4 && fb.type == ITEM_STRING && fb.length > 255) {
        *top() = intItem(fb.length >> 8);
      }
      // putValue counts fields from 0, while fieldInfo above counts from 1.
      r = SELF(d, putValue, uint16_t(what - 1), top());
      drop();
    }
  }
  closeArea(n);
  return finish(r);
}

// __DBCREATE(cFile, cFrom, [cDriver], [lNew], [cAlias]): CREATE FROM, left open
uint16_t DbCreateFrom() {
  ReturnNil();
  std::string file = textOf(param(1)), from = textOf(param(2)), driver = textOf(param(3));
  std::string alias = textOf(param(5));
  if (file.empty() || from.empty()) return done(RaiseArgError("DBCMD", 1005, 0));
  uint16_t r = 0;
  uint16_t n = otherTable(from, driver, nullptr, &r);
  if (!n) return done(r);
  WorkArea* s = areaAt(n);
  uint32_t count = 0;
  SELF(s, recordCount, &count);
  // Collects the rows and stays on the stack below them until the new table has been created or
  // refused.
  push(newArray(0));
  SELF(s, goTop);
  while (!s->eof) {
    push(newArray(4));
    // Columns are taken by position, not by name, and any beyond the fourth are ignored.
    for (uint16_t i = 0; i < 4 && i < s->fieldCount; ++i) {
      pushNil();
      SELF(s, getValue, i, top());
      arraySet(*top(1), uint32_t(i + 1), *top());
      drop();
    }
    Item* type = arrayElement(*top(), 2);
    Item* len = arrayElement(*top(), 3);
    Item* dec = arrayElement(*top(), 4);
    if (type && isString(*type) && stringLength(*type) && (stringChars(*type)[0] == 'C' || stringChars(*type)[0] == 'c') &&
        len && dec && isNumeric(*len) && isNumeric(*dec) && numberOf(*dec) > 0) {
      // Reverses the split made by DbCopyXStruct: length 44 with 1 decimal becomes 44 + 256 * 1 =
      // 300. The decimals are then cleared, as validStructure accepts none for C.
      arraySet(*top(), 3, intItem(int32_t(numberOf(*len) + 256 * numberOf(*dec))));
      arraySet(*top(), 4, intItem(0));
    }
    // Character fields come padded with spaces to their full width, so the texts are trimmed
    // before they serve as names and types.
    for (uint32_t i = 1; i <= 4; ++i) {
      Item* e = arrayElement(*top(), i);
      if (e && isString(*e)) {
        std::string t = upperTrim(std::string(stringChars(*e), stringLength(*e)));
        arraySetText(*top(), i, t.data(), uint32_t(t.size()));
      }
    }
    arrayResize(*top(1), 1);
    arraySet(*top(1), arrayLength(*top(1)), *top());
    drop();
    // A failing skip must end the loop, because eof might then never be reached.
    if (SELF(s, skip, 1)) break;
  }
  closeArea(n);
  const Item* isNew = param(4);
  // Selected only after the source has been closed, so that the source's area can be used again
  // for the new table.
  if (isNew && isLogical(*isNew) && isNew->v.i) selectArea(0);
  // The rows come from a file, so they need the same check as an array passed to DBCREATE.
  if (!validStructure(*top())) {
    drop();
    return done(RaiseArgError("DBCMD", kBadStructure, 0));
  }
  Item structure = *top();
  r = createTable(driver.c_str(), file.c_str(), alias.empty() ? nullptr : alias.c_str(), &structure);
  drop();
  return finish(r);
}

}  // namespace

// The names with two underscores are the ones the compiler emits for commands such as SORT and
// COPY TO. __DBCREATE leads to DbCreateFrom, while DBCREATE leads to DbCreate.
TARN_MODULE(rdd_structures) = {
    {},
    TARN_NATIVE("DBCREATE", DbCreate),
    TARN_NATIVE("__DBAPP", DbApp),
    TARN_NATIVE("__DBCOPY", DbCopy),
    TARN_NATIVE("__DBCOPYSTRUCT", DbCopyStruct),
    TARN_NATIVE("__DBCOPYXSTRUCT", DbCopyXStruct),
    TARN_NATIVE("__DBCREATE", DbCreateFrom),
    TARN_NATIVE("__DBSORT", DbSort),
};

}  // namespace tarn
