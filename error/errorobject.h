// ErrorObject: the 7-element instance of class ERROR handed to the error codeblock.
//
//   ITEM  HOLDS
//   1     the packed ErrorInfo (28 bytes, error/errorinfo.h)
//   2     ARGS: NIL or an array
//   3     SUBSYSTEM
//   4     DESCRIPTION
//   5     OPERATION
//   6     FILENAME
//   7     CARGO
#pragma once

#include <cstdint>

#include "error/errorinfo.h"
#include "vm/item.h"

namespace tarn {

enum : uint32_t {
  ERROR_ITEM_INFO = 1,
  ERROR_ITEM_ARGS = 2,
  ERROR_ITEM_SUBSYSTEM = 3,
  ERROR_ITEM_DESCRIPTION = 4,
  ERROR_ITEM_OPERATION = 5,
  ERROR_ITEM_FILENAME = 6,
  ERROR_ITEM_CARGO = 7,
  ERROR_ITEM_COUNT = 7,
};

// A new ErrorObject for the descriptor (texts filled in, ARGS from the count
// items at args); the caller keeps it alive.  Also left in the ReturnSlot.
Item newErrorObject(const ErrorInfo& info, const Item* args, uint16_t count);

}  // namespace tarn
