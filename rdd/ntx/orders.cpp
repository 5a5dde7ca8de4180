// The order slots of DBFNTX: opening, creating, choosing and describing orders, and
// the table's moves and changes through the order in focus.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <time.h>
#include <vector>

#include "error/raise.h"
#include "image/module.h"
#include "lib/datenum/daynumber.h"
#include "lib/datenum/numtext.h"
#include "lib/os/filename.h"
#include "macro/macro.h"
#include "rdd/dbf/dbf.h"
#include "rdd/filenames.h"
#include "rdd/ntx/ntx.h"
#include "rdd/ntx/order.h"
#include "rdd/registry.h"
#include "vm/interp.h"
#include "vm/native.h"
#include "vm/stack.h"
#include "vm/string.h"

namespace tarn {

// Lays index orders over a DBF work area: its functions take the place of the table driver's slots
// and call that driver through up() for the record work. A move writes the pending record, locks
// the index, finds a record number in the tree and then positions the table on it. A change passes
// through goHot, which remembers the old keys, and goCold, which replaces them in the trees before
// the record is written. Creation and rebuilding scan the table in record order and write a fresh
// tree, guided by one condition that the work areas share.
constexpr int kMaxOrders = 15;

// The orders of one work area. Entries 1 to count are owned here and freed by orderListClear;
// focus is the number of the order that moves follow, and 0 means plain record order.
struct NtxOrders {
  ntx::Order* list[kMaxOrders + 1] = {};  // 1-based
  uint16_t count = 0;
  uint16_t focus = 0;
};

namespace ntx {
namespace {

using dbf::get16;
using dbf::get32;
using dbf::put16;
using dbf::put32;

// The table of the DBF driver below. Calling through it goes past the overrides of this driver:
// up().goTo, for one, does not run the goTo here, which would drop the tree position.
const RddFunctionTable& up() { return dbfSuper(); }

// The order condition: set by ORDCONDSET, used by the next creation or rebuild.
struct Condition {
  bool active = false;
  std::string forText;
  Item* forBlock = nullptr;
  Item* evalBlock = nullptr;
  int32_t every = 0;
  bool descend = false;
  bool scoped = false;
};
// One condition for the driver, not one per work area, so whichever area creates or rebuilds next
// uses it up.
Condition condition;

// The holders are released first because the assignment overwrites the pointers to them.
void clearCondition() {
  if (condition.forBlock) ReleaseHolder(condition.forBlock);
  if (condition.evalBlock) ReleaseHolder(condition.evalBlock);
  condition = Condition{};
}

DbfArea* self(WorkArea* a) { return static_cast<DbfArea*>(a); }
// The list is made on first use and deleted in close. Functions that merely look at it test
// a->orders instead, so that a table without an index gets no list.
NtxOrders& orders(DbfArea* a) {
  if (!a->orders) a->orders = new NtxOrders;
  return *a->orders;
}
Order* focused(DbfArea* a) {
  if (!a->orders || !a->orders->focus) return nullptr;
  return a->orders->list[a->orders->focus];
}

// Keeps an unwind as it is, since the callers must pass it on, and turns any other answer of the
// error handler into the plain failure 2.
uint16_t failed(uint16_t raised) { return raised == STATUS_UNWIND ? raised : 2; }

uint16_t raiseFor(DbfArea* a, Order* o, uint16_t gen, uint16_t sub, uint16_t flags = 0, uint16_t os = 0) {
  return raiseAreaError(a, gen, sub, flags, o ? o->fileName.c_str() : a->fileName.c_str(), os);
}

// A damaged page found by the last tree operation becomes the corruption error.
uint16_t checkDamage(DbfArea* a, Order* o) {
  if (!o || !o->damaged) return 0;
  // The mark is cleared before the error is raised, so one damaged page is reported once. The
  // stack goes too, because its path may lead through that page.
  o->damaged = false;
  o->stack.clear();
  return failed(raiseFor(a, o, 32, 1012));
}

// --- keys ----------------------------------------------------------------------------
void numericKey(std::string& k, uint16_t len) {
  // Makes number text order correctly as bytes. Leading blanks become zeros; a minus becomes a
  // comma, which is below the digits, and the digits after it are mirrored so that larger ones
  // give smaller bytes. With width 5, -12 becomes "00,+*" and -3 becomes "000,)": the third byte
  // decides, comma before zero, so -12 comes first.
  size_t i = 0;
  while (i < len && k[i] == ' ') k[i++] = '0';
  if (i < len && k[i] == '-') {
    k[i] = ',';
    for (size_t j = i + 1; j < len; ++j) {
      if (k[j] >= '0' && k[j] <= '9') k[j] = char(92 - k[j]);
    }
  }
}

// Turns a value into exactly keyLength bytes whose byte order is the value order. Text is cut or
// padded with blanks, dates become year, month, day digits, and logicals become F or T, F being
// lower. Scopes, searches and stored entries share this form, so a change here makes existing
// index files disagree with new searches.
std::string keyOf(const Order& o, const Item& v) {
  std::string k;
  uint16_t len = o.keyLength;
  if (isString(v)) {
    k.assign(stringChars(v), std::min<uint32_t>(stringLength(v), len));
    k.resize(len, ' ');
  } else if (isNumeric(v)) {
    k.assign(size_t(len) + 1, ' ');
    NumberToText(k.data(), len, o.keyDecimals, numberOf(v));
    k.resize(len);
    numericKey(k, len);
  } else if (isDate(v)) {
    k.assign(8, ' ');
    // An empty date keeps its eight blanks, which order before any digit.
    if (v.v.i > 0) {
      CalendarDate d = SplitDayNumber(v.v.i);
      char buf[16];
      std::snprintf(buf, sizeof buf, "%04d%02d%02d", d.year, d.month, d.day);
      k.assign(buf, 8);
    }
    k.resize(len, ' ');
  } else if (isLogical(v)) {
    k.assign(1, v.v.i ? 'T' : 'F');
    k.resize(len, ' ');
  } else {
    FatalError(1242);
  }
  return k;
}

// The key of the current record into out (key length bytes): from the field's bytes
// when the key is one field.
void recordKeyInto(DbfArea* a, Order& o, char* out) {
  // A key that is a single field is taken from the record buffer without evaluating the block.
  // Both ways must give the same bytes for the same record, or goCold could not find an entry that
  // was built the other way.
  if (o.keyField >= 0 && dbf::readRecord(a) == 0) {
    const FieldBinding& f = a->fields[o.keyField];
    const char* p = reinterpret_cast<const char*>(a->record.data()) + a->offsets[o.keyField];
    if (f.type == ITEM_STRING || f.type == ITEM_DATE) {
      size_t n = std::min<uint16_t>(f.length, o.keyLength);
      std::memcpy(out, p, n);
      std::memset(out + n, ' ', o.keyLength - n);
      return;
    }
    // The stored text can serve as the key just when width and decimals are those of the order;
    // otherwise the number has to be formatted again by keyOf.
    if (f.type == ITEM_DOUBLE && f.length == o.keyLength && f.decimals == o.keyDecimals) {
      // Field text with other characters than digits, blanks, sign and point is not used as it
      // stands; the key block is evaluated for it instead.
      bool plain = true;
      for (uint16_t i = 0; i < f.length; ++i) {
        char c = p[i];
        plain = plain && (c == ' ' || c == '-' || c == '.' || (c >= '0' && c <= '9'));
      }
      if (plain) {
        std::string k(p, f.length);
        numericKey(k, o.keyLength);
        std::memcpy(out, k.data(), o.keyLength);
        return;
      }
    }
  }
  if (SELF(a, evalBlock, o.keyBlock) != 0) FatalError(1240);
  std::string k = keyOf(o, *a->result);
  std::memcpy(out, k.data(), o.keyLength);
}

std::string recordKey(DbfArea* a, Order& o) {
  std::string k(o.keyLength, ' ');
  recordKeyInto(a, o, k.data());
  return k;
}

// An order without a FOR block takes in every record. With one, a result that is not logical is a
// fatal error, not a plain no.
bool recordQualifies(DbfArea* a, Order& o) {
  if (!o.forBlock) return true;
  if (SELF(a, evalBlock, o.forBlock) != 0 || !isLogical(*a->result)) FatalError(1240);
  return a->result->v.i != 0;
}

// --- index locks -----------------------------------------------------------------------
uint16_t lockIndex(DbfArea* a, Order& o) {
  if (!o.shared) return 0;
  // Locks nest: the depth is counted and the outermost call alone takes the lock in the file. Each
  // successful call needs its unlockIndex.
  if (o.lockDepth++ > 0) return 0;
  // The place of the lock follows from the flags in the file's own header, so that programs
  // sharing the index meet at the same byte. The alternative place wins when both flags are set.
  uint64_t at = (o.flags & FLAG_ALT_LOCK) ? kIndexLockAlt : (o.flags & FLAG_HIGH_LOCK) ? kIndexLockHigh : kIndexLock;
  for (;;) {
    // A thousand tries with a millisecond between them, so about a second of waiting passes before
    // the error handler is asked.
    for (int i = 0; i < 1000; ++i) {
      if (LockRegion(o.file, at, 1, false)) {
        uint16_t version = o.version;
        // While the lock was free another process may have changed the tree, so the start of the
        // header is read again. Comparing versions would not be enough: the 16-bit counter shows
        // the same number again after 65536 updates.
        readHeaderStart(o);
        (void)version;
        o.stack.clear();  // never trust the counter alone: it wraps
        return 0;
      }
      timespec t{0, 1000000};
      nanosleep(&t, nullptr);
    }
    uint16_t os = LastFileError();
    uint16_t r = raiseFor(a, &o, 41, os ? 1031 : 1035, ERROR_CAN_RETRY, os);
    // Answer 1 starts another round of tries. Any other answer gives up, and the depth is taken
    // back because the caller will not unlock after a failure.
    if (r != 1) {
      --o.lockDepth;
      return failed(r);
    }
  }
}

// Undoes one lockIndex. At the outermost level the header is written before the lock is released,
// so that the next holder reads the new state. For an order in exclusive use nothing happens here;
// its changed header waits for flush or orderListClear.
void unlockIndex(Order& o, bool updated) {
  if (!o.shared || o.lockDepth == 0) return;
  if (--o.lockDepth > 0) return;
  if (updated || o.headerDirty) {
    ++o.version;
    writeHeaderStart(o);
  }
  uint64_t at = (o.flags & FLAG_ALT_LOCK) ? kIndexLockAlt : (o.flags & FLAG_HIGH_LOCK) ? kIndexLockHigh : kIndexLock;
  LockRegion(o.file, at, 1, true);
}

// --- opening -----------------------------------------------------------------------------
void freeOrder(Order* o) {
  // Also fits an order that is only partly set up: a file not yet opened and null holders are
  // passed over, which the error exits of orderCreate rely on. It does not write a changed header;
  // the caller must do that first.
  if (o->file != kNoFile) CloseFile(o->file);
  for (Item* h : {o->keyBlock, o->forBlock, o->topScope, o->bottomScope}) {
    if (h) ReleaseHolder(h);
  }
  delete o;
}

// A header field that is filled to its last byte has no NUL, so the length has to be limited by
// the field size.
std::string bounded(const char* p, size_t n) { return std::string(p, strnlen(p, n)); }

// Answers the field's index when the whole text is one field name, else -1. The index lets
// recordKeyInto read the key from the record buffer.
int fieldIndexOf(DbfArea* a, const std::string& text) {
  if (!isMacroIdentifier(text)) return -1;
  std::string name = text;
  size_t b = name.find_first_not_of(" \t");
  name = name.substr(b, name.find_last_not_of(" \t") + 1 - b);
  for (char& c : name) {
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  }
  for (uint16_t i = 0; i < a->fieldCount; ++i) {
    if (name == a->fields[i].name->name) return i;
  }
  return -1;
}

// Cut to ten characters, the size of the tag in the header, and put in upper case because
// orderByItem compares against an upper-case name.
std::string baseName(const std::string& file) {
  FileNameParts p = SplitFileName(file.c_str());
  std::string n = p.name.substr(0, 10);
  for (char& c : n) {
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  }
  return n;
}

// Key and FOR expressions read from an index file are outside input: they may read
// fields and call the pure functions keys are made of, nothing that changes state.
bool safeExpression(const std::string& text) {
  static const char* const kPure[] = {
      "ABS", "ALLTRIM", "ASC", "AT", "CHR", "CMONTH", "CTOD", "DAY", "DELETED", "DESCEND",
      "DOW", "DTOC", "DTOS", "EMPTY", "IF", "IIF", "INT", "ISALPHA", "ISDIGIT", "ISLOWER",
      "ISUPPER", "LEFT", "LEN", "LOWER", "LTRIM", "MAX", "MIN", "MOD", "MONTH", "PADC", "PADL",
      "PADR", "RAT", "RECNO", "REPLICATE", "RIGHT", "ROUND", "RTRIM", "SPACE", "STOD", "STR",
      "STRTRAN", "STRZERO", "STUFF", "SUBSTR", "TRANSFORM", "TRIM", "UPPER", "VAL", "YEAR"};
  for (char c : text) {
    // These characters could start a macro, a block, an assignment or a message send. The test
    // covers the whole text, so a key with a colon inside a quoted string is refused as well.
    if (c == '&' || c == '{' || c == '}' || c == ':' || c == ';') return false;
  }
  if (text.find("++") != std::string::npos || text.find("--") != std::string::npos) return false;
  // Walks the text word by word. A word followed by a parenthesis, with or without blanks between,
  // is a call and must be in the list; other words pass as names.
  for (size_t i = 0; i < text.size();) {
    char c = text[i];
    bool start = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
    // Quoted text is skipped whole so that words in it are not taken for calls. A square bracket
    // opens a string too, and a string without its end refuses the expression.
    if (c == '"' || c == '\'' || c == '[') {
      char close = c == '[' ? ']' : c;
      size_t end = text.find(close, i + 1);
      if (end == std::string::npos) return false;
      i = end + 1;
      continue;
    }
    if (!start) {
      ++i;
      continue;
    }
    size_t j = i;
    std::string word;
    while (j < text.size() && ((text[j] >= 'A' && text[j] <= 'Z') || (text[j] >= 'a' && text[j] <= 'z') ||
                               (text[j] >= '0' && text[j] <= '9') || text[j] == '_')) {
      char u = text[j] >= 'a' && text[j] <= 'z' ? char(text[j] - 'a' + 'A') : text[j];
      word += u;
      ++j;
    }
    size_t k = j;
    while (k < text.size() && (text[k] == ' ' || text[k] == '\t')) ++k;
    if (k < text.size() && text[k] == '(') {
      bool pure = false;
      // For example SUBS( is accepted as SUBSTR, but SUB( is not, having only three letters.
      for (const char* f : kPure) {
        std::string name = f;
        // names may be written down to four letters
        pure = pure || word == name || (word.size() >= 4 && word.size() < name.size() &&
                                        name.compare(0, word.size(), word) == 0);
      }
      if (!pure) return false;
    }
    i = j;
  }
  return true;
}

// The compiled block goes into a holder of its own because a->result is overwritten by the next
// evaluation. On failure the holder is left as it was; on success freeOrder releases it with the
// order.
bool compileInto(DbfArea* a, const std::string& text, Item** holder) {
  if (SELF(a, compile, text.c_str()) != 0 || !isBlock(*a->result)) return false;
  *holder = NewHolder(a->result);
  return true;
}

// Evaluates a block with errors suppressed (as TYPE() does): a failure answers false
// instead of reaching the error block.
bool trial(DbfArea* a, const Item* block, Item* out) {
  // What the evaluation may disturb is saved here: the stack top, the return slot and the flags.
  Item* savedTop = evalStack.top;
  Item savedReturn = *returnSlot();
  uint16_t flags = vm.vmFlags;
  vm.vmFlags |= VMF_SUPPRESS;
  uint16_t r = evalInArea(a, block);
  vm.vmFlags = flags;
  if (r != 0) {
    // A failed evaluation may leave values on the stack, so the top is put back, and the status is
    // cleared so that the failure does not travel on as an unwind.
    evalStack.top = savedTop;
    *returnSlot() = savedReturn;
    vm.status = 0;
    return false;
  }
  *out = *returnSlot();
  *returnSlot() = savedReturn;
  return true;
}

// Reads and checks an index header; false with the reason left to the caller.
bool readOrderHeader(DbfArea* a, Order& o) {
  uint8_t b[kPage] = {};
  if (SeekFile(o.file, 0, 0) != 0 || ReadFile32(o.file, b, kHeaderUsed) != int64_t(kHeaderUsed)) return false;
  HeaderLayout h;
  std::memcpy(&h, b, sizeof h);
  o.flags = get16(h.flags);
  if (!(o.flags & 0x0006)) return false;
  o.version = get16(h.version);
  o.root = get32(h.root);
  o.freePage = get32(h.freePage);
  o.itemSize = get16(h.itemSize);
  o.keyLength = get16(h.keyLength);
  o.keyDecimals = get16(h.keyDecimals);
  o.maxKeys = get16(h.maxKeys);
  o.half = get16(h.half);
  int64_t size = SeekFile(o.file, 0, 2);
  // Rounded down to whole pages: a file of 5000 bytes ends at 4096 for the checks below, so no
  // page offset can point into a cut-off page.
  o.fileEnd = size < 0 ? 0 : uint64_t(size) / kPage * kPage;
  if (o.keyLength < 1 || o.keyLength > kMaxKeyLength || o.itemSize != o.keyLength + 8) return false;
  // The slot table and one item more than the maximum must fit into a page. With key length 10 and
  // 50 keys that is 104 + 51 x 18 = 1022 bytes of 1024.
  if (o.maxKeys < 2 || 2u * o.maxKeys + 4 + (o.maxKeys + 1u) * o.itemSize > kPage) return false;
  if (o.half == 0 || o.half * 2u > o.maxKeys) return false;
  // The root must be a whole page inside the file and not page 0, which is the header.
  if (o.root == 0 || o.root % kPage || uint64_t(o.root) + kPage > o.fileEnd) return false;
  // A free page must lie inside the file as well. For 0, meaning none, the limit is raised by one
  // page so that the test lets it through.
  if (o.freePage % kPage || uint64_t(o.freePage) + kPage > o.fileEnd + (o.freePage ? 0 : kPage)) return false;
  o.unique = h.unique != 0;
  o.descending = h.descending != 0;
  o.partial = (o.flags & FLAG_PARTIAL) != 0;
  o.keyText = bounded(h.keyExpr, 256);
  o.forText = bounded(h.forExpr, 256);
  std::string tag = bounded(h.tag, 10);
  o.name = tag.empty() ? baseName(o.fileName) : tag;
  // This check has to come before compileInto, since the texts come from the file and are
  // evaluated soon after.
  if (o.keyText.empty() || !safeExpression(o.keyText) || !safeExpression(o.forText)) return false;
  if (!compileInto(a, o.keyText, &o.keyBlock)) return false;
  if (!o.forText.empty() && !compileInto(a, o.forText, &o.forBlock)) return false;
  o.keyField = fieldIndexOf(a, o.keyText);
  // both must evaluate on the phantom record: the key to a value of its kind, the FOR
  // condition to a logical value
  if (up().goTo(a, 0) != 0) return false;
  // The trials leave the table on record 0; orderListAdd goes to the top after a successful open.
  Item k{};
  if (!trial(a, o.keyBlock, &k) || !(isString(k) || isNumeric(k) || isDate(k) || isLogical(k)))
    return false;
  Item f{};
  if (o.forBlock && (!trial(a, o.forBlock, &f) || !isLogical(f))) return false;
  return true;
}

uint16_t openFlags(DbfArea* a) {
  return uint16_t((a->readOnly ? 0 : OPEN_READWRITE) | (a->shared ? 0 : OPEN_EXCLUSIVE));
}

// Goes through the slot and not through up(), so that the orders are updated along with the
// record. Moves call it before they search; otherwise the tree would still hold the old key of a
// changed record.
uint16_t writePending(DbfArea* a) { return SELF(a, goCold); }

void forgetPositions(DbfArea* a) {
  if (!a->orders) return;
  for (uint16_t i = 1; i <= a->orders->count; ++i) a->orders->list[i]->stack.clear();
}

uint16_t orderListAdd(WorkArea* w, OrderInfo* info) {
  DbfArea* a = self(w);
  uint16_t r = writePending(a);
  if (r) return r;
  NtxOrders& os = orders(a);
  if (os.count >= kMaxOrders) return failed(raiseAreaError(a, 31, 1027, 0, info->bag));
  Order* o = new Order;
  o->shared = a->shared;
  for (uint16_t tries = 1;; ++tries) {
    // The name is looked up again on each try, so a file that appears while the error handler runs
    // is found.
    std::string full = findFileCaseless(tableFileName(info->bag ? info->bag : "", ".ntx", false));
    ErrorInfo ei;
    ei.flags = ERROR_CAN_RETRY;
    o->file = OpenWithDefaults(full.c_str(), ".ntx", openFlags(a), nullptr, &ei);
    if (o->file != kNoFile) {
      o->fileName = full;
      break;
    }
    r = raiseAreaError(a, ei.genCode ? ei.genCode : 21, 1003, ERROR_CAN_RETRY | ERROR_CAN_DEFAULT,
                       full.c_str(), ei.osCode, nullptr, tries);
    if (r != 1) {
      delete o;
      return failed(r);
    }
  }
  if (!readOrderHeader(a, *o)) {
    // The name is copied because freeOrder deletes the order that holds it, and the error message
    // still needs it.
    std::string name = o->fileName;
    freeOrder(o);
    return failed(raiseAreaError(a, 32, 1012, 0, name.c_str()));
  }
  os.list[++os.count] = o;
  // The first order opened takes the focus; later ones join the list and leave the focus where it
  // is.
  if (os.count == 1) os.focus = 1;
  return SELF(a, goTop);
}

uint16_t orderListClear(WorkArea* w) {
  DbfArea* a = self(w);
  uint16_t r = writePending(a);
  if (!a->orders) return r;
  NtxOrders& os = *a->orders;
  for (uint16_t i = os.count; i >= 1; --i) {
    Order* o = os.list[i];
    // Exclusive orders put off writing their header, so this is the last chance before the file is
    // closed. An error from writePending does not stop the closing; it is returned at the end.
    if (o->headerDirty && !o->shared) {
      o->version = 1;
      writeHeaderStart(*o);
    }
    freeOrder(o);
    os.list[i] = nullptr;
  }
  os.count = os.focus = 0;
  return r;
}

// Finds an order by number or name; nothing or NIL means the one in focus. Without a match the
// answer is null and the number 0.
Order* orderByItem(DbfArea* a, const Item* which, const char* bag, uint16_t* number) {
  *number = 0;
  if (!a->orders) return nullptr;
  NtxOrders& os = *a->orders;
  if (!which || isNil(*which)) {
    *number = os.focus;
    return focused(a);
  }
  if (isNumeric(*which)) {
    double n = numberOf(*which);
    // The range is tested before the fraction is dropped: with three orders 2.7 means order 2,
    // while 3.5 finds nothing.
    if (n < 1 || n > os.count) return nullptr;
    *number = uint16_t(n);
    return os.list[*number];
  }
  if (isString(*which)) {
    std::string name(stringChars(*which), stringLength(*which));
    size_t b = name.find_first_not_of(' ');
    name = b == std::string::npos ? "" : name.substr(b, name.find_last_not_of(' ') + 1 - b);
    for (char& c : name) {
      if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    }
    // Searched from the end, so of two orders with the same name the one opened later is found,
    // unless the bag names the other's file.
    for (uint16_t i = os.count; i >= 1; --i) {
      if (os.list[i]->name != name) continue;
      if (bag && bag[0] && os.list[i]->fileName != bag) continue;
      *number = i;
      return os.list[i];
    }
  }
  return nullptr;
}

// Answers the name of the order in focus before any change, then sets the new one. An unknown name
// or number leaves the focus alone without an error; the number 0 selects record order.
uint16_t orderListFocus(WorkArea* w, OrderInfo* info) {
  DbfArea* a = self(w);
  Order* current = focused(a);
  if (info->result) *info->result = makeString(current ? current->name.data() : "", current ? uint32_t(current->name.size()) : 0);
  if (!info->order || isNil(*info->order) || !a->orders) return 0;
  uint16_t n = 0;
  if (isNumeric(*info->order)) {
    double v = numberOf(*info->order);
    if (v < 0 || v > a->orders->count) return 0;
    n = uint16_t(v);
  } else if (!orderByItem(a, info->order, info->bag, &n)) {
    return 0;
  }
  if (n == a->orders->focus) return 0;
  uint16_t r = writePending(a);
  if (r) return r;
  // The table stays on its record but the tree positions are dropped; the next skip finds the
  // record's place in the new order by its key.
  forgetPositions(a);
  a->orders->focus = n;
  return 0;
}

// --- building ---------------------------------------------------------------------------
uint16_t buildOrder(DbfArea* a, Order& o) {
  SortedKeys keys;
  uint32_t count = 0;
  SELF(a, recordCount, &count);
  keys.records.reserve(std::min<uint32_t>(count, 1u << 16));  // a damaged count asks for no more
  keys.keys.reserve(keys.records.capacity() * o.keyLength);
  // The EVAL block runs after every so many records, and at least 1 is used: with 3 and ten
  // records it runs after records 3, 6 and 9. Records that fail the FOR condition count too.
  int32_t every = condition.active && condition.evalBlock ? std::max(condition.every, 1) : 0;
  int32_t countdown = every;
  for (uint32_t n = 1; n <= count; ++n) {
    uint16_t r = up().goTo(a, n);
    if (r) return r;
    if (recordQualifies(a, o)) {
      size_t at = keys.keys.size();
      keys.keys.resize(at + o.keyLength);
      recordKeyInto(a, o, keys.keys.data() + at);
      keys.records.push_back(n);
    }
    if (every && --countdown == 0) {
      countdown = every;
      // An error or a false result stops the build at this point, before anything of the tree has
      // been written.
      if (SELF(a, evalBlock, condition.evalBlock) != 0 ||
          (isLogical(*a->result) && a->result->v.i == 0))
        return 2;
    }
    rddIdle();
  }
  sortKeys(o, keys);
  // The lock is taken after the scan and the sorting, so other processes are kept out of the index
  // just while the tree is written.
  uint16_t r = lockIndex(a, o);
  if (r) return r;
  bool ok = buildTree(o, keys);
  if (ok) {
    if (!o.shared) o.version = 1;
    ok = writeHeaderStart(o);
  }
  // the file ends after the last page written
  SeekFile(o.file, int64_t(o.fileEnd), 0);
  TruncateFile(o.file);
  unlockIndex(o, true);
  if (!ok) return failed(raiseFor(a, &o, 24, 1011, 0, LastFileError()));
  return 0;
}

uint16_t orderCreate(WorkArea* w, const OrderCreateInfo* info) {
  DbfArea* a = self(w);
  if (!info->bag || !info->bag[0]) return RaiseArgError("DBCMD", 1006, 0);
  uint16_t r = writePending(a);
  if (r) return r;
  // Orders open so far are closed first, unless the condition is scoped; then they stay open until
  // the new order is complete and are closed near the end.
  if (!condition.scoped) SELF(a, orderListClear);
  Order* o = new Order;
  o->shared = a->shared;
  if (info->keyText && isString(*info->keyText))
    o->keyText.assign(stringChars(*info->keyText), std::min<uint32_t>(stringLength(*info->keyText), 256));
  // A block from the caller is used as it is, and the key text then serves for the header and the
  // field shortcut. Without a block the text must compile.
  if (info->keyBlock && isBlock(*info->keyBlock)) {
    o->keyBlock = NewHolder(info->keyBlock);
  } else if (o->keyText.empty() || !compileInto(a, o->keyText, &o->keyBlock)) {
    freeOrder(o);
    clearCondition();
    return failed(raiseAreaError(a, 32, 1012, 0, info->bag));
  }
  if (condition.active) {
    o->forText = condition.forText.substr(0, 256);
    if (condition.forBlock) o->forBlock = NewHolder(condition.forBlock);
    else if (!o->forText.empty() && !compileInto(a, o->forText, &o->forBlock)) {
      freeOrder(o);
      clearCondition();
      return failed(raiseAreaError(a, 32, 1012, 0, info->bag));
    }
    o->descending = condition.descend;
    o->partial = condition.scoped;
  }
  o->unique = info->unique;
  // the key's length from a trial on the phantom record
  r = up().goTo(a, 0);
  if (r == 0 && SELF(a, evalBlock, o->keyBlock) != 0) r = 2;
  if (r) {
    freeOrder(o);
    clearCondition();
    return r;
  }
  // Copied because the kind and width of this value fix the key length for the life of the index.
  Item v = *a->result;
  uint32_t len = 0, dec = 0;
  if (isDate(v)) len = 8;
  else if (isLogical(v)) len = 1;
  else if (isString(v)) len = std::min<uint32_t>(stringLength(v), kMaxKeyLength);
  else if (isNumeric(v)) {
    applyDefaultWidth(v);
    len = std::min<uint32_t>(v.w, kMaxKeyLength);
    dec = isDouble(v) ? std::min<uint32_t>(v.d, 254) : 0;
  }
  // Length 0 arises from a key that comes out as empty text on the phantom record, such as a
  // trimmed blank field, or from a value of a kind that cannot be a key.
  if (len == 0) {
    freeOrder(o);
    clearCondition();
    return failed(raiseAreaError(a, 34, 1026, 0, info->bag));
  }
  o->keyLength = uint16_t(len);
  o->keyDecimals = uint16_t(dec);
  o->itemSize = uint16_t(len + 8);
  // Key length 10 gives 1020 / 20 = 51, half 25 and 50 keys a page. The longest key, 256, gives
  // half 1 and 2 keys, the least that readOrderHeader accepts.
  o->half = halfFor(o->keyLength);
  o->maxKeys = uint16_t(o->half * 2);
  o->root = kPage;
  o->version = 1;
  o->flags = FLAG_INDEX;
  if (!o->forText.empty() || o->descending || o->partial) o->flags |= FLAG_CONDITION;
  if (o->partial) o->flags |= FLAG_PARTIAL;
  std::string full = tableFileName(info->bag, ".ntx", false);
  for (uint16_t tries = 1;; ++tries) {
    ErrorInfo ei;
    ei.flags = ERROR_CAN_RETRY;
    o->file = OpenWithDefaults(full.c_str(), ".ntx", OPEN_CREATE | OPEN_READWRITE, nullptr, &ei);
    if (o->file != kNoFile) break;
    r = raiseAreaError(a, 20, 1006, ERROR_CAN_RETRY | ERROR_CAN_DEFAULT, full.c_str(), ei.osCode, nullptr, tries);
    if (r != 1) {
      freeOrder(o);
      clearCondition();
      return failed(r);
    }
  }
  o->fileName = full;
  std::string tag;
  if (info->tag) tag = info->tag;
  for (char& c : tag) {
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  }
  tag = tag.substr(0, 10);
  o->name = tag.empty() ? baseName(full) : tag;
  uint8_t page[kPage] = {};
  // Starts as zeros, which end the texts that are shorter than their fields and leave the free
  // page at 0, meaning none.
  HeaderLayout h{};
  put16(h.flags, o->flags);
  put16(h.version, o->version);
  put32(h.root, o->root);
  put16(h.itemSize, o->itemSize);
  put16(h.keyLength, o->keyLength);
  put16(h.keyDecimals, o->keyDecimals);
  put16(h.maxKeys, o->maxKeys);
  put16(h.half, o->half);
  std::memcpy(h.keyExpr, o->keyText.data(), std::min<size_t>(o->keyText.size(), 256));
  h.unique = o->unique;
  h.descending = o->descending;
  std::memcpy(h.forExpr, o->forText.data(), std::min<size_t>(o->forText.size(), 256));
  std::memcpy(h.tag, tag.data(), tag.size());
  std::memcpy(page, &h, sizeof h);
  if (WriteFile32(o->file, page, kPage) != kPage) {
    // freeOrder closes the file before its name is deleted.
    freeOrder(o);
    clearCondition();
    DeleteFile(full.c_str());
    return 1137;
  }
  o->fileEnd = kPage;
  o->keyField = o->keyText.empty() ? -1 : fieldIndexOf(a, o->keyText);
  r = buildOrder(a, *o);
  // Not earlier, because buildOrder still takes the EVAL block from the condition.
  clearCondition();
  if (r) {
    freeOrder(o);
    return r;
  }
  // Closes the orders that a scoped creation kept open; the new order then stands alone as number
  // 1 and has the focus.
  SELF(a, orderListClear);
  NtxOrders& os = orders(a);
  os.list[1] = o;
  os.count = 1;
  os.focus = 1;
  return SELF(a, goTop);
}

uint16_t orderListRebuild(WorkArea* w) {
  DbfArea* a = self(w);
  uint16_t r = writePending(a);
  if (r) return r;
  if (a->orders) {
    // Stops at the first order that fails; those after it keep their old trees.
    for (uint16_t i = 1; i <= a->orders->count && r == 0; ++i) r = buildOrder(a, *a->orders->list[i]);
  }
  clearCondition();
  if (r) return r;
  return SELF(a, goTop);
}

// ORDCONDSET's eleven parameters, read from the calling native function.
uint16_t orderCondition(WorkArea*) {
  // Each call starts from nothing, so settings of an earlier condition do not add up with the new
  // ones.
  clearCondition();
  auto p = [](int n) -> const Item* {
    Item* it = ParamItem(n);
    return it && !isNil(*it) ? it : nullptr;
  };
  const Item* forText = p(1);
  const Item* forBlock = p(2);
  const Item* all = p(3);
  const Item* whileBlock = p(4);
  const Item* evalBlock = p(5);
  const Item* every = p(6);
  const Item* next = p(8);
  const Item* record = p(9);
  const Item* rest = p(10);
  const Item* descend = p(11);
  auto isTrue = [](const Item* it) { return it && isLogical(*it) && it->v.i; };
  // Gives -1 when the parameter is missing, which keeps it apart from a real 0; negative numbers
  // count as 0.
  auto count = [](const Item* it) { return it && isNumeric(*it) ? std::max(0.0, numberOf(*it)) : -1.0; };
  if (forText && isString(*forText)) condition.forText.assign(stringChars(*forText), stringLength(*forText));
  if (forBlock && isBlock(*forBlock)) condition.forBlock = NewHolder(forBlock);
  if (evalBlock && isBlock(*evalBlock)) condition.evalBlock = NewHolder(evalBlock);
  condition.every = every && isNumeric(*every) ? int32_t(std::max(0.0, numberOf(*every))) : 0;
  condition.descend = isTrue(descend);
  condition.active = !condition.forText.empty() || condition.forBlock || isTrue(all) || condition.evalBlock ||
                     count(next) >= 0 || count(record) >= 0 || isTrue(rest) || condition.descend;
  // Counts must be above 0 here but may be 0 for active: NEXT 0 gives an active condition that is
  // not scoped.
  condition.scoped = condition.active && (isTrue(all) || (whileBlock && isBlock(*whileBlock)) ||
                                          count(next) > 0 || count(record) > 0 || isTrue(rest));
  return 0;
}

// --- moving through the order -------------------------------------------------------------
uint16_t finishMove(DbfArea* a, Order* o, uint32_t record) {
  // The table is moved even when damage was found, so that it stands on a definite record; the
  // damage error takes precedence over the result of the move.
  uint16_t r = checkDamage(a, o);
  uint16_t r2 = up().goTo(a, record);
  return r ? r : r2;
}

uint16_t goTop(WorkArea* w) {
  DbfArea* a = self(w);
  Order* o = focused(a);
  if (!o) return up().goTop(a);
  uint16_t r = writePending(a);
  if (r || (r = lockIndex(a, *o))) return r;
  a->top = true;
  a->bottom = false;
  uint32_t rec = 0;
  if (o->topScope) {
    std::string k = keyOf(*o, *o->topScope);
    // A text scope compares with its own length: the scope "AB" on a ten-byte key takes in the
    // keys that begin with AB. Other kinds compare the full key.
    size_t len = isString(*o->topScope) ? std::min<size_t>(stringLength(*o->topScope), o->keyLength) : o->keyLength;
    rec = searchSoft(*o, k, len);
    if (rec && o->bottomScope) {
      std::string b = keyOf(*o, *o->bottomScope);
      size_t bl = isString(*o->bottomScope) ? std::min<size_t>(stringLength(*o->bottomScope), o->keyLength) : o->keyLength;
      // The first key at or after the top scope may already lie past the bottom scope. Then the
      // scope is empty and the move goes to record 0.
      if (compareKeys(*o, o->currentKey.data(), b.data(), bl) > 0) rec = 0;
    }
  } else {
    rec = firstKey(*o);
  }
  r = finishMove(a, o, rec);
  unlockIndex(*o, false);
  if (r == 0) r = SELF(a, skipFilter, 1);
  return r;
}

uint16_t goBottom(WorkArea* w) {
  DbfArea* a = self(w);
  Order* o = focused(a);
  if (!o) return up().goBottom(a);
  uint16_t r = writePending(a);
  if (r || (r = lockIndex(a, *o))) return r;
  a->top = false;
  a->bottom = true;
  uint32_t rec = 0;
  if (o->bottomScope) {
    std::string k = keyOf(*o, *o->bottomScope);
    size_t len = isString(*o->bottomScope) ? std::min<size_t>(stringLength(*o->bottomScope), o->keyLength) : o->keyLength;
    // the first key past the scope, then one back
    rec = searchSoft(*o, k, len);
    while (rec && compareKeys(*o, o->currentKey.data(), k.data(), len) == 0) rec = nextKey(*o);
    // With keys A, B, B, D and bottom scope B the walk stops on D and one step back gives the
    // second B. When no key lies past the scope the last key of the order is the one wanted.
    rec = rec ? prevKey(*o) : lastKey(*o);
    if (rec && compareKeys(*o, o->currentKey.data(), k.data(), len) > 0) rec = 0;
    if (rec && o->topScope) {
      std::string t = keyOf(*o, *o->topScope);
      size_t tl = isString(*o->topScope) ? std::min<size_t>(stringLength(*o->topScope), o->keyLength) : o->keyLength;
      if (compareKeys(*o, o->currentKey.data(), t.data(), tl) < 0) rec = 0;
    }
  } else {
    rec = lastKey(*o);
  }
  r = finishMove(a, o, rec);
  unlockIndex(*o, false);
  if (r == 0) r = SELF(a, skipFilter, -1);
  return r;
}

uint16_t goTo(WorkArea* w, uint32_t n) {
  DbfArea* a = self(w);
  // A direct move says nothing about the place in the tree, so the position is dropped and
  // locateCurrent finds it again when a skip needs it.
  if (Order* o = focused(a)) o->stack.clear();
  return up().goTo(a, n);
}

// Puts the tree position on the current record of the table.
bool locateCurrent(DbfArea* a, Order& o) {
  // A position left by the last move is used again when it belongs to the table's record.
  // Otherwise the key is computed and looked up; false means that the record is not in this order,
  // for example because it fails the FOR condition.
  if (!o.stack.empty() && o.currentRecord == a->recno) return true;
  if (!recordQualifies(a, o)) return false;
  std::string k = recordKey(a, o);
  return locateEntry(o, k, a->recno);
}

uint16_t skipRaw(WorkArea* w, int32_t n) {
  DbfArea* a = self(w);
  Order* o = focused(a);
  if (!o) return up().skipRaw(a, n);
  if (n == 0) return up().skipRaw(a, 0);
  uint16_t r = writePending(a);
  if (r || (r = lockIndex(a, *o))) return r;
  uint32_t rec = 0;
  // A current record that is not in the order leaves rec at 0, so the skip ends on record 0.
  // Running off either end of the order has the same result.
  if (a->positioned) {
    if (locateCurrent(a, *o)) {
      rec = a->recno;
      for (int32_t i = 0; i < (n > 0 ? n : -n) && rec; ++i) rec = n > 0 ? nextKey(*o) : prevKey(*o);
    }
  } else if (n < 0) {
    // Going back from the phantom record, the last key counts as the first step: -1 lands on it
    // and -3 two keys before it.
    rec = lastKey(*o);
    for (int32_t i = 0; i < -n - 1 && rec; ++i) rec = prevKey(*o);
  }
  // Path, record and key belong together. All three are saved around the move, because
  // locateCurrent trusts the stack when currentRecord matches the table's record.
  std::vector<StackEntry> keep = o->stack;
  uint32_t keepRecord = o->currentRecord;
  std::string keepKey = o->currentKey;
  r = finishMove(a, o, rec);
  o->stack = keep;  // the position stays valid for the next step
  o->currentRecord = keepRecord;
  o->currentKey = keepKey;
  if (!rec) o->stack.clear();
  unlockIndex(*o, false);
  return r;
}

uint16_t seek(WorkArea* w, bool soft, const Item* key, bool last) {
  DbfArea* a = self(w);
  Order* o = focused(a);
  if (!o) return failed(raiseAreaError(a, 36, 1020, 0, a->fileName.c_str()));
  uint16_t r = writePending(a);
  if (r || (r = lockIndex(a, *o))) return r;
  std::string k = keyOf(*o, *key);
  // A text key shorter than the order's key searches by its beginning; the same length is used
  // again for the checks below.
  size_t len = isString(*key) ? std::min<size_t>(stringLength(*key), o->keyLength) : o->keyLength;
  uint32_t rec = soft ? searchSoft(*o, k, len) : searchExact(*o, k, len);
  // Finds the last entry with the key by walking on while it matches. The walk ends one entry too
  // far, so the last match is remembered: for entries B/3, B/7, C/1 and key B it reads C/1 and
  // then returns to B/7.
  if (rec && last) {
    std::vector<StackEntry> at = o->stack;
    uint32_t atRecord = rec;
    std::string atKey = o->currentKey;
    for (uint32_t nxt = nextKey(*o); nxt && compareKeys(*o, o->currentKey.data(), k.data(), len) == 0; nxt = nextKey(*o)) {
      at = o->stack;
      atRecord = nxt;
      atKey = o->currentKey;
    }
    o->stack = at;
    o->currentRecord = rec = atRecord;
    o->currentKey = atKey;
  }
  std::vector<StackEntry> keep = o->stack;
  std::string keepKey = o->currentKey;
  r = finishMove(a, o, rec);
  o->stack = keep;
  o->currentRecord = rec;
  o->currentKey = keepKey;
  bool hiding = hidesRecords(a);
  if (r == 0 && hiding) r = SELF(a, skipFilter, 1);
  bool found = false;
  // A plain exact search that found a record needs no further check. After a soft search, or when
  // skipFilter may have moved on to another record, the key of the record reached is compared. If
  // it differs, an exact search goes to record 0 while a soft one stays.
  if (r == 0 && a->positioned) {
    found = true;
    if (hiding || soft) {
      std::string now = recordKey(a, *o);
      found = compareKeys(*o, now.data(), k.data(), len) == 0;
      if (!found && !soft) r = up().goTo(a, 0);
    }
  }
  if (!a->positioned) o->stack.clear();
  unlockIndex(*o, false);
  uint32_t count = 0;
  SELF(a, recordCount, &count);
  a->bof = count == 0;
  a->found = found;
  return r;
}

// --- keeping the orders in step ----------------------------------------------------------
uint16_t goHot(WorkArea* w) {
  DbfArea* a = self(w);
  // The table goes first: if it refuses, no order remembers anything. After it the keys must be
  // taken at once, while the fields still have their old values, since goCold finds the entries to
  // replace by them.
  uint16_t r = up().goHot(a);
  if (r || !a->orders) return r;
  for (uint16_t i = 1; i <= a->orders->count; ++i) {
    Order& o = *a->orders->list[i];
    o.oldQualified = recordQualifies(a, o);
    o.oldKey = recordKey(a, o);
    o.oldRecord = a->recno;
  }
  return 0;
}

uint16_t goCold(WorkArea* w) {
  DbfArea* a = self(w);
  // Without a changed record or an open order there is no key to move, and the table driver does
  // the whole work.
  if (!a->hot || !a->orders || a->orders->count == 0) return up().goCold(a);
  NtxOrders& os = *a->orders;
  // every key and condition first, so that a failure leaves no order half-updated
  std::vector<std::string> keys(os.count + 1);
  std::vector<char> qualifies(os.count + 1);
  for (uint16_t i = 1; i <= os.count; ++i) {
    qualifies[i] = recordQualifies(a, *os.list[i]);
    keys[i] = recordKey(a, *os.list[i]);
  }
  bool isNew = a->appended;
  uint16_t r = 0;
  for (uint16_t i = 1; i <= os.count && r == 0; ++i) {
    Order& o = *os.list[i];
    if ((r = lockIndex(a, o))) break;
    bool present = false;
    bool changed = true;
    if (!isNew && o.oldRecord == a->recno) {
      changed = o.oldKey != keys[i];
      if (o.oldQualified) present = locateEntry(o, o.oldKey, a->recno);
      // An entry goes when its key changed or its record no longer meets the FOR condition. If
      // neither is so it stays, and present keeps it from being inserted a second time.
      if (present && (changed || !qualifies[i])) {
        removeCurrent(o);
        present = false;
      } else if (!present && o.oldQualified && !o.unique && o.forText.empty() && !o.partial &&
                 !o.damaged) {
        // An order without UNIQUE, FOR or scope must hold the old key, so its absence is an error.
        // The index is unlocked while the error handler runs and locked again afterwards; unless
        // the handler unwinds, the new key is still inserted.
        unlockIndex(o, true);
        r = raiseFor(a, &o, 32, 1210, ERROR_CAN_DEFAULT);
        r = r == STATUS_UNWIND ? r : 0;
        if (r || (r = lockIndex(a, o))) break;
      }
    }
    if (qualifies[i] && !present) {
      // A unique order keeps the entry it has; a record with a key already present is left out of
      // the index.
      bool taken = o.unique && searchExact(o, keys[i], o.keyLength) != 0;
      if (!taken) insertKey(o, keys[i], a->recno);
    }
    o.stack.clear();
    // The new key becomes the old one, so the next change of this record looks for the entry just
    // stored.
    o.oldKey = keys[i];
    o.oldRecord = a->recno;
    o.oldQualified = qualifies[i];
    unlockIndex(o, true);
    if (!r) r = checkDamage(a, &o);
  }
  // The record is written after the orders, and also when one of them failed. The first error is
  // the one returned.
  uint16_t r2 = up().goCold(a);
  return r ? r : r2;
}

uint16_t flush(WorkArea* w) {
  DbfArea* a = self(w);
  uint16_t r = up().flush(a);
  if (a->orders) {
    for (uint16_t i = 1; i <= a->orders->count; ++i) {
      Order& o = *a->orders->list[i];
      // Exclusive orders write their changed header here; shared ones did so in unlockIndex.
      if (o.headerDirty && !o.shared) {
        o.version = 1;
        writeHeaderStart(o);
      }
      FlushFile(o.file);
    }
  }
  return r;
}

uint16_t close(WorkArea* w) {
  DbfArea* a = self(w);
  // The orders go while the table is still open, because clearing them first writes the pending
  // record and its keys.
  SELF(a, orderListClear);
  delete a->orders;
  a->orders = nullptr;
  return up().close(a);
}

// PACK and ZAP change which record has which number, so no old entry can be kept and the trees are
// built anew from the table.
uint16_t rebuildAll(DbfArea* a) {
  if (!a->orders) return 0;
  uint16_t r = 0;
  for (uint16_t i = 1; i <= a->orders->count && r == 0; ++i) {
    Order& o = *a->orders->list[i];
    r = buildOrder(a, o);
  }
  return r;
}

uint16_t pack(WorkArea* w) {
  DbfArea* a = self(w);
  uint16_t r = up().pack(a);
  if (r == 0) r = rebuildAll(a);
  if (r == 0) r = SELF(a, goTop);
  return r;
}

uint16_t zap(WorkArea* w) {
  DbfArea* a = self(w);
  uint16_t r = up().zap(a);
  if (r == 0) r = rebuildAll(a);
  if (r == 0) r = SELF(a, goTop);
  return r;
}

uint16_t sort(WorkArea* w, SortInfo* info) {
  DbfArea* a = self(w);
  // The focus is set aside so that the scope is walked in record order, which the sort keeps for
  // equal keys. It is put back whether or not the sort succeeds.
  uint16_t focus = a->orders ? a->orders->focus : 0;
  if (a->orders) a->orders->focus = 0;
  uint16_t r = up().sort(a, info);
  if (a->orders) a->orders->focus = focus;
  return r;
}

uint16_t forceRelation(WorkArea* w) {
  DbfArea* a = self(w);
  Order* o = focused(a);
  if (!o || !a->pending) return up().forceRelation(a);
  RelationInfo* node = a->pending;
  // Cleared before the evaluation, so that an expression that touches this area does not start the
  // same relation again.
  a->pending = nullptr;
  uint16_t r = SELF(a, relationEvaluate, node);
  // A parent at its end has no key to offer, so this area goes to record 0.
  if (r || node->parent->eof) {
    uint16_t r2 = up().goTo(a, 0);
    return r ? r : r2;
  }
  // Copied because seek may evaluate a key block, which overwrites a->result.
  Item key = *a->result;
  return seek(a, false, &key, false);
}

uint16_t orderInfo(WorkArea* w, uint16_t what, OrderInfo* info) {
  DbfArea* a = self(w);
  uint16_t number = 0;
  Order* o = orderByItem(a, info->order, info->bag, &number);
  Item* out = info->result;
  if (!out) return 0;
  auto text = [&](const std::string& s) { *out = makeString(s.data(), uint32_t(s.size())); };
  switch (what) {
    case 1: text(o ? o->forText : ""); return 0;
    case 2: text(o ? o->keyText : ""); return 0;
    case 3: {
      if (!o) {
        *out = intItem(0);
        return 0;
      }
      uint16_t r = writePending(a);
      if (r || (r = lockIndex(a, *o))) return r;
      // The result item is also the input: a number in it asks for a move to that position, and
      // anything else asks for the position of the current record. The answer is 0 when there is
      // no such entry.
      if (isNumeric(*out)) {
        uint32_t rec = recordAt(*o, uint32_t(std::max(0.0, numberOf(*out))));
        r = finishMove(a, o, rec);
        *out = intItem(int32_t(rec ? numberOf(*out) : 0));
      } else {
        uint32_t pos = a->positioned && recordQualifies(a, *o) ? keyPosition(*o, a->recno) : 0;
        r = checkDamage(a, o);
        *out = intItem(int32_t(pos));
      }
      unlockIndex(*o, false);
      return r;
    }
    case 5: text(o ? o->name : ""); return 0;
    case 6: *out = intItem(o ? number : 0); return 0;
    case 7: text(o ? o->fileName : ""); return 0;
    case 8: text(".NTX"); return 0;
    case 26: {
      if (!o) {
        *out = intItem(0);
        return 0;
      }
      uint16_t r = writePending(a);
      if (r || (r = lockIndex(a, *o))) return r;
      uint32_t n = countKeys(*o);
      r = checkDamage(a, o);
      unlockIndex(*o, false);
      *out = intItem(int32_t(n));
      return r;
    }
    case 39:
    case 40:
    case 41:
    case 42: {
      if (!o) {
        *out = nilItem();
        return 0;
      }
      Item*& scope = (what == 39 || what == 41) ? o->topScope : o->bottomScope;
      // The old scope is copied before its holder is released, since it is the answer. 39 and 41
      // concern the top scope, 40 and 42 the bottom one.
      Item old = scope ? *scope : nilItem();
      // 41 and 42 remove the scope; 39 and 40 replace it when given a value and just report it
      // when given NIL. The table does not move; goTop and goBottom use the new scope when next
      // called.
      if (what >= 41 || (what <= 40 && !isNil(*out))) {
        if (scope) ReleaseHolder(scope);
        scope = nullptr;
        if (what <= 40 && !isNil(*out)) scope = NewHolder(out);
      }
      *out = old;
      return 0;
    }
    default: *out = nilItem(); return 0;
  }
}

}  // namespace

// Sets just the slots this driver handles itself. The driver's own table is otherwise zero when it
// is passed to inheritTable together with the DBF table.
void installOrderSlots(RddFunctionTable& t) {
  t.goTop = goTop;
  t.goBottom = goBottom;
  t.goTo = goTo;
  t.skipRaw = skipRaw;
  t.seek = seek;
  t.goHot = goHot;
  t.goCold = goCold;
  t.flush = flush;
  t.close = close;
  t.pack = pack;
  t.zap = zap;
  t.sort = sort;
  t.forceRelation = forceRelation;
  t.orderListAdd = orderListAdd;
  t.orderListClear = orderListClear;
  t.orderListFocus = orderListFocus;
  t.orderListRebuild = orderListRebuild;
  t.orderCondition = orderCondition;
  t.orderCreate = orderCreate;
  t.orderInfo = orderInfo;
}

void releaseCondition() { clearCondition(); }

}  // namespace ntx
}  // namespace tarn
