// The DBF table driver: fixed-length records in a .dbf file, memos in a .dbt file.
#include <cstdio>
#include <cstring>
#include <string>

#include "error/raise.h"
#include "image/module.h"
#include "lib/datenum/daynumber.h"
#include "lib/datenum/numtext.h"
#include "lib/os/filename.h"
#include "lib/os/oserror.h"
#include "rdd/dbf/dbf.h"
#include "rdd/dbf/subcodes.h"
#include "rdd/filenames.h"
#include "rdd/registry.h"
#include "vm/array.h"
#include "vm/native.h"
#include "vm/stack.h"
#include "vm/string.h"

namespace tarn {

// This driver keeps one record of a table in a buffer and reads or writes it as late as it can. A
// move only sets the record number; readRecord fetches the bytes when a field is asked for, goHot
// admits an edit, and goCold writes it before the area moves on. A relation is put off in the same
// way: the child notes it as pending, and resolve must run before position, flags or fields are
// used. In shared mode the record count comes from the file size, and the header lock guards
// appends and header updates. Slots the driver does not fill come from the base table, which it
// also calls through super.
DbfArea::~DbfArea() = default;

namespace dbf {
namespace {

// Filled by getFuncTable, which must therefore have run before any function here calls through it.
RddFunctionTable super;  // the base table, as inherited

// These two give ReadFile32 and WriteFile32 the form DbfIo needs and are its defaults. Each area
// holds its own copy of the pair, set in newArea.
int64_t layerRead(FileHandle h, void* b, uint32_t n) { return ReadFile32(h, b, n); }
int64_t layerWrite(FileHandle h, const void* b, uint32_t n) { return WriteFile32(h, b, n); }

// Errors name the table's file unless another is given. The tries count tells the error handling
// how often the same step has failed.
uint16_t raise(DbfArea* a, uint16_t gen, uint16_t sub, uint16_t flags = 0, uint16_t os = 0,
               const char* file = nullptr, uint16_t tries = 0) {
  return raiseAreaError(a, gen, sub, flags, file ? file : a->fileName.c_str(), os, nullptr, tries);
}

// A failure status that is never "retry": raising answered 0 (default) or 1.
uint16_t failed(uint16_t raised) { return raised == STATUS_UNWIND ? raised : 2; }

// Gives the default alias: the file name without path and extension, cut to kNameMax characters.
std::string baseNameOf(const char* name) {
  std::string s = tableFileName(name, "", false);
  FileNameParts p = SplitFileName(s.c_str());
  std::string n = p.name;
  if (n.size() > size_t(kNameMax)) n.resize(kNameMax);
  return n;
}

bool writeAt(DbfArea* a, FileHandle h, uint64_t offset, const void* data, uint32_t n) {
  if (SeekFile(h, int64_t(offset), 0) < 0) return false;
  // A short write counts as a failure too.
  return a->io.write(h, data, n) == int64_t(n);
}

// Writes the buffer to whatever record a->recno names; pack relies on this to move a record by
// changing the number between reading and writing. The bytes may stay cached until flushPending.
uint16_t writeRecord(DbfArea* a) {
  if (!cachedWrite(a, a->recno, a->record.data())) return failed(raise(a, 24, 1011, 0, LastFileError()));
  a->tableFlush = true;
  fireEvent(a, 7);
  return 0;
}

void writeHeaderImage(DbfArea* a) {
  Header& h = a->header;
  h.version = a->hasMemo ? kVersionMemo : kVersionPlain;
  CalendarDate d = SplitDayNumber(Today());
  // The year is kept in one byte as years since 1900, so 2024 is stored as 124; info code 4 adds
  // the 1900 back.
  h.year = uint8_t(d.year - 1900);
  h.month = uint8_t(d.month);
  h.day = uint8_t(d.day);
  put32(h.count, a->count);
  put16(h.headerLength, a->headerLength);
  put16(h.recordLength, a->recordLength);
}

uint16_t writeHeader(DbfArea* a) {
  writeHeaderImage(a);
  // the records first: a header never counts records the file does not hold yet
  if (!flushPending(a) || !writeAt(a, a->file, 0, &a->header, sizeof(Header)))
    return failed(raise(a, 24, 1011, 0, LastFileError()));
  a->headerDirty = false;
  a->tableFlush = true;
  return 0;
}

// The end-of-file mark after the last record, and nothing beyond it.
uint16_t cutAfterRecords(DbfArea* a) {
  uint8_t eofMark = kFileEnd;
  // The offset of the record after the last is where the records end: with a header of 66 bytes
  // and three records of 11 it is 99. Cached records go out first, then the mark, then the cut.
  uint64_t end = recordOffset(a, a->count + 1);
  if (!flushPending(a) || !writeAt(a, a->file, end, &eofMark, 1) || !TruncateFile(a->file))
    return failed(raise(a, 24, 1011, 0, LastFileError()));
  return 0;
}

// The deletion byte is blanked with the rest, so a blank record counts as not deleted.
void blankRecord(DbfArea* a) { std::memset(a->record.data(), ' ', a->record.size()); }

// --- positioning ---------------------------------------------------------------------
uint16_t goTo(WorkArea* w, uint32_t n) {
  DbfArea* a = self(w);
  // An edited record has to be written while recno still names it. If that fails, the area does
  // not move.
  uint16_t r = SELF(a, goCold);
  if (r) return r;
  // An explicit move overrides a relation that was still waiting to place this area.
  a->pending = nullptr;
  // Others may have appended since the last count, but that matters only when the target lies past
  // the count known here.
  if (a->shared && n > a->count) recount(a);
  a->found = false;
  if (n >= 1 && n <= a->count) {
    a->recno = n;
    a->positioned = true;
    a->bof = a->eof = false;
    // Nothing is read yet; readRecord does that when the contents are first needed.
    a->valid = false;
  } else {
    // Any number outside the table leads to the blank record after the last: with 10 records, both
    // 0 and 99 give recno 11. The blank buffer is marked valid, so nothing is read for it, and
    // both bof and eof are set; skip then clears the one that does not fit its direction.
    a->recno = a->count + 1;
    a->positioned = false;
    a->bof = a->eof = true;
    a->deleted = false;
    blankRecord(a);
    a->valid = true;
  }
  fireEvent(a, 8);
  // Children follow last, when this area's position and flags are settled.
  if (a->relations) return SELF(a, syncChildren);
  return 0;
}

uint16_t goToId(WorkArea* w, const Item* id) {
  if (!id || !isNumeric(*id)) return failed(raise(self(w), 33, 1020));
  double n = numberOf(*id);
  // A number outside the record range becomes 0, which goTo turns into the blank record at the
  // end.
  return SELF(w, goTo, n < 1 || n > 4294967295.0 ? 0 : uint32_t(n));
}

uint16_t goTop(WorkArea* a) {
  a->top = true;
  a->bottom = false;
  uint16_t r = SELF(a, goTo, 1);
  // Record 1 may be hidden, so the area moves forward to the first visible one.
  if (r == 0) r = SELF(a, skipFilter, 1);
  return r;
}

uint16_t goBottom(WorkArea* w) {
  DbfArea* a = self(w);
  uint16_t r = SELF(a, goCold);
  if (r) return r;
  // Counts again in shared mode, so that the last record is the last one in the file now. In an
  // empty table the count of 0 leads goTo to the blank record.
  if (a->shared) recount(a);
  a->top = false;
  a->bottom = true;
  r = SELF(a, goTo, a->count);
  if (r == 0) r = SELF(a, skipFilter, -1);
  return r;
}

uint16_t skipRaw(WorkArea* w, int32_t n) {
  DbfArea* a = self(w);
  if (n == 0) {
    // A skip of 0 goes to the same record again, which writes an edit and makes the contents be
    // read afresh. goTo sets both flags anew, so they are saved and put back.
    bool b = a->bof, e = a->eof;
    uint16_t r = SELF(a, goTo, a->recno);
    a->bof = b;
    a->eof = e;
    return r;
  }
  // Adds in 64 bits so the sum cannot overflow. From record 3 a skip of -5 gives -2, which becomes
  // 0 and so the blank record with bof set.
  int64_t target = int64_t(a->recno) + n;
  return SELF(a, goTo, target < 1 ? 0 : target > 0xFFFFFFFF ? 0 : uint32_t(target));
}

uint16_t skip(WorkArea* w, int32_t n) {
  DbfArea* a = self(w);
  // The step counts from the current record, so a waiting relation has to place the area first.
  uint16_t r = resolve(a);
  if (r) return r;
  a->top = a->bottom = false;
  // When a filter or deleted records may hide something, the base skip does the work; the direct
  // jump is right only if every record counts.
  if (n == 0 || hidesRecords(a)) {
    r = super.skip(a, n);
  } else {
    r = SELF(a, skipRaw, n);
    if (r == 0 && a->bof && n < 0) {
      // Going back past the first record stops on it. From record 2 a skip of -5 first lands on
      // the blank record with bof set; goTop then moves to the first record and clears bof, so it
      // is set again.
      r = SELF(a, goTop);
      a->bof = true;
    }
  }
  // The blank record sets both flags. A move back must not report the end, nor a move forward the
  // beginning.
  if (n < 0) a->eof = false;
  if (n > 0) a->bof = false;
  return r;
}

uint16_t bof(WorkArea* w, bool* out) {
  // A waiting relation may still move this area and change its flags, so it is carried out before
  // they are reported; eof and found do the same.
  resolve(self(w));
  return super.bof(w, out);
}
uint16_t eof(WorkArea* w, bool* out) {
  resolve(self(w));
  return super.eof(w, out);
}
uint16_t found(WorkArea* w, bool* out) {
  resolve(self(w));
  return super.found(w, out);
}

// --- fields ---------------------------------------------------------------------------
uint16_t addField(WorkArea* w, const NewFieldInfo* info) {
  DbfArea* a = self(w);
  NewFieldInfo f = *info;
  // These types have a fixed width in the file, whatever length the caller gives. The change is
  // made in a copy, which is also what the base table receives.
  if (f.type == ITEM_DATE) f.length = 8;
  else if (f.type == ITEM_LOGICAL) f.length = 1;
  else if (f.type == ITEM_MEMO) f.length = 10;
  if (a->offsets.size() < a->fieldExtent) a->offsets.resize(a->fieldExtent);
  // A field starts where the record ends so far. The length starts at 1 for the deletion byte, so
  // a text field of 10 followed by a date gets offsets 1 and 11 and a record length of 19.
  if (a->fieldCount < a->fieldExtent) a->offsets[a->fieldCount] = a->recordLength;
  a->recordLength = uint16_t(a->recordLength + f.length);
  return super.addField(a, &f);
}

uint16_t setFieldExtent(WorkArea* w, uint16_t n) {
  DbfArea* a = self(w);
  a->offsets.assign(n, 0);
  return super.setFieldExtent(a, n);
}

double parseNumber(const uint8_t* p, uint16_t len) {
  return TextToNumber(reinterpret_cast<const char*>(p), len);
}

// Reads eight digits as year, month and day: "20240315" gives 2024, 3 and 15. Any other character,
// as in a blank field, gives 0, the empty date, and so does a year below 100.
int32_t parseDate(const uint8_t* p) {
  int v[3] = {0, 0, 0};
  const int widths[3] = {4, 2, 2};
  int k = 0;
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < widths[i]; ++j, ++k) {
      if (p[k] < '0' || p[k] > '9') return 0;
      v[i] = v[i] * 10 + (p[k] - '0');
    }
  }
  if (v[0] < 100) return 0;
  return DayNumber(v[2], v[1], v[0]);
}

void formatDate(int32_t day, uint8_t* out) {
  CalendarDate d = SplitDayNumber(day);
  // Days that do not fit a four-digit year are stored as eight spaces, which parseDate reads back
  // as 0. The field has no terminator, so exactly eight bytes are copied below.
  if (day <= 0 || d.year <= 0 || d.year > 9999) {
    std::memset(out, ' ', 8);
    return;
  }
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04d%02d%02d", d.year, d.month, d.day);
  std::memcpy(out, buf, 8);
}

uint16_t getValue(WorkArea* w, uint16_t index, Item* out) {
  DbfArea* a = self(w);
  // Resolve comes before the read, because it may change which record is current.
  uint16_t r = resolve(a);
  if (r == 0) r = readRecord(a);
  if (r) return r;
  if (index >= a->fieldCount) return failed(raise(a, 33, 1020));
  const FieldBinding& f = a->fields[index];
  const uint8_t* p = a->record.data() + a->offsets[index];
  switch (f.type) {
    case ITEM_STRING:
      *out = makeString(reinterpret_cast<const char*>(p), f.length);
      return 0;
    case ITEM_DOUBLE:
      *out = doubleItem(parseNumber(p, f.length), f.length, f.decimals);
      return 0;
    case ITEM_DATE:
      *out = dateItem(parseDate(p));
      return 0;
    // A blank or any other character counts as false.
    case ITEM_LOGICAL:
      *out = logicalItem(*p == 'T' || *p == 't' || *p == 'Y' || *p == 'y');
      return 0;
    case ITEM_MEMO: {
      // The field holds the number of a block in the memo file, as text. Block 0 means there is no
      // memo and gives an empty string.
      uint32_t block = a->hasMemo ? memoBlockOf(p) : 0;
      uint32_t len = block ? memoLength(a, block) : 0;
      if (len == 0) {
        *out = emptyString();
      } else {
        // The new string is created in the return slot, from where it is copied to the output.
        // This overwrites whatever result the caller had set there, so FIELDGET sets its own
        // afterwards.
        char* chars = newString(len);
        if (!memoRead(a, block, chars, len)) std::memset(chars, ' ', len);
        *out = *returnSlot();
      }
      // The type is changed even for an empty memo, so callers can tell it from a plain string;
      // DBSEEK turns it back for its key.
      out->type = ITEM_MEMO;
      return 0;
    }
    default:
      return failed(raise(a, 33, 1020));
  }
}

uint16_t getValueLength(WorkArea* w, uint16_t index, uint32_t* out) {
  DbfArea* a = self(w);
  *out = 0;
  uint16_t r = resolve(a);
  if (r == 0) r = readRecord(a);
  if (r) return r;
  // Only memo fields get a length here; for other fields, or without a memo file, the answer stays
  // 0.
  if (index >= a->fieldCount || a->fields[index].type != ITEM_MEMO || !a->hasMemo) return 0;
  uint32_t block = memoBlockOf(a->record.data() + a->offsets[index]);
  *out = block ? memoLength(a, block) : 0;
  return 0;
}

uint16_t goHot(WorkArea* w) {
  DbfArea* a = self(w);
  // Called before the buffer is changed. A shared record may be edited only under the file lock or
  // its own record lock; nothing is written until goCold.
  if (a->readOnly) return failed(raise(a, 39, 1025));
  if (a->shared && !a->fileLocked && !isLocked(a, a->recno)) return failed(raise(a, 38, 1022));
  a->hot = true;
  return 0;
}

uint16_t goCold(WorkArea* w) {
  DbfArea* a = self(w);
  if (!a->hot) return 0;
  uint16_t r = writeRecord(a);
  // On failure the area stays hot, so the edit remains in the buffer and a later goCold tries
  // again.
  if (r) return r;
  // Remembered before the flags are cleared: event 4 reports a change to an existing record, not
  // the first write of an appended one or the write of a deleted one.
  bool wasNew = a->appended;
  a->hot = false;
  a->headerDirty = true;
  a->appended = false;
  if (!wasNew && !a->deleted) fireEvent(a, 4);
  return 0;
}

uint16_t putValue(WorkArea* w, uint16_t index, const Item* value) {
  DbfArea* a = self(w);
  uint16_t r = resolve(a);
  if (r == 0) r = readRecord(a);
  if (r) return r;
  // On the blank record after the last there is nothing to change, so the value is dropped without
  // an error.
  if (!a->positioned) return 0;
  if (index >= a->fieldCount) return failed(raise(a, 33, 1020));
  const FieldBinding& f = a->fields[index];
  uint8_t* p = a->record.data() + a->offsets[index];
  const Item& v = *value;
  bool text = isString(v);
  if (f.type == ITEM_MEMO && text) {
    // In each branch goHot comes only after the types have matched, so a refused value does not
    // mark the record as edited.
    if (!a->hot && (r = SELF(a, goHot))) return r;
    uint32_t len = stringLength(v);
    // Empty text takes no block in the memo file; a blank field stands for it.
    if (len == 0 || !a->hasMemo) {
      std::memset(p, ' ', 10);
      return 0;
    }
    uint32_t block = 0;
    // The old block number goes in and the number to store comes back in block, so the field has
    // to be rewritten even for an existing memo.
    r = memoWrite(a, memoBlockOf(p), stringChars(v), len, &block);
    if (r) return r;
    char digits[16];
    // The number is aligned right in ten characters, so block 27 is stored as eight spaces and
    // "27".
    std::snprintf(digits, sizeof digits, "%10u", block);
    std::memcpy(p, digits, 10);
    return 0;
  }
  if (f.type == ITEM_STRING && text) {
    if (!a->hot && (r = SELF(a, goHot))) return r;
    uint32_t len = stringLength(v);
    // Longer text is cut and shorter text filled with spaces: in a field of 4, "ABCDEF" is stored
    // as "ABCD" and "AB" as "AB" with two spaces.
    uint32_t n = len < f.length ? len : f.length;
    std::memcpy(p, stringChars(v), n);
    std::memset(p + n, ' ', f.length - n);
    return 0;
  }
  if (f.type == ITEM_LOGICAL && isLogical(v)) {
    if (!a->hot && (r = SELF(a, goHot))) return r;
    *p = v.v.i ? 'T' : 'F';
    return 0;
  }
  if (f.type == ITEM_DOUBLE && isNumeric(v)) {
    if (!a->hot && (r = SELF(a, goHot))) return r;
    // One byte more than the field, for the terminator NumberToText may write; only the field's
    // own width is copied to the record.
    std::string buf(size_t(f.length) + 1, ' ');
    NumberToText(buf.data(), f.length, f.decimals, numberOf(v));
    std::memcpy(p, buf.data(), f.length);
    // A leading star marks a number too wide for the field. The stars stay in the record and the
    // error can be answered with its default, so only a break is passed on.
    if (f.length && buf[0] == '*') {
      r = raise(a, 34, 1021, ERROR_CAN_DEFAULT);
      return r == STATUS_UNWIND ? r : 0;
    }
    return 0;
  }
  if (f.type == ITEM_DATE && isDate(v)) {
    if (!a->hot && (r = SELF(a, goHot))) return r;
    formatDate(v.v.i, p);
    return 0;
  }
  return failed(raise(a, 33, 1020));
}

// Hands out the area's own buffer, not a copy: the bytes change as soon as the area reads another
// record.
uint16_t getRecord(WorkArea* w, uint8_t** out) {
  DbfArea* a = self(w);
  uint16_t r = resolve(a);
  if (r == 0) r = readRecord(a);
  if (r) return r;
  *out = a->record.data();
  return 0;
}

// Replaces the whole record, deletion byte included, so the source must have the same layout and
// at least recordLength bytes. The flag in the area is set from the first byte to stay in step.
uint16_t putRecord(WorkArea* w, const uint8_t* buffer) {
  DbfArea* a = self(w);
  uint16_t r = 0;
  if (!a->hot && (r = SELF(a, goHot))) return r;
  std::memcpy(a->record.data(), buffer, a->recordLength);
  a->deleted = buffer[0] == '*';
  return 0;
}

uint16_t markDeleted(WorkArea* w, bool del) {
  DbfArea* a = self(w);
  uint16_t r = resolve(a);
  if (r == 0) r = readRecord(a);
  if (r) return r;
  if (!a->positioned) return 0;
  if (!a->hot && (r = SELF(a, goHot))) return r;
  // Deleting changes just the first byte of the buffer, and goCold writes it like any other edit.
  // The record stays in the file until pack.
  a->record[0] = del ? '*' : ' ';
  a->deleted = del;
  if (del) fireEvent(a, 5);
  return 0;
}

uint16_t deleteRecord(WorkArea* w) { return markDeleted(w, true); }
uint16_t recall(WorkArea* w) { return markDeleted(w, false); }

uint16_t deletedFlag(WorkArea* w, bool* out) {
  DbfArea* a = self(w);
  *out = false;
  uint16_t r = resolve(a);
  if (r == 0) r = readRecord(a);
  if (r) return r;
  *out = a->deleted;
  return 0;
}

uint16_t recordCount(WorkArea* w, uint32_t* out) {
  DbfArea* a = self(w);
  if (a->shared) recount(a);
  *out = a->count;
  return 0;
}

uint16_t recordNumber(WorkArea* w, Item* out) {
  DbfArea* a = self(w);
  uint16_t r = resolve(a);
  // An item already holding some other type is left unchanged.
  if (isNumeric(*out) || isNil(*out)) *out = intItem(int32_t(a->recno));
  return r;
}

uint16_t append(WorkArea* w, bool releaseLocks) {
  DbfArea* a = self(w);
  uint16_t r = SELF(a, goCold);
  if (r) return r;
  if (a->readOnly) return failed(raise(a, 39, 1025));
  a->pending = nullptr;
  bool headerHeld = false;
  if (a->shared) {
    if (releaseLocks && !a->locks.empty()) SELF(a, unlock, 0);
    for (uint16_t tries = 1;; ++tries) {
      // The header lock keeps other users from appending between the count and the claim on the
      // new record.
      headerLock(a->file);
      recount(a);
      uint32_t n = a->count + 1;
      bool ok = true;
      // A lock still noted under the new record's number would get in the way of taking it afresh.
      if (isLocked(a, n)) SELF(a, unlock, n);
      // The file lock already covers the new record. Otherwise one byte at kLockBase plus the
      // number stands for its record lock.
      if (!a->fileLocked) {
        ok = LockRegion(a->file, kLockBase + n, 1, false);
        if (ok) a->locks.push_back(n);
      }
      if (ok) {
        // The header lock is kept on purpose when the loop ends; it is released after the record
        // has been written below.
        headerHeld = true;
        break;
      }
      uint16_t os = LastFileError();
      // Released before the error is raised, so others do not wait while it is being handled. Only
      // the answer 1 goes round again, with a fresh count.
      headerUnlock(a->file);
      r = raise(a, 40, 1024, ERROR_CAN_RETRY | ERROR_CAN_DEFAULT, os, nullptr, tries);
      if (r != 1) return failed(r);
    }
  }
  blankRecord(a);
  a->valid = true;
  a->count += 1;
  a->recno = a->count;
  // The new record is hot from the start, so in an exclusive table it exists only in the buffer
  // until goCold.
  a->headerDirty = a->hot = a->appended = a->positioned = true;
  a->deleted = a->bof = a->eof = a->found = false;
  if (a->shared) {
    // Other users take the record count from the file size, so the blank record is written while
    // the header lock still holds them off.
    r = writeRecord(a);
    if (headerHeld) headerUnlock(a->file);
    if (r) {
      // A record that could not be written must not be tried again by the next move.
      a->hot = false;
      return r;
    }
  }
  fireEvent(a, 3);
  return 0;
}

uint16_t flushFiles(DbfArea* a) {
  uint16_t r = 0;
  // Cached writes have to reach the file before FlushFile can pass them on to the disk. The flags
  // limit that to the files changed since the last flush.
  if (a->file != kNoFile && !flushPending(a)) r = failed(raise(a, 24, 1011, 0, LastFileError()));
  if (a->tableFlush && a->file != kNoFile) FlushFile(a->file);
  if (a->memoFlush && a->memo != kNoFile) FlushFile(a->memo);
  a->tableFlush = a->memoFlush = false;
  return r;
}

uint16_t flush(WorkArea* w) {
  DbfArea* a = self(w);
  uint16_t r = SELF(a, goCold);
  if (r) return r;
  if (a->headerDirty && a->file != kNoFile) {
    if (a->shared) {
      headerLock(a->file);
      // Counts under the lock, so the header written next includes records others have appended.
      // An exclusive table needs no count, but its end is put right first.
      recount(a);
    } else {
      r = cutAfterRecords(a);
    }
    if (r == 0) r = writeHeader(a);
    if (a->shared) headerUnlock(a->file);
    if (r) return r;
  }
  return flushFiles(a);
}

uint16_t info(WorkArea* w, uint16_t what, Item* out) {
  DbfArea* a = self(w);
  switch (what) {
    case 1:
    case 2: *out = logicalItem(true); return 0;
    case 3: *out = intItem(a->headerLength); return 0;
    case 4: *out = dateItem(DayNumber(a->header.day, a->header.month, a->header.year + 1900)); return 0;
    case 7: *out = intItem(a->recordLength); return 0;
    case 8: {
      // The array stays on the stack while its elements are set and is then moved to the output.
      push(newArray(uint32_t(a->locks.size())));
      for (size_t i = 0; i < a->locks.size(); ++i) {
        Item n = intItem(int32_t(a->locks[i]));
        arraySet(*top(), uint32_t(i + 1), n);
      }
      *out = pop();
      return 0;
    }
    case 9: *out = makeString(".dbf", 4); return 0;
    case 20: *out = logicalItem(a->fileLocked); return 0;
    case 23:  // the handle: whoever reads the file through it sees every record
      flushPending(a);
      *out = intItem(int32_t(a->file));
      return 0;
    case 31: *out = intItem(int32_t(a->locks.size())); return 0;
    case 32: *out = logicalItem(a->valid); return 0;
    case 36: *out = logicalItem(a->shared); return 0;
    case 101: *out = makeString("3.19", 4); return 0;
    default: return super.info(a, what, out);
  }
}

uint16_t structSize(WorkArea*, uint16_t* out) {
  *out = uint16_t(sizeof(DbfArea));
  return 0;
}

uint16_t systemName(WorkArea*, char* out) {
  std::strcpy(out, "DBF");
  return 0;
}

uint16_t newArea(WorkArea* w) {
  DbfArea* a = self(w);
  uint16_t r = super.newArea(a);
  // Marks both files as not open, which close tests before it touches either.
  a->file = a->memo = kNoFile;
  a->recordLength = 1;
  a->io = dbfIoDefaults();
  return r;
}

WorkArea* newRecord() { return new DbfArea; }

// Clears each slot after releasing it, so close and release may both call this for the same area.
void freeEvents(DbfArea* a) {
  for (Item*& e : a->events) {
    if (e) ReleaseHolder(e);
    e = nullptr;
  }
}

uint16_t close(WorkArea* w) {
  DbfArea* a = self(w);
  SELF(a, clearRelations);
  uint16_t r = 0;
  // Close also cleans up after a failed open or create, when one or both files may not be open.
  if (a->file != kNoFile) {
    // The edit is written before the locks that cover it are given up.
    r = SELF(a, goCold);
    if (a->shared) SELF(a, unlock, 0);
    if (a->headerDirty) {
      if (a->shared) {
        headerLock(a->file);
        recount(a);
      }
      uint16_t r2 = writeHeader(a);
      if (r2 == 0) r2 = cutAfterRecords(a);
      if (a->shared) headerUnlock(a->file);
      // The first error is the one reported, but the remaining steps still run so that the files
      // get closed.
      if (!r) r = r2;
    }
    uint16_t r3 = flushFiles(a);
    if (!r) r = r3;
    CloseFile(a->file);
    a->file = kNoFile;
  }
  if (a->memo != kNoFile) {
    CloseFile(a->memo);
    a->memo = kNoFile;
  }
  a->locks.clear();
  a->fileLocked = false;
  // Event 2 has to fire before its block is released.
  fireEvent(a, 2);
  freeEvents(a);
  uint16_t r3 = super.close(a);
  return r ? r : r3;
}

uint16_t release(WorkArea* w) {
  DbfArea* a = self(w);
  freeEvents(a);
  return super.release(a);
}

// --- opening ----------------------------------------------------------------------------
uint16_t openFile(DbfArea* a, const std::string& name, const char* ext, uint16_t flags,
                  uint16_t subCode, FileHandle* out, std::string* opened) {
  for (uint16_t tries = 1;; ++tries) {
    // The name is looked up again on each try, so a file that has appeared meanwhile is found.
    std::string full = findFileCaseless(tableFileName(name.c_str(), ext, false));
    ErrorInfo info;
    info.flags = ERROR_CAN_RETRY;
    FileHandle h = OpenWithDefaults(full.c_str(), ext, flags, nullptr, &info);
    if (h != kNoFile) {
      *out = h;
      *opened = full;
      return 0;
    }
    std::string shown = info.filename ? info.filename : full;
    uint16_t r = raise(a, info.genCode ? info.genCode : 21, subCode,
                       ERROR_CAN_RETRY | ERROR_CAN_DEFAULT, info.osCode, shown.c_str(), tries);
    // Only 1 means try again; any other answer ends the open with a status that is never 1.
    if (r != 1) return failed(r);
  }
}

std::string memoNameOf(const std::string& table) {
  FileNameParts p = SplitFileName(table.c_str());
  return p.drive + p.directory + p.name + ".dbt";
}

uint16_t corrupt(DbfArea* a, uint16_t sub, uint16_t os = 0) { return failed(raise(a, 32, sub, 0, os)); }

uint16_t readStructure(DbfArea* a) {
  int64_t got = ReadFile32(a->file, &a->header, sizeof(Header));
  if (got != int64_t(sizeof(Header))) return corrupt(a, kSubBadHeader, LastFileError());
  if (a->header.version != kVersionPlain && a->header.version != kVersionMemo)
    return corrupt(a, kSubBadHeader);
  a->headerLength = get16(a->header.headerLength);
  // Starts at the deletion byte, since addField adds each field to it. The length stated in the
  // header is kept apart and compared with the sum at the end.
  a->recordLength = 1;
  uint16_t recordLength = get16(a->header.recordLength);
  a->count = get32(a->header.count);
  int64_t size = SeekFile(a->file, 0, 2);
  // 33 bytes are the 32 of the header and at least one for the end mark. A header longer than the
  // file is refused before its size is used for reading.
  if (a->headerLength < 33 || size < 0 || a->headerLength > size) return corrupt(a, kSubHeaderLength);
  // A header of 98 bytes has room for two descriptors: 66 bytes follow the first 32, and the
  // remainder of 2 is dropped.
  uint32_t room = (a->headerLength - 32u) / 32u;
  std::vector<uint8_t> desc(size_t(a->headerLength) - 32);
  if (SeekFile(a->file, 32, 0) < 0 || ReadFile32(a->file, desc.data(), uint32_t(desc.size())) !=
                                           int64_t(desc.size()))
    return corrupt(a, kSubBadHeader, LastFileError());
  uint32_t n = 0;
  while (n < room && desc[n * 32] != kDescriptorEnd) ++n;
  if (n == 0) return corrupt(a, kSubNoFields);
  if (n < room || (n * 32 < desc.size() && desc[n * 32] != kDescriptorEnd)) {
    // descriptors end at the 0x0D byte; a header without one past the room is damaged
  }
  SELF(a, setFieldExtent, uint16_t(n));
  uint32_t sum = 1;
  for (uint32_t i = 0; i < n; ++i) {
    Descriptor d;
    std::memcpy(&d, desc.data() + i * 32, sizeof d);
    char name[11];
    // A stored name may fill all ten bytes without a terminator, so one is added. Trailing spaces
    // are dropped and the letters raised, which is the form FIELDPOS compares with.
    std::memcpy(name, d.name, 10);
    name[10] = 0;
    size_t nl = strnlen(name, 10);
    while (nl && name[nl - 1] == ' ') --nl;
    name[nl] = 0;
    if (nl == 0) return corrupt(a, kSubFieldName);
    for (size_t k = 0; k < nl; ++k) {
      if (name[k] >= 'a' && name[k] <= 'z') name[k] = char(name[k] - 'a' + 'A');
    }
    NewFieldInfo f;
    f.name = name;
    f.length = d.length;
    char type = d.type;
    if (type >= 'a' && type <= 'z') type = char(type - 'a' + 'A');
    switch (type) {
      case 'C':
        f.type = ITEM_STRING;
        // Text fields use the decimals byte as the high byte of the length: 44 with decimals 1
        // means 300.
        f.length = uint16_t(d.length | (d.decimals << 8));
        break;
      case 'D': f.type = ITEM_DATE; if (d.length != 8) return corrupt(a, kSubFieldLength); break;
      case 'L': f.type = ITEM_LOGICAL; if (d.length != 1) return corrupt(a, kSubFieldLength); break;
      case 'M': f.type = ITEM_MEMO; if (d.length != 10) return corrupt(a, kSubFieldLength); break;
      case 'F':
      case 'N':
        f.type = ITEM_DOUBLE;
        f.decimals = d.decimals;
        if (type == 'F') f.extType = 'F';
        // Decimals need room for the point and a digit before it: a length of 5 allows 3 decimals
        // but not 4.
        if (d.decimals && d.decimals + 1 >= d.length) return corrupt(a, kSubFieldLength);
        break;
      default: return corrupt(a, kSubBadHeader);
    }
    if (f.length == 0) return corrupt(a, kSubFieldLength);
    // Checked before addField, whose 16-bit record length would otherwise wrap.
    sum += f.length;
    if (sum > 65535) return corrupt(a, kSubRecordLength);
    if (f.type == ITEM_MEMO) a->hasMemo = true;
    SELF(a, addField, &f);
  }
  if (sum != recordLength) return corrupt(a, kSubRecordLength);
  a->recordLength = recordLength;
  if (a->header.version == kVersionMemo) a->hasMemo = true;
  return 0;
}

uint16_t open(WorkArea* w, const OpenInfo* info) {
  DbfArea* a = self(w);
  // A missing or empty alias is replaced by the file's base name. The string must outlive
  // super.open, which gets a pointer to it.
  std::string alias = info->alias && info->alias[0] ? info->alias : baseNameOf(info->fileName);
  a->shared = info->shared;
  a->readOnly = info->readOnly;
  uint16_t flags = uint16_t((a->readOnly ? 0 : OPEN_READWRITE) | (a->shared ? 0 : OPEN_EXCLUSIVE));
  uint16_t r = openFile(a, info->fileName, ".dbf", flags, 1001, &a->file, &a->fileName);
  if (r == 0) r = readStructure(a);
  if (r == 0 && a->hasMemo && a->header.version == kVersionPlain) {
    // memo fields in a table that does not say it has a memo file: use the file when it
    // is there, never drop the memos silently
    std::string memoName = findFileCaseless(tableFileName(memoNameOf(a->fileName).c_str(), ".dbt", true));
    a->memo = OpenWithDefaults(memoName.c_str(), ".dbt", uint16_t(flags | OPEN_FORCE_EXT), nullptr, nullptr);
    if (a->memo == kNoFile) r = corrupt(a, kSubMemoMissing);
    else a->memoName = memoName;
  } else if (r == 0 && a->hasMemo) {
    std::string memoName = memoNameOf(a->fileName);
    r = openFile(a, memoName, ".dbt", uint16_t(flags | OPEN_FORCE_EXT), 1002, &a->memo, &a->memoName);
  }
  OpenInfo base = *info;
  base.alias = alias.c_str();
  if (r == 0) r = super.open(a, &base);
  if (r) {
    // Close gives up whatever was opened before the failure.
    SELF(a, close);
    return r;
  }
  a->record.assign(a->recordLength, ' ');
  a->valid = false;
  // The area takes over the pending event blocks, and the slots are emptied so that the next table
  // does not get them too. After a failed open they stay pending.
  for (int i = 0; i < 8; ++i) {
    a->events[i] = pendingEvents[i];
    pendingEvents[i] = nullptr;
  }
  fireEvent(a, 1);
  return SELF(a, goTop);
}

uint16_t create(WorkArea* w, const OpenInfo* info) {
  DbfArea* a = self(w);
  std::string alias = info->alias && info->alias[0] ? info->alias : baseNameOf(info->fileName);
  OpenInfo base = *info;
  base.alias = alias.c_str();
  uint32_t n = a->fieldCount;
  // 32 bytes of header, 32 for each field and three at the end: the descriptor end, a zero and the
  // file end. The header length leaves out the last, so for two fields it is 98 and the file-end
  // mark sits at offset 98, where the first record will go.
  std::vector<uint8_t> head(32 + size_t(n) * 32 + 3, 0);
  uint32_t length = 1;
  for (uint32_t i = 0; i < n; ++i) {
    const FieldBinding& f = a->fields[i];
    Descriptor d{};
    std::strncpy(d.name, f.name->name, 10);
    char type = 'U';
    switch (f.type) {
      case ITEM_STRING: type = 'C'; break;
      case ITEM_DATE: type = 'D'; break;
      case ITEM_LOGICAL: type = 'L'; break;
      case ITEM_MEMO: type = 'M'; a->hasMemo = true; break;
      case ITEM_DOUBLE:
      case ITEM_INTEGER: type = 'N'; break;
      default: break;
    }
    if (type == 'U') return 2;  // refused before the file exists
    d.type = type;
    d.length = uint8_t(f.length);
    // A text length of 300 is split into 44 in the length byte and 1 here, the reverse of what
    // readStructure does.
    d.decimals = type == 'C' ? uint8_t(f.length >> 8) : type == 'N' ? uint8_t(f.decimals) : 0;
    std::memcpy(head.data() + 32 + i * 32, &d, 32);
    length += f.length;
  }
  a->recordLength = uint16_t(length);
  a->headerLength = uint16_t(32 * n + 34);
  a->count = 0;
  a->header = Header{};
  a->header.language = kLanguageAnsi;
  // Comes after the loop over the fields, because hasMemo decides the version byte.
  writeHeaderImage(a);
  std::memcpy(head.data(), &a->header, 32);
  head[32 + n * 32] = kDescriptorEnd;
  head[32 + n * 32 + 1] = 0;
  head[32 + n * 32 + 2] = kFileEnd;
  std::string full = tableFileName(info->fileName, ".dbf", false);
  uint16_t r = 0;
  for (uint16_t tries = 1;; ++tries) {
    ErrorInfo ei;
    ei.flags = ERROR_CAN_RETRY;
    a->file = OpenWithDefaults(full.c_str(), ".dbf", OPEN_CREATE | OPEN_READWRITE, nullptr, &ei);
    if (a->file != kNoFile) break;
    r = raise(a, 20, 1004, ERROR_CAN_RETRY | ERROR_CAN_DEFAULT, ei.osCode, full.c_str(), tries);
    if (r != 1) return failed(r);
  }
  a->fileName = full;
  a->shared = info->shared;
  if (a->io.write(a->file, head.data(), uint32_t(head.size())) != int64_t(head.size()))
    r = failed(raise(a, 20, 1004, ERROR_CAN_DEFAULT, LastFileError()));
  if (r == 0 && a->hasMemo && !memoCreate(a)) r = failed(raise(a, 20, 1005, ERROR_CAN_DEFAULT, LastFileError(), a->memoName.c_str()));
  if (r == 0) r = super.create(a, &base);
  if (r) {
    // Closed before the deletion, so no handle is still open on the files that are removed.
    SELF(a, close);
    DeleteFile(full.c_str());
    if (!a->memoName.empty()) DeleteFile(a->memoName.c_str());
    return r;
  }
  a->record.assign(a->recordLength, ' ');
  return SELF(a, goTop);
}

// --- pack and zap -----------------------------------------------------------------------
uint16_t finishRewrite(DbfArea* a) {
  a->headerDirty = true;
  uint16_t r = writeHeader(a);
  if (r == 0) r = cutAfterRecords(a);
  // Records have moved or gone, so anything read ahead no longer matches the file.
  forgetAhead(a);
  a->tableFlush = true;
  uint16_t r2 = flushFiles(a);
  return r ? r : r2;
}

uint16_t pack(WorkArea* w) {
  DbfArea* a = self(w);
  // Records are renumbered in place, which nobody else may be using at the time.
  if (a->shared) return failed(raise(a, 37, 1023));
  uint16_t r = SELF(a, goCold);
  if (r) return r;
  uint32_t k = 0;
  uint32_t total = a->count;
  // j reads and k writes, and k never passes j, so no unread record is overwritten. With record 2
  // of 4 deleted, record 3 is written to 2 and record 4 to 3, and the count becomes 3. Records
  // before the first deleted one are not rewritten.
  for (uint32_t j = 1; j <= total; ++j) {
    a->recno = j;
    a->valid = false;
    r = readRecord(a);
    if (r) return r;
    if (a->deleted) continue;
    ++k;
    if (k != j) {
      a->recno = k;
      r = writeRecord(a);
      if (r) return r;
    }
  }
  a->count = k;
  r = finishRewrite(a);
  if (r) return r;
  return SELF(a, goTo, 1);
}

uint16_t zap(WorkArea* w) {
  DbfArea* a = self(w);
  if (a->shared) return failed(raise(a, 37, 1023));
  uint16_t r = SELF(a, goCold);
  if (r) return r;
  // Leaves the current record before the count drops. The second goTo below is needed because the
  // blank record's number follows the count: with 10 records it is 11 here and 1 afterwards.
  r = SELF(a, goTo, 0);
  a->count = 0;
  if (r == 0) r = finishRewrite(a);
  if (r == 0 && a->memo != kNoFile && !memoEmpty(a)) r = failed(raise(a, 24, 1011, 0, LastFileError()));
  if (r == 0) r = SELF(a, goTo, 0);
  return r;
}

// --- transfer and sort ------------------------------------------------------------------
bool sameLayout(WorkArea* s, WorkArea* d) {
  if (s->fieldCount != d->fieldCount) return false;
  if (self(s)->recordLength != self(d)->recordLength) return false;
  for (uint16_t i = 0; i < s->fieldCount; ++i) {
    const FieldBinding &x = s->fields[i], &y = d->fields[i];
    if (x.type != y.type || x.length != y.length || x.decimals != y.decimals) return false;
  }
  return true;
}

uint16_t transfer(WorkArea* w, TransferInfo* info) {
  DbfArea* a = self(w);
  // Records with memo fields cannot be copied as bytes, since they hold block numbers of this
  // table's own memo file. Info code 2 asks the destination whether it takes whole records.
  if ((info->flags & TRANSFER_ALLOW_WHOLE) && !a->hasMemo && sameLayout(a, info->dest)) {
    Item answer = nilItem();
    SELF(info->dest, info, 2, &answer);
    if (isLogical(answer) && answer.v.i) info->flags |= TRANSFER_WHOLE;
  }
  return super.transfer(a, info);
}

uint16_t transferRecord(WorkArea* w, TransferInfo* info) {
  if (!(info->flags & TRANSFER_WHOLE)) return super.transferRecord(w, info);
  DbfArea* a = self(w);
  // The destination needs a new record first, as putRecord overwrites the current one. The
  // deletion mark is copied with the bytes.
  uint16_t r = SELF(info->dest, append, true);
  uint8_t* buffer = nullptr;
  if (r == 0) r = SELF(a, getRecord, &buffer);
  if (r == 0) r = SELF(info->dest, putRecord, buffer);
  return r;
}

// --- relations as a child ---------------------------------------------------------------
uint16_t childSync(WorkArea* w, RelationInfo* node) {
  DbfArea* a = self(w);
  uint16_t r = SELF(a, goCold);
  if (r) return r;
  // Only notes the relation; the key is evaluated when resolve is next called, so moves of the
  // parent that nobody looks at cost no reads here. The area's own children are told at once,
  // since they depend on it.
  a->pending = node;
  if (a->relations) return SELF(a, syncChildren);
  return 0;
}

uint16_t childStart(WorkArea* w, RelationInfo* node) {
  uint16_t r = SELF(w, childSync, node);
  uint16_t r2 = super.childStart(w, node);
  return r ? r : r2;
}

uint16_t childEnd(WorkArea* w, RelationInfo* node) {
  DbfArea* a = self(w);
  // A relation still waiting is carried out before it ends, so pending does not go on pointing at
  // it.
  if (a->pending == node) SELF(a, forceRelation);
  return super.childEnd(w, node);
}

uint16_t forceRelation(WorkArea* w) {
  DbfArea* a = self(w);
  RelationInfo* node = a->pending;
  if (!node) return 0;
  // Cleared first, because evaluating the key may ask this area for its state and would otherwise
  // come back here without end.
  a->pending = nullptr;
  uint16_t r = SELF(a, relationEvaluate, node);
  uint32_t target = 0;
  // A parent at its end, or a key that is not a number, leaves the target at 0 and so puts the
  // child on its blank record.
  if (r == 0 && !node->parent->eof && isNumeric(*a->result)) {
    double n = numberOf(*a->result);
    target = n < 1 || n > 4294967295.0 ? 0 : uint32_t(n);
  }
  uint16_t r2 = SELF(a, goTo, target);
  // a related record the filter or SET DELETED hides is no match
  bool visible = true;
  if (r2 == 0 && a->positioned && hidesRecords(a)) r2 = recordVisible(a, &visible);
  if (r2 == 0 && !visible) r2 = SELF(a, goTo, 0);
  // Set after the moves, because goTo clears found. bof is cleared as well, since the blank record
  // sets it and a failed match is not the beginning of the table.
  a->found = a->positioned;
  a->bof = false;
  return r == STATUS_UNWIND ? r : r2;
}

uint16_t setFilter(WorkArea* w, const FilterInfo* info) {
  uint16_t r = resolve(self(w));
  if (r) return r;
  return super.setFilter(w, info);
}

// Slots not set here stay null, to be filled from the base table when inheritTable combines the
// two; skipFilter is one the driver calls without defining it.
RddFunctionTable own() {
  RddFunctionTable t{};
  t.bof = bof;
  t.eof = eof;
  t.found = found;
  t.goBottom = goBottom;
  t.goTo = goTo;
  t.goToId = goToId;
  t.goTop = goTop;
  t.skip = skip;
  t.skipRaw = skipRaw;
  t.addField = addField;
  t.append = append;
  t.deleteRecord = deleteRecord;
  t.deleted = deletedFlag;
  t.flush = flush;
  t.getRecord = getRecord;
  t.getValue = getValue;
  t.getValueLength = getValueLength;
  t.goCold = goCold;
  t.goHot = goHot;
  t.putRecord = putRecord;
  t.putValue = putValue;
  t.recall = recall;
  t.recordCount = recordCount;
  t.recordNumber = recordNumber;
  t.setFieldExtent = setFieldExtent;
  t.close = close;
  t.create = create;
  t.info = info;
  t.newArea = newArea;
  t.open = open;
  t.release = release;
  t.structSize = structSize;
  t.systemName = systemName;
  t.pack = pack;
  t.sort = sortRecords;
  t.transfer = transfer;
  t.transferRecord = transferRecord;
  t.zap = zap;
  t.childEnd = childEnd;
  t.childStart = childStart;
  t.childSync = childSync;
  t.forceRelation = forceRelation;
  t.setFilter = setFilter;
  t.lock = lock;
  t.unlock = unlock;
  t.newRecord = newRecord;
  return t;
}

RddFunctionTable complete;  // the whole DBF table, for the index driver

uint16_t getFuncTable(uint16_t* count, RddFunctionTable* table) {
  *count = kRddSlots;
  // A call without a table only asks for the number of slots.
  if (!table) return 0;
  uint16_t r = inheritTable(table, own(), &super, nullptr);
  // Copied after the inheritance, so that the index driver gets this driver's functions and the
  // inherited ones together.
  complete = *table;
  return r;
}

int moduleEntry(int, int, int, int) { return 0; }

}  // namespace

const RddFunctionTable& superOf() { return complete; }

uint16_t readRecord(DbfArea* a) {
  // The blank record after the last is marked valid by goTo and append, so it never leads to a
  // read.
  if (a->valid) return 0;
  int64_t got = cachedRead(a, a->recno, a->record.data());
  if (got != int64_t(a->recordLength)) {
    // A short read is an error as well, but only a failed one has a system error code to report.
    uint16_t os = got < 0 ? LastFileError() : 0;
    return failed(raise(a, 23, 1010, 0, os));
  }
  a->positioned = true;
  a->valid = true;
  a->deleted = a->record[0] == '*';
  fireEvent(a, 6);
  return 0;
}

uint16_t resolve(DbfArea* a) {
  if (!a->pending) return 0;
  return SELF(a, forceRelation);
}

uint16_t recount(DbfArea* a) {
  // Takes the count from the file size and not from the header. The division drops the end mark:
  // with a header of 66, records of 11 and a size of 100, 34 / 11 gives 3. A size below the header
  // length leaves the count unchanged.
  int64_t size = SeekFile(a->file, 0, 2);
  if (size >= a->headerLength && a->recordLength) {
    a->count = uint32_t((size - a->headerLength) / a->recordLength);
  }
  return 0;
}

// Events count from 1: open, close, append, change written, delete, record read, record written
// and move. The busy count is raised while the block runs.
void fireEvent(DbfArea* a, int n) {
  Item* e = a->events[n - 1];
  if (!e || !isBlock(*e)) return;
  ++a->busy;
  EvalBlock0(e);
  --a->busy;
}

}  // namespace dbf

// Returns a reference to the one shared pair, so a change to it applies to areas set up
// afterwards; those already set up keep their copy.
DbfIo& dbfIoDefaults() {
  static DbfIo io{dbf::layerRead, dbf::layerWrite};
  return io;
}

// Holds the blocks DBSETEVENTBLOCKS leaves until an open succeeds and takes them.
Item* pendingEvents[8] = {};

}  // namespace tarn

// The driver module: its name, entry and GETFUNCTABLE.
TARN_DRIVER_MODULE(dbf) = {"\x03" "DBF", tarn::dbf::moduleEntry, 1,
                           {{"\x0C" "GETFUNCTABLE", reinterpret_cast<void*>(&tarn::dbf::getFuncTable)},
                            {nullptr, nullptr}}};
