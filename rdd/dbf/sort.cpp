// SORT: the records of a scope ordered by their keys and appended to the destination.
// Numeric keys order by value, character keys by the nation's collation (optionally
// without regard to case), descending keys in reverse; ties keep their record order.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "lib/datenum/numtext.h"
#include "lib/nation/casetables.h"
#include "lib/nation/collation.h"
#include "rdd/dbf/dbf.h"
#include "rdd/registry.h"

namespace tarn::dbf {
namespace {

// Sorts in memory by key and copies records afterwards. A first pass over the scope stores a
// record number and key values per record, a stable sort orders these entries, and a second pass
// goes back to the records in that order and hands them to the transfer. Text and numbers sit in
// two lists, so the comparison must take the keys in the order the first pass stored them.
struct Entry {
  uint32_t recno;
  std::string keys;     // the key fields' bytes, in key order
  std::vector<double> numbers;
};

}  // namespace

uint16_t sortRecords(WorkArea* w, SortInfo* info) {
  DbfArea* a = self(w);
  std::vector<Entry> entries;
  uint16_t r = walkScope(a, info->transfer.scope, [&]() -> uint16_t {
    uint16_t rr = readRecord(a);
    if (rr) return rr;
    Entry e;
    e.recno = a->recno;
    for (uint16_t k = 0; k < info->keyCount; ++k) {
      uint16_t f = info->keys[k].field;
      const uint8_t* p = a->record.data() + a->offsets[f];
      uint16_t len = a->fields[f].length;
      if (a->fields[f].type == ITEM_DOUBLE) {
        e.numbers.push_back(TextToNumber(reinterpret_cast<const char*>(p), len));
      } else {
        e.keys.append(reinterpret_cast<const char*>(p), len);
      }
    }
    entries.push_back(std::move(e));
    return 0;
  });
  if (r) return r;
  auto less = [&](const Entry& x, const Entry& y) {
    // Two cursors, one per list: with keys C10, N3, C5 the second text key starts at byte 10 while
    // the number cursor has moved by one.
    size_t textAt = 0, numberAt = 0;
    for (uint16_t k = 0; k < info->keyCount; ++k) {
      uint16_t f = info->keys[k].field;
      uint16_t flags = info->keys[k].flags;
      int c = 0;
      if (a->fields[f].type == ITEM_DOUBLE) {
        double u = x.numbers[numberAt], v = y.numbers[numberAt];
        ++numberAt;
        c = u < v ? -1 : u > v ? 1 : 0;
      } else {
        uint16_t len = a->fields[f].length;
        const char* u = x.keys.data() + textAt;
        const char* v = y.keys.data() + textAt;
        textAt += len;
        if (flags & SORT_CASELESS) {
          std::string uu(u, len), vv(v, len);
          for (char& ch : uu) ch = char(ToUpper(uint8_t(ch)));
          for (char& ch : vv) ch = char(ToUpper(uint8_t(ch)));
          c = Collate(uu.data(), vv.data(), len);
          if (c == 0) c = std::memcmp(uu.data(), vv.data(), len);
        } else {
          c = Collate(u, v, len);
          if (c == 0) c = std::memcmp(u, v, len);
        }
        // Cut to -1, 0 or 1 so that the negation below cannot overflow.
        c = c < 0 ? -1 : c > 0 ? 1 : 0;
      }
      // Turning the sign per key, not the finished list, keeps equal records in record order under
      // descending keys too.
      if (flags & SORT_DESCEND) c = -c;
      if (c) return c < 0;
    }
    return false;
  };
  std::stable_sort(entries.begin(), entries.end(), less);
  TransferInfo& t = info->transfer;
  for (const Entry& e : entries) {
    // A failure here ends the copy; nothing in this loop takes back records already transferred.
    r = SELF(a, goTo, e.recno);
    if (r == 0) r = SELF(a, transferRecord, &t);
    if (r) return r;
    rddIdle();
  }
  return 0;
}

}  // namespace tarn::dbf
