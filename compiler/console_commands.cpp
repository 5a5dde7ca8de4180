// The console statements of line-mode programs: ACCEPT, INPUT, WAIT, CLS, CLEAR, EJECT.
#include "compiler/ast_build.h"
#include "compiler/commands.h"

namespace tarn::compiler {

using namespace build;

// [prompt] TO var: the prompt (or NIL) and the variable.
bool CommandParser::promptTo(const char* command, ExprPtr* prompt, ExprPtr* var, bool varNeeded) {
  Parser& p = p_;
  if (!p.atEol() && !p.isWord("TO")) {
    *prompt = p.expression();
    if (!*prompt) return false;
  }
  if (!p.acceptWord("TO")) {
    if (!varNeeded && p.atEol()) return true;
    p.errorHere(std::string("expected TO in ") + command);
    return false;
  }
  const Token& v = p.peek();
  *var = p.expression();
  if (!*var) return false;
  if ((*var)->kind != ExprKind::Name && (*var)->kind != ExprKind::Alias &&
      (*var)->kind != ExprKind::Index) {
    p.error(v.pos, std::string(command) + " needs a variable after TO");
    return false;
  }
  if (!p.atEol()) {
    p.errorHere("unexpected '" + p.peek().text + "' in " + command);
    return false;
  }
  return true;
}

// ACCEPT [prompt] TO var: var := the line typed (a text).
void CommandParser::accept() {
  ExprPtr prompt, var;
  if (!promptTo("ACCEPT", &prompt, &var, true)) return;
  add(assign(std::move(var), call("__ACCEPT", list(std::move(prompt)), pos_), pos_));
}

// INPUT [prompt] TO var: the line typed is evaluated as an expression; an empty
// line leaves var as it was.
void CommandParser::input() {
  ExprPtr prompt, var;
  if (!promptTo("INPUT", &prompt, &var, true)) return;
  auto typed = makeExpr(ExprKind::MacroExpr, pos_);
  typed->left = call("__ACCEPTSTR", {}, pos_);
  auto pick = makeExpr(ExprKind::Iif, pos_);
  pick->kids = list(call("EMPTY", list(call("__ACCEPT", list(std::move(prompt)), pos_)), pos_),
                    nullptr, assign(std::move(var), std::move(typed), pos_));
  pick->kids[1] = makeExpr(ExprKind::Nil, pos_);
  add(std::move(pick));
}

// WAIT [prompt] [TO var]: waits for a key (a line on standard input); var gets its first character.
void CommandParser::wait() {
  ExprPtr prompt, var;
  if (!promptTo("WAIT", &prompt, &var, false)) return;
  ExprPtr w = call("__WAIT", list(std::move(prompt)), pos_);
  add(var ? assign(std::move(var), std::move(w), pos_) : std::move(w));
}

// CLS, CLEAR [SCREEN]: clears the terminal. CLEAR GETS and CLEAR TYPEAHEAD do
// nothing (no GET system, no type-ahead buffer); CLEAR MEMORY releases the
// memvars; CLEAR ALL closes the tables and releases the memvars.
void CommandParser::clear(bool cls) {
  Parser& p = p_;
  if (cls || p.atEol() || p.acceptWord("SCREEN")) {
    if (!p.atEol()) return p.errorHere("unexpected '" + p.peek().text + "'");
    return add(call("__CLS", {}, pos_));
  }
  if (p.acceptWord("GETS") || p.acceptWord("TYPEAHEAD")) return;
  if (p.acceptWord("MEMORY")) return add(call("__MCLEAR", {}, pos_));
  if (p.acceptWord("ALL")) {
    add(call("DBCLOSEALL", {}, pos_));
    return add(call("__MCLEAR", {}, pos_));
  }
  p.errorHere("unexpected '" + p.peek().text + "' after CLEAR");
}

}  // namespace tarn::compiler
