/*
 * Gathers name records from the tables given to addModule and from the linker's symbol section,
 * and turns them into Symbols. All steps share one image object: linkImage sizes the symbol table,
 * checks the p-code, then links each named record, while unlinkImage restores the records and
 * resets everything. Modules must be registered before linkImage, and again after unlinkImage,
 * which forgets them.
 */
#include "image/link.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "image/module.h"
#include "vm/isa/verify.h"
#include "vm/memory.h"
#include "vm/symtab.h"
#include "vm/translate.h"

extern "C" {
// Weak, so both addresses are null when the program has no such section; that is why each use
// tests them first.
extern tarn::NameRecord __start_tarn_symbols[] __attribute__((weak));
extern tarn::NameRecord __stop_tarn_symbols[] __attribute__((weak));
}

namespace tarn {
namespace {

struct Area {
  NameRecord* records;
  size_t count;
};

struct SavedEntry {
  NameRecord* record;
  const Function* entry;
};

struct Image {
  std::vector<Area> modules;  // registered before start-up, so not from the tracked heap
  SavedEntry* saved = nullptr;
  size_t savedCount = 0;
  ProcList inits;
  ProcList exits;
  const NameRecord* first = nullptr;
  std::vector<const uint8_t*> verified;  // sorted p-code addresses that passed the check
};
Image image;

bool isEmpty(const NameRecord& r) { return r.name[0] == 0; }

// Registered modules come first, then the section; this order decides which record becomes
// image.first and which duplicate definition wins.
template <typename Fn>
void forEachRecord(Fn fn) {
  for (const Area& m : image.modules) {
    for (size_t i = 0; i < m.count; ++i) fn(m.records[i]);
  }
  if (!__start_tarn_symbols || !__stop_tarn_symbols) return;
  for (NameRecord* r = __start_tarn_symbols; r < __stop_tarn_symbols; ++r) fn(*r);
}

void append(ProcList& list, Symbol* s) {
  if (list.count == list.capacity) {
    list.capacity += 4;
    // Grows from null in steps of four, so the fifth Symbol raises the capacity from 4 to 8.
    list.items = static_cast<Symbol**>(reallocate(list.items, list.capacity * sizeof(Symbol*)));
  }
  list.items[list.count++] = s;
}

void linkRecord(NameRecord& r) {
  if (isEmpty(r)) return;
  // names are compared bytewise: keep the name NUL-terminated within its field
  r.name[kNameMax] = 0;
  const Function* fn = r.entry;
  // No bounds check is needed: linkImage sized the array by counting records with the same isEmpty
  // test.
  image.saved[image.savedCount++] = {&r, fn};
  if (!image.first) image.first = &r;
  if (r.kind == NAME_PUBLIC) {
    size_t position;
    Symbol* s = searchName(r.name, &position);
    if (!s) {
      // The position found by searchName holds only until the next insertion, so it is used at
      // once.
      s = insertRecord(&r, position);
      s->entry = fn;
    } else {
      // Records of one public name share a Symbol. A later record with a Function replaces the
      // entry; one without leaves it alone.
      if (fn) s->entry = fn;
      r.symbol = s;
    }
    return;
  }
  // Other kinds get a Symbol outside the table, so several procedures of the same name can
  // coexist.
  Symbol* s = newSymbol(&r);
  s->entry = fn;
  if (r.kind == NAME_INIT) append(image.inits, s);
  if (r.kind == NAME_EXIT) append(image.exits, s);
}

// Each module table runs from its blank record to the next blank one.  Its own
// procedures of known length that pass the instruction-set check are remembered.
void verifyArea(const NameRecord* records, size_t count) {
  size_t start = 0;
  while (start < count) {
    // With blank records at 0 and 4 in an area of 7, the tables are 0 to 3 and 4 to 6, and
    // verifyCode receives 4 and then 3 as the record count.
    size_t end = start + 1;
    while (end < count && !isEmpty(records[end])) ++end;
    const NameRecord* table = records + start;
    for (size_t i = start + 1; i < end; ++i) {
      const Function* fn = records[i].entry;
      if (!fn || fn->native || !fn->pcode || !fn->length || fn->module != table) continue;
      // verifyCode answers zero for code that passes.
      if (!verifyCode(fn->pcode, fn->length, end - start)) {
        image.verified.push_back(fn->pcode);
        noteTranslatable(fn->pcode, fn->length);
      }
    }
    start = end;
  }
}

void verifyImage() {
  image.verified.clear();
  forgetTranslations();
  for (const Area& m : image.modules) verifyArea(m.records, m.count);
  if (__start_tarn_symbols && __stop_tarn_symbols) {
    verifyArea(__start_tarn_symbols, size_t(__stop_tarn_symbols - __start_tarn_symbols));
  }
  // verifiedCode searches by bisection, so the addresses must be sorted once all areas are in.
  std::sort(image.verified.begin(), image.verified.end());
}

}  // namespace

void addModule(NameRecord* records, size_t count) {
  if (!records) return;
  image.modules.push_back({records, count});
}

void linkImage() {
  size_t count = 0;
  forEachRecord([&](NameRecord& r) { count += !isEmpty(r); });
  symbolTableCreate(count);
  image.saved = static_cast<SavedEntry*>(allocate((count ? count : 1) * sizeof(SavedEntry)));
  image.savedCount = 0;
  image.first = nullptr;
  // Must precede linkRecord: the check reads each record's entry, which linking replaces with a
  // Symbol for the public names.
  verifyImage();
  forEachRecord(linkRecord);
  static const char* const aliases[] = {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K"};
  for (uint16_t i = 0; i < 11; ++i) findOrCreate(aliases[i])->area = uint16_t(i + 1);
  findOrCreate("M")->area = 0xFFFF;
}

void unlinkImage() {
  // Has to happen before image is reset, since the saved entries are the source.
  for (size_t i = 0; i < image.savedCount; ++i) image.saved[i].record->entry = image.saved[i].entry;
  release(image.saved);
  procListFree(image.inits);
  procListFree(image.exits);
  forgetTranslations();
  image = Image{};
}

const NameRecord* firstImageName() { return image.first; }

bool imageDefinesFunction(const char* name) {
  if (!__start_tarn_symbols || !__stop_tarn_symbols) return false;
  for (const NameRecord* r = __start_tarn_symbols; r < __stop_tarn_symbols; ++r) {
    // Comparison is bounded by kNameMax because a name is NUL-terminated only when linkRecord has
    // run.
    if (r->kind == NAME_PUBLIC && r->entry && std::strncmp(r->name, name, kNameMax) == 0) {
      return true;
    }
  }
  return false;
}

bool verifiedCode(const uint8_t* pcode) {
  return std::binary_search(image.verified.begin(), image.verified.end(), pcode);
}
ProcList& initProcList() { return image.inits; }
ProcList& exitProcList() { return image.exits; }

void procListFree(ProcList& list) {
  release(list.items);
  list = ProcList{};
}

}  // namespace tarn
