// Class ERROR: 15 getters and 14 setters over the ErrorObject's items.
#include <cmath>
#include <cstring>

#include "error/errorobject.h"
#include "error/errorsystem.h"
#include "error/raise.h"
#include "image/module.h"
#include "object/classtable.h"
#include "object/dispatch.h"
#include "vm/array.h"
#include "vm/interp.h"
#include "vm/native.h"
#include "vm/string.h"

namespace tarn {

namespace {

// The pointer from selfItem() is dereferenced without a null test, so the functions built on this
// may run only while a method call has a receiver.
const Item& self() { return *selfItem(); }

ErrorInfo readInfo() {
  // The zeroed buffer is the fallback: when item 1 is missing, not a string or shorter than the
  // packed size, nothing is copied and every numeric field decodes as 0.
  uint8_t packed[kPackedErrorInfoSize] = {};
  const Item* info = arrayElement(self(), ERROR_ITEM_INFO);
  if (info && isString(*info) && stringLength(*info) >= kPackedErrorInfoSize)
    std::memcpy(packed, stringChars(*info), kPackedErrorInfoSize);
  return unpackErrorInfo(packed);
}

void writeInfo(const ErrorInfo& info) {
  uint8_t packed[kPackedErrorInfoSize];
  packErrorInfo(info, packed);
  // The ReturnSlot is put aside and restored, so storing the packed string leaves the slot as the
  // caller had it.
  Item pending = *returnSlot();
  arraySetText(self(), ERROR_ITEM_INFO, reinterpret_cast<const char*>(packed), sizeof packed);
  *returnSlot() = pending;
}

// With no element at that index the ReturnSlot is left untouched.
void returnElement(uint32_t i) {
  if (const Item* e = arrayElement(self(), i)) ReturnItem(*e);
}

// The member pointer is a template argument, so each numeric property gets its own plain function
// that fits the NativeFn table without a shared switch.
template <uint16_t ErrorInfo::*Field>
uint16_t getWord() {
  ReturnInt32(readInfo().*Field);
  return 0;
}

template <uint16_t Bit>
uint16_t getFlag() {
  ReturnLogical((readInfo().flags & Bit) != 0);
  return 0;
}

template <uint32_t I>
uint16_t getItem() {
  returnElement(I);
  return 0;
}

// The setter error: a non-numeric or negative value for a numeric property.
uint16_t setterError() {
  ErrorInfo info;
  info.severity = SEVERITY_ERROR;
  info.genCode = GEN_ARGUMENT;
  info.subsystem = "ERROR";
  // A substitutable error lets the error block's value, still in the ReturnSlot when RaiseError
  // gives 0, stand as the result of the assignment.
  info.flags = ERROR_CAN_SUBSTITUTE;
  Symbol* message = currentMessage();
  info.operation = message ? message->name : "";
  const Item* arg = ParamCount() >= 1 ? localSlot(1) : nullptr;
  return RaiseError(&info, arg, arg ? 1 : 0);
}

// The low 16 bits of a numeric with a non-negative integer part, or -1.
int32_t wordValue(const Item& it) {
  if (!isNumeric(it)) return -1;
  // Truncation comes before the sign test, so -0.5 becomes zero and is accepted, while -1 is
  // refused.
  double whole = std::trunc(numberOf(it));
  // The comparison is written negated so that NaN, which fails every ordering test, is refused
  // too.
  if (!(whole >= 0) || std::isinf(whole)) return -1;
  // The remainder is taken while still a double, so the cast can't overflow: 65537.9 truncates to
  // 65537 and gives 1.
  return int32_t(std::fmod(whole, 65536.0));
}

template <uint16_t ErrorInfo::*Field, bool Describe = false>
uint16_t setWord() {
  Item value = *ParamItem(1);
  // The value is checked before anything is written, so a refused assignment leaves the object
  // unchanged.
  int32_t v = wordValue(value);
  if (v < 0) return setterError();
  ErrorInfo info = readInfo();
  info.*Field = uint16_t(v);
  writeInfo(info);
  // Only _GENCODE sets Describe. A new code overwrites whatever DESCRIPTION held, so a program
  // that wants its own text must assign it after GENCODE. Code 0 gets the fallback text of
  // ErrorText.
  if (Describe) {
    const char* text = ErrorText(uint16_t(v));
    arraySetText(self(), ERROR_ITEM_DESCRIPTION, text, uint32_t(std::strlen(text)));
  }
  // The result is the value as assigned, not the stored word: assigning 65537 stores 1 but returns
  // 65537.
  ReturnItem(value);
  return 0;
}

template <uint16_t Bit>
uint16_t setFlag() {
  Item value = *ParamItem(1);
  // Unlike setWord, a value of the wrong type raises nothing: the flags stay as they were and the
  // result is NIL.
  if (!isLogical(value)) {
    ReturnNil();
    return 0;
  }
  // The whole descriptor is read, changed and written back, so the other flags survive: clearing
  // bit 1 in flags 3 leaves 2.
  ErrorInfo info = readInfo();
  if (value.v.i)
    info.flags |= Bit;
  else
    info.flags &= uint16_t(~Bit);
  writeInfo(info);
  ReturnItem(value);
  return 0;
}

template <uint32_t I, uint16_t TypeMask>
uint16_t setItem() {
  Item value = *ParamItem(1);
  // A value whose type is outside the mask is ignored without an error, yet it is still returned
  // as the result of the assignment.
  if (value.type & TypeMask) arraySet(self(), I, value);
  ReturnItem(value);
  return 0;
}

uint16_t setCargo() {
  Item value = *ParamItem(1);
  // CARGO takes a value of any type but NIL; assigning NIL keeps the cargo already there.
  if (!isNil(value)) arraySet(self(), ERROR_ITEM_CARGO, value);
  ReturnItem(value);
  return 0;
}

uint16_t className() {
  ReturnCString("ERROR");
  return 0;
}

struct ErrorMethod {
  const char* name;
  NativeFn fn;
};

constexpr uint16_t kText = ITEM_STRING;

// A leading underscore marks the setter of a property. NoMethodHandler relies on the same prefix
// to tell a failed assignment from a failed call.
const ErrorMethod kErrorMethods[] = {
    {"CLASSNAME", className},
    {"SUBSYSTEM", getItem<ERROR_ITEM_SUBSYSTEM>},
    {"SUBCODE", getWord<&ErrorInfo::subCode>},
    {"GENCODE", getWord<&ErrorInfo::genCode>},
    {"OSCODE", getWord<&ErrorInfo::osCode>},
    {"SEVERITY", getWord<&ErrorInfo::severity>},
    {"CANDEFAULT", getFlag<ERROR_CAN_DEFAULT>},
    {"CANRETRY", getFlag<ERROR_CAN_RETRY>},
    {"CANSUBSTITUTE", getFlag<ERROR_CAN_SUBSTITUTE>},
    {"OPERATION", getItem<ERROR_ITEM_OPERATION>},
    {"DESCRIPTION", getItem<ERROR_ITEM_DESCRIPTION>},
    {"FILENAME", getItem<ERROR_ITEM_FILENAME>},
    {"ARGS", getItem<ERROR_ITEM_ARGS>},
    {"TRIES", getWord<&ErrorInfo::tries>},
    {"CARGO", getItem<ERROR_ITEM_CARGO>},
    {"_SUBSYSTEM", setItem<ERROR_ITEM_SUBSYSTEM, kText>},
    {"_SUBCODE", setWord<&ErrorInfo::subCode>},
    {"_GENCODE", setWord<&ErrorInfo::genCode, true>},
    {"_OSCODE", setWord<&ErrorInfo::osCode>},
    {"_SEVERITY", setWord<&ErrorInfo::severity>},
    {"_CANDEFAULT", setFlag<ERROR_CAN_DEFAULT>},
    {"_CANRETRY", setFlag<ERROR_CAN_RETRY>},
    {"_CANSUBSTITUTE", setFlag<ERROR_CAN_SUBSTITUTE>},
    {"_OPERATION", setItem<ERROR_ITEM_OPERATION, kText>},
    {"_DESCRIPTION", setItem<ERROR_ITEM_DESCRIPTION, kText>},
    {"_FILENAME", setItem<ERROR_ITEM_FILENAME, kText>},
    {"_ARGS", setItem<ERROR_ITEM_ARGS, ITEM_ARRAY>},
    {"_TRIES", setWord<&ErrorInfo::tries>},
    {"_CARGO", setCargo},
};
// Ties the table to the method count given to CreateClass in errorClassHandle; a new row means
// changing both numbers.
static_assert(sizeof kErrorMethods / sizeof kErrorMethods[0] == 29);

// Handle 0 means no class, so it is ruled out before the name lookup.
bool isErrorClass(uint16_t handle) {
  return handle && std::strcmp(ClassNameOf(handle), "ERROR") == 0;
}

}  // namespace

// Builds the class on first use and caches its handle. The handle is reset to 0 by
// errorSystemInit, after which the next call builds the class again.
uint16_t errorClassHandle() {
  ErrorSystem& es = errorSystem();
  // The cached handle counts only if it lies within the class table and still names ERROR. The
  // range test must come first, as it guards the lookup by handle.
  if (es.errorClass && es.errorClass <= classCount() && isErrorClass(es.errorClass))
    return es.errorClass;
  uint16_t handle = CreateClass(29, findOrCreate("ERROR"));
  for (const ErrorMethod& m : kErrorMethods) AddMethod(handle, findOrCreate(m.name), m.fn);
  es.errorClass = handle;
  return handle;
}

}  // namespace tarn
