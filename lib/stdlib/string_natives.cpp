// The string functions: the in-line ones callable by name, and the rest of
// the family's character library.
#include <cstring>
#include <string>

#include "lib/datenum/datetext.h"
#include "lib/nation/casetables.h"
#include "lib/stdlib/arguments.h"
#include "lib/stdlib/memo_lines.h"
#include "lib/stdlib/number_text.h"
#include "lib/stdlib/subcodes.h"
#include "lib/stdlib/text_ops.h"
#include "vm/array.h"
#include "vm/native.h"
#include "vm/string.h"

namespace tarn::stdlib {
namespace {

// The overflow checks here and in text_ops.cpp compare with kMaxTextLength alone, so a text that
// passes them fits the runtime only while the two limits are equal.
static_assert(kMaxTextLength == kMaxStringLength, "the functions build what the runtime can hold");

// The natives share one shape: check the parameters, read them, leave a result through a return
// call or newString, then answer 0. A failed check hands back what argError or callError gives
// instead.
uint16_t Left() {
  if (!isText(1) || !isNumber(2)) return argError(SUB_LEFT);
  returnText(leftPart(textArg(1), wholeArg(2)));
  return 0;
}

uint16_t Right() {
  if (!isText(1) || !isNumber(2)) return argError(SUB_RIGHT);
  returnText(rightPart(textArg(1), wholeArg(2)));
  return 0;
}

// Start and length are clamped in subPart: SUBSTR("abcdef", -2) starts at offset 6 - 2 = 4 and
// gives "ef", SUBSTR("abcdef", 3, 2) starts at offset 2 and gives "cd".
uint16_t Substr() {
  if (!isText(1) || !isNumber(2) || !(omitted(3) || isNumber(3))) return argError(SUB_SUBSTR);
  if (omitted(3)) {
    // An omitted length needs the two-parameter form, since a count of 0 or less gives "" and so
    // could not mean the rest of the text.
    returnText(subPart(textArg(1), wholeArg(2)));
  } else {
    returnText(subPart(textArg(1), wholeArg(2), wholeArg(3)));
  }
  return 0;
}

uint16_t At() {
  if (!isText(1) || !isText(2)) return argError(SUB_AT);
  ReturnInt32(int32_t(firstAt(textArg(1), textArg(2))));
  return 0;
}

uint16_t Rat() {
  if (!isText(1) || !isText(2)) return argError(SUB_RAT);
  ReturnInt32(int32_t(lastAt(textArg(1), textArg(2))));
  return 0;
}

uint16_t Trim() {
  if (!isText(1)) return argError(SUB_TRIM);
  returnText(trimRight(textArg(1)));
  return 0;
}

uint16_t Ltrim() {
  if (!isText(1)) return argError(SUB_LTRIM);
  returnText(trimLeft(textArg(1)));
  return 0;
}

uint16_t Alltrim() {
  if (!isText(1)) return argError(SUB_ALLTRIM);
  returnText(trimBoth(textArg(1)));
  return 0;
}

// The parameter's characters stay put while the result is built: the
// collector frees unreachable values but never moves them.
uint16_t caseCopy(uint16_t subCode, void (*convert)(char*, const char*, size_t)) {
  if (!isText(1)) return argError(subCode);
  std::string_view s = textArg(1);
  // newString's buffer is itself the result, so no return call follows and convert fills it in
  // place, as many bytes as the parameter has.
  char* out = newString(uint32_t(s.size()));
  convert(out, s.data(), s.size());
  return 0;
}

uint16_t Upper() { return caseCopy(SUB_UPPER, UpperCopy); }
uint16_t Lower() { return caseCopy(SUB_LOWER, LowerCopy); }

uint16_t Space() {
  if (!isNumber(1)) return argError(SUB_SPACE);
  int64_t n = wholeArg(1);
  // Tested while n is still 64 bits wide: narrowed first, SPACE(4294967301) would become 5 blanks
  // instead of an overflow error.
  if (n > int64_t(kMaxTextLength)) return callError(3, SUB_SPACE_OVERFLOW);
  uint32_t len = n > 0 ? uint32_t(n) : 0;
  std::memset(newString(len), ' ', len);
  return 0;
}

uint16_t Replicate() {
  if (!isText(1) || !isNumber(2)) return argError(SUB_REPLICATE);
  std::string out;
  if (!replicate(textArg(1), wholeArg(2), &out)) return callError(3, SUB_REPLICATE_OVERFLOW);
  returnText(out);
  return 0;
}

uint16_t Chr() {
  if (!isNumber(1)) return argError(SUB_CHR);
  // Only the low byte counts, so CHR(321) gives the same "A" as CHR(65), and CHR(-1) gives byte
  // 255.
  char c = char(uint8_t(wholeArg(1) & 0xFF));
  ReturnText(&c, 1);
  return 0;
}

uint16_t Asc() {
  if (!isText(1)) return argError(SUB_ASC);
  std::string_view s = textArg(1);
  // An empty text gives 0, the same answer as a text that starts with byte 0; the cast keeps bytes
  // above 127 from coming out negative where char is signed.
  ReturnInt32(s.empty() ? 0 : uint8_t(s[0]));
  return 0;
}

uint16_t Len() {
  const Item& a = arg(1);
  if (isString(a)) {
    returnInt(stringLength(a));
  } else if (isArray(a)) {
    returnInt(arrayLength(a));
  } else {
    return argError(SUB_LEN);
  }
  return 0;
}

// The text a PAD function pads: characters as they are, numbers as STR
// shows them without its leading blanks, dates in the date format.
bool padSource(const Item& x, std::string* out) {
  if (isString(x)) {
    out->assign(textOf(x));
    return true;
  }
  if (isNumeric(x)) {
    std::optional<std::string> s = strText(x);
    if (!s) return false;
    out->assign(trimLeft(*s));
    return true;
  }
  if (isDate(x)) {
    char buf[16];
    out->assign(buf, DateToText(x.v.i, buf));
    return true;
  }
  return false;
}

// Shared by the three PAD functions. padSource stands last in the test, so source is filled by the
// time the test passes; PADL("12", 5, "0") then gives "00012".
uint16_t padWith(PadSide side, uint16_t subCode) {
  std::string source;
  if (!isNumber(2) || !(omitted(3) || isText(3)) || !padSource(arg(1), &source))
    return argError(subCode);
  char fill = ' ';
  // Just the first byte of the fill text is used, and an empty one leaves the blank, as there is
  // no byte to read.
  if (!omitted(3) && !textArg(3).empty()) fill = textArg(3)[0];
  int64_t n = wholeArg(2);
  // pad does not check the size it builds, so the limit has to be applied here.
  if (n > int64_t(kMaxTextLength)) return callError(3, subCode);
  returnText(pad(source, n, fill, side));
  return 0;
}

uint16_t Padr() { return padWith(PadSide::Right, SUB_PADR); }
uint16_t Padl() { return padWith(PadSide::Left, SUB_PADL); }
uint16_t Padc() { return padWith(PadSide::Center, SUB_PADC); }

uint16_t Strtran() {
  if (!isText(1) || !isText(2) || !(omitted(3) || isText(3)) || !(omitted(4) || isNumber(4)) ||
      !(omitted(5) || isNumber(5)))
    return argError(SUB_STRTRAN);
  std::string_view repl = omitted(3) ? std::string_view() : textArg(3);
  std::string out;
  // By default the replacing starts at the first occurrence, and the count of -1 means no limit.
  // STRTRAN("aaa", "a", "b", 2, 1) skips one occurrence, replaces one and gives "aba".
  if (!replaceAll(textArg(1), textArg(2), repl, wholeArg(4, 1), wholeArg(5, -1), &out))
    return callError(3, SUB_STRTRAN);
  returnText(out);
  return 0;
}

uint16_t Stuff() {
  if (!isText(1) || !isNumber(2) || !isNumber(3) || !isText(4)) return argError(SUB_STUFF);
  returnText(stuff(textArg(1), wholeArg(2), wholeArg(3), textArg(4)));
  return 0;
}

uint16_t Strzero() {
  if (!isNumber(1) || !(omitted(2) || isNumber(2)) || !(omitted(3) || isNumber(3)))
    return argError(SUB_STRZERO);
  std::optional<int64_t> len, dec;
  if (!omitted(2)) len = wholeArg(2);
  if (!omitted(3)) dec = wholeArg(3);
  std::optional<std::string> s = strText(arg(1), len, dec);
  if (!s) return callError(3, SUB_STRZERO);
  returnText(zeroFill(*s));
  return 0;
}

// The letter tests look at the first character through the nation tables.
uint16_t firstCharTest(uint16_t subCode, bool (*test)(uint8_t)) {
  if (!isText(1)) return argError(subCode);
  std::string_view s = textArg(1);
  // The test on empty comes first, so s[0] is not read from a text without characters and the
  // answer is .F.
  ReturnLogical(!s.empty() && test(uint8_t(s[0])));
  return 0;
}

bool alphaTest(uint8_t c) { return CharClass(c) & CHAR_LETTER; }
bool digitTest(uint8_t c) { return CharClass(c) & CHAR_DIGIT; }
// Case is judged by whether conversion changes the byte, so a letter with no counterpart in the
// tables is neither upper nor lower.
bool upperTest(uint8_t c) { return ToLower(c) != c; }
bool lowerTest(uint8_t c) { return ToUpper(c) != c; }

uint16_t Isalpha() { return firstCharTest(SUB_ISALPHA, alphaTest); }
uint16_t Isdigit() { return firstCharTest(SUB_ISDIGIT, digitTest); }
uint16_t Isupper() { return firstCharTest(SUB_ISUPPER, upperTest); }
uint16_t Islower() { return firstCharTest(SUB_ISLOWER, lowerTest); }

bool numberOrOmitted(int n) { return omitted(n) || isNumber(n); }
bool logicalOrOmitted(int n) { return omitted(n) || isLogical(arg(n)); }
// Wrapping is on when the parameter is omitted. The callers have checked the type with
// logicalOrOmitted before they ask.
bool wrapArg(int n) { return omitted(n) || ParamLogical(n) != 0; }

uint16_t Memoline() {
  if (!isText(1) || !numberOrOmitted(2) || !numberOrOmitted(3) || !numberOrOmitted(4) ||
      !logicalOrOmitted(5))
    return argError(SUB_MEMOLINE);
  // The line number is parameter 3 here, so tab size and wrap flag sit one place later than in
  // MLCOUNT. Both use the same defaults, which keeps a count from one valid for lines read with
  // the other.
  MemoLayout layout = memoLayout(wholeArg(2, 79), wholeArg(4, 4), wrapArg(5));
  returnText(memoLineText(textArg(1), layout, wholeArg(3, 1)));
  return 0;
}

uint16_t Mlcount() {
  if (!isText(1) || !numberOrOmitted(2) || !numberOrOmitted(3) || !logicalOrOmitted(4))
    return argError(SUB_MLCOUNT);
  MemoLayout layout = memoLayout(wholeArg(2, 79), wholeArg(3, 4), wrapArg(4));
  returnInt(memoLineCount(textArg(1), layout));
  return 0;
}

uint16_t Hardcr() {
  if (!isText(1)) return argError(SUB_HARDCR);
  returnText(hardReturns(textArg(1)));
  return 0;
}

uint16_t Memotran() {
  if (!isText(1) || !(omitted(2) || isText(2)) || !(omitted(3) || isText(3)))
    return argError(SUB_MEMOTRAN);
  std::string_view hard = omitted(2) ? std::string_view(";") : textArg(2);
  std::string_view soft = omitted(3) ? std::string_view(" ") : textArg(3);
  std::string out;
  if (!translateReturns(textArg(1), hard, soft, kMaxTextLength, &out))
    return callError(3, SUB_MEMOTRAN);
  returnText(out);
  return 0;
}

}  // namespace
}  // namespace tarn::stdlib

using namespace tarn::stdlib;

// The using directive above is what makes the functions visible here, outside their namespace.
// TRIM and RTRIM lead to one function, so both report SUB_TRIM.
TARN_MODULE(stdlib_strings) = {
    {},
    TARN_NATIVE("LEFT", Left),
    TARN_NATIVE("RIGHT", Right),
    TARN_NATIVE("SUBSTR", Substr),
    TARN_NATIVE("AT", At),
    TARN_NATIVE("RAT", Rat),
    TARN_NATIVE("TRIM", Trim),
    TARN_NATIVE("RTRIM", Trim),
    TARN_NATIVE("LTRIM", Ltrim),
    TARN_NATIVE("ALLTRIM", Alltrim),
    TARN_NATIVE("UPPER", Upper),
    TARN_NATIVE("LOWER", Lower),
    TARN_NATIVE("SPACE", Space),
    TARN_NATIVE("REPLICATE", Replicate),
    TARN_NATIVE("CHR", Chr),
    TARN_NATIVE("ASC", Asc),
    TARN_NATIVE("LEN", Len),
    TARN_NATIVE("PADR", Padr),
    TARN_NATIVE("PADL", Padl),
    TARN_NATIVE("PADC", Padc),
    TARN_NATIVE("STRTRAN", Strtran),
    TARN_NATIVE("STUFF", Stuff),
    TARN_NATIVE("STRZERO", Strzero),
    TARN_NATIVE("ISALPHA", Isalpha),
    TARN_NATIVE("ISDIGIT", Isdigit),
    TARN_NATIVE("ISUPPER", Isupper),
    TARN_NATIVE("ISLOWER", Islower),
    TARN_NATIVE("MEMOLINE", Memoline),
    TARN_NATIVE("MLCOUNT", Mlcount),
    TARN_NATIVE("HARDCR", Hardcr),
    TARN_NATIVE("MEMOTRAN", Memotran),
};
