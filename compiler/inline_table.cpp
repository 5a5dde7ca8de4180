#include "compiler/inline_table.h"

#include <cstring>

namespace tarn::compiler {
namespace {

struct Spelling {
  const char* shortest;  // spellings run from this prefix to the full name
  InlineFunction fn;
};

// DEVPOS, INKEY, PCOL and PROW have no in-line form in this runtime, so the
// source compiler calls them as ordinary functions.
const Spelling kTable[] = {
    {"AADD", {"AADD", 2, 2, {155}}},        {"ABS", {"ABS", 1, 1, {86}}},
    {"ASC", {"ASC", 1, 1, {156}}},          {"AT", {"AT", 2, 2, {157}}},
    {"BOF", {"BOF", 0, 0, {128}}},          {"BREAK", {"BREAK", 1, 1, {90}}},
    {"CDOW", {"CDOW", 1, 1, {158}}},        {"CHR", {"CHR", 1, 1, {159}}},
    {"CMON", {"CMONTH", 1, 1, {160}}},      {"COL", {"COL", 0, 0, {199}}},
    {"CTOD", {"CTOD", 1, 1, {161}}},        {"DATE", {"DATE", 0, 0, {162}}},
    {"DAY", {"DAY", 1, 1, {163}}},          {"DELE", {"DELETED", 0, 0, {129}}},
    {"DOW", {"DOW", 1, 1, {164}}},          {"DTOC", {"DTOC", 1, 1, {165}}},
    {"DTOS", {"DTOS", 1, 1, {166}}},        {"EMPT", {"EMPTY", 1, 1, {167}}},
    {"EOF", {"EOF", 0, 0, {130}}},          {"EVAL", {"EVAL", 1, -1, {61}}},
    {"EXP", {"EXP", 1, 1, {168}}},          {"FCOU", {"FCOUNT", 0, 0, {131}}},
    {"FIEL", {"FIELDNAME", 1, 1, {132}}},   {"FLOC", {"FLOCK", 0, 0, {133}}},
    {"FOUN", {"FOUND", 0, 0, {134}}},       {"INT", {"INT", 1, 1, {171}}},
    {"LAST", {"LASTREC", 0, 0, {137}}},     {"LEFT", {"LEFT", 2, 2, {172}}},
    {"LEN", {"LEN", 1, 1, {173}}},          {"LOG", {"LOG", 1, 1, {174}}},
    {"LOWE", {"LOWER", 1, 1, {175}}},       {"LTRI", {"LTRIM", 1, 1, {176}}},
    {"MAX", {"MAX", 2, 2, {177}}},          {"MIN", {"MIN", 2, 2, {178}}},
    {"MONT", {"MONTH", 1, 1, {180}}},       {"PCOU", {"PCOUNT", 0, 0, {116}}},
    {"QSEL", {"QSELF", 0, 0, {120}}},       {"QSUPER", {"QSUPER", 0, 0, {207}}},
    {"RECC", {"RECCOUNT", 0, 0, {137}}},    {"RECN", {"RECNO", 0, 0, {139}}},
    {"REPL", {"REPLICATE", 2, 2, {181}}},   {"RLOC", {"RLOCK", 0, 0, {138}}},
    {"ROUN", {"ROUND", 2, 2, {182}}},       {"ROW", {"ROW", 0, 0, {205}}},
    {"RTRI", {"RTRIM", 1, 1, {192}}},       {"SECO", {"SECONDS", 0, 0, {183}}},
    {"SELE", {"SELECT", 0, 1, {135, 136}}}, {"SETP", {"SETPOS", 2, 2, {206}}},
    {"SPAC", {"SPACE", 1, 1, {184}}},       {"SQRT", {"SQRT", 1, 1, {185}}},
    {"STR", {"STR", 1, 3, {186, 187, 188}}}, {"SUBS", {"SUBSTR", 2, 3, {189, 190}}},
    {"TIME", {"TIME", 0, 0, {191}}},        {"TRAN", {"TRANSFORM", 2, 2, {198}}},
    {"TRIM", {"TRIM", 1, 1, {192}}},        {"TYPE", {"TYPE", 1, 1, {144}}},
    {"UPPE", {"UPPER", 1, 1, {193}}},       {"VAL", {"VAL", 1, 1, {194}}},
    {"VALT", {"VALTYPE", 1, 1, {195}}},     {"WORD", {"WORD", 1, 1, {196}}},
    {"YEAR", {"YEAR", 1, 1, {197}}},
};

}  // namespace

const InlineFunction* findInline(std::string_view s) {
  for (const Spelling& e : kTable) {
    std::string_view full(e.fn.name);
    if (s.size() >= std::strlen(e.shortest) && s.size() <= full.size() &&
        full.substr(0, s.size()) == s)
      return &e.fn;
  }
  return nullptr;
}

}  // namespace tarn::compiler
