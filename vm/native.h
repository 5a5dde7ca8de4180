// The native function interface: the contract for native modules, inside the
// runtime (lib/, rdd/, gui/) and written outside it.  Everything here stays
// source-compatible; functions a module of the runtime does not call are still
// part of the contract.
//
// A native function takes no native arguments: it reads the current frame's
// parameters (parameter 0 is the receiver, -1 the ReturnSlot), leaves its
// result in the ReturnSlot and returns a handler result (vm/status.h).
// Accessors never raise errors; they answer empty values.
#pragma once

#include <cstdint>

#include "vm/item.h"
#include "vm/status.h"
#include "vm/symbol.h"

namespace tarn {

enum : uint16_t {
  PARAM_BITS_CHARACTER = 1,
  PARAM_BITS_NUMERIC = 2,
  PARAM_BITS_LOGICAL = 4,
  PARAM_BITS_DATE = 8,
  PARAM_BITS_ARRAY = 512,
};


// --- reading parameters ------------------------------------------------------
int ParamCount();
Item* ParamItem(int n);
Item* ParamChecked(int n, uint16_t typeMask);
int32_t ParamNumber(int n);
const char* ParamText(int n, int i = 0);
uint32_t ParamTextLength(int n, int i = 0);
uint32_t ParamTextSize(int n, int i = 0);
int16_t ParamInt16(int n, int i = 0);
int32_t ParamInt32(int n, int i = 0);
double ParamDouble(int n, int i = 0);
int ParamLogical(int n, int i = 0);
const char* ParamDateText(int n, int i = 0);
uint16_t ParamTypeBits(const Item* item);

// --- setting the result -------------------------------------------------------
Item* ReturnSlot();
void ReturnNil();
void ReturnInt16(int16_t v);
void ReturnInt32(int32_t v);
void ReturnDoubleFromInt(int32_t v);
void ReturnDouble(double x);
void ReturnDoubleDec(double x, int decimals);
void ReturnLogical(bool b);
void ReturnDate(int32_t day);
void ReturnDateFromText(const char* yyyymmdd);
void ReturnText(const char* chars, uint32_t len);
void ReturnCString(const char* text);
void ReturnNewArray(uint32_t n);
void ReturnItem(const Item& item);

// --- storing into by-reference parameters ---------------------------------------
void StoreText(const char* text, int n, int i = 0);
void StoreTextLen(const char* chars, uint32_t len, int n, int i = 0);
void StoreInt16(int16_t v, int n, int i = 0);
void StoreInt32(int32_t v, int n, int i = 0);
void StoreDoubleFromInt(int32_t v, int n, int i = 0);
void StoreDouble(double x, int n, int i = 0);
void StoreLogical(bool b, int n, int i = 0);
void StoreDateFromText(const char* yyyymmdd, int n, int i = 0);
void StoreTop(int n, int i = 0);

// --- pushing values ---------------------------------------------------------------
void PushNil();
void PushText(const char* cstring);
void PushTextLen(const char* chars, uint32_t len);
void PushInt16(int16_t v);
void PushInt32(int32_t v);
void PushLogical(bool b);
void PushDate(int32_t day);
void PushDoubleFromInt(int32_t v);
void PushDouble(double x);
void PushDoubleDec(double x, int decimals);
void PushSymbol(Symbol* sym);
void PushRef(Item* slot);
void PushItem(const Item& item);

// --- calling back into xBase --------------------------------------------------------
// After PushSymbol(fn), PushNil() and argc pushes: runs fn; result in the ReturnSlot.
uint16_t CallFromNative(uint16_t argc);
// After PushSymbol(message), the receiver and argc pushes.
uint16_t sendFromNative(uint16_t argc);
// After PushSymbol(EVAL), the block and argc pushes.
uint16_t evalFromNative(uint16_t argc);
uint16_t EvalBlock0(const Item* block);
uint16_t EvalBlock1(const Item* block, const Item* arg);

// --- keeping values alive ---------------------------------------------------------------
Item* NewHolder(const Item* item = nullptr);
void ReleaseHolder(Item* holder);

// --- held-item helpers -------------------------------------------------------------
Item* ItemNew(const Item* item);
Item* ItemParam(int n);
void ItemReturn(const Item* item);
void ItemRelease(Item* holder);
int ItemFree(Item* holder);
Item* ItemPutLogical(Item* holder, int32_t v);
Item* ItemPutInt32(Item* holder, int32_t v);
Item* ItemPutDoubleFromInt(Item* holder, int32_t v);
Item* ItemPutDouble(Item* holder, double x);
Item* ItemPutDate(Item* holder, const char* yyyymmdd);
Item* ItemPutText(Item* holder, const char* cstring);
Item* ItemPutTextLen(Item* holder, const char* chars, uint32_t len);
Item* ItemArrayNew(uint32_t n);
Item* ItemArrayGet(const Item* array, uint32_t i);
const Item* ItemArrayPut(const Item* array, uint32_t i, const Item* item);
int ItemGetLogical(const Item* item);
int32_t ItemGetInt32(const Item* item);
double ItemGetDouble(const Item* item);
const char* ItemGetText(const Item* item);
uint32_t ItemCopyText(const Item* item, char* buffer, uint32_t len);
char* ItemGetDateText(const Item* item, char* buffer);
uint32_t ItemSize(const Item* item);
uint16_t ItemType(const Item* item);

// --- evaluation records -------------------------------------------------------------
struct EvalRecord {
  Item* item;
  uint16_t itemType;
  uint16_t argc;
  Item* args[9];
};
void EvalNew(EvalRecord* record, const Item* item);
int EvalPutParam(EvalRecord* record, const Item* item);
Item* EvalLaunch(EvalRecord* record);
void EvalRelease(EvalRecord* record);

}  // namespace tarn
