// The database layer: driver registry, work areas, driver function tables.
//
// Drivers plug in through an RddFunctionTable of 92 slots.  A driver's own
// table is sparse; loading it copies its parent's complete table (its super
// table) and lays the driver's own slots over the copy.  Every slot takes the
// WorkArea first and answers a status: 0 success, 1 the error block asked to
// retry (where a slot retries itself it never answers 1), 0xFFFF a break is
// travelling, anything else a failure.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "vm/item.h"
#include "vm/symbol.h"

namespace tarn {

struct WorkArea;
struct ErrorInfo;

constexpr uint16_t kMaxAreas = 255;
constexpr uint16_t kRddSlots = 92;

// A field of an open table, linked into its name Symbol's chain.
struct FieldBinding {
  uint16_t type = 0;      // ITEM_STRING, ITEM_MEMO, ITEM_DATE, ITEM_LOGICAL, ITEM_DOUBLE, or 0
  uint16_t extType = 0;   // 'F' for a field declared F
  uint16_t length = 0;
  uint16_t decimals = 0;
  uint16_t area = 0;
  uint16_t spare = 0;
  Symbol* name = nullptr;
  FieldBinding* next = nullptr;  // the same name in another area
};

// Scope of DBEVAL, LOCATE, COPY TO and kin: each member null when absent.
struct ScopeInfo {
  const Item* forBlock = nullptr;
  const Item* forText = nullptr;
  const Item* whileBlock = nullptr;
  const Item* whileText = nullptr;
  const Item* next = nullptr;
  const Item* recordId = nullptr;
  const Item* rest = nullptr;
};

struct OpenInfo {
  uint16_t area = 0;
  const char* fileName = nullptr;
  const char* alias = nullptr;
  bool shared = false;
  bool readOnly = false;
};

struct NewFieldInfo {
  const char* name = nullptr;
  uint16_t type = 0;
  uint16_t extType = 0;
  uint16_t length = 0;
  uint16_t decimals = 0;
};

struct EvalInfo {
  const Item* block = nullptr;
  ScopeInfo scope;
};

enum : uint16_t { TRANSFER_ALLOW_WHOLE = 1, TRANSFER_WHOLE = 2 };

struct FieldPair {
  uint16_t source;  // 0-based field index
  uint16_t dest;
};

struct TransferInfo {
  WorkArea* dest = nullptr;
  ScopeInfo scope;
  uint16_t flags = 0;
  uint16_t pairCount = 0;
  const FieldPair* pairs = nullptr;
};

enum : uint16_t { SORT_DESCEND = 0x04, SORT_CASELESS = 0x08, SORT_BYTES = 0x20, SORT_INT32 = 0x80 };

struct SortKey {
  uint16_t field;  // 0-based
  uint16_t flags;
};

struct SortInfo {
  TransferInfo transfer;
  const SortKey* keys = nullptr;
  uint16_t keyCount = 0;
};

struct RelationInfo {
  Item* keyBlock = nullptr;  // holders owned by the node
  Item* keyText = nullptr;
  WorkArea* parent = nullptr;
  WorkArea* child = nullptr;
  RelationInfo* next = nullptr;
};

struct FilterInfo {
  const Item* block = nullptr;
  const Item* text = nullptr;
};

enum : uint16_t { LOCK_RECORD = 1, LOCK_ADD = 2, LOCK_FILE = 3 };

struct LockInfo {
  uint32_t record = 0;  // 0 = current
  uint16_t method = 0;
  int32_t result = 0;
};

// The order argument record (ORDLISTADD, ORDSETFOCUS, ORDINFO).
struct OrderInfo {
  const Item* order = nullptr;  // number or name; null = the focus
  const char* bag = nullptr;
  Item* result = nullptr;       // answer (an Item the caller owns), or the input of a setting
};

struct OrderCreateInfo {
  const char* bag = nullptr;
  const char* tag = nullptr;
  bool unique = false;
  const Item* keyBlock = nullptr;
  const Item* keyText = nullptr;
};

using SlotNone = uint16_t (*)(WorkArea*);
using SlotFlag = uint16_t (*)(WorkArea*, bool*);

// Slot order is the driver interface; never reorder.
struct RddFunctionTable {
  SlotFlag bof;                                              // 0
  SlotFlag eof;                                              // 1
  SlotFlag found;                                            // 2
  SlotNone goBottom;                                         // 3
  uint16_t (*goTo)(WorkArea*, uint32_t);                     // 4
  uint16_t (*goToId)(WorkArea*, const Item*);                // 5
  SlotNone goTop;                                            // 6
  uint16_t (*seek)(WorkArea*, bool soft, const Item* key, bool last);  // 7
  uint16_t (*skip)(WorkArea*, int32_t);                      // 8
  uint16_t (*skipFilter)(WorkArea*, int32_t);                // 9
  uint16_t (*skipRaw)(WorkArea*, int32_t);                   // 10
  uint16_t (*addField)(WorkArea*, const NewFieldInfo*);      // 11
  uint16_t (*append)(WorkArea*, bool releaseLocks);          // 12
  uint16_t (*createFields)(WorkArea*, const Item* structure);  // 13
  SlotNone deleteRecord;                                     // 14
  SlotFlag deleted;                                          // 15
  uint16_t (*fieldCount)(WorkArea*, uint16_t*);              // 16
  SlotNone fieldDisplay;                                     // 17
  uint16_t (*fieldInfo)(WorkArea*, uint16_t pos, uint16_t what, Item* out);  // 18
  uint16_t (*fieldName)(WorkArea*, uint16_t pos, char* out11);  // 19
  SlotNone flush;                                            // 20
  uint16_t (*getRecord)(WorkArea*, uint8_t**);               // 21
  uint16_t (*getValue)(WorkArea*, uint16_t index, Item*);    // 22
  uint16_t (*getValueLength)(WorkArea*, uint16_t index, uint32_t*);  // 23
  SlotNone goCold;                                           // 24
  SlotNone goHot;                                            // 25
  uint16_t (*putRecord)(WorkArea*, const uint8_t*);          // 26
  uint16_t (*putValue)(WorkArea*, uint16_t index, const Item*);  // 27
  SlotNone recall;                                           // 28
  uint16_t (*recordCount)(WorkArea*, uint32_t*);             // 29
  uint16_t (*recordInfo)(WorkArea*, const Item* id, uint16_t what, Item* out);  // 30
  uint16_t (*recordNumber)(WorkArea*, Item*);                // 31
  uint16_t (*setFieldExtent)(WorkArea*, uint16_t);           // 32
  uint16_t (*alias)(WorkArea*, char* out);                   // 33
  SlotNone close;                                            // 34
  uint16_t (*create)(WorkArea*, const OpenInfo*);            // 35
  uint16_t (*info)(WorkArea*, uint16_t what, Item* out);     // 36
  SlotNone newArea;                                          // 37
  uint16_t (*open)(WorkArea*, const OpenInfo*);              // 38
  SlotNone release;                                          // 39
  uint16_t (*structSize)(WorkArea*, uint16_t*);              // 40
  uint16_t (*systemName)(WorkArea*, char* out);              // 41
  uint16_t (*evaluate)(WorkArea*, const EvalInfo*);          // 42
  SlotNone pack;                                             // 43
  SlotNone packRecord;                                       // 44
  uint16_t (*sort)(WorkArea*, SortInfo*);                    // 45
  uint16_t (*transfer)(WorkArea*, TransferInfo*);            // 46
  uint16_t (*transferRecord)(WorkArea*, TransferInfo*);      // 47
  SlotNone zap;                                              // 48
  uint16_t (*childEnd)(WorkArea*, RelationInfo*);            // 49
  uint16_t (*childStart)(WorkArea*, RelationInfo*);          // 50
  uint16_t (*childSync)(WorkArea*, RelationInfo*);           // 51
  SlotNone syncChildren;                                     // 52
  SlotNone clearRelations;                                   // 53
  SlotNone forceRelation;                                    // 54
  uint16_t (*relationArea)(WorkArea*, uint16_t n, uint16_t* out);  // 55
  uint16_t (*relationEvaluate)(WorkArea*, RelationInfo*);    // 56
  uint16_t (*relationText)(WorkArea*, uint16_t n, Item* out);  // 57
  uint16_t (*setRelation)(WorkArea*, const RelationInfo*);   // 58
  uint16_t (*orderListAdd)(WorkArea*, OrderInfo*);           // 59
  SlotNone orderListClear;                                   // 60
  SlotNone orderListDelete;                                  // 61
  uint16_t (*orderListFocus)(WorkArea*, OrderInfo*);         // 62
  SlotNone orderListRebuild;                                 // 63
  SlotNone orderCondition;                                   // 64
  uint16_t (*orderCreate)(WorkArea*, const OrderCreateInfo*);  // 65
  SlotNone orderDestroy;                                     // 66
  uint16_t (*orderInfo)(WorkArea*, uint16_t what, OrderInfo*);  // 67
  SlotNone clearFilter;                                      // 68
  SlotNone clearLocate;                                      // 69
  SlotNone clearScope;                                       // 70
  SlotNone countScope;                                       // 71
  uint16_t (*filterText)(WorkArea*, Item* out);              // 72
  SlotNone scopeQuery;                                       // 73
  uint16_t (*setFilter)(WorkArea*, const FilterInfo*);       // 74
  uint16_t (*setLocate)(WorkArea*, const ScopeInfo*);        // 75
  SlotNone setScope;                                         // 76
  SlotNone skipScope;                                        // 77
  uint16_t (*compile)(WorkArea*, const char* text);          // 78
  uint16_t (*error)(WorkArea*, ErrorInfo*);                  // 79
  uint16_t (*evalBlock)(WorkArea*, const Item* block);       // 80
  SlotNone rawLock;                                          // 81
  uint16_t (*lock)(WorkArea*, LockInfo*);                    // 82
  uint16_t (*unlock)(WorkArea*, uint32_t record);            // 83
  SlotNone closeMemoFile;                                    // 84
  SlotNone createMemoFile;                                   // 85
  SlotNone getValueFile;                                     // 86
  SlotNone openMemoFile;                                     // 87
  SlotNone putValueFile;                                     // 88
  SlotNone readHeader;                                       // 89
  SlotNone writeHeader;                                      // 90
  // 91: reserved in the interface; here it allocates the driver's area record,
  // whose size StructSize reports (the record is a C++ type of the driver).
  WorkArea* (*newRecord)();                                  // 91
};
static_assert(sizeof(RddFunctionTable) == kRddSlots * sizeof(void*), "92 slots");

// The base part of every work-area record; drivers extend it.
struct WorkArea {
  virtual ~WorkArea() = default;
  const RddFunctionTable* functions = nullptr;
  uint16_t areaNumber = 0;
  Symbol* alias = nullptr;
  uint16_t fieldExtent = 0;
  uint16_t fieldCount = 0;
  FieldBinding* fields = nullptr;
  Item* result = nullptr;  // holder
  bool top = false;
  bool bottom = false;
  bool bof = false;
  bool eof = false;
  bool found = false;
  Item* locate[7] = {};    // holders of the pending locate's ScopeInfo members
  Item* filterBlock = nullptr;  // holders
  Item* filterText = nullptr;
  RelationInfo* relations = nullptr;
  uint16_t parents = 0;
  uint16_t busy = 0;       // an operation holds the area (re-entry guard)
};

// --- the registry ------------------------------------------------------------------
// The driver's table after loading (one reference taken), or null.
const RddFunctionTable* loadDriver(const char* name);
void releaseDriver(const RddFunctionTable* table);
// Inheritance for GETFUNCTABLE: table := parent's (or the base table) + own.
uint16_t inheritTable(RddFunctionTable* table, const RddFunctionTable& own,
                      RddFunctionTable* super, const char* parent);
const RddFunctionTable& baseTable();
// The default name ("" when none was set).
const std::string& defaultDriverName();

// --- work areas ------------------------------------------------------------------
WorkArea* areaAt(uint16_t n);  // null when empty or out of range
WorkArea* currentWorkArea();
uint16_t currentAreaNumber();
// Returns the previous area; 0 picks the lowest free area; 256 and above is fatal 1101.
uint16_t selectArea(uint16_t n);
void setAreaEntry(uint16_t n, WorkArea* area);
// The area number an alias text names (trimmed, any case), 0 when none.
uint16_t areaOfAlias(const char* text, size_t length);

// Opens a table (DbOpen); 0 on success.
uint16_t openTable(bool newArea, const char* driver, const char* file, const char* alias,
                   const Item* shared, const Item* readOnly);
// Close and Release of an area's table.
uint16_t closeArea(uint16_t n);
void closeAllAreas();

// Evaluates a block with the area selected; the result is in the ReturnSlot.
uint16_t evalInArea(WorkArea* area, const Item* block);

// Whether moves skip records: a filter is set, or deleted records are hidden (SET DELETED).
bool hidesRecords(const WorkArea* area);
// Whether the current record shows through the filter and the deleted-record setting.
uint16_t recordVisible(WorkArea* area, bool* visible);

// Slot call helpers.
#define SELF(area, slot, ...) ((area)->functions->slot((area), ##__VA_ARGS__))

}  // namespace tarn
