/*
 * Keeps the table of class records and hands out 1-based handles, so 0 can stand for no class or a
 * failed creation. CreateClass activates the object system on the first call, grows the table when
 * it is full and appends a zeroed record, whose held arrays are made later on first request.
 * ClassAt turns a handle back into its record, or null when it is out of range. FreeClasses tears
 * it all down and clears the active flag, so a later CreateClass activates the system again.
 */
#include "object/classtable.h"

#include <cstring>

#include "error/raise.h"
#include "object/objectsystem.h"
#include "vm/array.h"
#include "vm/gc.h"
#include "vm/memory.h"
#include "vm/stack.h"

namespace tarn {

namespace {

constexpr uint16_t kClassGrowth = 64;

bool growClassTable(ObjectSystem& os) {
  // The sum is made in 32 bits and clamped, so the 16-bit capacity cannot wrap: 65,472 + 64 =
  // 65,536 becomes 65,535, and the next call finds no gain and returns false.
  uint32_t capacity = uint32_t(os.capacity) + kClassGrowth;
  if (capacity > 0xFFFF) capacity = 0xFFFF;
  if (capacity <= os.capacity) return false;
  os.classes = static_cast<ClassRecord**>(
      reallocate(os.classes, capacity * sizeof(ClassRecord*)));
  os.capacity = uint16_t(capacity);
  return true;
}

Item* newHeldArray() {
  Item array = newArray(0);
  return NewHolder(&array);
}

}  // namespace

uint16_t CreateClass(uint16_t capacity, Symbol* name) {
  ObjectSystem& os = objectSystem();
  if (!os.active) activateObjectSystem();
  if (os.count == os.capacity && !growClassTable(os)) return 0;
  methodTablesChanged();
  auto* cls = static_cast<ClassRecord*>(allocateZeroed(sizeof(ClassRecord)));
  cls->name = name;
  if (capacity == 0) capacity = 1;
  cls->methods = static_cast<MethodEntry*>(allocateZeroed(capacity * sizeof(MethodEntry)));
  cls->methodCapacity = capacity;
  cls->unknownMessage = nativeFunction(NoMethodHandler);
  os.classes[os.count++] = cls;
  return os.count;
}

ClassRecord* ClassAt(uint16_t handle) {
  ObjectSystem& os = objectSystem();
  if (handle == 0 || handle > os.count) return nullptr;
  return os.classes[handle - 1];
}

uint16_t classCount() { return objectSystem().count; }

uint16_t classOf(const Item& item) {
  if (!isArray(item) || !item.v.gc) return 0;
  return item.v.gc->classHandle;
}

void SetObjectClass(Item* item, uint16_t handle) {
  if (!isArray(*item) || !item->v.gc) return;
  item->v.gc->classHandle = handle;
  item->pinned = 0;
  setLookupClass(*item, handle);
}

const char* ClassNameOf(uint16_t handle) {
  ClassRecord* cls = ClassAt(handle);
  if (!cls || !cls->name) return "";
  return cls->name->name;
}

Item* classTemplate(ClassRecord* cls) {
  if (!cls->instanceTemplate) cls->instanceTemplate = newHeldArray();
  return cls->instanceTemplate;
}

Item* classVariables(ClassRecord* cls) {
  if (!cls->classVars) cls->classVars = newHeldArray();
  return cls->classVars;
}

void FreeClasses() {
  ObjectSystem& os = objectSystem();
  methodTablesChanged();
  for (uint16_t i = 0; i < os.count; ++i) {
    ClassRecord* cls = os.classes[i];
    // A subclass shares its parent's held arrays; release each holder once.
    bool sharedTemplate = false, sharedVars = false;
    // Only earlier classes are compared, so the first one in table order releases a shared holder.
    // The records themselves must outlive this loop, because later rounds still read their holder
    // pointers; hence the second loop.
    for (uint16_t j = 0; j < i; ++j) {
      sharedTemplate |= os.classes[j]->instanceTemplate == cls->instanceTemplate;
      sharedVars |= os.classes[j]->classVars == cls->classVars;
    }
    if (cls->instanceTemplate && !sharedTemplate) ReleaseHolder(cls->instanceTemplate);
    if (cls->classVars && !sharedVars) ReleaseHolder(cls->classVars);
    release(cls->methods);
  }
  for (uint16_t i = 0; i < os.count; ++i) release(os.classes[i]);
  release(os.classes);
  os.classes = nullptr;
  os.count = os.capacity = 0;
  releaseNativeFunctions();
  os.active = false;
}

}  // namespace tarn
