// In-line database functions and the work-area selection of aliased
// expressions, answered through the work-area seam.
#include <cstring>
#include <string>

#include "error/raise.h"
#include "lib/stdlib/text_ops.h"
#include "lib/inline/operands.h"
#include "lib/inline/workareas.h"
#include "vm/opcode.h"

namespace tarn {

namespace {

constexpr uint16_t kMaxArea = 255;

struct NoTables {
  // Starts at 1, so SELECT() answers a valid area before anything was selected.
  uint16_t current = 1;
};
NoTables noTables;

HandlerResult defaultCurrent() { return noTables.current; }
bool defaultSelect(uint16_t area) {
  noTables.current = area == 0 ? 1 : area;  // every area is free
  return true;
}
uint16_t defaultAliasArea(const char*, uint32_t) { return 0; }
bool defaultQuery(AreaQuery, int64_t*) { return false; }
bool defaultFieldName(uint32_t, char*) { return false; }

}  // namespace

// Returned by reference, so functions assigned to the seam replace the defaults for later calls.
WorkAreaSeam& workAreaSeam() {
  static WorkAreaSeam seam{defaultCurrent, defaultSelect, defaultAliasArea, defaultQuery,
                           defaultFieldName};
  return seam;
}

namespace inl {
namespace {

constexpr uint16_t kFieldNameSubCode = 1009;
constexpr uint16_t kNoFreeArea = 1101;

// An open table's alias first, then the predefined names "A" ... "K" of areas 1 ... 11.
uint16_t areaOfName(const Item& name) {
  std::string_view s = stdlib::trimBoth(textOf(name));
  uint16_t area = workAreaSeam().aliasArea(s.data(), uint32_t(s.size()));
  // An alias found by the seam wins over a letter; a longer name that is no alias ends here with
  // 0.
  if (area != 0 || s.size() != 1) return area;
  // Clearing bit 0x20 upper-cases a letter: 'c' (0x63) becomes 'C' (0x43), which gives area 3.
  char letter = char(s[0] & ~0x20);
  return letter >= 'A' && letter <= 'K' ? uint16_t(letter - 'A' + 1) : 0;
}

void selectArea(uint16_t area) {
  if (area > kMaxArea) return;  // the memvar alias names no work area
  if (!workAreaSeam().select(area)) fatalError(kNoFreeArea);
}

// Swaps the area operand for the number of the current area, which aliasRestore later takes back.
// A number outside 0 to 65535 counts as 0, while 300 is passed on and selectArea ignores it,
// leaving the current area selected.
HandlerResult aliasSelect() {
  const Item& x = *top();
  uint16_t area = 0;
  if (x.type == ITEM_ALIAS) area = x.v.u16;
  else if (isNumber(x)) area = uint16_t(wholeOf(x) < 0 || wholeOf(x) > 0xFFFF ? 0 : wholeOf(x));
  else if (isText(x)) area = areaOfName(x);
  *top() = intItem(workAreaSeam().current());
  // Must come last: the line above has to save the old area first, and it overwrites the slot x
  // refers to, so area was worked out before that.
  selectArea(area);
  return 0;
}

HandlerResult aliasRestore() {
  // The saved area lies below the expression's value; once it is selected again, the value moves
  // down into its slot.
  selectArea(uint16_t(wholeOf(*top(1))));
  replaceOperands(2, *top());
  return 0;
}

// NoTable is the result when the query goes unanswered: BOF and EOF are then true, the other
// queries false.
template <AreaQuery Q, bool NoTable>
HandlerResult logicalQuery() {
  int64_t answer = NoTable;
  bool has = workAreaSeam().query(Q, &answer);
  push(logicalItem(has ? answer != 0 : NoTable));
  return 0;
}

template <AreaQuery Q>
HandlerResult countQuery() {
  int64_t answer = 0;
  if (!workAreaSeam().query(Q, &answer)) answer = 0;
  // Record numbers up to 9999999 get width 7; from 10000000 on, and for the other counts, the
  // width is 10.
  uint16_t width = Q == AreaQuery::RecordNumber && answer < 10000000 ? 7 : 10;
  push(integer(answer, width));
  return 0;
}

HandlerResult fieldNameError() {
  // With errors suppressed, the unwind starts without an error being raised.
  if (vm.vmFlags & VMF_SUPPRESS) return STATUS_UNWIND;
  ErrorInfo info;
  info.severity = SEVERITY_ERROR;
  info.genCode = GEN_ARGUMENT;
  info.subCode = kFieldNameSubCode;
  info.flags = ERROR_CAN_SUBSTITUTE;
  info.subsystem = "BASE";
  info.operation = "FIELDNAME";
  uint16_t r = RaiseOperandError(&info, 1);
  return r == STATUS_UNWIND ? STATUS_UNWIND : 0;
}

HandlerResult fFieldName() {
  if (!isNumber(*top())) return fieldNameError();
  char name[61] = {};
  int64_t n = wholeOf(*top());
  // The range test precedes the narrowing to 32 bits; 0, negative and too large positions give "".
  bool has = n > 0 && n <= 0xFFFF && workAreaSeam().fieldName(uint32_t(n), name);
  replaceWithText(1, has ? std::string_view(name, strnlen(name, 60)) : std::string_view());
  return 0;
}

HandlerResult fSelect() {
  push(intItem(workAreaSeam().current()));
  return 0;
}

// Only looks the name up and selects nothing; an operand that is not text gives 0 instead of an
// error.
HandlerResult fSelectAlias() {
  uint16_t area = isText(*top()) ? areaOfName(*top()) : 0;
  replaceOperands(1, intItem(area));
  return 0;
}

// Constructing the entries registers the handlers during static initialisation.
const InlineOpcode kOpcodes[] = {
    {OP_ALIAS_SELECT, aliasSelect},
    {OP_ALIAS_RESTORE, aliasRestore},
    {OP_F_BOF, logicalQuery<AreaQuery::Bof, true>},
    {OP_F_DELETED, logicalQuery<AreaQuery::Deleted, false>},
    {OP_F_EOF, logicalQuery<AreaQuery::Eof, true>},
    {OP_F_FCOUNT, countQuery<AreaQuery::FieldCount>},
    {OP_F_FIELDNAME, fFieldName},
    {OP_F_FLOCK, logicalQuery<AreaQuery::FileLock, false>},
    {OP_F_FOUND, logicalQuery<AreaQuery::Found, false>},
    {OP_F_SELECT, fSelect},
    {OP_F_SELECT_ALIAS, fSelectAlias},
    {OP_F_LASTREC, countQuery<AreaQuery::RecordCount>},
    {OP_F_RLOCK, logicalQuery<AreaQuery::RecordLock, false>},
    {OP_F_RECNO, countQuery<AreaQuery::RecordNumber>},
};

}  // namespace
}  // namespace inl
}  // namespace tarn
