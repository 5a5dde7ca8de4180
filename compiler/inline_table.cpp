/*
 * Decides whether a called name is compiled to an opcode of its own or as an ordinary function
 * call. A constant table pairs the shortest accepted spelling of each function with its full name,
 * argument limits and opcodes, and findInline searches it. emitCall uses the entry to check the
 * argument count and pick the opcode; a null answer sends it down the ordinary path. The entries
 * have static storage, so a returned pointer stays valid.
 */
#include "compiler/inline_table.h"

#include <cstring>

#include "vm/opcode.h"

namespace tarn::compiler {
namespace {

// One accepted range of spellings: SUBS with the full name SUBSTR admits SUBS, SUBST and SUBSTR.
// Where both texts are equal, just that one spelling matches.
struct Spelling {
  const char* shortest;  // spellings run from this prefix to the full name
  InlineFunction fn;
};

// DEVPOS, INKEY, PCOL and PROW have no in-line form in this runtime, so the
// source compiler calls them as ordinary functions.
const Spelling kTable[] = {
    {"AADD", {"AADD", 2, 2, {OP_F_AADD}}},
    {"ABS", {"ABS", 1, 1, {OP_ABS}}},
    {"ASC", {"ASC", 1, 1, {OP_F_ASC}}},
    {"AT", {"AT", 2, 2, {OP_F_AT}}},
    {"BOF", {"BOF", 0, 0, {OP_F_BOF}}},
    {"BREAK", {"BREAK", 1, 1, {OP_BREAK}}},
    {"CDOW", {"CDOW", 1, 1, {OP_F_CDOW}}},
    {"CHR", {"CHR", 1, 1, {OP_F_CHR}}},
    {"CMON", {"CMONTH", 1, 1, {OP_F_CMONTH}}},
    {"COL", {"COL", 0, 0, {OP_F_COL}}},
    {"CTOD", {"CTOD", 1, 1, {OP_F_CTOD}}},
    {"DATE", {"DATE", 0, 0, {OP_F_DATE}}},
    {"DAY", {"DAY", 1, 1, {OP_F_DAY}}},
    {"DELE", {"DELETED", 0, 0, {OP_F_DELETED}}},
    {"DOW", {"DOW", 1, 1, {OP_F_DOW}}},
    {"DTOC", {"DTOC", 1, 1, {OP_F_DTOC}}},
    {"DTOS", {"DTOS", 1, 1, {OP_F_DTOS}}},
    {"EMPT", {"EMPTY", 1, 1, {OP_F_EMPTY}}},
    {"EOF", {"EOF", 0, 0, {OP_F_EOF}}},
    {"EVAL", {"EVAL", 1, -1, {OP_EVAL_BLOCK}}},
    {"EXP", {"EXP", 1, 1, {OP_F_EXP}}},
    {"FCOU", {"FCOUNT", 0, 0, {OP_F_FCOUNT}}},
    {"FIEL", {"FIELDNAME", 1, 1, {OP_F_FIELDNAME}}},
    {"FLOC", {"FLOCK", 0, 0, {OP_F_FLOCK}}},
    {"FOUN", {"FOUND", 0, 0, {OP_F_FOUND}}},
    {"INT", {"INT", 1, 1, {OP_F_INT}}},
    {"LAST", {"LASTREC", 0, 0, {OP_F_LASTREC}}},
    {"LEFT", {"LEFT", 2, 2, {OP_F_LEFT}}},
    {"LEN", {"LEN", 1, 1, {OP_F_LEN}}},
    {"LOG", {"LOG", 1, 1, {OP_F_LOG}}},
    {"LOWE", {"LOWER", 1, 1, {OP_F_LOWER}}},
    {"LTRI", {"LTRIM", 1, 1, {OP_F_LTRIM}}},
    {"MAX", {"MAX", 2, 2, {OP_F_MAX}}},
    {"MIN", {"MIN", 2, 2, {OP_F_MIN}}},
    {"MONT", {"MONTH", 1, 1, {OP_F_MONTH}}},
    {"PCOU", {"PCOUNT", 0, 0, {OP_PUSH_PCOUNT}}},
    {"QSEL", {"QSELF", 0, 0, {OP_PUSH_SELF}}},
    {"QSUPER", {"QSUPER", 0, 0, {OP_PUSH_SUPER}}},
    {"RECC", {"RECCOUNT", 0, 0, {OP_F_LASTREC}}},
    {"RECN", {"RECNO", 0, 0, {OP_F_RECNO}}},
    {"REPL", {"REPLICATE", 2, 2, {OP_F_REPLICATE}}},
    {"RLOC", {"RLOCK", 0, 0, {OP_F_RLOCK}}},
    {"ROUN", {"ROUND", 2, 2, {OP_F_ROUND}}},
    {"ROW", {"ROW", 0, 0, {OP_F_ROW}}},
    {"RTRI", {"RTRIM", 1, 1, {OP_F_TRIM}}},
    {"SECO", {"SECONDS", 0, 0, {OP_F_SECONDS}}},
    {"SELE", {"SELECT", 0, 1, {OP_F_SELECT, OP_F_SELECT_ALIAS}}},
    {"SETP", {"SETPOS", 2, 2, {OP_F_SETPOS}}},
    {"SPAC", {"SPACE", 1, 1, {OP_F_SPACE}}},
    {"SQRT", {"SQRT", 1, 1, {OP_F_SQRT}}},
    {"STR", {"STR", 1, 3, {OP_F_STR1, OP_F_STR2, OP_F_STR3}}},
    {"SUBS", {"SUBSTR", 2, 3, {OP_F_SUBSTR2, OP_F_SUBSTR3}}},
    {"TIME", {"TIME", 0, 0, {OP_F_TIME}}},
    {"TRAN", {"TRANSFORM", 2, 2, {OP_F_TRANSFORM}}},
    {"TRIM", {"TRIM", 1, 1, {OP_F_TRIM}}},
    {"TYPE", {"TYPE", 1, 1, {OP_F_TYPE}}},
    {"UPPE", {"UPPER", 1, 1, {OP_F_UPPER}}},
    {"VAL", {"VAL", 1, 1, {OP_F_VAL}}},
    {"VALT", {"VALTYPE", 1, 1, {OP_F_VALTYPE}}},
    {"WORD", {"WORD", 1, 1, {OP_F_WORD}}},
    {"YEAR", {"YEAR", 1, 1, {OP_F_YEAR}}},
};

}  // namespace

// The search is linear and case-sensitive, and the first match wins. A new entry whose spellings
// overlap an earlier one would not be reached for the shared spellings, so the prefixes must stay
// distinct.
const InlineFunction* findInline(std::string_view s) {
  for (const Spelling& e : kTable) {
    std::string_view full(e.fn.name);
    // The length has to lie between the two spellings before the text is compared: SUB is too
    // short, SUBSTRX too long, and SUBXT fails the comparison.
    if (s.size() >= std::strlen(e.shortest) && s.size() <= full.size() &&
        full.substr(0, s.size()) == s)
      return &e.fn;
  }
  return nullptr;
}

}  // namespace tarn::compiler
