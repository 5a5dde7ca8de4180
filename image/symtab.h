// The DynamicSymbolTable: every public name, sorted by name in byte order.
#pragma once

#include <cstddef>
#include <cstdint>

#include "image/symbol.h"

namespace tarn {

// A new Symbol for a record (not entered in the table).
Symbol* newSymbol(NameRecord* record);
// Enter a record under its own name; answers its new Symbol.
Symbol* insertRecord(NameRecord* record, size_t position);
// Binary search: the record's Symbol, or null with the insertion position.
Symbol* searchName(const char* key, size_t* position);
void symbolTableCreate(size_t capacity);
void symbolTableRelease();

}  // namespace tarn
