// The DynamicSymbolTable: every public name, sorted by name in byte order, and the
// lookups of names at run time.
#pragma once

#include <cstddef>
#include <cstdint>

#include "vm/symbol.h"

namespace tarn {

// A new Symbol for a record (not entered in the table).
Symbol* newSymbol(NameRecord* record);
// Enter a record under its own name; answers its new Symbol.
Symbol* insertRecord(NameRecord* record, size_t position);
// Binary search: the record's Symbol, or null with the insertion position.
Symbol* searchName(const char* key, size_t* position);
void symbolTableCreate(size_t capacity);
void symbolTableRelease();

Symbol* findOrCreate(const char* text);
Symbol* findSymbol(const char* text);
Symbol* findTrimmed(const char* text);
uint32_t nameCrc32(const char* name, size_t len);
// Calls fn for each Symbol whose name matches (or, include false, does not match)
// the pattern, in name order.
void forEachMatchingName(const char* pattern, bool include, void (*fn)(Symbol*, void*),
                         void* context);

// The Symbol of EVAL (blocks evaluated from native code), set at start-up.
Symbol* evalSymbol();
void setEvalSymbol(Symbol* eval);

}  // namespace tarn
