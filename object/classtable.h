// Classes: the ClassTable, class records and their method tables.
//
// An object is an array Item whose array record carries a class handle
// (1-based index into the ClassTable; 0 = no class).  Each class holds its
// own copy of every inherited entry, so a send never walks the class chain.
#pragma once

#include <cstdint>

#include "vm/item.h"
#include "vm/symbol.h"

namespace tarn {

enum : uint8_t { SCOPE_PUBLIC = 0, SCOPE_MODULE = 1, SCOPE_PROTECTED = 2 };
enum : uint8_t { VAR_INSTANCE = 0, VAR_CLASS = 1 };

struct MethodEntry {
  Symbol* message;
  uint32_t hash;             // the Symbol's name CRC; the sort key (descending)
  const Function* function;  // what the send calls
  uint8_t scope;
  uint8_t kind;              // variables: VAR_INSTANCE or VAR_CLASS
  uint16_t slot;             // variables: 1-based index into the instance or classVars
  uint16_t definingClass;
  uintptr_t defIdentity;     // identity of the defining class at definition time
  const Function* body;      // methods of __CLASSMET: the implementing function
};

// Called after a native class's instance is made, with the instance and its native object.
using RebindHook = void (*)(Item* instance, void* native);

struct ClassRecord {
  Symbol* name;
  MethodEntry* methods;
  uint16_t methodCount;
  uint16_t methodCapacity;
  uintptr_t identity;         // module table of the defining code, a number, or 0 (native)
  uint16_t superClass;
  Item* instanceTemplate;     // ItemHolder of the template array; null until needed
  Item* classVars;            // ItemHolder of the class variables; null until needed
  RebindHook rebindHook;
  NativeFn nativeConstructor; // leaves a newly bound object in the ReturnSlot
  void* pendingNative;        // adopted by the next instance
  const Function* unknownMessage;
};

// Appends a class with room for capacity methods; the first call installs the
// object system's hooks.
uint16_t CreateClass(uint16_t capacity, Symbol* name);
ClassRecord* ClassAt(uint16_t handle);  // null for an invalid handle
uint16_t classCount();

// Adds the message, or replaces the function of the entry with its hash.
MethodEntry* AddMethod(uint16_t handle, Symbol* message, NativeFn function);
MethodEntry* AddMethod(uint16_t handle, Symbol* message, const Function* function);
MethodEntry* findMethodEntry(const ClassRecord* cls, uint32_t hash);
// Empties the lookup cache: called by whatever creates, fills or frees a class.
void methodTablesChanged();

// A stable Function for a native function (method entries point at it).
const Function* nativeFunction(NativeFn fn);

// The class handle of an object, 0 for anything else.
uint16_t classOf(const Item& item);
// Makes an array Item an instance of the class.
void SetObjectClass(Item* item, uint16_t handle);
// The class name, "" for an invalid handle.
const char* ClassNameOf(uint16_t handle);

// The class's held arrays, created empty on first use.
Item* classTemplate(ClassRecord* cls);
Item* classVariables(ClassRecord* cls);

// Termination: frees every class, its tables and held arrays, then the table.
void FreeClasses();

}  // namespace tarn
