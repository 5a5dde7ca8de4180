// The base level of every driver: bookkeeping of opening and closing, skipping
// with filters, relations, locate scopes, evaluation and transfer over a scope,
// field descriptions, compiling and evaluating expressions, raising errors.
#include <cstring>
#include <functional>
#include <string>

#include "error/raise.h"
#include "image/module.h"
#include "lib/datenum/numtext.h"
#include "lib/stdlib/kept_settings.h"
#include "macro/macro.h"
#include "rdd/rdd.h"
#include "rdd/registry.h"
#include "vm/array.h"
#include "vm/hooks.h"
#include "vm/native.h"
#include "vm/stack.h"
#include "vm/string.h"

namespace tarn {

// Supplies the function table that drivers start from: each slot holds generic behaviour, a stub
// that raises an error, or null. The generic code calls back through SELF, so skipping, filtering
// and scope walks rest on driver operations such as skipRaw, goTop and getValue. State lives in
// the WorkArea: position flags, field bindings, filter, locate items, relations and the last
// evaluated result. A status of 0 means success, and loops stop on anything else. Bindings are
// sized, added, then linked to symbols on opening; close must undo those links before release
// deletes them.
bool hidesRecords(const WorkArea* a) {
  return (a->filterBlock && isBlock(*a->filterBlock)) || keptLogicalSetting(SET_DELETED);
}

// The deletion test comes first, so a deleted record hidden by SET_DELETED never reaches the
// filter block. On a nonzero status the flag says nothing, so callers must check the status before
// it.
uint16_t recordVisible(WorkArea* a, bool* visible) {
  *visible = true;
  if (keptLogicalSetting(SET_DELETED)) {
    bool deleted = false;
    uint16_t r = SELF(a, deleted, &deleted);
    if (r) return r;
    // Hiding a record is a normal outcome: the comma expression clears the flag and returns status
    // 0.
    if (deleted) return *visible = false, 0;
  }
  if (!a->filterBlock || !isBlock(*a->filterBlock)) return 0;
  uint16_t r = evalInArea(a, a->filterBlock);
  if (r) return r;
  const Item* res = returnSlot();
  *visible = !(isLogical(*res) && res->v.i == 0);  // anything but .F. shows the record
  return 0;
}

namespace {

constexpr uint16_t kUnsupported = 30;

// The parameter pack lets one body fill slots of many signatures, since each assignment in
// makeBase deduces the types from the slot. Arguments are ignored, so output parameters stay
// unwritten.
template <typename... A>
uint16_t unsupported(WorkArea* a, A...) {
  return raiseAreaError(a, kUnsupported, 0, 0);
}

uint16_t bof(WorkArea* a, bool* out) { *out = a->bof; return 0; }
uint16_t eof(WorkArea* a, bool* out) { *out = a->eof; return 0; }
uint16_t found(WorkArea* a, bool* out) { *out = a->found; return 0; }
uint16_t fieldCount(WorkArea* a, uint16_t* out) { *out = a->fieldCount; return 0; }
uint16_t structSize(WorkArea*, uint16_t* out) { *out = 112; return 0; }

// compile, evalBlock and relationEvaluate write through a->result without a null test, so this
// holder must exist before any of them runs.
uint16_t newArea(WorkArea* a) {
  a->result = NewHolder(nullptr);
  return 0;
}

// Discards all earlier bindings and restarts the count at 0. It must run before opening, because
// openOrCreate puts the addresses of these array elements into symbol lists. An extent of 0 leaves
// a null array.
uint16_t setFieldExtent(WorkArea* a, uint16_t n) {
  delete[] a->fields;
  a->fields = n ? new FieldBinding[n] : nullptr;
  a->fieldExtent = n;
  a->fieldCount = 0;
  return 0;
}

uint16_t addField(WorkArea* a, const NewFieldInfo* info) {
  // A field beyond the extent is dropped with status 0, so the extent has to be set large enough
  // first.
  if (a->fieldCount >= a->fieldExtent) return 0;
  FieldBinding& f = a->fields[a->fieldCount++];
  f = FieldBinding{};
  f.type = info->type;
  f.extType = info->extType;
  f.length = info->length;
  f.decimals = info->decimals;
  f.name = findOrCreate(info->name);
  return 0;
}

// Each row is an array of at least four elements: name, type, length, decimals; further ones are
// ignored. {"Qty", "n", 8, 2} becomes QTY, ITEM_DOUBLE, length 8, decimals 2. The first malformed
// row returns 1, with the earlier rows already added.
uint16_t createFields(WorkArea* a, const Item* structure) {
  uint32_t n = arrayLength(*structure);
  SELF(a, setFieldExtent, uint16_t(n));
  for (uint32_t i = 1; i <= n; ++i) {
    Item* e = arrayElement(*structure, i);
    if (!e || !isArray(*e) || arrayLength(*e) < 4) return 1;
    Item* name = arrayElement(*e, 1);
    Item* type = arrayElement(*e, 2);
    Item* len = arrayElement(*e, 3);
    Item* dec = arrayElement(*e, 4);
    if (!isString(*name) || stringLength(*name) == 0 || !isString(*type) ||
        stringLength(*type) == 0 || !isNumeric(*len) || !isNumeric(*dec))
      return 1;
    NewFieldInfo fi;
    // Only the first character decides the type, in either case, so "numeric" works like "N".
    char letter = stringChars(*type)[0];
    if (letter >= 'a' && letter <= 'z') letter = char(letter - 'a' + 'A');
    switch (letter) {
      case 'C': fi.type = ITEM_STRING; break;
      case 'D': fi.type = ITEM_DATE; break;
      // F and N share the item type; only extType keeps them apart.
      case 'F': fi.type = ITEM_DOUBLE; fi.extType = 'F'; break;
      case 'L': fi.type = ITEM_LOGICAL; break;
      case 'M': fi.type = ITEM_MEMO; break;
      case 'N': fi.type = ITEM_DOUBLE; break;
      // An unknown letter is not rejected here: type 0 goes on to addField, fieldInfo later
      // reports it as "U", and convertValue accepts no value for it.
      default: fi.type = 0; break;
    }
    double l = numberOf(*len), d = numberOf(*dec);
    // The range is tested before the cast, because casting an out-of-range double to uint16_t is
    // undefined. Both -1 and 70000 become 0xFFFF, while 10.9 is cut to 10.
    fi.length = l < 0 || l > 65535 ? 0xFFFF : uint16_t(l);
    fi.decimals = d < 0 || d > 65535 ? 0xFFFF : uint16_t(d);
    std::string upper(stringChars(*name), stringLength(*name));
    for (char& c : upper) {
      if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    }
    // Points into a string that dies at the end of this pass, so an addField implementation must
    // not keep the pointer.
    fi.name = upper.c_str();
    uint16_t r = SELF(a, addField, &fi);
    if (r) return r;
  }
  return 0;
}

uint16_t fieldInfo(WorkArea* a, uint16_t pos, uint16_t what, Item* out) {
  // Positions count from 1 here, while the fields array counts from 0.
  if (pos == 0 || pos > a->fieldCount) return 1;
  const FieldBinding& f = a->fields[pos - 1];
  switch (what) {
    case 1:
      *out = makeString(f.name->name, uint32_t(std::strlen(f.name->name)));
      return 0;
    case 2: {
      const char* t = "U";
      // extType is not consulted, so fields created as F and as N report the same letter.
      if (f.type & ITEM_MASK_NUMERIC) t = "N";
      else if (f.type == ITEM_DATE) t = "D";
      else if (f.type == ITEM_LOGICAL) t = "L";
      else if (f.type == ITEM_MEMO) t = "M";
      else if (f.type == ITEM_STRING) t = "C";
      *out = makeString(t, 1);
      return 0;
    }
    case 3: *out = intItem(f.length); return 0;
    case 4: *out = intItem(f.decimals); return 0;
    default: return unsupported(a);
  }
}

uint16_t fieldName(WorkArea* a, uint16_t pos, char* out) {
  if (pos == 0 || pos > a->fieldCount) return 1;
  // strncpy adds no terminator when the name has 10 or more characters, hence the explicit zero
  // below. The caller's buffer needs 11 bytes.
  std::strncpy(out, a->fields[pos - 1].name->name, 10);
  out[10] = 0;
  return 0;
}

uint16_t aliasName(WorkArea* a, char* out) {
  // Without an alias the buffer is left as it was, so a caller that needs an empty string must
  // clear it beforehand.
  if (a->alias) std::strcpy(out, a->alias->name);
  return 0;
}

// Accepts leading blanks and tabs, one name, then trailing spaces only. "  cust1 " yields "cust1";
// "1cust" fails on its first character, and "my file" fails at the tail with name already set to
// "my", so name counts only when the result is true.
bool validAlias(const char* text, std::string& name) {
  const char* p = text;
  while (*p == ' ' || *p == '\t') ++p;
  auto first = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == '@'; };
  if (!first(*p)) return false;
  const char* s = p;
  while (first(*p) || (*p >= '0' && *p <= '9')) ++p;
  name.assign(s, size_t(p - s));
  while (*p == ' ') ++p;
  return *p == 0;
}

// Serves both the open and create slots. Fields are linked before the alias is checked, so after
// an alias error they stay linked until close runs, and the area has not been entered in the area
// table.
uint16_t openOrCreate(WorkArea* a, const OpenInfo* info) {
  a->areaNumber = info->area;
  for (uint16_t i = 0; i < a->fieldCount; ++i) {
    FieldBinding& f = a->fields[i];
    // A nonzero area also marks the binding as linked; close skips bindings where it is 0.
    f.area = a->areaNumber;
    // Pushes the binding on the front of its symbol's list, which joins same-named fields of
    // different areas.
    f.next = f.name->fields;
    f.name->fields = &f;
  }
  Symbol* sym = nullptr;
  if (info->alias && info->alias[0]) {
    std::string name;
    ErrorInfo e;
    e.severity = SEVERITY_ERROR;
    e.subsystem = "DBCMD";
    e.flags = ERROR_CAN_DEFAULT;
    e.operation = info->alias;
    if (!validAlias(info->alias, name)) {
      e.genCode = 17;
      e.subCode = 1010;
      uint16_t r = SELF(a, error, &e);
      // Whatever the error handler answers, the open fails: an unwind is passed on unchanged and
      // any other answer, even 0, becomes 1.
      return r == STATUS_UNWIND ? r : 1;
    }
    // Cutting comes before the lookup, so two long aliases that agree in their first kNameMax
    // characters count as duplicates.
    if (name.size() > size_t(kNameMax)) name.resize(kNameMax);
    sym = findOrCreate(name.c_str());
    // A nonzero area means the alias is taken; close resets it to 0 so the name can be used again.
    if (sym->area != 0) {
      e.genCode = 18;
      e.subCode = 1011;
      uint16_t r = SELF(a, error, &e);
      return r == STATUS_UNWIND ? r : 1;
    }
  }
  a->alias = sym;
  if (sym) sym->area = currentAreaNumber();
  setAreaEntry(a->areaNumber, a);
  return 0;
}

void freeScopeItems(Item** items, int n) {
  for (int i = 0; i < n; ++i) {
    if (items[i]) ReleaseHolder(items[i]);
    // Nulling the slot lets the clear functions run repeatedly without releasing a holder twice.
    items[i] = nullptr;
  }
}

uint16_t clearFilter(WorkArea* a) {
  freeScopeItems(&a->filterBlock, 1);
  freeScopeItems(&a->filterText, 1);
  return 0;
}

uint16_t clearLocate(WorkArea* a) {
  freeScopeItems(a->locate, 7);
  return 0;
}

// Does not touch the list, so the caller must have unlinked the node or saved its next pointer.
void freeNode(RelationInfo* n) {
  if (n->keyBlock) ReleaseHolder(n->keyBlock);
  if (n->keyText) ReleaseHolder(n->keyText);
  delete n;
}

uint16_t clearRelations(WorkArea* a) {
  RelationInfo* n = a->relations;
  // The list is detached before the children are told, so a childEnd that looks at this area finds
  // no half-freed chain.
  a->relations = nullptr;
  while (n) {
    RelationInfo* next = n->next;
    SELF(n->child, childEnd, n);
    freeNode(n);
    n = next;
  }
  return 0;
}

uint16_t close(WorkArea* a) {
  SELF(a, clearFilter);
  SELF(a, clearRelations);
  SELF(a, clearLocate);
  // A nonzero count means other areas may still hold relations to this one. Their nodes carry a
  // raw child pointer, which would dangle after release, so every area is searched.
  if (a->parents) {
    for (uint16_t i = 1; i <= kMaxAreas; ++i) {
      WorkArea* p = areaAt(i);
      if (!p) continue;
      // Walking the links rather than the nodes lets the first node be removed like any other.
      RelationInfo** link = &p->relations;
      while (*link) {
        RelationInfo* n = *link;
        if (n->child == a) {
          *link = n->next;
          if (a->parents) --a->parents;
          freeNode(n);
        } else {
          link = &n->next;
        }
      }
    }
  }
  for (uint16_t i = 0; i < a->fieldCount; ++i) {
    FieldBinding* f = &a->fields[i];
    // Bindings that were never linked, or are already unlinked, have nothing to take out.
    if (f->area == 0) continue;
    FieldBinding** link = &f->name->fields;
    while (*link && *link != f) link = &(*link)->next;
    if (*link) *link = f->next;
    f->next = nullptr;
    f->area = 0;
  }
  if (a->alias) {
    a->alias->area = 0;
    a->alias = nullptr;
  }
  return 0;
}

uint16_t release(WorkArea* a) {
  delete[] a->fields;
  a->fields = nullptr;
  if (a->result) ReleaseHolder(a->result);
  a->result = nullptr;
  // The entry is cleared only if it still refers to this area; after a failed open the slot may be
  // empty or belong to another.
  if (a->areaNumber && areaAt(a->areaNumber) == a) setAreaEntry(a->areaNumber, nullptr);
  // Copied out because the table pointer sits in the object deleted next, and releaseDriver needs
  // it afterwards.
  const RddFunctionTable* t = a->functions;
  delete a;
  releaseDriver(t);
  return 0;
}

uint16_t skipFilter(WorkArea* a, int32_t dir) {
  // Saved on entry, as the raw moves below may change these flags.
  bool wasTop = a->top, wasBottom = a->bottom;
  uint16_t r = 0;
  // Without a filter or SET_DELETED the loop ends at once and no record is tested.
  while (!a->bof && !a->eof && hidesRecords(a)) {
    bool visible = true;
    r = recordVisible(a, &visible);
    if (r) return r;
    if (visible) break;
    r = SELF(a, skipRaw, dir);
    if (r) return r;
  }
  // Searching from the top and reaching the end means no record is visible, so both bof and eof
  // are set; the next branch mirrors this from the bottom.
  if (wasTop && a->eof) {
    a->bof = true;
  } else if (wasBottom && a->bof) {
    a->eof = true;
  } else if (a->bof && dir < 0) {
    // Moving back past the first visible record returns to the top. The flags are set after goTop
    // because it may change them.
    r = SELF(a, goTop);
    a->bof = true;
    a->eof = false;
  }
  return r;
}

uint16_t skip(WorkArea* a, int32_t n) {
  // A zero skip goes straight to the driver and applies no filter.
  if (n == 0) return SELF(a, skipRaw, 0);
  // Tells skipFilter that this is a relative move, so it does not apply its rules for a search
  // from the top or bottom.
  a->top = a->bottom = false;
  int32_t dir = n > 0 ? 1 : -1;
  uint16_t r = 0;
  do {
    r = SELF(a, skipRaw, dir);
    if (r == 0) r = SELF(a, skipFilter, dir);
    // Counts visible records, since skipFilter has already passed the hidden ones. For n = -3, dir
    // is -1 and n runs -2, -1, 0, giving three moves unless bof stops it earlier.
    n -= dir;
  } while (!a->bof && !a->eof && n != 0 && r == 0);
  if (dir < 0) a->eof = false; else a->bof = false;
  return r;
}

uint16_t setFilter(WorkArea* a, const FilterInfo* info) {
  // Releases the old holders first; they would leak if overwritten. Passing no block, or NIL,
  // therefore just removes the filter.
  SELF(a, clearFilter);
  if (info->block && !isNil(*info->block)) a->filterBlock = NewHolder(info->block);
  if (info->text && !isNil(*info->text)) a->filterText = NewHolder(info->text);
  return 0;
}

uint16_t filterText(WorkArea* a, Item* out) {
  *out = a->filterText && isString(*a->filterText) ? *a->filterText : emptyString();
  return 0;
}

uint16_t setLocate(WorkArea* a, const ScopeInfo* s) {
  SELF(a, clearLocate);
  // The order fixes the meaning of each locate slot; info code 28 relies on slot 1 being the FOR
  // text.
  const Item* members[7] = {s->forBlock, s->forText, s->whileBlock, s->whileText,
                            s->next,     s->recordId, s->rest};
  for (int i = 0; i < 7; ++i) {
    if (members[i] && !isNil(*members[i])) a->locate[i] = NewHolder(members[i]);
  }
  return 0;
}

// Strict where recordVisible is lenient: a null pointer, NIL or a number counts as false, so a FOR
// block returning 1 selects nothing.
bool isTrue(const Item* it) { return it && isLogical(*it) && it->v.i != 0; }

}  // namespace

// The loop of Evaluate and Transfer: step runs for each qualifying record.
uint16_t walkScope(WorkArea* a, const ScopeInfo& s, const std::function<uint16_t()>& step) {
  // Stays at -1 for an unlimited walk, which the count > 0 test near the end of the loop never
  // matches.
  int64_t count = -1;
  uint16_t r = 0;
  // A record id wins over NEXT, and NEXT over the rest. A NEXT of zero or less returns without
  // moving.
  if (s.recordId && isNumeric(*s.recordId)) {
    r = SELF(a, goToId, s.recordId);
    count = 1;
  } else if (s.next && isNumeric(*s.next)) {
    count = int64_t(numberOf(*s.next));
    if (count <= 0) return 0;
  } else if (!(s.whileBlock && isBlock(*s.whileBlock)) && !isTrue(s.rest)) {
    r = SELF(a, goTop);
  }
  while (r == 0 && !a->eof) {
    if (s.whileBlock && isBlock(*s.whileBlock)) {
      r = SELF(a, evalBlock, s.whileBlock);
      // A WHILE that is not true ends the walk with status 0, as a normal finish.
      if (r || !isTrue(a->result)) break;
    }
    bool qualifies = true;
    if (s.forBlock && isBlock(*s.forBlock)) {
      r = SELF(a, evalBlock, s.forBlock);
      if (r) break;
      qualifies = isTrue(a->result);
    }
    if (qualifies) {
      r = step();
      if (r) break;
    }
    // Counts records visited, whether or not FOR accepted them, and leaves before the skip. With
    // NEXT 3 the count goes 2, 1, 0 and the area stays on the third record.
    if (count > 0 && --count == 0) break;
    rddIdle();
    r = SELF(a, skip, 1);
  }
  return r;
}

namespace {

uint16_t evaluate(WorkArea* a, const EvalInfo* info) {
  return walkScope(a, info->scope, [&]() -> uint16_t {
    uint16_t r = evalInArea(a, info->block);
    // Only an unwind ends the walk; other block failures are dropped and the next record is tried.
    return r == STATUS_UNWIND ? r : 0;
  });
}

uint16_t transfer(WorkArea* a, TransferInfo* info) {
  return walkScope(a, info->scope, [&]() -> uint16_t { return SELF(a, transferRecord, info); });
}

// A value of one field type made fit for another, where nothing is lost.
bool convertValue(Item& v, const FieldBinding& to) {
  uint16_t want = to.type;
  if (want == 0) return false;
  bool text = isString(v);
  // A memo takes text of any length. A character field takes excess only if it is all spaces: with
  // length 2, "AB  " fits and "ABC" does not.
  if ((want == ITEM_STRING || want == ITEM_MEMO) && text) {
    return want == ITEM_MEMO || stringLength(v) <= to.length ||
           std::string(stringChars(v) + to.length, stringLength(v) - to.length)
                   .find_first_not_of(' ') == std::string::npos;
  }
  if (want == ITEM_DOUBLE && isNumeric(v)) return true;
  if (want == ITEM_DATE && isDate(v)) return true;
  if (want == ITEM_LOGICAL && isLogical(v)) return true;
  if (want == ITEM_STRING && isNumeric(v)) {
    char buf[80];
    // A missing width becomes 20, and decimals count only for doubles. Widths over 70 are refused
    // to stay within the 80-byte buffer.
    int w = v.w ? v.w : 20, d = (v.type & ITEM_DOUBLE) ? v.d : 0;
    if (w > 70) return false;
    NumberToText(buf, w, d, numberOf(v));
    std::string s(buf, size_t(w));
    // For all-blank text the search gives npos and erase empties the string, which the next test
    // refuses. Width 10 with 2 decimals turns 12.5 into "12.50", which needs a field length of at
    // least 5.
    s.erase(0, s.find_first_not_of(' '));
    if (s.empty() || s[0] == '*' || s.size() > to.length) return false;
    v = makeString(s.data(), uint32_t(s.size()));
    return true;
  }
  if (want == ITEM_DOUBLE && text) {
    std::string s(stringChars(v), stringLength(v));
    size_t b = s.find_first_not_of(' '), e = s.find_last_not_of(' ');
    if (b == std::string::npos) return false;
    s = s.substr(b, e + 1 - b);
    // Allows one leading minus, digits and a single point. " -12.5 " passes, while "+3" and "1e5"
    // are refused, as is a lone "-" or "." for lack of digits.
    size_t i = s[0] == '-' ? 1 : 0, digits = 0, points = 0;
    for (; i < s.size(); ++i) {
      if (s[i] >= '0' && s[i] <= '9') ++digits;
      else if (s[i] == '.' && !points) ++points;
      else return false;
    }
    if (!digits) return false;
    v = doubleItem(TextToNumber(s.data(), s.size()), to.length, to.decimals);
    return true;
  }
  return false;
}

uint16_t transferRecord(WorkArea* a, TransferInfo* info) {
  WorkArea* d = info->dest;
  uint16_t r = SELF(d, append, true);
  if (r) return r;
  for (uint16_t i = 0; i < info->pairCount; ++i) {
    const FieldPair& p = info->pairs[i];
    // Makes a stack slot for getValue to fill. It is dropped before the status is checked, so the
    // stack stays balanced on failure.
    pushNil();
    r = SELF(a, getValue, p.source, top());
    // p.dest counts from 0, unlike positions in fieldInfo. A value that cannot be converted is no
    // error: the field keeps what append gave it.
    if (r == 0 && convertValue(*top(), d->fields[p.dest])) r = SELF(d, putValue, p.dest, top());
    drop();
    if (r) return r;
  }
  bool del = false;
  SELF(a, deleted, &del);
  // Carries the source's deletion mark over to the new record.
  if (del) r = SELF(d, deleteRecord);
  return r;
}

uint16_t info(WorkArea* a, uint16_t what, Item* out) {
  switch (what) {
    case 1:
    case 2: *out = logicalItem(false); return 0;
    case 22: {
      int n = 0;
      for (RelationInfo* r = a->relations; r; r = r->next) ++n;
      *out = intItem(n);
      return 0;
    }
    case 26: *out = logicalItem(a->bof); return 0;
    case 27: *out = logicalItem(a->eof); return 0;
    case 28: *out = a->locate[1] && isString(*a->locate[1]) ? *a->locate[1] : emptyString(); return 0;
    case 29: *out = logicalItem(a->found); return 0;
    case 30: *out = intItem(a->fieldCount); return 0;
    case 33:
      *out = a->alias ? makeString(a->alias->name, uint32_t(std::strlen(a->alias->name))) : nilItem();
      return 0;
    case 102: *out = doubleItem(3.0, 0, 2); return 0;
    // An unknown code gives NIL and status 1 without raising an error, unlike fieldInfo and
    // recordInfo.
    default: *out = nilItem(); return 1;
  }
}

uint16_t recordInfo(WorkArea* a, const Item* id, uint16_t what, Item* out) {
  switch (what) {
    case 1:
    case 2:
    case 5: *out = logicalItem(false); return 0;
    case 4: *out = id ? *id : nilItem(); return 0;
    default: return unsupported(a);
  }
}

// --- relations ---------------------------------------------------------------------
uint16_t setRelation(WorkArea* a, const RelationInfo* info) {
  // The area keeps its own node and holders, since clearRelations later frees them; the caller's
  // info stays the caller's.
  RelationInfo* n = new RelationInfo;
  n->keyBlock = NewHolder(info->keyBlock);
  n->keyText = info->keyText ? NewHolder(info->keyText) : nullptr;
  n->parent = a;
  n->child = info->child;
  // Appending at the tail keeps the order of setting, on which nthRelation's numbering depends.
  RelationInfo** link = &a->relations;
  while (*link) link = &(*link)->next;
  *link = n;
  return SELF(n->child, childStart, n);
}

// The count tells close whether it must search other areas for relations to this one.
uint16_t childStart(WorkArea* a, RelationInfo*) {
  ++a->parents;
  return 0;
}

uint16_t childEnd(WorkArea* a, RelationInfo*) {
  if (a->parents) --a->parents;
  return 0;
}

uint16_t syncChildren(WorkArea* a) {
  for (RelationInfo* n = a->relations; n; n = n->next) {
    // The first failure stops the pass, leaving later children unsynchronised.
    uint16_t r = SELF(n->child, childSync, n);
    if (r) return r;
  }
  return 0;
}

uint16_t relationEvaluate(WorkArea* child, RelationInfo* n) {
  // The key is evaluated in the parent's area but stored in the child's result. On failure the
  // child's earlier result remains.
  uint16_t r = evalInArea(n->parent, n->keyBlock);
  if (r == 0) *child->result = *returnSlot();
  return r;
}

RelationInfo* nthRelation(WorkArea* a, uint16_t n) {
  RelationInfo* r = a->relations;
  // Numbers count from 1 and 0 is taken as 1; n = 3 takes two steps. A number past the end gives
  // null, which both callers test.
  for (uint16_t i = 1; r && i < (n ? n : 1); ++i) r = r->next;
  return r;
}

uint16_t relationArea(WorkArea* a, uint16_t n, uint16_t* out) {
  if (RelationInfo* r = nthRelation(a, n)) *out = r->child->areaNumber;
  return 0;
}

uint16_t relationText(WorkArea* a, uint16_t n, Item* out) {
  RelationInfo* r = nthRelation(a, n);
  *out = r && r->keyText && isString(*r->keyText) ? *r->keyText : emptyString();
  return 0;
}

// --- expressions ---------------------------------------------------------------------
uint16_t compile(WorkArea* a, const char* text) {
  if (!text) FatalError(1254);
  size_t len = std::strlen(text);
  // Exactly 256 characters still pass. Longer or null text is fatal, whereas text that does not
  // compile returns 2 and leaves a->result alone.
  if (len > 256) FatalError(1255);
  Item block{};
  if (!MacroCodeblock(std::string_view(text, len), block)) return 2;
  *a->result = block;
  return 0;
}

uint16_t evalBlock(WorkArea* a, const Item* block) {
  uint16_t r = evalInArea(a, block);
  // Resets the result to NIL so that no value from an earlier evaluation is taken for this one.
  if (r) {
    *a->result = nilItem();
    return r;
  }
  Item v = *returnSlot();
  if (isNumeric(v)) applyDefaultWidth(v);
  *a->result = v;
  return 0;
}

uint16_t error(WorkArea* a, ErrorInfo* info) {
  char name[64] = {};
  bool filled = false;
  if (!info->subsystem) {
    // systemName is null in the base table, so it is tested here; a driver's name has to fit the
    // 64-byte buffer, terminator included.
    if (a && a->functions && a->functions->systemName) a->functions->systemName(a, name);
    info->subsystem = name[0] ? name : "???DRIVE";
    filled = true;
  }
  uint16_t r = RaiseErrorNoArgs(info);
  // The name lives in this function's buffer, so the pointer must not remain in the caller's
  // ErrorInfo.
  if (filled) info->subsystem = nullptr;
  return r;
}

// Succeeds without writing anything, so an order query on a driver without orders raises no error,
// while the other order slots do.
uint16_t orderInfo(WorkArea*, uint16_t, OrderInfo*) { return 0; }

RddFunctionTable makeBase() {
  // Starts with every slot null, so a slot added to the table type needs an entry here before
  // anyone calls it unchecked.
  RddFunctionTable t{};
  t.bof = bof;
  t.eof = eof;
  t.found = found;
  t.goBottom = unsupported;
  t.goTo = unsupported;
  t.goToId = unsupported;
  t.goTop = unsupported;
  t.seek = unsupported;
  t.skip = skip;
  t.skipFilter = skipFilter;
  t.skipRaw = unsupported;
  t.addField = addField;
  t.append = unsupported;
  t.createFields = createFields;
  t.deleteRecord = unsupported;
  t.deleted = unsupported;
  t.fieldCount = fieldCount;
  t.fieldDisplay = unsupported;
  t.fieldInfo = fieldInfo;
  t.fieldName = fieldName;
  t.flush = unsupported;
  t.getRecord = unsupported;
  t.getValue = unsupported;
  t.getValueLength = unsupported;
  t.goCold = unsupported;
  t.goHot = unsupported;
  t.putRecord = unsupported;
  t.putValue = unsupported;
  t.recall = unsupported;
  t.recordCount = unsupported;
  t.recordInfo = recordInfo;
  t.recordNumber = unsupported;
  t.setFieldExtent = setFieldExtent;
  t.alias = aliasName;
  t.close = close;
  t.create = openOrCreate;
  t.info = info;
  t.newArea = newArea;
  t.open = openOrCreate;
  t.release = release;
  t.structSize = structSize;
  t.systemName = nullptr;  // "???DRIVE" in errors
  t.evaluate = evaluate;
  t.pack = unsupported;
  t.packRecord = unsupported;
  t.sort = unsupported;
  t.transfer = transfer;
  t.transferRecord = transferRecord;
  t.zap = unsupported;
  t.childEnd = childEnd;
  t.childStart = childStart;
  // A driver must supply its own childSync, or syncChildren on a parent fails when it reaches that
  // child.
  t.childSync = unsupported;
  t.syncChildren = syncChildren;
  t.clearRelations = clearRelations;
  t.forceRelation = unsupported;
  t.relationArea = relationArea;
  t.relationEvaluate = relationEvaluate;
  t.relationText = relationText;
  t.setRelation = setRelation;
  t.orderListAdd = unsupported;
  t.orderListClear = unsupported;
  t.orderListDelete = unsupported;
  t.orderListFocus = unsupported;
  t.orderListRebuild = unsupported;
  t.orderCondition = unsupported;
  t.orderCreate = unsupported;
  t.orderDestroy = unsupported;
  t.orderInfo = orderInfo;
  t.clearFilter = clearFilter;
  t.clearLocate = clearLocate;
  t.clearScope = unsupported;
  t.countScope = unsupported;
  t.filterText = filterText;
  t.scopeQuery = unsupported;
  t.setFilter = setFilter;
  t.setLocate = setLocate;
  t.setScope = unsupported;
  t.skipScope = unsupported;
  t.compile = compile;
  t.error = error;
  t.evalBlock = evalBlock;
  t.rawLock = unsupported;
  t.lock = unsupported;
  t.unlock = unsupported;
  t.closeMemoFile = unsupported;
  t.createMemoFile = unsupported;
  t.getValueFile = unsupported;
  t.openMemoFile = unsupported;
  t.putValueFile = unsupported;
  t.readHeader = unsupported;
  t.writeHeader = unsupported;
  // Null rather than the raising stub, so it has to be tested before a call.
  t.newRecord = nullptr;
  return t;
}

}  // namespace

const RddFunctionTable& baseTable() {
  // Built once on the first call; the reference stays valid for the rest of the program.
  static const RddFunctionTable t = makeBase();
  return t;
}

uint16_t raiseAreaError(WorkArea* area, uint16_t genCode, uint16_t subCode, uint16_t flags,
                        const char* filename, uint16_t osCode, const char* operation,
                        uint16_t tries) {
  ErrorInfo e;
  e.severity = SEVERITY_ERROR;
  e.genCode = genCode;
  e.subCode = subCode;
  e.flags = flags;
  e.filename = filename;
  e.osCode = osCode;
  e.operation = operation;
  e.tries = tries;
  // Goes through the driver's own error slot, so a driver can adjust the report and its name is
  // filled in as subsystem. Without an area or table the error is raised directly under "DBCMD".
  if (area && area->functions) return SELF(area, error, &e);
  e.subsystem = "DBCMD";
  return RaiseErrorNoArgs(&e);
}

void rddIdle() {
  // The hook is optional. walkScope calls this between records, so a hook runs often during long
  // scans.
  if (vmHooks().idle) vmHooks().idle();
}

}  // namespace tarn
