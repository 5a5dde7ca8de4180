/*
 * Makes objects by deep-copying the template array of their class. newInstance first obtains the
 * native object if the class has a native constructor, then copies the template, sets the class
 * handle and runs the rebind hook. deepCopyArray maps each source array to its copy, so an array
 * reached twice or through a cycle is copied once. Both leave their result in the ReturnSlot.
 */
#include "object/instance.h"

#include <utility>
#include <vector>

#include "object/classtable.h"
#include "vm/array.h"
#include "vm/gc.h"
#include "vm/native.h"
#include "vm/stack.h"

namespace tarn {

namespace {

using CopyMap = std::vector<std::pair<GcBlock*, GcBlock*>>;

GcBlock* copied(const CopyMap& map, GcBlock* source) {
  for (const auto& [from, to] : map)
    if (from == source) return to;
  return nullptr;
}

// Copies source's elements into dest (already reachable: held or stored in a
// reachable array), recursing into nested arrays.
void copyElements(const Item& source, const Item& dest, CopyMap& map) {
  uint32_t n = arrayLength(source);
  for (uint32_t i = 1; i <= n; ++i) {
    Item element = *arrayElement(source, i);
    if (!isArray(element) || !element.v.gc) {
      *arrayElement(dest, i) = element;
      continue;
    }
    if (GcBlock* done = copied(map, element.v.gc)) {
      Item shared = element;
      shared.v.gc = done;
      *arrayElement(dest, i) = shared;
      continue;
    }
    Item copy = newArray(arrayLength(element));
    copy.w = element.w;
    copy.pinned = 0;
    copy.v.gc->classHandle = element.v.gc->classHandle;
    *arrayElement(dest, i) = copy;
    // Recorded before the recursion, so an array that contains itself finds its copy here instead
    // of recursing without end. The copy is already stored in dest by now, which keeps it
    // reachable while nested arrays are allocated.
    map.emplace_back(element.v.gc, copy.v.gc);
    copyElements(element, copy, map);
  }
}

}  // namespace

Item deepCopyArray(const Item& source) {
  Item* held = NewHolder(&source);
  Item copy = newArray(arrayLength(source));
  copy.v.gc->classHandle = source.v.gc ? source.v.gc->classHandle : 0;
  Item* result = NewHolder(&copy);
  CopyMap map;
  if (source.v.gc) map.emplace_back(source.v.gc, copy.v.gc);
  copyElements(*held, copy, map);
  Item out = *result;
  ReleaseHolder(result);
  ReleaseHolder(held);
  *returnSlot() = out;
  return out;
}

Item newInstance(uint16_t handle) {
  ClassRecord* cls = ClassAt(handle);
  if (!cls) {
    ReturnNil();
    return nilItem();
  }
  void* native = nullptr;
  if (cls->nativeConstructor) {
    // A waiting native object is taken once and cleared, so the next instance calls the
    // constructor. The constructor's result must be read from the ReturnSlot at once, since
    // deepCopyArray below overwrites that slot.
    if (cls->pendingNative) {
      native = cls->pendingNative;
      cls->pendingNative = nullptr;
    } else {
      cls->nativeConstructor();
      const Item& made = *returnSlot();
      native = isArray(made) && made.v.gc ? made.v.gc->nativePtr : nullptr;
    }
  }
  Item instance = deepCopyArray(*classTemplate(cls));
  SetObjectClass(&instance, handle);
  if (cls->nativeConstructor) {
    instance.v.gc->nativePtr = native;
    if (cls->rebindHook) {
      Item* held = NewHolder(&instance);
      cls->rebindHook(held, native);
      ReleaseHolder(held);
    }
  }
  *returnSlot() = instance;
  return instance;
}

}  // namespace tarn
