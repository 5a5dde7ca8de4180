/*
 * Builds the ERROR object for a descriptor: an array tagged with the ERROR class and filled with
 * the packed numbers, the texts and an optional ARGS array. The object goes back both as the
 * return value and in the ReturnSlot.
 */
#include "error/errorobject.h"

#include <cstring>

#include "error/errorsystem.h"
#include "object/classtable.h"
#include "vm/array.h"
#include "vm/native.h"
#include "vm/stack.h"
#include "vm/string.h"

namespace tarn {

namespace {

void setText(const Item& object, uint32_t i, const char* text) {
  arraySetText(object, i, text, uint32_t(std::strlen(text)));
}

}  // namespace

Item newErrorObject(const ErrorInfo& info, const Item* args, uint16_t count) {
  uint16_t handle = errorClassHandle();
  Item object = newArray(ERROR_ITEM_COUNT);
  SetObjectClass(&object, handle);
  // The holder keeps the object reachable during the allocations that follow, so the items are
  // filled through held.
  Item* held = NewHolder(&object);

  uint8_t packed[kPackedErrorInfoSize];
  packErrorInfo(info, packed);
  arraySetText(*held, ERROR_ITEM_INFO, reinterpret_cast<const char*>(packed), sizeof packed);
  // A null text is stored as "", so the text items are always strings.
  setText(*held, ERROR_ITEM_SUBSYSTEM, info.subsystem ? info.subsystem : "");
  setText(*held, ERROR_ITEM_DESCRIPTION, info.description ? info.description : "");
  setText(*held, ERROR_ITEM_OPERATION, info.operation ? info.operation : "");
  setText(*held, ERROR_ITEM_FILENAME, info.filename ? info.filename : "");

  if (count > 0) {
    Item list = newArray(count);
    // args counts from 0 and array elements from 1. Items passed by reference are resolved, so
    // ARGS holds their values.
    for (uint16_t i = 0; i < count; ++i)
      arraySet(list, i + 1u, *dereference(const_cast<Item*>(&args[i])));
    arraySet(*held, ERROR_ITEM_ARGS, list);
  }
  // The item is copied out before the holder that owns it is released.
  Item result = *held;
  ReleaseHolder(held);
  *returnSlot() = result;
  return result;
}

}  // namespace tarn
