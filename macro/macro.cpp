/*
 * Turns the text of a macro into p-code in steps: trim, tokenize, parse to a tree, generate. A
 * step that fails ends the work with an empty buffer.
 */
#include "macro/macro.h"

#include "lib/nation/names.h"
#include "macro/codegen.h"
#include "macro/parse.h"
#include "macro/token.h"
#include "vm/opcode.h"

namespace tarn {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view trimmed(std::string_view s) {
  while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
  return s;
}

// Texts that may not stand alone as a macro value.
bool refusedAtTopLevel(const macro::Node& n) {
  using macro::Kind;
  // Looks at the root alone: a parenthesised (a := 1) has a List root and passes.
  return n.kind == Kind::ByRef || n.kind == Kind::Send || macro::isAssignment(n.kind) ||
         n.kind == Kind::Equal || n.kind == Kind::PreInc || n.kind == Kind::PreDec;
}

}  // namespace

std::vector<uint8_t> MacroCompile(std::string_view text, bool assignMode) {
  std::vector<uint8_t> code;
  std::vector<macro::Token> tokens;
  if (!macro::tokenize(trimmed(text), tokens)) return code;
  macro::NodePtr root = macro::parseExpression(tokens);
  if (!root) return code;
  if (!assignMode && refusedAtTopLevel(*root)) return code;
  // The buffer is cleared because generate() appends to it and may stop partway. The limit is
  // tested before END_PROC is added, so finished code has at most 65535 bytes.
  if (!macro::generate(*root, assignMode, code) || code.size() >= 0xFFFF) {
    code.clear();
    return code;
  }
  code.push_back(OP_END_PROC);
  return code;
}

bool isMacroIdentifier(std::string_view text) { return IsName(text.data(), text.size()); }

}  // namespace tarn
