// Linking the image's module tables into Symbols, and the INIT/EXIT lists.
#pragma once

#include <cstddef>
#include <cstdint>

#include "vm/symbol.h"

namespace tarn {

struct ProcList {
  Symbol** items = nullptr;
  size_t count = 0;
  size_t capacity = 0;
};

// Links every module and checks each procedure's p-code against the instruction set.
void linkImage();
// Whether a procedure's p-code passed that check when it was linked.
bool verifiedCode(const uint8_t* pcode);
// Gives the records their Functions back and forgets the registered modules.
void unlinkImage();
ProcList& initProcList();
ProcList& exitProcList();
void procListFree(ProcList& list);

}  // namespace tarn
