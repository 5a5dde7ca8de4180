// The method table of a class: sorted by descending unsigned hash, searched
// on the hash alone (equal hashes are the same message).
#include <cstring>

#include "object/classtable.h"
#include "vm/memory.h"

namespace tarn {

namespace {

constexpr uint16_t kMethodGrowth = 128;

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

MethodEntry* findMethodEntry(const ClassRecord* cls, uint32_t hash) {
  uint16_t at = searchPosition(cls, hash);
  if (at < cls->methodCount && cls->methods[at].hash == hash) return &cls->methods[at];
  return nullptr;
}

MethodEntry* AddMethod(uint16_t handle, Symbol* message, const Function* function) {
  ClassRecord* cls = ClassAt(handle);
  if (!cls || !message) return nullptr;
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
