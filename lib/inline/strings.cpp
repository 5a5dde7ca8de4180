// In-line character functions: ASC, AT, $, CHR, LEFT, LEN, LOWER, UPPER,
// LTRIM, TRIM, REPLICATE, SPACE, SUBSTR, and EMPTY, VALTYPE, AADD.
#include <string>

#include "lib/nation/casetables.h"
#include "lib/stdlib/text_ops.h"
#include "lib/stdlib/values.h"
#include "vm/array.h"
#include "lib/inline/operands.h"
#include "vm/opcode.h"

namespace tarn::inl {
namespace {

constexpr uint8_t GEN_STRING_OVERFLOW = 3;

HandlerResult fAsc() {
  if (!isText(*top())) return argumentError(OPN_ASC, 1);
  std::string_view s = textOf(*top());
  // The unsigned cast keeps bytes above 127 positive: 0xC8 gives 200, not -56. An empty text gives
  // 0.
  replaceOperands(1, intItem(s.empty() ? 0 : uint8_t(s[0])));
  return 0;
}

HandlerResult fAt() {
  if (!isText(*top(1)) || !isText(*top())) return argumentError(OPN_AT, 2);
  // Both texts are passed in the order they were pushed. Position 0 means not found, which is what
  // inString tests for.
  replaceOperands(2, intItem(int32_t(stdlib::firstAt(textOf(*top(1)), textOf(*top())))));
  return 0;
}

HandlerResult inString() {
  if (!isText(*top(1)) || !isText(*top())) return argumentError(OPN_INSTRING, 2);
  replaceOperands(2, logicalItem(stdlib::firstAt(textOf(*top(1)), textOf(*top())) != 0));
  return 0;
}

HandlerResult fChr() {
  if (!isNumber(*top()) && !(top()->type & ITEM_WORD)) return argumentError(OPN_CHR, 1);
  // Keeps the low 8 bits, so codes wrap at 256: 321 gives 65, the letter A, and -1 gives 255.
  char c = char(uint8_t(wholeOf(*top())));
  // The explicit length makes CHR(0) a text of one NUL byte rather than an empty one.
  replaceWithText(1, std::string_view(&c, 1));
  return 0;
}

HandlerResult fLeft() {
  if (!isText(*top(1)) || !isNumber(*top())) return argumentError(OPN_LEFT, 2);
  std::string_view part = stdlib::leftPart(textOf(*top(1)), wholeOf(*top()));
  // When the whole text is wanted, dropping the count leaves the operand itself as the result and
  // no new string is made.
  if (part.size() == stringLength(*top(1))) {
    drop();
    // The reused Item may carry the memo flag, which a newly computed text should not show; fTrim
    // and fAadd clear it for the same reason.
    top()->type &= uint16_t(~ITEM_MEMO_FLAG);
    return 0;
  }
  replaceWithText(2, part);
  return 0;
}

HandlerResult fLen() {
  const Item& v = *top();
  if (isText(v)) {
    // For text this counts bytes; the length is read before the slot that v refers to is
    // overwritten.
    replaceOperands(1, intItem(int32_t(stringLength(v))));
  } else if (isArray(v)) {
    replaceOperands(1, intItem(int32_t(arrayLength(v))));
  } else {
    return argumentError(OPN_LEN, 1);
  }
  return 0;
}

template <bool Upper>
HandlerResult fCase() {
  if (!isText(*top())) return argumentError(Upper ? OPN_UPPER : OPN_LOWER, 1);
  // The conversion runs in place on a private copy, so the operand's own characters stay unchanged
  // for other holders of the string.
  std::string s(textOf(*top()));
  if (Upper) UpperCopy(s.data(), s.data(), s.size()); else LowerCopy(s.data(), s.data(), s.size());
  replaceWithText(1, s);
  return 0;
}

// Trimmed text: the value itself when nothing is removed.
template <bool Left>
HandlerResult fTrim() {
  if (!isText(*top())) return argumentError(Left ? OPN_LTRIM : OPN_TRIM, 1);
  std::string_view s = textOf(*top());
  std::string_view t = Left ? stdlib::trimLeft(s) : stdlib::trimRight(s);
  // Trimming only shortens, so equal sizes mean equal texts and the operand can stay as it is.
  if (t.size() != s.size()) replaceWithText(1, t);
  else top()->type &= uint16_t(~ITEM_MEMO_FLAG);
  return 0;
}

HandlerResult fReplicate() {
  if (!isText(*top(1)) || !isNumber(*top())) return argumentError(OPN_REPLICATE, 2);
  std::string out;
  // A false return means the result would be too long; the operands are then still in place for
  // the error.
  if (!stdlib::replicate(textOf(*top(1)), wholeOf(*top()), &out))
    return makeErrorWord(OPN_REPLICATE, GEN_STRING_OVERFLOW, 2, false, true);
  replaceWithText(2, out);
  return 0;
}

HandlerResult fSpace() {
  if (!isNumber(*top())) return argumentError(OPN_SPACE, 1);
  int64_t n = wholeOf(*top());
  // Checked before the blanks are allocated; a negative count passes and gives an empty text.
  if (n > int64_t(stdlib::kMaxTextLength))
    return makeErrorWord(OPN_SPACE, GEN_STRING_OVERFLOW, 1, false, true);
  replaceWithText(1, std::string(size_t(n > 0 ? n : 0), ' '));
  return 0;
}

HandlerResult fSubstr2() {
  if (!isText(*top(1)) || !isNumber(*top())) return argumentError(OPN_SUBSTR, 2);
  // Without a count, subPart runs to the end of the text; fSubstr3 passes the count as well.
  replaceWithText(2, stdlib::subPart(textOf(*top(1)), wholeOf(*top())));
  return 0;
}

HandlerResult fSubstr3() {
  if (!isText(*top(2)) || !isNumber(*top(1)) || !isNumber(*top()))
    return argumentError(OPN_SUBSTR, 3);
  replaceWithText(3, stdlib::subPart(textOf(*top(2)), wholeOf(*top(1)), wholeOf(*top())));
  return 0;
}

HandlerResult fEmpty() {
  // Every type is accepted, so there is no argument error; the test is evaluated before its slot
  // is replaced.
  replaceOperands(1, logicalItem(stdlib::isEmptyValue(*top())));
  return 0;
}

HandlerResult fValtype() {
  replaceWithText(1, stdlib::typeLetter(*top()));
  return 0;
}

HandlerResult fAadd() {
  if (!isArray(*top(1))) return argumentError(OPN_AADD, 2);
  // Copies are taken because the stack slots are reused for the result below.
  Item array = *top(1), value = *top();
  arrayResize(array, 1);
  // After the resize, the array's length is also the index of its new last element.
  arraySet(array, arrayLength(array), value);
  // AADD yields the added value, not the array. The memo flag is then cleared on the stack's Item
  // only, after the element was stored.
  replaceOperands(2, value);
  top()->type &= uint16_t(~ITEM_MEMO_FLAG);
  return 0;
}

// The template flags pick the variant: fTrim<true> trims the left side for LTRIM, and fCase<true>
// serves UPPER.
const InlineOpcode kOpcodes[] = {
    {OP_F_AADD, fAadd},         {OP_F_ASC, fAsc},
    {OP_F_AT, fAt},             {OP_F_CHR, fChr},
    {OP_F_EMPTY, fEmpty},       {OP_INSTRING, inString},
    {OP_F_LEFT, fLeft},         {OP_F_LEN, fLen},
    {OP_F_LOWER, fCase<false>}, {OP_F_LTRIM, fTrim<true>},
    {OP_F_REPLICATE, fReplicate}, {OP_F_SPACE, fSpace},
    {OP_F_SUBSTR2, fSubstr2},   {OP_F_SUBSTR3, fSubstr3},
    {OP_F_TRIM, fTrim<false>},  {OP_F_UPPER, fCase<true>},
    {OP_F_VALTYPE, fValtype},
};

}  // namespace
}  // namespace tarn::inl
