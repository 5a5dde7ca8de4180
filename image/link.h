// Linking the image's module tables into Symbols, and the INIT/EXIT lists.
#pragma once

#include <cstddef>

#include "image/symbol.h"

namespace tarn {

struct ProcList {
  Symbol** items = nullptr;
  size_t count = 0;
  size_t capacity = 0;
};

void linkImage();
// Gives the records their Functions back and forgets the registered modules.
void unlinkImage();
ProcList& initProcList();
ProcList& exitProcList();
void procListFree(ProcList& list);

}  // namespace tarn
