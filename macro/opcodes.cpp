// The macro opcodes: &s, &s := v, aliased macros, &s(), text substitution and
// TYPE().  Their code is compiled on the spot and run in macro mode.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "image/module.h"
#include "lib/nation/casetables.h"
#include "macro/macro.h"
#include "lib/stdlib/values.h"
#include "macro/run.h"
#include "vm/hooks.h"
#include "lib/inline/operands.h"
#include "vm/memvar.h"
#include "vm/opcode.h"

namespace tarn {
namespace {

using inl::isText;
using inl::isNumber;
using inl::textOf;

constexpr uint8_t GEN_STRING_OVERFLOW = 3;
constexpr uint8_t GEN_TOO_COMPLEX = 8;
constexpr size_t kMaxExpandedText = 0x7FFFFFF0;

ErrorWord syntaxError(uint8_t operands, bool substitute = true) {
  return makeErrorWord(OPN_MACRO, GEN_SYNTAX, operands, !substitute, substitute);
}

ErrorWord overflowError(uint8_t operands, bool substitute = true) {
  return makeErrorWord(OPN_MACRO, GEN_STRING_OVERFLOW, operands, !substitute, substitute);
}

bool isNameStart(uint8_t c) { return c == '_' || (CharClass(c) & CHAR_LETTER); }
bool isNameChar(uint8_t c) { return c == '_' || (CharClass(c) & (CHAR_LETTER | CHAR_DIGIT)); }

// The character value of the memvar a name in the text spells, or null.
const Item* characterMemvar(std::string_view name) {
  std::string key(name.substr(0, kNameMax));
  Symbol* sym = findSymbol(key.c_str());
  Item* slot = sym ? memvarOf(sym) : nullptr;
  if (!slot) return nullptr;
  const Item* value = dereference(slot);
  return isText(*value) ? value : nullptr;
}

enum class Expansion { Unchanged, Changed, TooLong };

// Every "&name" (and an optional ".") naming a character memvar becomes its value.
Expansion expandText(std::string_view in, std::string& out) {
  if (in.find('&') == std::string_view::npos) return Expansion::Unchanged;
  bool changed = false;
  out.clear();
  for (size_t i = 0; i < in.size();) {
    size_t n = 0;
    if (in[i] == '&' && i + 1 < in.size() && isNameStart(uint8_t(in[i + 1]))) {
      n = 1;
      while (i + 1 + n < in.size() && isNameChar(uint8_t(in[i + 1 + n]))) ++n;
    }
    const Item* value = n ? characterMemvar(in.substr(i + 1, n)) : nullptr;
    if (!value) {
      out += in[i++];
      continue;
    }
    std::string_view v = textOf(*value);
    if (out.size() + v.size() + (in.size() - i) > kMaxExpandedText) return Expansion::TooLong;
    out += v;
    i += 1 + n;
    if (i < in.size() && in[i] == '.') ++i;
    changed = true;
  }
  return changed ? Expansion::Changed : Expansion::Unchanged;
}

// The text of the character value on the stack, macros substituted; false when
// the substituted text would be too long.
bool expandedText(const Item& s, std::string& out) {
  Expansion e = expandText(textOf(s), out);
  if (e == Expansion::Unchanged) out = textOf(s);
  return e != Expansion::TooLong;
}

std::string upperName(std::string_view text) {
  size_t a = text.find_first_not_of(" \t"), b = text.find_last_not_of(" \t");
  if (a == std::string_view::npos) return std::string();
  std::string name(text.substr(a, b - a + 1));
  UpperCopy(name.data(), name.data(), name.size());
  return name.substr(0, kNameMax);
}

// Code of one instruction with a Symbol operand, then END_PROC.
std::vector<uint8_t> symbolCode(uint8_t op, std::string_view name) {
  std::vector<uint8_t> code(1 + sizeof(Symbol*) + 1);
  code[0] = op;
  Symbol* sym = findOrCreate(upperName(name).c_str());
  std::memcpy(&code[1], &sym, sizeof sym);
  code.back() = OP_END_PROC;
  return code;
}

bool isNilWord(std::string_view text) { return upperName(text) == "NIL"; }

uint16_t macroText() {
  if (!isText(*top())) return argumentError(OPN_MACRO, 1);
  std::string out;
  Expansion e = expandText(textOf(*top()), out);
  if (e == Expansion::TooLong) return overflowError(1);
  if (e == Expansion::Changed) inl::replaceWithText(1, out);
  return 0;
}

uint16_t macroPush() {
  if (!isText(*top())) return argumentError(OPN_MACRO, 1);
  if (macroTooDeep()) return makeErrorWord(OPN_MACRO, GEN_TOO_COMPLEX, 1, false, true);
  std::string text;
  if (!expandedText(*top(), text)) return overflowError(1);
  if (isMacroIdentifier(text) && isNilWord(text)) {
    *top() = nilItem();
    return 0;
  }
  std::vector<uint8_t> code = isMacroIdentifier(text) ? symbolCode(OP_PUSH_VARIABLE_PTR, text)
                                                      : MacroCompile(text);
  if (code.empty()) return syntaxError(1);
  drop();
  return runMacroCode(code);
}

uint16_t macroAlias() {
  if (!isText(*top())) return argumentError(OPN_MACRO, 1);
  std::string text;
  if (!expandedText(*top(), text)) return overflowError(1);
  if (!isMacroIdentifier(text)) return syntaxError(1);
  drop();
  return runMacroCode(symbolCode(OP_PUSH_ALIAS_PTR, text));
}

// Stores take no substitute: nothing would be left to store into.
uint16_t macroPop() {
  if (!isText(*top())) return makeErrorWord(OPN_MACRO, GEN_ARGUMENT, 2, true, false);
  if (macroTooDeep()) return makeErrorWord(OPN_MACRO, GEN_TOO_COMPLEX, 2, true, false);
  std::string text;
  if (!expandedText(*top(), text)) return overflowError(2, false);
  std::vector<uint8_t> code = isMacroIdentifier(text) ? symbolCode(OP_POP_MEMVAR_PTR, text)
                                                      : MacroCompile(text, true);
  if (code.empty()) return syntaxError(2, false);
  drop();
  return runMacroCode(code);
}

uint16_t macroPopField() {
  if (!isText(*top())) return makeErrorWord(OPN_MACRO, GEN_ARGUMENT, 2, true, false);
  std::string text;
  if (!expandedText(*top(), text)) return overflowError(2, false);
  if (!isMacroIdentifier(text)) return syntaxError(2, false);
  drop();
  return runMacroCode(symbolCode(OP_POP_FIELD_PTR, text));
}

// The alias part x of x->&s as text: a character alias, or an area as three digits.
bool aliasText(const Item& x, std::string& out) {
  if (isText(x)) {
    out = textOf(x);
    return true;
  }
  int64_t area;
  if (x.type == ITEM_ALIAS) area = x.v.u16;
  else if (isNumber(x)) area = stdlib::wholeOf(x);
  else return false;
  if (area < 0 || area > 999) return false;
  char digits[8];
  std::snprintf(digits, sizeof digits, "%03d", int(area));
  out = digits;
  return true;
}

Item areaAlias(const Item& x) {
  Item a{};
  a.type = ITEM_ALIAS;
  a.v.u16 = x.type == ITEM_ALIAS ? x.v.u16 : uint16_t(stdlib::wholeOf(x));
  return a;
}

// x->&s and x->&s := v.  A numbered area with a plain name reads or writes the
// field directly, since the text "nnn->name" would compile back to this opcode.
uint16_t aliasedMacro(bool store) {
  uint8_t operands = store ? 3 : 2;
  const Item &x = *top(1), &s = *top();
  std::string alias;
  if (!isText(s) || !aliasText(x, alias))
    return makeErrorWord(OPN_MACRO, GEN_ARGUMENT, operands, store, !store);
  if (macroTooDeep()) return makeErrorWord(OPN_MACRO, GEN_TOO_COMPLEX, operands, store, !store);
  std::string text;
  if (!expandedText(s, text)) return overflowError(operands, !store);
  if (!isText(x) && isMacroIdentifier(text)) {
    std::vector<uint8_t> code =
        symbolCode(store ? OP_POP_ALIAS_FIELD_PTR : OP_PUSH_ALIAS_FIELD_PTR, text);
    drop();
    *top() = areaAlias(*top());
    return runMacroCode(code);
  }
  std::vector<uint8_t> code = MacroCompile(alias + "->" + text, store);
  if (code.empty()) return syntaxError(operands, !store);
  drop(2);
  return runMacroCode(code);
}

uint16_t macroPushAliased() { return aliasedMacro(false); }
uint16_t macroPopAliased() { return aliasedMacro(true); }

// The Symbol is called next, so no substitute value can stand in for it.
uint16_t macroSymbol() {
  if (!isText(*top())) return makeErrorWord(OPN_MACRO, GEN_ARGUMENT, 1, true, false);
  std::string text;
  if (!expandedText(*top(), text)) return overflowError(1, false);
  if (!isMacroIdentifier(text)) return syntaxError(1, false);
  *top() = symbolItem(findOrCreate(upperName(text).c_str()));
  return 0;
}

// The type letter of a plain name: its field or memvar, "U" when it has neither.
const char* nameType(const std::string& text) {
  if (isNilWord(text)) return "U";
  Symbol* sym = findSymbol(upperName(text).c_str());
  if (!sym) return "U";
  if (vmHooks().readField && vmHooks().readField(sym, 0) == 0) {
    const char* letter = stdlib::typeLetter(*top());
    drop();
    return letter;
  }
  Item* slot = memvarOf(sym);
  return slot ? stdlib::typeLetter(*dereference(slot)) : "U";
}

uint16_t unknownVariableIsNil(Symbol*, uint16_t) { return 0; }
uint16_t unknownAliasStops(Symbol*) { return STATUS_UNWIND; }

// While TYPE() evaluates, an unknown variable reads as NIL and an unknown alias
// ends the evaluation, neither reaching the error block.
struct TypeMode {
  VmHooks saved = vmHooks();
  TypeMode() {
    vmHooks().variableError = unknownVariableIsNil;
    vmHooks().aliasError = unknownAliasStops;
  }
  ~TypeMode() {
    vmHooks().variableError = saved.variableError;
    vmHooks().aliasError = saved.aliasError;
  }
};

// Evaluated with errors suppressed: any error ends the evaluation as "UE".
const char* expressionType(const std::string& text) {
  if (macroTooDeep()) return "UE";
  std::vector<uint8_t> code = MacroCompile(text);
  if (code.empty()) return "UE";
  Item* savedTop = evalStack.top;
  Item savedReturn = *returnSlot();
  uint16_t status;
  {
    TypeMode mode;
    status = runMacroCode(code, VMF_SUPPRESS);
  }
  if (status != 0) {
    evalStack.top = savedTop;
    *returnSlot() = savedReturn;
    vm.status = 0;
    return "UE";
  }
  const char* letter = stdlib::typeLetter(*top());
  drop();
  return letter;
}

uint16_t fType() {
  if (!isText(*top())) return argumentError(OPN_TYPE, 1);
  std::string text;
  if (!expandedText(*top(), text)) text.clear();  // too long: fails as "UE"
  const char* letter = isMacroIdentifier(text) ? nameType(text) : expressionType(text);
  inl::replaceWithText(1, letter);
  return 0;
}

const inl::InlineOpcode kOpcodes[] = {
    {OP_F_TYPE, fType},
    {OP_MACRO_PUSH, macroPush},
    {OP_MACRO_ALIAS, macroAlias},
    {OP_MACRO_TEXT, macroText},
    {OP_MACRO_POP, macroPop},
    {OP_MACRO_POP_FIELD, macroPopField},
    {OP_MACRO_POP_ALIASED, macroPopAliased},
    {OP_MACRO_PUSH_ALIASED, macroPushAliased},
    {OP_MACRO_SYMBOL, macroSymbol},
};

}  // namespace
}  // namespace tarn
