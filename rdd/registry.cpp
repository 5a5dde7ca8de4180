// The driver registry: RDDREGISTER, RDDSETDEFAULT, loading and releasing drivers.
#include <cstring>
#include <string>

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

// Drivers are registered by name in a fixed table, bound to their module on first load and shared
// by reference count until the last release. Loading looks up the module's entry points, checks
// the slot count and has the driver fill a function table; the driver can build that table with
// inheritTable, which may load a parent driver in turn. Names pass through normalName before they
// are stored or looked up, so matching ignores case and surrounding spaces. Registration must come
// before loading, because loadDriver refuses a name with no record.
constexpr int kMaxDrivers = 32;
constexpr uint16_t kNeverListed = 255;

// A non-null module marks the record as bound. The record owns functions, whose address also
// serves as the key for releaseDriver.
struct Rdd {
  char name[60] = {};
  int16_t type = 0;
  const DriverModule* module = nullptr;
  int16_t refCount = 0;
  RddFunctionTable* functions = nullptr;
};

struct Registry {
  Rdd records[kMaxDrivers];
  uint8_t count = 0;
  std::string defaultName;
  bool defaultSet = false;
};
Registry registry;

using GetFuncTable = uint16_t (*)(uint16_t* count, RddFunctionTable* table);
using Wep = void (*)();

// Trims spaces only, cuts the rest to kNameMax and uppercases ASCII letters, so "  dbfntx "
// becomes "DBFNTX". Blank text gives an empty string.
std::string normalName(const char* text, size_t len) {
  std::string s(text, len);
  size_t a = s.find_first_not_of(' ');
  if (a == std::string::npos) return {};
  s = s.substr(a, s.find_last_not_of(' ') + 1 - a);
  if (s.size() > size_t(kNameMax)) s.resize(kNameMax);
  for (char& c : s) {
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  }
  return s;
}

// Expects a name already normalised. The returned pointer stays valid, since records sit in a
// fixed array and are not removed.
Rdd* findRecord(const std::string& name) {
  for (int i = 0; i < registry.count; ++i) {
    if (name == registry.records[i].name) return &registry.records[i];
  }
  return nullptr;
}

void* entryPoint(const DriverModule* m, const char* wanted) {
  size_t len = std::strlen(wanted);
  for (uint32_t i = 0; i < m->count && i < 2; ++i) {
    const char* n = m->points[i].name;
    // Entry names are length-prefixed: "WEP" is stored as a byte 3 followed by the three letters.
    // Only the first two entries are searched.
    if (n && uint8_t(n[0]) == len && std::memcmp(n + 1, wanted, len) == 0) return m->points[i].function;
  }
  return nullptr;
}

void unbind(Rdd* r) {
  if (r->module) {
    // The driver's exit routine runs before its function table is freed.
    if (auto wep = reinterpret_cast<Wep>(entryPoint(r->module, "WEP"))) wep();
  }
  delete r->functions;
  r->functions = nullptr;
  r->module = nullptr;
  r->refCount = 0;
}

}  // namespace

const RddFunctionTable* loadDriver(const char* text) {
  if (!text) return nullptr;
  std::string name = normalName(text, std::strlen(text));
  Rdd* r = findRecord(name);
  if (!r) return nullptr;
  if (r->module) {
    ++r->refCount;
    return r->functions;
  }
  const DriverModule* m = findDriverModule(name.c_str());
  if (!m) return nullptr;
  // Set before the entry point lookup, so that unbind can still call WEP if a later step fails.
  r->module = m;
  auto get = reinterpret_cast<GetFuncTable>(entryPoint(m, "GETFUNCTABLE"));
  if (!get) {
    unbind(r);
    return nullptr;
  }
  if (!r->functions) {
    uint16_t count = 0;
    get(&count, nullptr);
    // The first call, with a null table, only asks for the count. A driver built for another
    // number of slots is turned away before it can write into a table of 92.
    if (count != kRddSlots) {
      unbind(r);
      return nullptr;
    }
    r->functions = new RddFunctionTable{};
    if (get(&count, r->functions) != 0) {
      unbind(r);
      return nullptr;
    }
  }
  ++r->refCount;
  return r->functions;
}

void releaseDriver(const RddFunctionTable* table) {
  for (int i = 0; i < registry.count; ++i) {
    Rdd* r = &registry.records[i];
    // The module test keeps a null table from matching an unbound record, whose functions pointer
    // is null too.
    if (r->functions != table || !r->module) continue;
    // The last release frees the table, so no work area may still be using it.
    if (r->refCount > 0 && --r->refCount == 0) unbind(r);
    return;
  }
}

uint16_t inheritTable(RddFunctionTable* table, const RddFunctionTable& own,
                      RddFunctionTable* super, const char* parent) {
  // Loading the parent takes a reference on it; status 8 reports that it could not be loaded.
  // super keeps the unmodified parent table, so the driver can still reach the behaviour it
  // overrides.
  if (parent) {
    const RddFunctionTable* p = loadDriver(parent);
    if (!p) return 8;
    *super = *p;
  } else {
    *super = baseTable();
  }
  *table = *super;
  void* slots[kRddSlots];
  void* mine[kRddSlots];
  std::memcpy(slots, table, sizeof slots);
  std::memcpy(mine, &own, sizeof mine);
  for (uint16_t i = 0; i < kRddSlots; ++i) {
    // Null slots in own keep the inherited function. A driver that fills only slot 59 gets its own
    // orderListAdd and 91 inherited entries.
    if (mine[i]) slots[i] = mine[i];
  }
  std::memcpy(table, slots, sizeof slots);
  return 0;
}

const std::string& defaultDriverName() { return registry.defaultName; }

bool driverModuleExists(const char* text, size_t len) {
  std::string name = normalName(text, len);
  return !name.empty() && hasDriverModule(name.c_str());
}

// Unbinds whatever the reference counts say, last registered first. The records stay, so the
// drivers can be loaded again.
void releaseAllDrivers() {
  for (int i = registry.count; i-- > 0;) {
    if (registry.records[i].module) unbind(&registry.records[i]);
  }
  registry.defaultName.clear();
  registry.defaultSet = false;
}

const char* defaultDriverOrFatal() {
  if (registry.defaultSet) return registry.defaultName.c_str();
  // With no default chosen, DBFNTX serves only if it was registered with type 1.
  Rdd* r = findRecord("DBFNTX");
  if (!r || r->type != 1) FatalError(9006);
  return "DBFNTX";
}

// RDDREGISTER(cName, nType) -> NIL
uint16_t RddRegister() {
  ReturnNil();
  Item* name = ParamItem(1);
  if (!name || !isString(*name) || stringLength(*name) == 0) FatalError(9001);
  std::string text(stringChars(*name), stringLength(*name));
  // The trimmed length is measured here because normalName would silently shorten an overlong name
  // instead of letting it be rejected.
  size_t a = text.find_first_not_of(' ');
  size_t trimmed = a == std::string::npos ? 0 : text.find_last_not_of(' ') + 1 - a;
  if (trimmed > size_t(kNameMax)) FatalError(9003);
  std::string n = normalName(text.data(), text.size());
  if (!hasDriverModule(n.c_str())) FatalError(9002);
  // A duplicate name or a full table is ignored without an error, and a duplicate keeps its first
  // type.
  if (findRecord(n) || registry.count >= kMaxDrivers) return 0;
  Rdd& r = registry.records[registry.count++];
  std::memcpy(r.name, n.c_str(), n.size() + 1);
  Item* type = ParamItem(2);
  r.type = type && isNumeric(*type) ? int16_t(numberOf(*type)) : 0;
  return 0;
}

// RDDSETDEFAULT([cName]) -> the previous default
uint16_t RddSetDefault() {
  // Copied before the assignment below, which would otherwise overwrite the value to be returned.
  // It is empty if no default was set, even though DBFNTX may be in effect.
  std::string previous = registry.defaultName;
  Item* name = ParamItem(1);
  if (name && isString(*name)) {
    if (!driverModuleExists(stringChars(*name), stringLength(*name))) {
      uint16_t r = RaiseArgError("DBCMD", 1015, 0);
      return r;
    }
    registry.defaultName = normalName(stringChars(*name), stringLength(*name));
    registry.defaultSet = true;
  }
  ReturnText(previous.data(), uint32_t(previous.size()));
  return 0;
}

// RDDLIST([nType=1]) -> array of registered names
uint16_t RddList() {
  Item* t = ParamItem(1);
  int type = t && isNumeric(*t) ? int(numberOf(*t)) : 1;
  uint32_t n = 0;
  for (int i = 0; i < registry.count; ++i) {
    // This test must match the one in the filling loop, since the count sizes the array. Types 1,
    // 2, 1 with 1 requested give n = 2 and fill elements 1 and 2. Type 255 is left out even when
    // asked for.
    if (registry.records[i].type == type && registry.records[i].type != kNeverListed) ++n;
  }
  push(newArray(n));
  uint32_t k = 0;
  for (int i = 0; i < registry.count; ++i) {
    const Rdd& r = registry.records[i];
    if (r.type != type || r.type == kNeverListed) continue;
    arraySetText(*top(), ++k, r.name, uint32_t(std::strlen(r.name)));
  }
  *returnSlot() = pop();
  return 0;
}

}  // namespace tarn
