// The method table of a class: sorted by descending unsigned hash, searched
// on the hash alone (equal hashes are the same message).  A direct-mapped cache
// in front of the search answers the repeated sends of a loop; any change to a
// class or a method table empties it, since entries move when a table grows, and
// empties every send site with it.
#include <cstring>

#include "object/classtable.h"
#include "vm/memory.h"
#include "vm/send_site.h"

namespace tarn {

namespace {

constexpr uint16_t kMethodGrowth = 128;

struct CachedLookup {
  const ClassRecord* cls;
  uint32_t hash;
  uint32_t generation;
  MethodEntry* entry;  // null: the class has no such message
};
constexpr size_t kCacheLines = 1024;
CachedLookup lookupCache[kCacheLines];
uint32_t cacheGeneration = 1;

size_t cacheLine(const ClassRecord* cls, uint32_t hash) {
  return (hash ^ uint32_t(reinterpret_cast<uintptr_t>(cls) >> 4)) & (kCacheLines - 1);
}

// The first index whose hash is not greater than hash.
uint16_t searchPosition(const ClassRecord* cls, uint32_t hash) {
  uint16_t lo = 0, hi = cls->methodCount;
  while (lo < hi) {
    uint16_t mid = uint16_t((lo + hi) / 2);
    if (cls->methods[mid].hash > hash)
      lo = uint16_t(mid + 1);
    else
      hi = mid;
  }
  return lo;
}

bool growMethods(ClassRecord* cls) {
  uint32_t capacity = uint32_t(cls->methodCapacity) + kMethodGrowth;
  if (capacity > 0xFFFF) capacity = 0xFFFF;
  if (capacity <= cls->methodCapacity) return false;
  cls->methods =
      static_cast<MethodEntry*>(reallocate(cls->methods, capacity * sizeof(MethodEntry)));
  cls->methodCapacity = uint16_t(capacity);
  return true;
}

}  // namespace

void methodTablesChanged() {
  if (++cacheGeneration == 0) {
    std::memset(lookupCache, 0, sizeof lookupCache);
    cacheGeneration = 1;
  }
  sendTablesChanged();
}

MethodEntry* findMethodEntry(const ClassRecord* cls, uint32_t hash) {
  CachedLookup& line = lookupCache[cacheLine(cls, hash)];
  if (line.generation == cacheGeneration && line.cls == cls && line.hash == hash) {
    return line.entry;
  }
  uint16_t at = searchPosition(cls, hash);
  MethodEntry* entry =
      at < cls->methodCount && cls->methods[at].hash == hash ? &cls->methods[at] : nullptr;
  line = CachedLookup{cls, hash, cacheGeneration, entry};
  return entry;
}

MethodEntry* AddMethod(uint16_t handle, Symbol* message, const Function* function) {
  ClassRecord* cls = ClassAt(handle);
  if (!cls || !message) return nullptr;
  methodTablesChanged();
  uint16_t at = searchPosition(cls, message->crc);
  if (at < cls->methodCount && cls->methods[at].hash == message->crc) {
    cls->methods[at].function = function;
    return &cls->methods[at];
  }
  if (cls->methodCount == cls->methodCapacity && !growMethods(cls)) return nullptr;
  MethodEntry* entry = &cls->methods[at];
  std::memmove(entry + 1, entry, (cls->methodCount - at) * sizeof(MethodEntry));
  std::memset(entry, 0, sizeof *entry);
  entry->message = message;
  entry->hash = message->crc;
  entry->scope = SCOPE_PUBLIC;
  entry->function = function;
  cls->methodCount++;
  return entry;
}

MethodEntry* AddMethod(uint16_t handle, Symbol* message, NativeFn function) {
  return AddMethod(handle, message, nativeFunction(function));
}

}  // namespace tarn
