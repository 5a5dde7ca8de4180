/*
 * Maps the spelling of a function name in a macro text to the opcodes that carry it out in-line.
 * The lookup scans a constant table from the top and accepts a full name or a long enough prefix
 * of it. The entry returned lives in static storage, so the caller does not free it. Letter case
 * is not folded here.
 */
#include "macro/inline_table.h"

#include <cstring>

namespace tarn::macro {

namespace {

// No accepted spelling fits two rows, so their order does not matter; a new row must keep that
// true. VALTYPE, for instance, needs four letters, which leaves VAL to its own row.
const InlineFunction kTable[] = {
    {"AADD", 4, 2, 2, {155}},        {"ABS", 3, 1, 1, {86}},
    {"ASC", 3, 1, 1, {156}},         {"AT", 2, 2, 2, {157}},
    {"BOF", 3, 0, 0, {128}},         {"BREAK", 5, 1, 1, {90}},
    {"CDOW", 4, 1, 1, {158}},        {"CHR", 3, 1, 1, {159}},
    {"CMONTH", 4, 1, 1, {160}},      {"COL", 3, 0, 0, {199}},
    {"CTOD", 4, 1, 1, {161}},        {"DATE", 4, 0, 0, {162}},
    {"DAY", 3, 1, 1, {163}},         {"DELETED", 4, 0, 0, {129}},
    {"DEVPOS", 4, 2, 2, {200}},      {"DOW", 3, 1, 1, {164}},
    {"DTOC", 4, 1, 1, {165}},        {"DTOS", 4, 1, 1, {166}},
    {"EMPTY", 4, 1, 1, {167}},       {"EOF", 3, 0, 0, {130}},
    {"EVAL", 4, 1, 255, {kEvalOpcode}}, {"EXP", 3, 1, 1, {168}},
    {"FCOUNT", 4, 0, 0, {131}},      {"FIELDNAME", 4, 1, 1, {132}},
    {"FLOCK", 4, 0, 0, {133}},       {"FOUND", 4, 0, 0, {134}},
    {"INKEY", 4, 0, 1, {201, 202}},  {"INT", 3, 1, 1, {171}},
    {"LASTREC", 4, 0, 0, {137}},     {"LEFT", 4, 2, 2, {172}},
    {"LEN", 3, 1, 1, {173}},         {"LOG", 3, 1, 1, {174}},
    {"LOWER", 4, 1, 1, {175}},       {"LTRIM", 4, 1, 1, {176}},
    {"MAX", 3, 2, 2, {177}},         {"MIN", 3, 2, 2, {178}},
    {"MONTH", 4, 1, 1, {180}},       {"PCOL", 4, 0, 0, {203}},
    {"PCOUNT", 4, 0, 0, {116}},      {"PROW", 4, 0, 0, {204}},
    {"QSELF", 4, 0, 0, {120}},       {"QSUPER", 6, 0, 0, {207}},
    {"RECCOUNT", 4, 0, 0, {137}},    {"RECNO", 4, 0, 0, {139}},
    {"REPLICATE", 4, 2, 2, {181}},   {"RLOCK", 4, 0, 0, {138}},
    {"ROUND", 4, 2, 2, {182}},       {"ROW", 3, 0, 0, {205}},
    {"RTRIM", 4, 1, 1, {192}},       {"SECONDS", 4, 0, 0, {183}},
    {"SELECT", 4, 0, 1, {135, 136}}, {"SETPOS", 4, 2, 2, {206}},
    {"SPACE", 4, 1, 1, {184}},       {"SQRT", 4, 1, 1, {185}},
    {"STR", 3, 1, 3, {186, 187, 188}}, {"SUBSTR", 4, 2, 3, {189, 190}},
    {"TIME", 4, 0, 0, {191}},        {"TRANSFORM", 4, 2, 2, {198}},
    {"TRIM", 4, 1, 1, {192}},        {"TYPE", 4, 1, 1, {144}},
    {"UPPER", 4, 1, 1, {193}},       {"VAL", 3, 1, 1, {194}},
    {"VALTYPE", 4, 1, 1, {195}},     {"WORD", 4, 1, 1, {196}},
    {"YEAR", 4, 1, 1, {197}},
};

}  // namespace

const InlineFunction* findInlineFunction(std::string_view name) {
  for (const InlineFunction& f : kTable) {
    size_t full = std::strlen(f.name);
    // The length test comes first because it keeps memcmp within f.name. SUBS passes for SUBSTR,
    // SUB is too short and SUBSTRX too long; an empty name fits no row.
    if (name.size() >= f.shortest && name.size() <= full &&
        std::memcmp(name.data(), f.name, name.size()) == 0)
      return &f;
  }
  return nullptr;
}

}  // namespace tarn::macro
