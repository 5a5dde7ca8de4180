// Statements of a procedure body: declarations, control structures, commands.
#include "compiler/commands.h"
#include "compiler/module_compiler.h"
#include "vm/opcode.h"

namespace tarn::compiler {

// Tells from the token after a name whether the statement is an expression, as in X := 1 or N++.
// "(" is left out because statement() must weigh it against keywords that take an operand in
// parentheses.
bool startsExpression(const Token& t) {
  if (t.kind != Tok::Op) return false;
  static const char* const kOps[] = {":=", "+=", "-=", "*=", "/=", "%=", "^=",
                                     "=",  "++", "--", "[",  ":",  "->"};
  for (const char* o : kOps)
    if (t.text == o) return true;
  return false;
}

ModuleCompiler::Control ModuleCompiler::newControl(Control::Type type, SourcePos pos) {
  Control c;
  c.type = type;
  c.pos = pos;
  return c;
}

void ModuleCompiler::statement() {
  Parser& p = p_;
  const Token& t = p.peek();
  if (!fn_->controls.empty()) {
    Control& c = fn_->controls.back();
    // Between DO CASE and its first CASE no condition guards the code, so a statement there is
    // refused. The END words still pass, which lets a DO CASE without branches be closed.
    if (c.type == Control::Case && !c.seenBranch && !c.seenElse && !p.isWord("CASE") &&
        !p.isWord("OTHERWISE") && !p.isWord("ENDCASE") && !p.isWord("END")) {
      p.errorHere("statement before the first CASE");
      return;
    }
  }
  if (isOp(t, "?")) {
    p.next();
    return printStatement("QOUT");
  }
  if (isOp(t, "??")) {
    p.next();
    return printStatement("QQOUT");
  }
  // Settled before the keyword tests, so that a variable may carry a keyword's name: CASE := 5
  // assigns to CASE.
  bool exprStart = startsExpression(p.peek(1));
  // After these words "++" or "--" belongs to the operand that follows and is not a suffix on a
  // variable of that name, so the line goes on to the keyword tests.
  if (exprStart && (isOp(p.peek(1), "++") || isOp(p.peek(1), "--")) &&
      (p.isWord("RETURN") || t.text == "IF" || p.isWord("ELSEIF") || p.isWord("WHILE") ||
       p.isWord("CASE") || p.isWord("BREAK")))
    exprStart = false;  // RETURN ++n
  if (t.kind != Tok::Ident || exprStart) {
    expressionStatement();
    return;
  }
  bool paren = isOp(p.peek(1), "(");
  // keywords that take an expression may be followed by "("
  if (t.text == "ELSE") return p.next(), elseIfStatement(true);
  if (p.isWord("IF")) return p.next(), ifStatement();
  if (p.isWord("ELSEIF")) return p.next(), elseIfStatement(false);
  if (p.isWord("WHILE")) return p.next(), whileStatement();
  if (p.isWord("CASE") && inSwitch()) return p.next(), switchCase(false);
  if (p.isWord("CASE")) return p.next(), caseStatement(false);
  if (p.isWord("RETURN")) return p.next(), returnStatement();
  // The blank decides: BREAK (x) is the statement, while BREAK(x) falls through to the call test
  // below and becomes an expression.
  if (p.isWord("BREAK") && (!paren || p.peek(1).spaceBefore)) return p.next(), breakStatement();
  if (t.text == "SWITCH") return p.next(), switchStatement();
  // A name directly followed by "(" is a call. IF, ELSEIF, WHILE, CASE, RETURN and SWITCH were
  // tested above, so IF(a) still opens a branch; moving this test up would turn them into calls.
  if (paren && !p.peek(1).spaceBefore) {
    expressionStatement();
    return;
  }
  // With a blank before "(", as in F (x), the line is still an expression, except after these
  // commands, whose operand may itself stand in parentheses, as in USE (cFile).
  if (paren && t.text != "DO" && !p.isWord("SELECT") && !p.isWord("GOTO") && t.text != "GO" &&
      !p.isWord("SKIP") && !p.isWord("USE") && !p.isWord("SEEK") && !p.isWord("STORE") &&
      !p.isWord("ERASE") && !p.isWord("CLOSE") && !p.isWord("SUM") && !p.isWord("AVERAGE")) {
    expressionStatement();
    return;
  }
  if (p.isWord("ENDIF")) return p.next(), endIfStatement();
  if (p.isWord("ENDDO")) {
    p.next();
    // Needed because endStatement() closes whatever is innermost when no word follows; without
    // this test ENDDO would close an open IF.
    if (fn_->controls.empty() || fn_->controls.back().type != Control::While)
      return p.error(t.pos, "ENDDO without DO WHILE");
    return endStatement();
  }
  if (p.isWord("ENDCASE")) return p.next(), endCaseStatement();
  if (p.isWord("ENDWITH")) return p.next(), endWithStatement();
  if (p.isWord("ENDSEQUENCE")) return p.next(), endSequence();
  if (p.isWord("OTHERWISE") && inSwitch()) return p.next(), switchCase(true);
  if (p.isWord("OTHERWISE")) return p.next(), caseStatement(true);
  if (p.isWord("NEXT") || p.isWord("ENDFOR")) {
    p.next();
    // NEXT and ENDFOR serve both kinds of FOR, so the innermost open structure picks the closing
    // code.
    if (!fn_->controls.empty() && fn_->controls.back().type == Control::ForEach)
      return forEachNext();
    return nextStatement();
  }
  if (p.isWord("LOOP")) return p.next(), loopExit(false);
  if (p.isWord("EXIT")) return p.next(), loopExit(true);
  if (t.text == "END") {
    p.next();
    return endStatement();
  }
  if (t.text == "DO") {
    p.next();
    if (p.isWord("WHILE")) return p.next(), whileStatement();
    // CASE must end the statement to open a structure; DO CASE WITH 1 calls a procedure named
    // CASE.
    if (p.isWord("CASE") && p.peek(1).kind == Tok::Eol) return p.next(), doCaseStatement();
    return doStatement();
  }
  if (p.isWord("FOR")) {
    p.next();
    // Without a name after it, EACH is an ordinary variable: FOR EACH := 1 TO 3 counts with it.
    if (p.isWord("EACH") && p.peek(1).kind == Tok::Ident) return p.next(), forEachStatement();
    return forStatement();
  }
  if (p.isWord("ENDSWITCH")) return p.next(), endSwitch();
  if (p.isWord("BEGIN")) {
    p.next();
    if (!p.acceptWord("SEQUENCE")) return p.errorHere("expected SEQUENCE after BEGIN");
    return beginSequence();
  }
  if (p.isWord("RECOVER")) return p.next(), recoverStatement();
  if (t.text == "WITH") {
    p.next();
    if (!p.acceptWord("OBJECT")) return p.errorHere("expected OBJECT after WITH");
    return withObjectStatement();
  }
  if (p.isWord("QUIT") || p.isWord("CANCEL")) {
    p.next();
    lineMark(t.pos);
    return callStatement("__QUIT", {});
  }
  if (p.isWord("STATIC")) return p.next(), staticDecl(false);
  if (p.isWord("STORE")) return p.next(), storeStatement();
  if (declarationStatement()) return;
  if (p.isWord("PROCEDURE") || p.isWord("FUNCTION"))
    return p.errorHere("procedure inside a procedure");
  builtInCommand();
}

// Last resort of statement(): the command parser either turns the line into a list of expressions
// or answers false, and then the line is compiled as an ordinary expression. Errors are tested
// separately through failed(), before anything is emitted.
void ModuleCompiler::builtInCommand() {
  SourcePos pos = p_.peek().pos;
  std::vector<ExprPtr> statements;
  CommandParser commands(p_, [this](SourcePos at) { return hiddenLocal(at); });
  if (!commands.parse(statements)) {
    expressionStatement();
    return;
  }
  if (p_.failed()) return;
  // The expressions made from one command share the position of its first word.
  for (auto& s : statements) {
    lineMark(pos);
    emitStatementExpr(*s);
  }
}

// A local only the compiler names (its name holds a blank), for a command's own counters.
ExprPtr ModuleCompiler::hiddenLocal(SourcePos pos) {
  auto n = makeExpr(ExprKind::Name, pos);
  // The number is the slot the local is about to take: after two locals the name is " T3" in slot
  // 3, so the next hidden local gets a different name.
  n->text = " T" + std::to_string(fn_->locals.size() + 1);
  fn_->locals.push_back({n->text, int(fn_->locals.size()) + 1});
  return n;
}

// Returns false only when the word starts no declaration. After a reported error it still returns
// true, so that the caller does not try the line as something else. fn_ may be null here; the
// words that need a procedure check it first.
bool ModuleCompiler::declarationStatement() {
  Parser& p = p_;
  if (p.isWord("LOCAL")) {
    if (!fn_) {
      p.errorHere("LOCAL outside a procedure");
      return true;
    }
    p.next();
    localDecl();
    return true;
  }
  if (p.isWord("PRIVATE") || p.isWord("PUBLIC") || p.isWord("PARAMETERS") ||
      p.isWord("DECLARE")) {
    if (!fn_) {
      p.errorHere(p.peek().text + " outside a procedure");
      return true;
    }
    bool params = p.isWord("PARAMETERS");
    // DECLARE has no opcode of its own here and shares the one for PRIVATE.
    uint8_t o = params ? OP_PARAMETERS : p.isWord("PUBLIC") ? OP_PUBLIC : OP_PRIVATE;
    p.next();
    memvarDecl(o, params);
    return true;
  }
  if (p.isWord("MEMVAR") || p.isWord("FIELD") || p.isWord("REQUEST") || p.isWord("EXTERNAL")) {
    bool memvar = p.isWord("MEMVAR"), field = p.isWord("FIELD");
    p.next();
    std::vector<std::string> names;
    do {
      const Token& n = p.peek();
      if (n.kind != Tok::Ident) {
        p.errorHere("expected a name");
        return true;
      }
      p.next();
      names.push_back(n.text);
      // For REQUEST and EXTERNAL this record is the whole effect; MEMVAR and FIELD names also go
      // into the tables below.
      publicRecord(n.text);
    } while (p.acceptOp(","));
    std::string alias;
    if (field && p.acceptWord("IN")) {
      if (p.peek().kind != Tok::Ident) {
        p.errorHere("expected an alias after IN");
        return true;
      }
      alias = p.next().text;
      publicRecord(alias);
    }
    // The names are gathered first because the alias comes last: in FIELD a, b IN cust both names
    // get CUST.
    for (const std::string& n : names) {
      // Inside a procedure a name goes into that procedure's table, otherwise into the file's. A
      // FIELD name given again in the same table takes the later alias.
      if (memvar) (fn_ ? fn_->memvars : fileMemvars_).insert(n);
      if (field) (fn_ ? fn_->fields : fileFields_)[n] = alias;
    }
    return true;
  }
  return false;
}

// What follows a declared name: [dimensions] [:= value] (where allowed) [AS type].
bool ModuleCompiler::declarator(std::vector<ExprPtr>& dims, ExprPtr& init, bool takesValue) {
  Parser& p = p_;
  typeClause();  // LOCAL x AS CHARACTER := ""
  // PARAMETERS passes takesValue as false, so "[" and ":=" are left unread there. Dimensions share
  // one pair of brackets, as in a[3, 4].
  if (takesValue && p.acceptOp("[")) {
    do {
      ExprPtr d = p.expression();
      if (!d) return false;
      dims.push_back(std::move(d));
    } while (p.acceptOp(","));
    if (!p.expectOp("]")) return false;
  }
  if (takesValue && (p.acceptOp(":=") || p.acceptOp("="))) {
    init = p.expression();
    if (!init) return false;
  }
  // The type may also follow the value, as in LOCAL x := "" AS CHARACTER. No result of
  // typeClause() is looked at, so failed() is what tells the caller about a bad type.
  typeClause();
  return !p.failed();
}

void ModuleCompiler::localDecl() {
  Parser& p = p_;
  int marked = -1;  // the line already marked by this statement
  // Values on the same source line share one mark, while a declaration continued over several
  // lines gets a new mark when a value starts on another line.
  auto mark = [&](SourcePos at) {
    if (at.line != marked) lineMark(at);
    marked = at.line;
  };
  do {
    const Token& n = p.peek();
    if (n.kind != Tok::Ident) return p.errorHere("expected a local variable name");
    p.next();
    for (const Local& l : fn_->locals)
      if (l.name == n.text) return p.error(n.pos, "local " + n.text + " is declared twice");
    // Slots count from 1, over parameters and locals together.
    int k = int(fn_->locals.size()) + 1;
    std::vector<ExprPtr> dims;
    ExprPtr init;
    if (!declarator(dims, init, true)) return;
    fn_->locals.push_back({n.text, k});
    // Parameters do not count towards the limit: with 2 parameters 257 entries pass and the 258th
    // is refused.
    if (int(fn_->locals.size()) - fn_->paramCount > 255) return p.error(n.pos, "more than 255 locals");
    // A local with neither dimensions nor a value emits no code. For a[3, 4] the code is 3, 4,
    // ARRAY_DIM 2, POP_LOCAL k; the operand tells how many dimensions lie on the stack.
    if (!dims.empty()) {
      mark(n.pos);
      for (auto& d : dims) emitExpr(*d);
      emitOp(OP_ARRAY_DIM, int(dims.size()));
      emitOp(OP_POP_LOCAL, k);
    } else if (init) {
      mark(n.pos);
      emitExpr(*init);
      emitOp(OP_POP_LOCAL, k);
    }
  } while (p.acceptOp(","));
}

// The next static's number; past the module's limit an error at pos.
int ModuleCompiler::newStatic(SourcePos pos) {
  if (staticCount_ == kMaxStatics) {
    p_.error(pos, "more than 65,535 statics in one module");
    // The last valid number is returned, so the caller can carry on after the error without
    // exceeding the range.
    return kMaxStatics;
  }
  return ++staticCount_;
}

void ModuleCompiler::staticDecl(bool fileLevel) {
  Parser& p = p_;
  do {
    const Token& n = p.peek();
    if (n.kind != Tok::Ident) return p.errorHere("expected a static variable name");
    p.next();
    auto& table = fileLevel ? fileStatics_ : fn_->statics;
    if (table.count(n.text)) return p.error(n.pos, "static " + n.text + " is declared twice");
    int k = newStatic(n.pos);
    std::vector<ExprPtr> dims;
    ExprPtr init;
    if (!declarator(dims, init, true)) return;
    table[n.text] = k;
    if (init || !dims.empty()) {
      // Values of statics are not emitted where the declaration stands but into the module's
      // initialiser code, by pointing code_ at it for a while. Both code_ and inStaticInit_ must
      // be put back before the next name, or the procedure's own code would end up in the
      // initialiser.
      std::vector<uint8_t>* save = code_;
      code_ = &staticsInit_;
      inStaticInit_ = true;
      if (init) {
        emitExpr(*init);
      } else {
        for (auto& d : dims) emitExpr(*d);
        emitOp(OP_ARRAY_DIM, int(dims.size()));
      }
      emitOp(OP_POP_STATIC, k);
      inStaticInit_ = false;
      code_ = save;
    }
  } while (p.acceptOp(","));
}

void ModuleCompiler::memvarDecl(uint8_t o, bool isParameters) {
  Parser& p = p_;
  struct Entry {
    std::string name;
    SourcePos pos;
    ExprPtr init;
    std::vector<ExprPtr> dims;
  };
  // The list is parsed to its end before anything is emitted, because one opcode with a count
  // creates the variables together.
  std::vector<Entry> entries;
  do {
    const Token& n = p.peek();
    if (n.kind != Tok::Ident) return p.errorHere("expected a variable name");
    p.next();
    Entry e{n.text, n.pos, nullptr, {}};
    if (!declarator(e.dims, e.init, !isParameters)) return;
    entries.push_back(std::move(e));
  } while (p.acceptOp(","));
  // Index 255 is the 256th name, the first one over the limit.
  if (entries.size() > 255) return p.error(entries[255].pos, "more than 255 parameters");
  if (isParameters) {
    if (fn_->parametersStatement) return p.errorHere("PARAMETERS given twice");
    // At least one name has been read, so the count is not zero and a second PARAMETERS is
    // noticed.
    fn_->parametersStatement = int(entries.size());
  }
  lineMark(entries[0].pos);
  // PRIVATE a := 1, b pushes the symbols A and B, emits PRIVATE 2, and only then 1 and POP_MEMVAR
  // A. Assigning before the variables are created would change a caller's variable of the same
  // name.
  for (const Entry& e : entries) {
    emitOp(OP_PUSH_SYMBOL, publicRecord(e.name));
    fn_->memvars.insert(e.name);
  }
  emitOp(o, int(entries.size()));
  for (Entry& e : entries) {
    if (!e.dims.empty()) {
      for (auto& d : e.dims) emitExpr(*d);
      emitOp(OP_ARRAY_DIM, int(e.dims.size()));
    } else if (e.init) {
      emitExpr(*e.init);
    } else {
      continue;
    }
    emitOp(OP_POP_MEMVAR, publicRecord(e.name));
  }
}

// --- IF ----------------------------------------------------------------------------------

void ModuleCompiler::ifStatement() {
  SourcePos pos = p_.peek().pos;
  ExprPtr cond = p_.expression();
  if (!cond) return;
  lineMark(pos);
  emitExpr(*cond);
  Control c = newControl(Control::If, pos);
  c.seenBranch = true;
  // The jump has no target yet; the next ELSEIF or ELSE, or else the closing ENDIF, patches it.
  c.pendingFalse = emitJump(OP_JUMP_FALSE);
  fn_->controls.push_back(std::move(c));
}

void ModuleCompiler::elseIfStatement(bool isElse) {
  branchStatement(Control::If, isElse, isElse ? "ELSE without IF" : "ELSEIF without IF");
}

void ModuleCompiler::endIfStatement() { closeBranches(Control::If, "ENDIF without IF"); }

// A further branch of IF or DO CASE: the previous branch jumps to the end, its
// false jump lands here.
void ModuleCompiler::branchStatement(Control::Type type, bool isDefault, const char* misplaced) {
  SourcePos pos = p_.peek().pos;
  // seenElse refuses a second ELSE as well as an ELSEIF after ELSE; the same holds for OTHERWISE
  // and CASE.
  if (fn_->controls.empty() || fn_->controls.back().type != type ||
      fn_->controls.back().seenElse)
    return p_.error(pos, misplaced);
  ExprPtr cond;
  if (!isDefault) {
    cond = p_.expression();
    if (!cond) return;
  }
  Control& c = fn_->controls.back();
  // The end jump is emitted before the patch, so that the false jump lands behind it. In IF a,
  // ELSEIF b, ELSE the false jump of a lands on the test of b and that of b on the ELSE body. The
  // first CASE of a DO CASE has no branch before it and skips this.
  if (c.seenBranch) {
    c.endJumps.push_back(emitJump(OP_JUMP));
    patchJump(c.pendingFalse, here(), pos);
    // SIZE_MAX means that no condition is waiting. After ELSE it stays so, and closeBranches()
    // then patches the end jumps alone.
    c.pendingFalse = SIZE_MAX;
  }
  if (isDefault) {
    c.seenElse = true;
    return;
  }
  c.seenBranch = true;
  lineMark(pos);
  emitExpr(*cond);
  c.pendingFalse = emitJump(OP_JUMP_FALSE);
}

void ModuleCompiler::closeBranches(Control::Type type, const char* misplaced) {
  if (fn_->controls.empty() || fn_->controls.back().type != type)
    return p_.errorHere(misplaced);
  Control& c = fn_->controls.back();
  // Without an ELSE the last false jump lands behind the structure, so no branch runs when the
  // conditions are all false.
  if (c.pendingFalse != SIZE_MAX) patchJump(c.pendingFalse, here(), c.pos);
  for (size_t j : c.endJumps) patchJump(j, here(), c.pos);
  fn_->controls.pop_back();
}

// --- loops -------------------------------------------------------------------------------

void ModuleCompiler::whileStatement() {
  SourcePos pos = p_.peek().pos;
  ExprPtr cond = p_.expression();
  if (!cond) return;
  lineMark(pos);
  Control c = newControl(Control::While, pos);
  // The head lies at the poll, so a pass begun by LOOP also polls events before it tests the
  // condition.
  c.loopHead = here();
  emit(OP_EVENT_POLL);
  emitExpr(*cond);
  // A false condition leaves the loop just as EXIT does, so its jump joins the same list and
  // endStatement() patches them together.
  c.exitJumps.push_back(emitJump(OP_JUMP_FALSE));
  fn_->controls.push_back(std::move(c));
}

void ModuleCompiler::forStatement() {
  Parser& p = p_;
  SourcePos pos = p.peek().pos;
  ExprPtr head = p.expression();
  if (!head) return;
  ExprPtr var, init;
  // The start is parsed as one expression: i := 1 arrives as an assignment, i = 1 as a comparison.
  // Both are taken apart into variable and start value.
  if ((head->kind == ExprKind::Assign && head->op == ":=") ||
      (head->kind == ExprKind::Binary && head->op == "=")) {
    var = std::move(head->left);
    init = std::move(head->kids[0]);
  }
  // A Send target is refused as the loop variable even where it could be assigned to.
  if (!var || !assignable(*var) || var->kind == ExprKind::Send)
    return p.error(pos, "expected FOR variable := start TO end");
  if (!p.acceptWord("TO")) return p.errorHere("expected TO");
  ExprPtr limit = p.expression();
  if (!limit) return;
  ExprPtr step;
  if (p.acceptWord("STEP")) {
    step = p.expression();
    if (!step) return;
  }
  lineMark(pos);
  emitExpr(*init);
  emitStoreTop(*var);
  Control c = newControl(Control::For, pos);
  // tested at the bottom: the first test is reached by a jump, the others by falling through
  c.forEntry = emitJump(OP_JUMP);
  c.loopHead = here();
  // The expressions are kept, not their values. nextStatement() emits them at the bottom of the
  // loop, so a limit or step that is not constant is evaluated again on each pass.
  c.forVar = std::move(var);
  c.forLimit = std::move(limit);
  c.forStep = std::move(step);
  fn_->controls.push_back(std::move(c));
}

// EVENT_POLL, then the FOR test: back to the body while the variable has not passed
// the limit (the comparison the step's sign asks for; both when it is not known).
void ModuleCompiler::emitForTest(Control& c, SourcePos pos) {
  const Expr& var = *c.forVar;
  const Expr& limit = *c.forLimit;
  const Expr* step = c.forStep.get();
  emit(OP_EVENT_POLL);
  // 1 counts up, -1 counts down, and 0 means that the direction is known only at run time. A
  // missing STEP counts up, and so does a literal 0.
  int sign = 1;
  if (step) sign = step->kind == ExprKind::Number ? (step->num < 0 ? -1 : 1) : 0;
  // The comparison gives true once the variable has passed the limit, and the final jump goes back
  // on false. FOR i := 1 TO 3 tests 1 > 3, 2 > 3, 3 > 3 and 4 > 3, so the body runs three times
  // and i ends as 4.
  if (sign != 0) {
    emitExpr(var);
    emitExpr(limit);
    emit(sign > 0 ? OP_GREATER : OP_LESS);
  } else {
    // For STEP n the sign is tested at run time: n = -2 jumps to the LESS comparison, n = 2 runs
    // GREATER and hops over LESS. Both ways leave one logical value for the shared jump back.
    emitExpr(*step);
    emit(OP_PUSH_ZERO);
    emit(OP_LESS);
    size_t neg = emitJump(OP_JUMP_TRUE);
    emitExpr(var);
    emitExpr(limit);
    emit(OP_GREATER);
    size_t done = emitJump(OP_JUMP);
    patchJump(neg, here(), pos);
    emitExpr(var);
    emitExpr(limit);
    emit(OP_LESS);
    patchJump(done, here(), pos);
  }
  jumpBack(OP_JUMP_FALSE, c.loopHead, pos);
}

void ModuleCompiler::nextStatement() {
  SourcePos pos = p_.peek().pos;
  if (fn_->controls.empty() || fn_->controls.back().type != Control::For)
    return p_.error(pos, "NEXT without FOR");
  // The name after NEXT is skipped and not compared with the loop's variable.
  if (p_.peek().kind == Tok::Ident) p_.next();  // NEXT i
  Control& c = fn_->controls.back();
  lineMark(pos);
  // LOOP lands before the step is added; landing on the test instead would repeat the pass with
  // the same value.
  for (size_t j : c.loopJumps) patchJump(j, here(), pos);
  const Expr& var = *c.forVar;
  emitExpr(var);
  const Expr* step = c.forStep.get();
  if (!step || (step->kind == ExprKind::Number && step->num == 1)) {
    emit(OP_INC);
  } else if (step->kind == ExprKind::Number && step->num == -1) {
    emit(OP_DEC);
  } else {
    emitExpr(*step);
    emit(OP_PLUS);
  }
  emitStoreTop(var);
  // The first entry lands behind the increment, so the start value itself is tested: FOR i := 5 TO
  // 3 does not run its body.
  patchJump(c.forEntry, here(), pos);
  emitForTest(c, pos);
  for (size_t j : c.exitJumps) patchJump(j, here(), pos);
  fn_->controls.pop_back();
}

ModuleCompiler::Control* ModuleCompiler::innermostLoop(size_t* index, bool forExit) {
  // Searches from the innermost structure outwards. A SWITCH counts for EXIT but not for LOOP, so
  // LOOP inside a SWITCH reaches the loop around it. When null is returned, *index is left as it
  // was.
  for (size_t i = fn_->controls.size(); i-- > 0;) {
    Control& c = fn_->controls[i];
    if (c.type == Control::While || c.type == Control::For || c.type == Control::ForEach ||
        (forExit && c.type == Control::Switch)) {
      *index = i;
      return &c;
    }
  }
  return nullptr;
}

// Leaving structures by a jump: close their sequences and WITH OBJECT levels.
void ModuleCompiler::unwindControls(size_t downTo) {
  // Goes from the innermost structure out to index downTo, which is closed too. Only code is
  // emitted; the controls stay on the list, because the source after the jump is still inside
  // them. A sequence in its RECOVER part has been ended already and must not be ended twice.
  for (size_t i = fn_->controls.size(); i-- > downTo;) {
    const Control& c = fn_->controls[i];
    if (c.type == Control::Seq && !c.inRecover) emit(OP_END_SEQUENCE);
    if (c.type == Control::With) {
      emit(OP_WITH_OBJECT);
      emit(WITH_OBJECT_CLOSE);
    }
  }
}

void ModuleCompiler::loopExit(bool isExit) {
  SourcePos pos = p_.peek().pos;
  size_t i = 0;
  Control* loop = innermostLoop(&i, isExit);
  if (!loop) return p_.error(pos, isExit ? "EXIT outside a loop" : "LOOP outside a loop");
  lineMark(pos);
  // Starting at i + 1 leaves the target structure open and closes only what lies inside it.
  unwindControls(i + 1);
  loop = &fn_->controls[i];
  if (isExit) {
    loop->exitJumps.push_back(emitJump(OP_JUMP));
  } else if (loop->type == Control::While || loop->type == Control::ForEach) {
    jumpBack(OP_JUMP, loop->loopHead, pos);
  } else {
    loop->loopJumps.push_back(emitJump(OP_JUMP));
  }
}

// --- DO CASE -------------------------------------------------------------------------------

void ModuleCompiler::doCaseStatement() {
  // No code is emitted. With seenBranch still false, the first CASE emits no end jump and
  // statement() refuses code before it.
  fn_->controls.push_back(newControl(Control::Case, p_.peek().pos));
}

void ModuleCompiler::caseStatement(bool otherwise) {
  branchStatement(Control::Case, otherwise,
                  otherwise ? "OTHERWISE without DO CASE" : "CASE without DO CASE");
}

void ModuleCompiler::endCaseStatement() { closeBranches(Control::Case, "ENDCASE without DO CASE"); }

// --- BEGIN SEQUENCE ------------------------------------------------------------------------

void ModuleCompiler::beginSequence() {
  SourcePos pos = p_.peek().pos;
  lineMark(pos);
  Control c = newControl(Control::Seq, pos);
  // The operand is the address where a break continues. It is filled in by RECOVER or, without
  // one, by END SEQUENCE.
  c.seqOperand = emitJump(OP_BEGIN_SEQUENCE);
  fn_->controls.push_back(std::move(c));
}

void ModuleCompiler::recoverStatement() {
  Parser& p = p_;
  SourcePos pos = p.peek().pos;
  if (fn_->controls.empty() || fn_->controls.back().type != Control::Seq ||
      fn_->controls.back().inRecover)
    return p.error(pos, "RECOVER without BEGIN SEQUENCE");
  ExprPtr var;
  if (p.acceptWord("USING")) {
    const Token& n = p.peek();
    if (n.kind != Tok::Ident) return p.errorHere("expected a variable after USING");
    p.next();
    var = makeExpr(ExprKind::Name, n.pos);
    var->text = n.text;
  }
  Control& c = fn_->controls.back();
  // The path without a break ends the sequence and jumps over the RECOVER part. The operand is
  // patched behind that jump, so only a break arrives there.
  emit(OP_END_SEQUENCE);
  c.endJumps.push_back(emitJump(OP_JUMP));
  patchJump(c.seqOperand, here(), pos);
  emit(OP_PUSH_RETURN);
  // The pushed value has to leave the stack either way, into the USING variable or by POP.
  if (var) emitStoreTop(*var);
  else emit(OP_POP);
  // From here on a second RECOVER is refused, and neither endSequence() nor unwindControls() ends
  // the sequence again.
  c.inRecover = true;
}

void ModuleCompiler::endSequence() {
  if (fn_->controls.empty() || fn_->controls.back().type != Control::Seq)
    return p_.errorHere("END SEQUENCE without BEGIN SEQUENCE");
  Control& c = fn_->controls.back();
  // Without a RECOVER a small handler is emitted that only drops the value, so a break continues
  // after END SEQUENCE.
  if (!c.inRecover) {
    emit(OP_END_SEQUENCE);
    c.endJumps.push_back(emitJump(OP_JUMP));
    patchJump(c.seqOperand, here(), c.pos);
    emit(OP_PUSH_RETURN);
    emit(OP_POP);
  }
  for (size_t j : c.endJumps) patchJump(j, here(), c.pos);
  fn_->controls.pop_back();
}

// --- WITH OBJECT ---------------------------------------------------------------------------

void ModuleCompiler::withObjectStatement() {
  SourcePos pos = p_.peek().pos;
  ExprPtr obj = p_.expression();
  if (!obj) return;
  lineMark(pos);
  // The object is computed before the new level is opened, while an enclosing WITH OBJECT is still
  // the current one.
  emitExpr(*obj);
  emit(OP_WITH_OBJECT);
  emit(WITH_OBJECT_OPEN);
  emit(OP_WITH_OBJECT);
  emit(WITH_OBJECT_SET);
  fn_->controls.push_back(newControl(Control::With, pos));
}

void ModuleCompiler::endWithStatement() {
  if (fn_->controls.empty() || fn_->controls.back().type != Control::With)
    return p_.errorHere("END WITH without WITH OBJECT");
  emit(OP_WITH_OBJECT);
  emit(WITH_OBJECT_CLOSE);
  fn_->controls.pop_back();
}

// END [IF | DO | WHILE | CASE | SEQUENCE | WITH | FOR]
void ModuleCompiler::endStatement() {
  Parser& p = p_;
  SourcePos pos = p.peek().pos;
  if (fn_->controls.empty()) return p.error(pos, "END without an open structure");
  // A bare END closes the innermost structure, whatever its type; a word after END must agree with
  // it.
  Control::Type want = fn_->controls.back().type;
  if (p.peek().kind == Tok::Ident) {
    const std::string& w = p.peek().text;
    if (w == "IF") want = Control::If;
    else if (w == "DO" || p.isWord("WHILE")) want = Control::While;
    else if (w == "CASE") want = Control::Case;
    else if (p.isWord("SEQUENCE")) want = Control::Seq;
    else if (w == "WITH") want = Control::With;
    else if (w == "FOR") want = Control::For;
    else if (w == "SWITCH") want = Control::Switch;
    else return p.errorHere("unexpected '" + w + "' after END");
    p.next();
  }
  // END FOR also closes a FOR EACH, which has a control type of its own.
  if (want == Control::For && fn_->controls.back().type == Control::ForEach) want = Control::ForEach;
  if (fn_->controls.back().type != want) return p.error(pos, "END does not match the open structure");
  switch (want) {
    case Control::ForEach: return forEachNext();
    case Control::Switch: return endSwitch();
    case Control::If: return endIfStatement();
    case Control::Case: return endCaseStatement();
    case Control::Seq: return endSequence();
    case Control::With: return endWithStatement();
    case Control::For: return nextStatement();
    case Control::While: {
      Control& c = fn_->controls.back();
      // The condition stands at the head, so the bottom jumps there unconditionally. The false
      // condition and the EXIT jumps land just behind this jump.
      jumpBack(OP_JUMP, c.loopHead, pos);
      for (size_t j : c.exitJumps) patchJump(j, here(), pos);
      fn_->controls.pop_back();
      return;
    }
  }
}

// --- RETURN, BREAK, DO, ? -----------------------------------------------------------------

void ModuleCompiler::returnStatement() {
  SourcePos pos = p_.peek().pos;
  ExprPtr value;
  if (!p_.atEol()) {
    value = p_.expression();
    if (!value) return;
  }
  lineMark(pos);
  // The value is computed and put away before the structures are closed, so it may still use an
  // open WITH OBJECT.
  if (value) {
    emitExpr(*value);
    emit(OP_POP_RETURN);
  }
  unwindControls(0);
  // The end of the procedure is not known yet, so the jump is noted in returns.
  fn_->returns.push_back(emitJump(OP_JUMP));
}

// STORE value TO a [, b ...]: a := b := ... := value
void ModuleCompiler::storeStatement() {
  SourcePos pos = p_.peek().pos;
  ExprPtr value = p_.expression();
  if (!value) return;
  if (!p_.acceptWord("TO")) return p_.errorHere("expected TO after the STORE value");
  std::vector<ExprPtr> targets;
  do {
    ExprPtr t = p_.expression();
    if (!t) return;
    if (!assignable(*t)) return p_.error(t->pos, "STORE needs variables after TO");
    targets.push_back(std::move(t));
  } while (p_.acceptOp(","));
  // Built from the last target to the first: STORE 0 TO a, b makes b := 0 and then a := (b := 0),
  // so the value is evaluated once.
  for (size_t i = targets.size(); i-- > 0;) {
    auto a = makeExpr(ExprKind::Assign, targets[i]->pos);
    a->op = ":=";
    a->left = std::move(targets[i]);
    a->kids.push_back(std::move(value));
    value = std::move(a);
  }
  lineMark(pos);
  emitStatementExpr(*value);
}

void ModuleCompiler::breakStatement() {
  SourcePos pos = p_.peek().pos;
  ExprPtr value;
  if (!p_.atEol()) {
    value = p_.expression();
    if (!value) return;
  }
  lineMark(pos);
  // Unlike RETURN and EXIT, BREAK emits no jump and unwinds nothing here; where it continues is
  // settled at run time. Without a value it carries NIL.
  emitValueOrNil(value.get());
  emit(OP_BREAK);
}

void ModuleCompiler::doStatement() {
  Parser& p = p_;
  // A copy, because the name is still needed after the parser has moved on.
  const Token name = p.peek();
  ExprPtr target;  // DO &name / DO (expr): the procedure is named at run time, through DO()
  if (name.kind == Tok::Macro) {
    p.next();
    std::string var = name.text.substr(1);
    // The closing point of a macro is not part of the name: &CPROC. gives CPROC.
    if (!var.empty() && var.back() == '.') var.pop_back();
    // &var: the variable's value (a local too); &var.suffix: the expanded text
    target = makeExpr(name.macroSimple ? ExprKind::Name : ExprKind::String, name.pos);
    target->text = name.macroSimple ? var : name.text;
  } else if (isOp(name, "(")) {
    target = p.expression();
    if (!target) return;
  } else if (name.kind != Tok::Ident) {
    return p.errorHere("expected a procedure name after DO");
  } else {
    p.next();
    // The extension is read and dropped, so DO x.prg calls X.
    if (isOp(p.peek(), ".") && p.peek(1).kind == Tok::Ident) p.next(), p.next();  // DO x.prg
  }
  std::vector<ExprPtr> args;
  if (p.acceptWord("WITH")) {
    do {  // DO passes variables by reference, with or without "@"
      if (p.acceptOp("@")) {
        const Token& v = p.peek();
        if (v.kind != Tok::Ident) return p.errorHere("expected a variable name after '@'");
        p.next();
        auto r = makeExpr(ExprKind::Ref, v.pos);
        r->text = v.text;
        args.push_back(std::move(r));
        // In a do-while, continue goes to the condition, so the comma after @x is still taken.
        continue;
      }
      ExprPtr a = p.expression();
      if (!a) return;
      // Only a plain name becomes a reference; an expression such as n + 1 passes its value.
      if (a->kind == ExprKind::Name) a->kind = ExprKind::Ref;
      args.push_back(std::move(a));
    } while (p.acceptOp(","));
  }
  lineMark(name.pos);
  if (target) {
    // The run-time name goes first: DO (c) WITH 1 becomes DO(c, 1).
    args.insert(args.begin(), std::move(target));
    return callStatement("DO", std::move(args));
  }
  emitOp(OP_PUSH_FUNCTION, callRecord(name.text));
  emitArgs(args);
  emitOp(OP_DO, int(args.size()));
}

void ModuleCompiler::printStatement(const char* function) {
  SourcePos pos = p_.peek().pos;
  std::vector<ExprPtr> args = p_.expressionList();
  if (p_.failed()) return;
  lineMark(pos);
  callStatement(function, std::move(args));
}

// Marks no line, so callers do that before the call.
void ModuleCompiler::callStatement(const char* function, std::vector<ExprPtr> args) {
  emitOp(OP_PUSH_FUNCTION, callRecord(function));
  emitArgs(args);
  emitOp(OP_DO, int(args.size()));
}

bool ModuleCompiler::expressionStatement() {
  SourcePos pos = p_.peek().pos;
  ExprPtr e = p_.expression();
  if (!e) return false;
  // "=" at the top of a statement assigns, so x = 5 becomes x := 5, while in ? x = 5 it still
  // compares. The right side stays in kids, where an assignment keeps it as well.
  if (e->kind == ExprKind::Binary && e->op == "=" && assignable(*e->left)) {
    e->kind = ExprKind::Assign;
    e->op = ":=";
  }
  lineMark(pos);
  emitStatementExpr(*e);
  return true;
}

}  // namespace tarn::compiler
