// The order functions: INDEX ON, SET INDEX, SET ORDER, REINDEX and the ORD* family.
#include <string>

#include "error/raise.h"
#include "image/module.h"
#include "lib/stdlib/kept_settings.h"
#include "rdd/rdd.h"
#include "rdd/registry.h"
#include "vm/native.h"
#include "vm/stack.h"
#include "vm/string.h"

namespace tarn {
namespace {

// Each native here packs its script arguments into an OrderInfo or OrderCreateInfo and calls the
// current work area's driver through its function table, so the order logic itself stays in the
// driver. Commands that create, add, clear, rebuild or focus orders raise an error when no table
// is open. Queries go through info and quietly return a default instead. param gives null both for
// a missing argument and for an explicit NIL, so ORDSCOPE, which must tell them apart, reads its
// second argument directly.
const Item* param(int n) {
  Item* it = ParamItem(n);
  return it && !isNil(*it) ? it : nullptr;
}

std::string paramText(int n) {
  const Item* it = param(n);
  return it && isString(*it) ? std::string(stringChars(*it), stringLength(*it)) : std::string();
}

// On a null return the caller must stop and hand back *status: the unwind status while a break is
// travelling, otherwise 0 with NIL as the result.
WorkArea* tableOrError(uint16_t* status) {
  WorkArea* a = currentWorkArea();
  *status = 0;
  if (!a) {
    ReturnNil();
    *status = RaiseNoTableError("DBCMD", 2001);
    if (*status != STATUS_UNWIND) {
      *status = 0;
      ReturnNil();
    }
  }
  return a;
}

// Only an unwind passes through; any other driver status, failures included, becomes 0 with a NIL
// result.
uint16_t finish(uint16_t r) {
  if (r == STATUS_UNWIND) return r;
  ReturnNil();
  return 0;
}

// ORDCREATE(cBag, [cTag], cKey, [bKey], [lUnique = SET UNIQUE])
uint16_t OrdCreate() {
  uint16_t st;
  WorkArea* a = tableOrError(&st);
  if (!a) return st;
  std::string bag = paramText(1), tag = paramText(2);
  OrderCreateInfo ci;
  ci.bag = bag.c_str();
  // An omitted tag reaches the driver as null, not as an empty string. Both strings must outlive
  // the orderCreate call, because ci points into them.
  ci.tag = tag.empty() ? nullptr : tag.c_str();
  ci.keyText = param(3);
  ci.keyBlock = param(4);
  const Item* unique = param(5);
  // Only a logical fifth argument overrides SET UNIQUE; a value of another type is ignored.
  ci.unique = unique && isLogical(*unique) ? unique->v.i != 0 : keptLogicalSetting(SET_UNIQUE);
  if (bag.empty()) {
    uint16_t r = RaiseArgError("DBCMD", 1006, 0);
    return r;
  }
  return finish(SELF(a, orderCreate, &ci));
}

// ORDCONDSET(cFor, bFor, lAll, bWhile, bEval, nEvery, nStart, nNext, nRecord, lRest, lDescend)
uint16_t OrdCondSet() {
  WorkArea* a = currentWorkArea();
  if (a) SELF(a, orderCondition);
  else baseTable().orderCondition ? (void)0 : (void)0;
  ReturnLogical(true);
  return 0;
}

// ORDLISTADD(cBag) and DBSETINDEX(cBag)
uint16_t OrdListAdd() {
  uint16_t st;
  WorkArea* a = tableOrError(&st);
  if (!a) return st;
  std::string bag = paramText(1);
  OrderInfo oi;
  oi.bag = bag.c_str();
  return finish(SELF(a, orderListAdd, &oi));
}

uint16_t OrdListClear() {
  uint16_t st;
  WorkArea* a = tableOrError(&st);
  if (!a) return st;
  return finish(SELF(a, orderListClear));
}

uint16_t OrdListRebuild() {
  uint16_t st;
  WorkArea* a = tableOrError(&st);
  if (!a) return st;
  return finish(SELF(a, orderListRebuild));
}

// ORDSETFOCUS([nOrder | cName], [cBag]) -> the previous focus's name
uint16_t OrdSetFocus() {
  uint16_t st;
  WorkArea* a = tableOrError(&st);
  if (!a) return st;
  std::string bag = paramText(2);
  OrderInfo oi;
  oi.order = param(1);
  oi.bag = bag.c_str();
  // The driver answers into this stack slot, so the value is copied out before the drop. A
  // non-string answer becomes an empty string.
  pushNil();
  oi.result = top();
  uint16_t r = SELF(a, orderListFocus, &oi);
  Item name = isString(*top()) ? *top() : emptyString();
  drop();
  if (r == STATUS_UNWIND) return r;
  ReturnItem(name);
  return 0;
}

// DBSETORDER(nOrder)
uint16_t DbSetOrder() {
  uint16_t st;
  WorkArea* a = tableOrError(&st);
  if (!a) return st;
  OrderInfo oi;
  // A missing or non-numeric argument selects order 0. The local must live until the call returns,
  // because oi.order points at it.
  Item n = param(1) && isNumeric(*param(1)) ? *param(1) : intItem(0);
  oi.order = &n;
  uint16_t r = SELF(a, orderListFocus, &oi);
  return finish(r);
}

// orderParam and bagParam are argument positions, with 0 meaning that the native takes no such
// argument. The bag then goes to the driver as an empty string and the order as null, which means
// the focus.
uint16_t info(uint16_t what, int orderParam, int bagParam, Item input, Item none) {
  WorkArea* a = currentWorkArea();
  if (!a) {
    ReturnItem(none);
    return 0;
  }
  std::string bag = bagParam ? paramText(bagParam) : std::string();
  OrderInfo oi;
  oi.order = orderParam ? param(orderParam) : nullptr;
  oi.bag = bag.c_str();
  // One slot carries the input in and the answer out, so a driver that leaves it untouched makes
  // the input the result.
  push(input);
  oi.result = top();
  uint16_t r = SELF(a, orderInfo, what, &oi);
  Item v = *top();
  drop();
  if (r == STATUS_UNWIND) return r;
  ReturnItem(v);
  return 0;
}

uint16_t OrdKey() { return info(2, 1, 2, nilItem(), emptyString()); }
uint16_t OrdFor() { return info(1, 1, 2, nilItem(), emptyString()); }
uint16_t OrdName() { return info(5, 1, 2, nilItem(), emptyString()); }
uint16_t OrdNumber() { return info(6, 1, 2, nilItem(), intItem(0)); }
uint16_t OrdBagName() { return info(7, 1, 0, nilItem(), emptyString()); }
uint16_t OrdBagExt() { return info(8, 0, 0, nilItem(), emptyString()); }
uint16_t OrdKeyCount() { return info(26, 1, 2, nilItem(), intItem(0)); }
uint16_t OrdKeyNo() { return info(3, 1, 2, nilItem(), intItem(0)); }

// ORDKEYGOTO(nPosition) -> .T. when the position exists
uint16_t OrdKeyGoto() {
  const Item* n = param(1);
  uint16_t r = info(3, 0, 0, n && isNumeric(*n) ? *n : intItem(0), intItem(0));
  if (r == STATUS_UNWIND) return r;
  // info left its answer in the return slot, where it is read before the logical replaces it. With
  // no current area that answer is 0, hence .F.
  ReturnLogical(numberOf(*returnSlot()) > 0);
  return 0;
}

uint16_t IndexOrd() { return info(6, 0, 0, nilItem(), intItem(0)); }

// INDEXKEY([nOrder]) -> the key of order n (0 or none: the focus)
uint16_t IndexKey() {
  const Item* n = param(1);
  // A literal 0 would reach the driver as an order number if it went through info, so this branch
  // leaves oi.order null to ask for the focus.
  if (n && isNumeric(*n) && numberOf(*n) == 0) {
    WorkArea* a = currentWorkArea();
    if (!a) {
      ReturnText("", 0);
      return 0;
    }
    OrderInfo oi;
    pushNil();
    oi.result = top();
    SELF(a, orderInfo, 2, &oi);
    Item v = *top();
    drop();
    ReturnItem(isString(v) ? v : emptyString());
    return 0;
  }
  return info(2, 1, 0, nilItem(), emptyString());
}

uint16_t IndexExt() {
  ReturnText(".NTX", 4);
  return 0;
}

// ORDSCOPE(nWhich, [xValue]) -> the old scope; 0 top, 1 bottom; an explicit NIL clears
uint16_t OrdScope() {
  const Item* which = param(1);
  int w = which && isNumeric(*which) ? int(numberOf(*which)) : 0;
  bool given = ParamCount() >= 2;
  Item value = given ? *ParamItem(2) : nilItem();
  // Codes 39 and 40 address the top and bottom scope, 41 and 42 clear them. ORDSCOPE(0, 5) sends
  // 39 with 5, ORDSCOPE(1) sends 40 with a nil input, and ORDSCOPE(1, NIL) sends 42. Any nonzero
  // first number counts as bottom.
  uint16_t code = uint16_t(w == 0 ? (given && isNil(value) ? 41 : 39) : (given && isNil(value) ? 42 : 40));
  return info(code, 0, 0, value, nilItem());
}

}  // namespace

// OrdListAdd, OrdListClear and OrdListRebuild are each published under two names, so a change to
// one affects both its DB and ORD spelling.
TARN_MODULE(rdd_orders) = {
    {},
    TARN_NATIVE("DBCLEARINDEX", OrdListClear),
    TARN_NATIVE("DBREINDEX", OrdListRebuild),
    TARN_NATIVE("DBSETINDEX", OrdListAdd),
    TARN_NATIVE("DBSETORDER", DbSetOrder),
    TARN_NATIVE("INDEXEXT", IndexExt),
    TARN_NATIVE("INDEXKEY", IndexKey),
    TARN_NATIVE("INDEXORD", IndexOrd),
    TARN_NATIVE("ORDBAGEXT", OrdBagExt),
    TARN_NATIVE("ORDBAGNAME", OrdBagName),
    TARN_NATIVE("ORDCONDSET", OrdCondSet),
    TARN_NATIVE("ORDCREATE", OrdCreate),
    TARN_NATIVE("ORDFOR", OrdFor),
    TARN_NATIVE("ORDKEY", OrdKey),
    TARN_NATIVE("ORDKEYCOUNT", OrdKeyCount),
    TARN_NATIVE("ORDKEYGOTO", OrdKeyGoto),
    TARN_NATIVE("ORDKEYNO", OrdKeyNo),
    TARN_NATIVE("ORDLISTADD", OrdListAdd),
    TARN_NATIVE("ORDLISTCLEAR", OrdListClear),
    TARN_NATIVE("ORDLISTREBUILD", OrdListRebuild),
    TARN_NATIVE("ORDNAME", OrdName),
    TARN_NATIVE("ORDNUMBER", OrdNumber),
    TARN_NATIVE("ORDSCOPE", OrdScope),
    TARN_NATIVE("ORDSETFOCUS", OrdSetFocus),
};

}  // namespace tarn
