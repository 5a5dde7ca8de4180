// Stable Function records for native methods: a send answers a Function
// pointer, and method tables move when they grow.
#include <cstring>

#include "object/objectsystem.h"
#include "vm/memory.h"

namespace tarn {

// Keeps one heap-allocated Function for each native function address, so repeated requests give
// the same pointer until releaseNativeFunctions runs. The pool is a hash table with linear
// probing, created on the first request. Growing it moves only the slot pointers, never the
// Functions they point to, so pointers held by method entries stay valid.
struct NativeFunctionPool {
  const Function** slots;  // open addressing on the function address
  uint32_t capacity;       // a power of two
  uint32_t used;
};

namespace {

uint32_t slotOf(NativeFn fn, uint32_t capacity) {
  auto key = reinterpret_cast<uintptr_t>(fn);
  return uint32_t((key >> 4) * 2654435761u) & (capacity - 1);
}

// Does not look for duplicates: nativeFunction has searched before it calls this, and grow
// reinserts distinct entries. The probe needs at least one empty slot to end.
void insert(NativeFunctionPool* pool, const Function* f) {
  uint32_t i = slotOf(f->native, pool->capacity);
  while (pool->slots[i]) i = (i + 1) & (pool->capacity - 1);
  pool->slots[i] = f;
  pool->used++;
}

void grow(NativeFunctionPool* pool) {
  const Function** old = pool->slots;
  uint32_t oldCapacity = pool->capacity;
  pool->capacity = oldCapacity ? oldCapacity * 2 : 256;
  pool->slots = static_cast<const Function**>(
      allocateZeroed(pool->capacity * sizeof(const Function*)));
  pool->used = 0;
  for (uint32_t i = 0; i < oldCapacity; ++i)
    if (old[i]) insert(pool, old[i]);
  release(old);
}

}  // namespace

const Function* nativeFunction(NativeFn fn) {
  ObjectSystem& os = objectSystem();
  if (!os.functions)
    os.functions = static_cast<NativeFunctionPool*>(allocateZeroed(sizeof(NativeFunctionPool)));
  NativeFunctionPool* pool = os.functions;
  if (pool->capacity) {
    for (uint32_t i = slotOf(fn, pool->capacity); pool->slots[i];
         i = (i + 1) & (pool->capacity - 1))
      if (pool->slots[i]->native == fn) return pool->slots[i];
  }
  // At least half the slots stay empty, so every probe ends. With 256 slots the 128th function
  // still fits (128 * 2 = 256), and the 129th doubles the table to 512. A capacity of 0 gets its
  // first table here too.
  if ((pool->used + 1) * 2 > pool->capacity) grow(pool);
  auto* f = static_cast<Function*>(allocate(sizeof(Function)));
  *f = Function{fn, nullptr, nullptr};
  insert(pool, f);
  return f;
}

void releaseNativeFunctions() {
  ObjectSystem& os = objectSystem();
  NativeFunctionPool* pool = os.functions;
  if (!pool) return;
  for (uint32_t i = 0; i < pool->capacity; ++i) release(const_cast<Function*>(pool->slots[i]));
  release(pool->slots);
  release(pool);
  os.functions = nullptr;
}

}  // namespace tarn
