// FOR EACH ... NEXT and SWITCH ... CASE ... END: both keep their working
// values in hidden locals of the procedure.
#include "compiler/ast_build.h"
#include "compiler/module_compiler.h"
#include "vm/opcode.h"

namespace tarn::compiler {

using namespace build;

// FOR EACH v IN array|string [DESCEND]: v takes each element (or character) in turn,
// the last first with DESCEND; v:__enumIndex() is its position, v:__enumBase() what is
// walked. The length is read on every round, so elements added inside the loop are
// visited too. Assigning to v inside the loop stores into the array element as well
// (eachElementStore); the characters of a string are only read.
void ModuleCompiler::forEachStatement() {
  Parser& p = p_;
  SourcePos pos = p.peek().pos;
  const Token& name = p.next();
  auto var = makeExpr(ExprKind::Name, name.pos);
  var->text = name.text;
  if (!assignable(*var)) return p.error(name.pos, "FOR EACH needs a variable");
  if (!p.acceptWord("IN")) return p.errorHere("expected IN after the FOR EACH variable");
  ExprPtr base = p.expression();
  if (!base) return;
  bool descend = p.acceptWord("DESCEND");
  if (!p.atEol()) return p.errorHere("unexpected '" + p.peek().text + "' in FOR EACH");
  Control c = newControl(Control::ForEach, pos);
  c.eachVar = name.text;
  c.eachBase = hiddenLocal(pos);
  c.eachIndex = hiddenLocal(pos);
  c.eachText = hiddenLocal(pos);
  c.eachDescend = descend;
  auto length = [&] { return call("LEN", list(copyOf(*c.eachBase)), pos); };
  lineMark(pos);
  emitStatementExpr(*assign(copyOf(*c.eachBase), std::move(base), pos));
  ExprPtr isText = binary("$", call("VALTYPE", list(copyOf(*c.eachBase)), pos), str("CM", pos), pos);
  emitStatementExpr(*assign(copyOf(*c.eachText), std::move(isText), pos));
  ExprPtr start = descend ? plus(length(), number(1, pos), pos) : number(0, pos);
  emitStatementExpr(*assign(copyOf(*c.eachIndex), std::move(start), pos));
  c.loopHead = here();
  emit(OP_EVENT_POLL);
  ExprPtr step = binary(descend ? "-" : "+", copyOf(*c.eachIndex), number(1, pos), pos);
  emitStatementExpr(*assign(copyOf(*c.eachIndex), std::move(step), pos));
  ExprPtr past = descend ? binary("<", copyOf(*c.eachIndex), number(1, pos), pos)
                         : binary(">", copyOf(*c.eachIndex), length(), pos);
  emitExpr(*past);
  c.exitJumps.push_back(emitJump(OP_JUMP_TRUE));
  auto character = call("SUBSTR", list(copyOf(*c.eachBase), copyOf(*c.eachIndex), number(1, pos)), pos);
  auto pick = makeExpr(ExprKind::Iif, pos);
  pick->kids = list(copyOf(*c.eachText), std::move(character), eachElement(c));
  eachRound_ = true;  // an outer FOR EACH of the same variable keeps its element
  emitStatementExpr(*assign(std::move(var), std::move(pick), pos));
  eachRound_ = false;
  fn_->controls.push_back(std::move(c));
}

ExprPtr ModuleCompiler::eachElement(const Control& c) {
  auto element = makeExpr(ExprKind::Index, c.pos);
  element->left = copyOf(*c.eachBase);
  element->kids.push_back(copyOf(*c.eachIndex));
  return element;
}

// The open FOR EACH whose variable is name, where an assignment to it stores into the
// element too; not inside a codeblock, which may run after the loop.
const ModuleCompiler::Control* ModuleCompiler::openEach(const std::string& name) const {
  if (!fn_ || !blocks_.empty() || eachRound_) return nullptr;
  for (size_t i = fn_->controls.size(); i-- > 0;) {
    const Control& c = fn_->controls[i];
    if (c.type == Control::ForEach && c.eachVar == name) return &c;
  }
  return nullptr;
}

// The value on the stack top goes into the element being visited (consumed); over a
// string it is dropped.
void ModuleCompiler::storeIntoElement(const Control& c) {
  emitExpr(*c.eachText);
  size_t text = emitJump(OP_JUMP_TRUE);
  emitStoreTop(*eachElement(c));
  size_t done = emitJump(OP_JUMP);
  patchJump(text, here(), c.pos);
  emit(OP_POP);
  patchJump(done, here(), c.pos);
}

void ModuleCompiler::forEachNext() {
  SourcePos pos = p_.peek().pos;
  if (p_.peek().kind == Tok::Ident) p_.next();  // NEXT v
  Control& c = fn_->controls.back();
  lineMark(pos);
  jumpBack(OP_JUMP, c.loopHead, pos);
  for (size_t j : c.exitJumps) patchJump(j, here(), pos);
  fn_->controls.pop_back();
}

// v:__enumIndex(), v:__enumValue() and v:__enumBase() of an open FOR EACH's variable:
// true when e is one; generate emits it.
bool ModuleCompiler::emitEnumeratorSend(const Expr& e, bool generate) {
  if (!fn_ || !e.left || e.left->kind != ExprKind::Name || !e.kids.empty()) return false;
  for (size_t i = fn_->controls.size(); i-- > 0;) {
    const Control& c = fn_->controls[i];
    if (c.type != Control::ForEach || c.eachVar != e.left->text) continue;
    if (e.text != "__ENUMINDEX" && e.text != "__ENUMBASE" && e.text != "__ENUMVALUE") return false;
    if (!generate) return true;
    emitExpr(e.text == "__ENUMINDEX" ? *c.eachIndex : e.text == "__ENUMBASE" ? *c.eachBase : *e.left);
    return true;
  }
  return false;
}

// SWITCH value / CASE constant ... [EXIT] / OTHERWISE ... / END[SWITCH]: the first CASE
// equal (==) to the value runs, and runs on into the next CASE unless it EXITs.
void ModuleCompiler::switchStatement() {
  SourcePos pos = p_.peek().pos;
  ExprPtr value = p_.expression();
  if (!value) return;
  Control c = newControl(Control::Switch, pos);
  c.eachBase = hiddenLocal(pos);
  lineMark(pos);
  emitStatementExpr(*assign(copyOf(*c.eachBase), std::move(value), pos));
  fn_->controls.push_back(std::move(c));
}

void ModuleCompiler::switchCase(bool otherwise) {
  SourcePos pos = p_.peek().pos;
  Control& open = fn_->controls.back();
  if (open.seenElse) return p_.error(pos, otherwise ? "OTHERWISE given twice" : "CASE after OTHERWISE");
  ExprPtr value;
  if (!otherwise) {
    value = p_.expression();
    if (!value) return;
  }
  Control& c = fn_->controls.back();
  size_t fallThrough = SIZE_MAX;
  if (c.seenBranch) fallThrough = emitJump(OP_JUMP);  // the previous CASE runs on into this one
  if (c.pendingFalse != SIZE_MAX) patchJump(c.pendingFalse, here(), pos);
  c.pendingFalse = SIZE_MAX;
  c.seenBranch = true;
  if (otherwise) {
    c.seenElse = true;
  } else {
    lineMark(pos);
    emitExpr(*binary("==", copyOf(*c.eachBase), std::move(value), pos));
    c.pendingFalse = emitJump(OP_JUMP_FALSE);
  }
  if (fallThrough != SIZE_MAX) patchJump(fallThrough, here(), pos);
}

void ModuleCompiler::endSwitch() {
  if (!inSwitch()) return p_.errorHere("ENDSWITCH without SWITCH");
  Control& c = fn_->controls.back();
  if (c.pendingFalse != SIZE_MAX) patchJump(c.pendingFalse, here(), c.pos);
  for (size_t j : c.exitJumps) patchJump(j, here(), c.pos);
  fn_->controls.pop_back();
}

}  // namespace tarn::compiler
