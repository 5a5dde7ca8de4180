/*
 * Lets native functions work on the running frame: read parameters, set the ReturnSlot, store
 * through by-reference parameters, call back into compiled code and keep values in holders.
 * Parameter reads go through rawParam, which turns a number into a slot or null, so a wrong number
 * gives an empty value and no error. Stores and callbacks pass their values over the evaluation
 * stack, and a call needs its pushes in the order symbol, receiver or block, arguments. makeString
 * and newArray leave their result in the ReturnSlot, so code that builds a string or array for
 * another purpose has to save or clear that slot.
 */
#include "vm/native.h"

#include <cmath>
#include <cstring>

#include "vm/array.h"
#include "vm/calendar.h"
#include "vm/interp.h"
#include "vm/settings.h"
#include "vm/stack.h"
#include "vm/string.h"
#include "vm/symtab.h"

namespace tarn {
namespace {

// Scratch storage shared by the accessors: a pointer into it is good only until the next call that
// fills the same field.
struct NativeState {
  Item nil{};
  char dateText[9] = "        ";
};
NativeState native;

// Cuts the fraction off toward zero and clamps: 2.9 gives 2, -2.9 gives -2, 3e9 gives INT32_MAX.
// The tests come before the cast because converting a NaN or out-of-range double to int32_t is
// undefined.
int32_t truncate32(double x) {
  if (std::isnan(x)) return 0;
  return x >= 2147483647.0 ? INT32_MAX : x <= -2147483648.0 ? INT32_MIN : int32_t(x);
}

// Null means there is no such parameter. A by-reference parameter comes back as the reference
// itself, so a caller that wants the value must dereference it.
Item* rawParam(int n) {
  if (n == -1) return returnSlot();
  if (n < 0 || n > vm.paramCount) return nullptr;
  return localSlot(uint32_t(n));  // n = 0 is the self Item
}

// The dereferenced parameter, or its element i when it is an array and i is given.
const Item* paramValue(int n, int i) {
  Item* raw = rawParam(n);
  if (!raw) return nullptr;
  const Item* v = dereference(raw);
  // Index 0 stands for "no index", so an array then comes back whole; on a value that is no array,
  // i is ignored.
  if (i && (v->type & ITEM_ARRAY)) return arrayElement(*v, uint32_t(i));
  return v;
}

// Null and unsuitable types give 0. A date gives its day number only when dates is set, as
// ParamInt32 does and ParamInt16 does not.
int32_t intOf(const Item* v, bool dates) {
  if (!v) return 0;
  if (v->type & (ITEM_INTEGER | ITEM_WORD)) return v->v.i;
  if (dates && (v->type & ITEM_DATE)) return v->v.i;
  if (v->type & ITEM_DOUBLE) return truncate32(v->v.n);
  return 0;
}

// Negative decimals count as 0. The width starts as 0 and is filled in by applyDefaultWidth.
Item doubleWithDecimals(double x, int decimals) {
  Item it = doubleItem(x, 0, uint16_t(decimals < 0 ? 0 : decimals));
  applyDefaultWidth(it);
  return it;
}

// Runs a store helper with the pending ReturnSlot value kept alive.
template <typename Build>
void storeKeepingReturn(int n, int i, Build build) {
  // Tested before build runs, so a wrong number neither pushes anything nor disturbs the
  // ReturnSlot.
  if (n < 1 || n > vm.paramCount) return;
  // Building a string can overwrite the ReturnSlot; the holder carries the native's earlier result
  // across until it is put back after the store.
  Item* held = NewHolder(returnSlot());
  // build must push exactly one Item, since StoreTop takes exactly one off.
  build();
  StoreTop(n, i);
  *returnSlot() = *held;
  ReleaseHolder(held);
}

// The old holder is released first, so value must not live in it. Callers must go on with the
// returned pointer, not the one they passed.
Item* holderWith(Item* holder, const Item& value) {
  ReleaseHolder(holder);
  return NewHolder(&value);
}

}  // namespace

int ParamCount() { return vm.paramCount; }

Item* ParamItem(int n) {
  Item* raw = rawParam(n);
  if (!raw) {
    // Reset on every miss, because the shared Item is handed out writable and an earlier caller
    // may have changed it.
    native.nil = nilItem();
    return &native.nil;
  }
  return dereference(raw);
}

// Returns the raw slot, so the type test sees a reference as a reference and does not look at its
// target. Null means missing or of the wrong type.
Item* ParamChecked(int n, uint16_t typeMask) {
  Item* raw = rawParam(n);
  if (!raw) return nullptr;
  if (typeMask == ITEM_MASK_ANY) return raw;
  if (raw->type & typeMask) return raw;
  // Only a request for exactly ITEM_INTEGER converts a double, and it does so in the slot itself:
  // 7.9 becomes 7 for every later read too, with the width kept.
  if (typeMask == ITEM_INTEGER && (raw->type & ITEM_DOUBLE)) {
    *raw = intItem(truncate32(raw->v.n), raw->w);
    return raw;
  }
  return nullptr;
}

// Unlike ParamInt32, this does not follow references or look into arrays, and a date gives 0.
int32_t ParamNumber(int n) {
  Item* raw = rawParam(n);
  if (!raw) return 0;
  if (raw->type & ITEM_INTEGER) return raw->v.i;
  if (raw->type & ITEM_DOUBLE) return truncate32(raw->v.n);
  return 0;
}

const char* ParamText(int n, int i) {
  const Item* v = paramValue(n, i);
  return v && (v->type & ITEM_STRING) ? stringChars(*v) : nullptr;
}

uint32_t ParamTextLength(int n, int i) {
  const Item* v = paramValue(n, i);
  return v && (v->type & ITEM_STRING) ? stringLength(*v) : 0;
}

// Counts one more than the length, so an empty string gives 1 while a value that is no string
// gives 0. Array elements are not supported: any index but 0 gives 0.
uint32_t ParamTextSize(int n, int i) {
  if (i) return 0;
  const Item* v = paramValue(n, 0);
  return v && (v->type & ITEM_STRING) ? stringLength(*v) + 1 : 0;
}

// Clamping is to 32 bits and the upper half is then cut off: 70000 arrives as 4464.
int16_t ParamInt16(int n, int i) { return int16_t(intOf(paramValue(n, i), false)); }
int32_t ParamInt32(int n, int i) { return intOf(paramValue(n, i), true); }

// A date is accepted here as well as the numeric types; anything else gives 0.
double ParamDouble(int n, int i) {
  const Item* v = paramValue(n, i);
  if (!v || !(v->type & (ITEM_MASK_NUMERIC | ITEM_DATE))) return 0;
  return numberOf(*v);
}

int ParamLogical(int n, int i) {
  const Item* v = paramValue(n, i);
  return v && (v->type & ITEM_LOGICAL) && v->v.i == 1 ? 1 : 0;
}

// A value that is no date is formatted as day 0. The text lies in the shared buffer, so copy it
// before asking for a second date.
const char* ParamDateText(int n, int i) {
  const Item* v = paramValue(n, i);
  DateToSortable(v && (v->type & ITEM_DATE) ? v->v.i : 0, native.dateText);
  native.dateText[8] = 0;
  return native.dateText;
}

uint16_t ParamTypeBits(const Item* item) {
  if (!item) return 0;
  if (item->type & ITEM_MASK_NUMERIC) return PARAM_BITS_NUMERIC;
  if (item->type & ITEM_STRING) return PARAM_BITS_CHARACTER;
  if (item->type & ITEM_LOGICAL) return PARAM_BITS_LOGICAL;
  if (item->type & ITEM_DATE) return PARAM_BITS_DATE;
  if (item->type & ITEM_ARRAY) return PARAM_BITS_ARRAY;
  return 0;
}

// --- results -------------------------------------------------------------------
Item* ReturnSlot() { return returnSlot(); }
void ReturnNil() { *returnSlot() = nilItem(); }
void ReturnInt16(int16_t v) { *returnSlot() = intItem(v, 0); }
void ReturnInt32(int32_t v) { *returnSlot() = intItem(v, 0); }
void ReturnDoubleFromInt(int32_t v) { *returnSlot() = doubleItem(v, 0, 0); }
// Takes the number of decimals from the runtime settings at the time of the call; ReturnDoubleDec
// lets the caller choose.
void ReturnDouble(double x) { *returnSlot() = doubleItem(x, 0, runtimeSettings().decimals); }
void ReturnDoubleDec(double x, int decimals) { *returnSlot() = doubleWithDecimals(x, decimals); }
void ReturnLogical(bool b) { *returnSlot() = logicalItem(b); }
void ReturnDate(int32_t day) { *returnSlot() = dateItem(day); }
void ReturnDateFromText(const char* yyyymmdd) {
  *returnSlot() = dateItem(SortableToDate(yyyymmdd, yyyymmdd ? uint32_t(std::strlen(yyyymmdd)) : 0));
}
// makeString puts the new string in the ReturnSlot itself, so nothing needs assigning here. A null
// pointer gives an empty string whatever len says.
void ReturnText(const char* chars, uint32_t len) { makeString(chars ? chars : "", chars ? len : 0); }
void ReturnCString(const char* text) {
  if (!text) text = "";
  makeString(text, uint32_t(std::strlen(text)));
}
void ReturnNewArray(uint32_t n) { newArray(n); }
void ReturnItem(const Item& item) { storeDirect(returnSlot(), item); }

// --- stores ------------------------------------------------------------------------
void StoreTop(int n, int i) {
  if (n < 1 || n > vm.paramCount) {
    drop();
    return;
  }
  Item value = pop();
  // Following the reference is what makes the store reach the caller's variable; a parameter
  // passed by value changes only in this frame.
  Item* target = dereference(localSlot(uint32_t(n)));
  if (i && (target->type & ITEM_ARRAY)) {
    arraySet(*target, uint32_t(i), value);
    return;
  }
  storeDirect(target, value);
}

void StoreText(const char* text, int n, int i) {
  if (!text) text = "";
  StoreTextLen(text, uint32_t(std::strlen(text)), n, i);
}
void StoreTextLen(const char* chars, uint32_t len, int n, int i) {
  storeKeepingReturn(n, i, [&] { pushCopy(chars ? chars : "", chars ? len : 0); });
}
// The stores from here on build their Item without creating a string, so they use StoreTop
// directly and do not hold the ReturnSlot.
void StoreInt16(int16_t v, int n, int i) {
  if (n < 1 || n > vm.paramCount) return;
  PushInt16(v);
  StoreTop(n, i);
}
void StoreInt32(int32_t v, int n, int i) {
  if (n < 1 || n > vm.paramCount) return;
  PushInt32(v);
  StoreTop(n, i);
}
void StoreDoubleFromInt(int32_t v, int n, int i) {
  if (n < 1 || n > vm.paramCount) return;
  PushDoubleFromInt(v);
  StoreTop(n, i);
}
void StoreDouble(double x, int n, int i) {
  if (n < 1 || n > vm.paramCount) return;
  PushDouble(x);
  StoreTop(n, i);
}
void StoreLogical(bool b, int n, int i) {
  if (n < 1 || n > vm.paramCount) return;
  PushLogical(b);
  StoreTop(n, i);
}
void StoreDateFromText(const char* yyyymmdd, int n, int i) {
  if (n < 1 || n > vm.paramCount) return;
  PushDate(SortableToDate(yyyymmdd, yyyymmdd ? uint32_t(std::strlen(yyyymmdd)) : 0));
  StoreTop(n, i);
}

// --- pushes --------------------------------------------------------------------------
void PushNil() { pushNil(); }
void PushText(const char* cstring) { pushText(cstring); }
void PushTextLen(const char* chars, uint32_t len) { pushCopy(chars ? chars : "", chars ? len : 0); }
void PushInt16(int16_t v) { push(intItem(v)); }
void PushInt32(int32_t v) { push(intItem(v)); }
void PushLogical(bool b) { push(logicalItem(b)); }
void PushDate(int32_t day) { push(dateItem(day)); }
void PushDoubleFromInt(int32_t v) { push(doubleItem(v, 0, 0)); }
void PushDouble(double x) { push(doubleItem(x, 0, runtimeSettings().decimals)); }
void PushDoubleDec(double x, int decimals) { push(doubleWithDecimals(x, decimals)); }
void PushSymbol(Symbol* sym) { push(symbolItem(sym)); }
void PushRef(Item* slot) { push(referenceTo(slot)); }
void PushItem(const Item& item) { push(item); }

// --- calling back ------------------------------------------------------------------
uint16_t CallFromNative(uint16_t argc) { return callSequence(CallKind::Do, argc); }

// A send leaves its result on the stack, and it is moved to the ReturnSlot here. After
// STATUS_UNWIND there is no result to pop, so the stack is left alone.
uint16_t sendFromNative(uint16_t argc) {
  uint16_t status = callSequence(CallKind::Send, argc);
  if (status != STATUS_UNWIND) *returnSlot() = pop();
  return status;
}

uint16_t evalFromNative(uint16_t argc) {
  uint16_t status = callSequence(CallKind::EvalBlock, argc);
  if (status != STATUS_UNWIND) *returnSlot() = pop();
  return status;
}

// The block takes the receiver's place above the symbol and is not counted, hence argc 0.
uint16_t EvalBlock0(const Item* block) {
  PushSymbol(evalSymbol());
  push(*dereference(const_cast<Item*>(block)));
  return evalFromNative(0);
}

uint16_t EvalBlock1(const Item* block, const Item* arg) {
  PushSymbol(evalSymbol());
  push(*dereference(const_cast<Item*>(block)));
  push(arg ? *arg : nilItem());
  return evalFromNative(1);
}

// --- held items ------------------------------------------------------------------------
Item* ItemNew(const Item* item) { return NewHolder(item); }

// Unlike rawParam, -1 is not accepted here and gives an empty holder.
Item* ItemParam(int n) {
  Item* raw = (n >= 0 && n <= vm.paramCount) ? rawParam(n) : nullptr;
  return NewHolder(raw);
}

// Null leaves the ReturnSlot as it was; it does not clear it.
void ItemReturn(const Item* item) {
  if (item) storeDirect(returnSlot(), *item);
}

void ItemRelease(Item* holder) { ReleaseHolder(holder); }

int ItemFree(Item* holder) {
  if (!holder) return 0;
  ReleaseHolder(holder);
  return 1;
}

// Fills the Item by hand so that v is stored as given and not reduced to 0 or 1.
Item* ItemPutLogical(Item* holder, int32_t v) {
  Item it{};
  it.type = ITEM_LOGICAL;
  it.v.i = v;
  return holderWith(holder, it);
}
Item* ItemPutInt32(Item* holder, int32_t v) { return holderWith(holder, intItem(v)); }
Item* ItemPutDoubleFromInt(Item* holder, int32_t v) {
  return holderWith(holder, doubleItem(v, 0, 0));
}
Item* ItemPutDouble(Item* holder, double x) {
  return holderWith(holder, doubleItem(x, 0, runtimeSettings().decimals));
}
Item* ItemPutDate(Item* holder, const char* yyyymmdd) {
  // Reads at most eight characters, so the text needs no closing zero after the eighth and
  // anything behind it is ignored.
  uint32_t len = yyyymmdd ? uint32_t(strnlen(yyyymmdd, 8)) : 0;
  return holderWith(holder, dateItem(SortableToDate(yyyymmdd, len)));
}
Item* ItemPutText(Item* holder, const char* cstring) {
  if (!cstring) cstring = "";
  return ItemPutTextLen(holder, cstring, uint32_t(std::strlen(cstring)));
}
// Leaves the ReturnSlot NIL, because makeString has used it. A native must therefore set its own
// result after this call; the same goes for ItemArrayNew.
Item* ItemPutTextLen(Item* holder, const char* chars, uint32_t len) {
  // the old holder may own the characters: release it only after the copy
  Item* fresh = NewHolder(nullptr);
  *fresh = makeString(chars ? chars : "", chars ? len : 0);
  *returnSlot() = nilItem();
  ReleaseHolder(holder);
  return fresh;
}
Item* ItemArrayNew(uint32_t n) {
  Item* fresh = NewHolder(nullptr);
  *fresh = newArray(n);
  *returnSlot() = nilItem();
  return fresh;
}
Item* ItemArrayGet(const Item* array, uint32_t i) {
  Item* e = array ? arrayElement(*array, i) : nullptr;
  return NewHolder(e);
}
// Does nothing when array or item is null, and hands back the array pointer it was given.
const Item* ItemArrayPut(const Item* array, uint32_t i, const Item* item) {
  if (array && item) arraySet(*array, i, *item);
  return array;
}
int ItemGetLogical(const Item* item) { return item ? int(uint16_t(item->v.i)) : 0; }
int32_t ItemGetInt32(const Item* item) {
  if (!item) return 0;
  if (item->type & ITEM_INTEGER) return item->v.i;
  if (item->type & ITEM_DOUBLE) return truncate32(item->v.n);
  return 0;
}
double ItemGetDouble(const Item* item) {
  if (!item || !(item->type & ITEM_MASK_NUMERIC)) return 0;
  return numberOf(*item);
}
const char* ItemGetText(const Item* item) {
  if (!item || !(item->type & ITEM_MASK_COLLECTABLE)) return nullptr;
  return stringChars(*item);
}
// A len of 0 means the whole text: for "hello", len 3 copies 3 bytes, while 0 or 10 copies 5. No
// closing zero is added, and with len 0 the buffer must have room for the full string.
uint32_t ItemCopyText(const Item* item, char* buffer, uint32_t len) {
  if (!item || !(item->type & ITEM_STRING)) return 0;
  uint32_t have = stringLength(*item);
  uint32_t n = (len == 0 || len > have) ? have : len;
  std::memcpy(buffer, stringChars(*item), n);
  return n;
}
// Writes exactly eight characters without a closing zero; for a value that is no date the buffer
// stays untouched.
char* ItemGetDateText(const Item* item, char* buffer) {
  if (!item || !(item->type & ITEM_DATE)) return buffer;
  char text[9];
  DateToSortable(item->v.i, text);
  text[8] = 0;
  std::memcpy(buffer, text, 8);
  return buffer;
}
uint32_t ItemSize(const Item* item) {
  if (!item) return 0;
  if (item->type & ITEM_MASK_NUMERIC) {
    // Works on a copy, since applyDefaultWidth changes the Item it is given.
    Item copy = *item;
    applyDefaultWidth(copy);
    return copy.w;
  }
  if (item->type & ITEM_STRING) return stringLength(*item);
  if (item->type & ITEM_ARRAY) return arrayLength(*item);
  return 0;
}
uint16_t ItemType(const Item* item) {
  if (!item) return 0;
  // Blocks are matched by their exact type before the bit tests below get to see the value.
  if (item->type == ITEM_BLOCK) return 1024;
  if (item->type & ITEM_DOUBLE) return 2050;
  if (item->type & ITEM_INTEGER) return 2;
  if (item->type & ITEM_STRING) return 1;
  if (item->type & ITEM_LOGICAL) return 4;
  if (item->type & ITEM_DATE) return 8;
  if (item->type & ITEM_ARRAY) return 512;
  return 0;
}

// --- evaluation records ---------------------------------------------------------------
void EvalNew(EvalRecord* record, const Item* item) {
  std::memset(record, 0, sizeof *record);
  if (!item || !(item->type == ITEM_BLOCK || (item->type & ITEM_STRING))) return;
  record->item = NewHolder(item);
  record->itemType = ItemType(item);
}

int EvalPutParam(EvalRecord* record, const Item* item) {
  // args has nine places; a tenth argument is refused with 0 and no holder is made.
  if (record->argc >= 9) return 0;
  record->args[record->argc++] = NewHolder(item);
  return 1;
}

// The caller owns the returned holder. The record keeps its own holders, so EvalRelease is still
// needed afterwards.
Item* EvalLaunch(EvalRecord* record) {
  if (!record->item) return NewHolder(nullptr);
  uint16_t status;
  if (record->item->type == ITEM_BLOCK) {
    PushSymbol(evalSymbol());
    push(*record->item);
    for (uint16_t i = 0; i < record->argc; ++i) push(*record->args[i]);
    status = evalFromNative(record->argc);
  } else {
    // A string names a function: it is called through its symbol with NIL as receiver, where the
    // block branch has the block.
    PushSymbol(findOrCreate(stringChars(*record->item)));
    pushNil();
    for (uint16_t i = 0; i < record->argc; ++i) push(*record->args[i]);
    status = CallFromNative(record->argc);
  }
  // Both branches end with their result in the ReturnSlot; any status but 0 gives an empty holder.
  return NewHolder(status == 0 ? returnSlot() : nullptr);
}

void EvalRelease(EvalRecord* record) {
  ReleaseHolder(record->item);
  for (uint16_t i = 0; i < record->argc; ++i) ReleaseHolder(record->args[i]);
  std::memset(record, 0, sizeof *record);
}

}  // namespace tarn
