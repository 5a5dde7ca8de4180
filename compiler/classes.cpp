// CLASS ... ENDCLASS declarations, their class functions and METHOD bodies.
#include "compiler/module_compiler.h"
#include "vm/opcode.h"

namespace tarn::compiler {

// CLASS name [FROM|INHERIT parent] ... ENDCLASS
void ModuleCompiler::classDeclaration() {
  // An error in the header returns before anything is recorded. Errors in the body cost one line
  // each, and the loop goes on to ENDCLASS. The class is stored and its functions are emitted
  // after the loop, once every member is known.
  Parser& p = p_;
  p.next();  // CLASS
  const Token& name = p.next();
  ClassDecl cls;
  cls.name = name.text;
  cls.pos = name.pos;
  if (p.acceptWord("FROM") || p.acceptWord("INHERIT")) {
    if (p.peek().kind != Tok::Ident) return p.errorHere("expected a parent class name");
    cls.parent = p.next().text;
  }
  if (!p.atEol()) return p.errorHere("unexpected '" + p.peek().text + "'");
  // This static holds the class once it is defined; the emitted class function tests it to tell
  // its first call from later ones.
  cls.staticIndex = newStatic(cls.pos);
  // 0 is exported or visible, 1 hidden, 2 protected. A line such as HIDDEN: changes it for the
  // declarations that follow, until the next such line.
  int scope = 0;
  while (true) {
    // Drops whatever the previous turn left on its line, so every continue below can leave the
    // cursor anywhere. The next() after the end test then takes the line end itself.
    p.skipToEol();
    if (p.atEnd()) {
      diag_.error(cls.pos, "CLASS " + cls.name + " has no ENDCLASS");
      return;
    }
    p.next();
    if (p.atEol()) continue;
    // A failure belongs to the line it happened on; left set, it would make the checks of failed()
    // below reject good lines too.
    p.clearFailure();
    const Token& t = p.peek();
    SourcePos pos = t.pos;
    if (p.isWord("ENDCLASS") || (t.kind == Tok::Ident && t.text == "END" &&
                                 p.peek(1).kind == Tok::Ident && p.peek(1).text == "CLASS")) {
      p.next();
      if (t.text == "END") p.next();
      break;
    }
    if (t.kind != Tok::Ident) {
      p.errorHere("unexpected '" + t.text + "' in a class declaration");
      continue;
    }
    if (isOp(p.peek(1), ":")) {
      if (p.isWord("EXPORTED") || p.isWord("VISIBLE")) scope = 0;
      else if (p.isWord("HIDDEN")) scope = 1;
      else if (p.isWord("PROTECTED")) scope = 2;
      else {
        p.errorHere("unknown scope " + t.text);
        continue;
      }
      p.next();
      p.next();
      continue;
    }
    bool classVar = p.isWord("CLASSDATA") || p.isWord("CLASSVAR");
    if (classVar || p.isWord("DATA") || t.text == "VAR") {
      p.next();
      // The kind is 1 for a variable of the class and 0 for one of each instance. The scope starts
      // as the one in force and may be replaced for this declaration alone.
      ClassData d{classVar ? 1 : 0, scope, {}, nullptr};
      do {
        if (p.peek().kind != Tok::Ident) {
          p.errorHere("expected a variable name");
          break;
        }
        d.names.push_back(p.next().raw);
      } while (p.acceptOp(","));
      if (p.failed()) continue;
      while (!p.atEol() && !p.failed()) {
        if (p.isWord("AS")) {
          typeClause();
          continue;
        }
        if (int s = scopeWord(); s >= 0) {  // VAR x AS NUMERIC PROTECTED
          d.scope = s;
          continue;
        }
        if (p.acceptWord("INIT")) {
          d.init = p.expression();
          continue;
        }
        if (p.acceptWord("READONLY") || p.acceptWord("RO")) continue;
        p.errorHere("unexpected '" + p.peek().text + "' in a DATA declaration");
      }
      if (p.failed()) continue;
      // Neighbouring declarations without INIT and with equal kind and scope share one entry,
      // hence one __CLASSDAT call: VAR a followed by VAR b, c gives the names a, b, c. An entry
      // has a single init for all its names, so one with INIT has to stay apart.
      ClassData* last = cls.data.empty() ? nullptr : &cls.data.back();
      if (last && !last->init && !d.init && last->kind == d.kind && last->scope == d.scope)
        last->names.insert(last->names.end(), d.names.begin(), d.names.end());
      else
        cls.data.push_back(std::move(d));
      continue;
    }
    // METHOD, DESTRUCTOR, ACCESS name (reads name) and ASSIGN name(v) (assigns it)
    if (p.isWord("METHOD") || p.isWord("DESTRUCTOR") || p.isWord("ACCESS") ||
        p.isWord("ASSIGN")) {
      // The underscore keeps ACCESS x and ASSIGN x apart, as CLS:X and CLS:_X. ACCESS x and METHOD
      // x share a name and count as a duplicate.
      std::string prefix = p.isWord("ASSIGN") ? "_" : "";
      p.next();
      if (p.peek().kind != Tok::Ident) {
        p.errorHere("expected a method name");
        continue;
      }
      const Token& m = p.next();
      std::vector<std::string> params;
      if (p.acceptOp("(")) {
        while (!p.atEol() && !p.acceptOp(")")) {
          if (p.isWord("AS")) {
            typeClause();
            continue;
          }
          const Token& a = p.next();
          // Keeping just the identifiers lets the commas fall away. The list is used for INLINE
          // methods; the others have their parameters read at the implementation.
          if (a.kind == Tok::Ident) params.push_back(a.text);
        }
      }
      int kind = 1, methodScope = scope;
      while (!p.atEol() && !p.isWord("INLINE") && !p.failed()) {
        if (p.acceptWord("CONSTRUCTOR")) kind = 0;
        else if (p.isWord("AS")) typeClause();
        else if (int s = scopeWord(); s >= 0) methodScope = s;
        else break;
      }
      // The message keeps the spelling of the source while the function name is upper case: in
      // class PERSON, ASSIGN Name gives the message _Name and the function PERSON:_NAME.
      std::string message = prefix + m.raw, upper = prefix + m.text;
      for (const ClassMethod& old : cls.methods)
        if (old.function == cls.name + ":" + upper)
          p.error(m.pos, "method " + upper + " is declared twice");
      ClassMethod method{message, cls.name + ":" + upper, kind, methodScope, m.pos};
      if (p.acceptWord("INLINE")) {
        method.params = std::move(params);
        method.isInline = true;  // a bad body still gets its (empty) function: one error only
        do {
          ExprPtr e = p.expression();
          if (!e) break;
          method.inlineBody.push_back(std::move(e));
        } while (p.acceptOp(","));
        if (!p.failed() && !p.atEol())
          p.errorHere("unexpected '" + p.peek().text + "' after an INLINE method");
        // A half-read body is dropped whole, so that emitInlineMethod does not compile the
        // expressions before the error as if they were the method.
        if (p.failed()) method.inlineBody.clear();
      }
      cls.methods.push_back(std::move(method));
      continue;
    }
    if (p.isWord("PUBLIC")) {  // memvars the class function creates on its first call
      p.next();
      do {
        if (p.peek().kind != Tok::Ident) {
          p.errorHere("expected a name");
          break;
        }
        cls.publics.push_back(p.next().text);
      } while (p.acceptOp(","));
      continue;
    }
    p.error(pos, "unexpected '" + t.text + "' in a class declaration");
  }
  // Lets a METHOD body that follows without a CLASS clause belong to this class.
  lastClass_ = cls.name;
  classes_.push_back(std::move(cls));
  // cls was moved from on the line before, so the stored copy is the one to emit from.
  emitClassFunction(classes_.back());
  for (const ClassMethod& m : classes_.back().methods)
    if (m.isInline) emitInlineMethod(m);
}

// METHOD name(params) INLINE expr: the method function CLS:NAME answering the expression.
void ModuleCompiler::emitInlineMethod(const ClassMethod& m) {
  beginFunction(m.function, m.pos);
  for (const std::string& name : m.params) {
    for (const Local& l : fn_->locals)
      if (l.name == name) diag_.error(m.pos, "duplicate parameter " + name);
    // Locals are numbered from 1, and parameters come first: the first parameter is 1, the second
    // 2.
    fn_->locals.push_back({name, int(fn_->locals.size()) + 1});
    fn_->paramCount++;
  }
  // The class function refers to this method by name, so the function must exist even when its
  // body was rejected.
  if (m.inlineBody.empty()) return endFunction();
  lineMark(m.pos);
  // With INLINE a, b, c the first two are run as statements and the value of c is the method's
  // result.
  for (size_t i = 0; i + 1 < m.inlineBody.size(); ++i) emitStatementExpr(*m.inlineBody[i]);
  emitExpr(*m.inlineBody.back());
  emit(OP_POP_RETURN);
  fn_->returns.push_back(emitJump(OP_JUMP));
  endFunction();
}

// {|| f()}: a block calling a function without arguments.
void ModuleCompiler::emitCallBlock(int record) {
  // The operand is the record number in two bytes, low byte first: record 300 is 0x012C and gives
  // 2C 01. The number must therefore fit in 16 bits. The two zeros after OP_CALL are its argument
  // count.
  const uint8_t body[] = {OP_PUSH_FUNCTION, uint8_t(record & 0xFF), uint8_t(record >> 8),
                          OP_CALL, 0, 0, OP_END_BLOCK};
  emitOp(OP_PUSH_BLOCK, int(sizeof body));
  code_->insert(code_->end(), body, body + sizeof body);
}

// The class function: define the class on the first call, answer an instance.
void ModuleCompiler::emitClassFunction(ClassDecl& cls) {
  beginFunction(cls.name, cls.pos);
  lineMark(cls.pos);
  int k = cls.staticIndex;
  // The static is NIL until the class is defined. When it is not, the comparison fails and the
  // jump skips all the set-up, down to the patched target before __CLASSOBJ.
  emitOp(OP_PUSH_STATIC, k);
  emit(OP_PUSH_NIL);
  emit(OP_EXACT_EQUAL);
  size_t defined = emitJump(OP_JUMP_FALSE);

  emitOp(OP_PUSH_FUNCTION, callRecord("__CLASSDEF"));
  emitString(cls.name);
  emitCallBlock(callRecord(cls.name));
  if (cls.parent.empty()) {
    emit(OP_PUSH_NIL);
  } else {
    // Calling the parent's class function gets the parent defined before its child; what it
    // answers is the third argument of __CLASSDEF.
    emitOp(OP_PUSH_FUNCTION, callRecord(cls.parent));
    emitOp(OP_CALL, 0);
  }
  emitOp(OP_CALL, 3);
  // Must come before the __CLASSDAT and __CLASSMET calls, which push this static as their first
  // argument.
  emitOp(OP_POP_STATIC, k);

  for (const ClassData& d : cls.data) {
    emitOp(OP_PUSH_FUNCTION, callRecord("__CLASSDAT"));
    emitOp(OP_PUSH_STATIC, k);
    emitInteger(d.kind, cls.pos);
    emitInteger(d.scope, cls.pos);
    for (const std::string& n : d.names) emitString(n);
    emitOp(OP_ARRAY_BUILD, int(d.names.size()));
    emitValueOrNil(d.init.get());
    // The count must match the pushes above: class, kind, scope, array of names and initial value
    // make 5. The method call below adds a block and the function name to its message, making 6.
    emitOp(OP_DO, 5);
  }
  for (const ClassMethod& m : cls.methods) {
    emitOp(OP_PUSH_FUNCTION, callRecord("__CLASSMET"));
    emitOp(OP_PUSH_STATIC, k);
    emitInteger(m.kind, cls.pos);
    emitInteger(m.scope, cls.pos);
    emitString(m.message);
    emitCallBlock(callRecord(m.function));
    emitString(m.function);
    emitOp(OP_DO, 6);
  }
  if (!cls.publics.empty()) {
    // Still inside the part that later calls jump over, so the memvars are created once.
    for (const std::string& n : cls.publics) emitOp(OP_PUSH_SYMBOL, publicRecord(n));
    emitOp(OP_PUBLIC, int(cls.publics.size()));
  }
  patchJump(defined, here(), cls.pos);
  emitOp(OP_PUSH_FUNCTION, callRecord("__CLASSOBJ"));
  emitOp(OP_PUSH_STATIC, k);
  emitOp(OP_CALL, 1);
  emit(OP_POP_RETURN);
  fn_->returns.push_back(emitJump(OP_JUMP));
  endFunction();
}

// A scope word after a declaration (VAR x PROTECTED): its scope, or -1 (the cursor stays).
int ModuleCompiler::scopeWord() {
  // The cursor moves only on a match, so callers can try this in the middle of a chain of tests.
  // The numbers are those of the scope lines in a class.
  Parser& p = p_;
  if (p.acceptWord("EXPORTED") || p.acceptWord("VISIBLE")) return 0;
  if (p.acceptWord("HIDDEN")) return 1;
  if (p.acceptWord("PROTECTED")) return 2;
  return -1;
}

// METHOD | ACCESS | ASSIGN name[(params)] [CLASS cls]: the module-private function
// CLS:NAME (CLS:_NAME for ASSIGN).
void ModuleCompiler::methodImplementation() {
  Parser& p = p_;
  std::string prefix = p.isWord("ASSIGN") ? "_" : "";
  p.next();  // METHOD
  // A copy and not a reference, because the prefix is put into its text.
  Token name = p.next();
  name.text = prefix + name.text;
  std::string cls = lastClass_;
  {  // parameters first, then an optional CLASS clause
    // The function's name needs the class, which is written after the parameters, yet
    // beginFunction has to run before parseParams. A copy of the parser looks ahead for the class
    // and p stays at the parameters.
    Parser look = p;
    if (look.acceptOp("(")) {
      while (!look.atEol() && !look.acceptOp(")")) look.next();
    }
    if (look.acceptWord("CLASS")) {
      if (look.peek().kind != Tok::Ident) return p.errorHere("expected a class name after CLASS");
      cls = look.peek().text;
    }
  }
  if (cls.empty()) return p.error(name.pos, "METHOD " + name.text + " outside a class");
  std::string fnName = cls + ":" + name.text;
  bool declared = false;
  for (const ClassDecl& c : classes_)
    if (c.name == cls)
      for (const ClassMethod& m : c.methods) declared = declared || m.function == fnName;
  beginFunction(fnName, name.pos);
  parseParams();
  typeClause();
  // The class was already taken by the look-ahead; this moves the real cursor past it.
  if (p.acceptWord("CLASS")) p.next();
  if (!declared) {
    bool known = false;
    for (const ClassDecl& c : classes_) known = known || c.name == cls;
    // Reported just when the class is declared in this module. The function has been begun by
    // then, so the body that follows still has a function to go into.
    if (known) p.error(name.pos, "method " + name.text + " is not declared in CLASS " + cls);
  }
}

}  // namespace tarn::compiler
