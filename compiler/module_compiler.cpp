/*
 * Turns one module's tokens into name records and p-code by going over them twice. The first pass,
 * prescan, finds the procedures and fixes the order of their records; the second, in run, hands
 * each statement to topLevel, which opens a procedure, passes class and method code on, or
 * compiles into the open procedure. The emit helpers append to the buffer code_ points at, so it
 * must be set before they run. beginFunction sets fn_ and code_, and endFunction wraps the body in
 * a prologue and END_PROC, links it to its record and clears both. The module is handed over when
 * no error was reported.
 */
#include "compiler/module_compiler.h"

#include "vm/isa/instruction_set.h"

#include <algorithm>
#include <cctype>

#include "vm/opcode.h"

namespace tarn::compiler {
namespace {

constexpr size_t kNameMax = 58;

// Definitions and lookups must cut names the same way, or a long name would miss its own record.
// Two names that agree in their first 58 characters therefore count as one.
std::string recordName(std::string name) {
  if (name.size() > kNameMax) name.resize(kNameMax);
  return name;
}

// Builds the implicit main procedure's name from the source path: "src/my-app.prg" gives MY_APP,
// and "2nd.prg" gives _2ND because a name may not start with a digit.
std::string stemOf(const std::string& path) {
  std::string base = sourceBaseName(path);
  std::string out;
  for (char c : base) out += std::isalnum((unsigned char)c) ? char(std::toupper((unsigned char)c)) : '_';
  if (out.empty() || std::isdigit((unsigned char)out[0])) out = "_" + out;
  return out;
}

}  // namespace

ModuleCompiler::ModuleCompiler(const std::string& path, const TokenList& tokens, Diagnostics& diag)
    : path_(path), p_(tokens, diag), diag_(diag) {}

// --- name records ----------------------------------------------------------------

int ModuleCompiler::addRecord(const std::string& name, uint8_t kind) {
  // The zero record counts in the size, so the last number handed out is 65535. Past that, the
  // error is given once and callers get 0, which is still a valid index into records.
  if (module_.records.size() > kMaxRecords) {  // record numbers are 16-bit operands
    if (!tooManyNames_) p_.error(p_.peek().pos, "more than 65,535 names in one module");
    tooManyNames_ = true;
    return 0;
  }
  module_.records.push_back({recordName(name), kind, -1});
  return int(module_.records.size()) - 1;
}

// Gives one record per public name: the first mention adds it, later ones find it in publicIdx_. A
// name this module never defines keeps procedure at -1.
int ModuleCompiler::publicRecord(const std::string& raw) {
  std::string name = recordName(raw);
  auto it = publicIdx_.find(name);
  if (it != publicIdx_.end()) return it->second;
  int k = addRecord(name, KIND_PUBLIC);
  publicIdx_[name] = k;
  return k;
}

// Relies on prescan having filled staticFnIdx_; otherwise a call placed before the static function
// would get a public record instead.
int ModuleCompiler::callRecord(const std::string& raw) {
  auto it = staticFnIdx_.find(recordName(raw));
  if (it != staticFnIdx_.end()) return it->second;
  return publicRecord(raw);
}

// Finds every procedure the module defines before any code is generated, so
// calls reach module-private functions defined later and the records keep
// source order (the first procedure first, STATICS$ after it).
void ModuleCompiler::prescan() {
  Parser& p = p_;
  bool atStart = true;
  bool inClass = false;
  bool seenProc = false;
  std::string lastClass;
  std::set<std::string> classNames;
  auto declare = [&](const std::string& name, uint8_t kind) {
    declared_.push_back({recordName(name), kind});
  };
  // Advancing the copy leaves p_ at the first token, where the second pass starts.
  Parser scan = p;  // a private cursor over the same tokens
  while (!scan.atEnd()) {
    if (scan.atEol()) {
      scan.next();
      atStart = true;
      continue;
    }
    // Just the first word of a statement is examined. The branches below clear atStart and
    // continue without advancing, so this test skips the rest of the statement up to its Eol.
    if (!atStart) {
      scan.next();
      continue;
    }
    atStart = false;
    const Token& t = scan.peek();
    if (t.kind != Tok::Ident) {
      // Code ahead of the first procedure or class means the file has an implicit main. Setting
      // seenProc as well keeps later statements from being tested again.
      if (!seenProc && !inClass) implicitMain_ = true, seenProc = true;
      continue;
    }
    const Token& t1 = scan.peek(1);
    if (startsExpression(t1)) {
      if (!seenProc && !inClass) implicitMain_ = true, seenProc = true;
      continue;
    }
    if (inClass) {
      if ((scan.isWord("METHOD") || scan.isWord("ACCESS") || scan.isWord("ASSIGN")) &&
          t1.kind == Tok::Ident) {
        std::string prefix = scan.isWord("ASSIGN") ? "_" : "";
        // Inside a class, a method gets a record here only if INLINE follows on its line, since
        // its body is then in the declaration. Others get theirs from the implementation found
        // further down.
        for (size_t j = 2; scan.peek(j).kind != Tok::Eol && scan.peek(j).kind != Tok::End; ++j)
          if (scan.isWord("INLINE", j)) {
            declare(lastClass + ":" + prefix + t1.text, KIND_STATIC);
            break;
          }
      }
      if (scan.isWord("ENDCLASS")) inClass = false;
      if (scan.isWord("END") && scan.peek(1).kind == Tok::Ident && scan.peek(1).text == "CLASS")
        inClass = false;
      continue;
    }
    bool isStatic = scan.isWord("STATIC");
    size_t k = isStatic ? 1 : 0;
    bool init = scan.isWord("INIT"), exit = scan.isWord("EXIT");
    if (init || exit) k = 1;
    if (scan.isWord("FUNCTION", k) || scan.isWord("PROCEDURE", k)) {
      if ((init || exit) && !scan.isWord("PROCEDURE", k) && !scan.isWord("FUNCTION", k)) continue;
      const Token& name = scan.peek(k + 1);
      if (name.kind == Tok::Ident) {
        seenProc = true;
        // The "$" must match the one topLevel adds, because beginFunction finds the record by
        // name. It also keeps INIT PROCEDURE Foo apart from a plain Foo.
        if (init) declare(name.text + "$", KIND_INIT);
        else if (exit) declare(name.text + "$", KIND_EXIT);
        else declare(name.text, isStatic ? KIND_STATIC : KIND_PUBLIC);
      }
      continue;
    }
    if (isStatic) {
      hasStatics_ = true;
      continue;
    }
    if (scan.isWord("CREATE") && scan.isWord("CLASS", 1)) {  // CREATE CLASS name
      // Stepping over CREATE with atStart set makes the next round read CLASS as the statement's
      // first word.
      scan.next();
      atStart = true;
      continue;
    }
    if (scan.isWord("CLASS") && t1.kind == Tok::Ident) {
      seenProc = true;
      hasStatics_ = true;
      inClass = true;
      lastClass = t1.text;
      classNames.insert(recordName(t1.text));
      declare(t1.text, KIND_PUBLIC);
      continue;
    }
    if ((scan.isWord("METHOD") || scan.isWord("ACCESS") || scan.isWord("ASSIGN")) &&
        t1.kind == Tok::Ident) {
      std::string prefix = scan.isWord("ASSIGN") ? "_" : "";
      // The class is the last one declared unless the line names another with a CLASS clause. An
      // ASSIGN gets a "_" prefix, so an ACCESS and an ASSIGN of the same name have separate
      // records.
      std::string cls = lastClass;
      for (size_t j = 2; scan.peek(j).kind != Tok::Eol && scan.peek(j).kind != Tok::End; ++j)
        if (scan.peek(j).kind == Tok::Ident && scan.peek(j).text == "CLASS" &&
            scan.peek(j + 1).kind == Tok::Ident)
          cls = scan.peek(j + 1).text;
      seenProc = true;
      if (!cls.empty()) declare(cls + ":" + prefix + t1.text, KIND_STATIC);
      continue;
    }
    static const char* const kDecl[] = {"MEMVAR", "FIELD", "REQUEST", "EXTERNAL"};
    bool decl = false;
    for (const char* d : kDecl) decl = decl || scan.isWord(d);
    if (!decl && !seenProc) implicitMain_ = true, seenProc = true;
  }
  if (implicitMain_) declared_.insert(declared_.begin(), {stemOf(path_), KIND_PUBLIC});
  // Record 1 is the program's entry: the first public procedure, never an INIT, EXIT or static
  // one, and a class function only when there is nothing else.
  auto entry = std::find_if(declared_.begin(), declared_.end(), [&](const auto& d) {
    return d.second == KIND_PUBLIC && !classNames.count(d.first);
  });
  if (entry == declared_.end())
    entry = std::find_if(declared_.begin(), declared_.end(),
                         [](const auto& d) { return d.second == KIND_PUBLIC; });
  // Moves the entry to the front and keeps the others in order: static A, public B, public C
  // becomes B, A, C.
  if (entry != declared_.end()) std::rotate(declared_.begin(), entry, entry + 1);
  for (size_t i = 0; i < declared_.size(); ++i) {
    const auto& [name, kind] = declared_[i];
    bool dup = kind == KIND_STATIC ? staticFnIdx_.count(name) : publicIdx_.count(name);
    if (dup) continue;  // reported when the second definition is compiled
    int k = addRecord(name, kind);
    if (kind == KIND_STATIC) staticFnIdx_[name] = k;
    else if (kind == KIND_PUBLIC) publicIdx_[name] = k;
    // Placed right after the entry, STATICS$ normally becomes record 2. The check after the loop
    // covers a module with statics but no procedures, where it becomes record 1.
    if (i == 0 && hasStatics_) staticsRecord_ = addRecord("STATICS$", KIND_INIT);
  }
  if (hasStatics_ && staticsRecord_ == 0) staticsRecord_ = addRecord("STATICS$", KIND_INIT);
}

// --- p-code helpers ------------------------------------------------------------------

size_t ModuleCompiler::emitJump(uint8_t op) {
  emit(op);
  size_t at = here();
  emit16(0);
  return at;
}

// Distances count from the byte after the operand. With the operand at 11, a target of 20 stores
// 20 - 13 = 7 and a target of 5 stores -8, as F8 FF. The bytes go into code_, so it must still be
// the buffer the jump was emitted into.
void ModuleCompiler::patchJump(size_t operand, size_t target, SourcePos pos) {
  long rel = long(target) - long(operand + 2);
  if (rel < -32768 || rel > 32767) {
    if (!jumpTooLong_) diag_.error(pos, "procedure too long: a jump does not fit in 16 bits");
    jumpTooLong_ = true;
    return;
  }
  (*code_)[operand] = uint8_t(rel & 0xFF);
  (*code_)[operand + 1] = uint8_t((rel >> 8) & 0xFF);
}

void ModuleCompiler::jumpBack(uint8_t op, size_t target, SourcePos pos) {
  size_t at = emitJump(op);
  patchJump(at, target, pos);
}

// Picks the instruction by range: 500 takes PUSH_WORD, 20000 and -5 take PUSH_INT, and 40000 does
// not fit in a signed 16-bit operand, so it goes out as a number of width 10.
void ModuleCompiler::emitInteger(int64_t v, SourcePos pos) {
  if (v == 0) return emit(OP_PUSH_ZERO);
  if (v == 1) return emit(OP_PUSH_ONE);
  if (v >= 2 && v <= 9999) return emitOp(OP_PUSH_WORD, int(v));
  if (v >= -32768 && v <= 32767) return emitOp(OP_PUSH_INT, int(v));
  Expr e;
  e.kind = ExprKind::Number;
  e.num = double(v);
  e.width = 10;
  emitNumber(e);
}

void ModuleCompiler::emitString(const std::string& bytes) {
  if (bytes.empty()) return emit(OP_PUSH_EMPTY_STRING);
  // The length is a single byte, so longer text is pushed in pieces and joined: 600 bytes become
  // pieces of 255, 255 and 90 with two PLUS instructions.
  for (size_t at = 0; at < bytes.size(); at += 255) {
    size_t n = std::min<size_t>(255, bytes.size() - at);
    emit(OP_PUSH_STRING);
    emit(uint8_t(n));
    for (size_t i = 0; i < n; ++i) emit(uint8_t(bytes[at + i]));
    emit(0);
    if (at > 0) emit(OP_PLUS);
  }
  // An "&" followed by a letter or underscore marks text with a macro in it. The whole string is
  // searched, not each piece, so a pair split between two pieces is still found, and one
  // MACRO_TEXT after the joins covers the result.
  for (size_t i = 0; i + 1 < bytes.size(); ++i) {
    unsigned char c = (unsigned char)bytes[i + 1];
    if (bytes[i] == '&' && (std::isalpha(c) || c == '_')) {
      emit(OP_MACRO_TEXT);
      break;
    }
  }
}

// --- procedures ------------------------------------------------------------------------

void ModuleCompiler::beginFunction(const std::string& name, SourcePos pos) {
  // fn_ points into functions_, whose elements may move when it grows, so the previous procedure
  // must be finished and fn_ cleared before a new one is added.
  endFunction();
  std::string rn = recordName(name);
  if (definedProcs_.count(rn)) {
    p_.error(pos, "procedure " + rn + " is defined twice");
  }
  definedProcs_.insert(rn);
  functions_.emplace_back();
  fn_ = &functions_.back();
  fn_->name = rn;
  fn_->pos = pos;
  fn_->record = -1;
  jumpTooLong_ = false;
  for (size_t i = 1; i < module_.records.size(); ++i) {
    const ModuleRecord& r = module_.records[i];
    // Takes the first record of this name that has no body yet. The procedure index is filled in
    // by endFunction, so a repeated definition does not take over the first one's record.
    if (r.name == rn && r.procedure < 0 && int(i) != staticsRecord_) {
      fn_->record = int(i);
      break;
    }
  }
  if (fn_->record < 0) fn_->record = addRecord(rn, KIND_PUBLIC);
  code_ = &fn_->body;
}

// AS type [OF class]: declared types are accepted and not checked.
void ModuleCompiler::typeClause() {
  if (!p_.acceptWord("AS")) return;
  if (p_.peek().kind != Tok::Ident) return p_.errorHere("expected a type name after AS");
  p_.next();
  if (p_.isWord("OF") && p_.peek(1).kind == Tok::Ident) p_.next(), p_.next();
}

void ModuleCompiler::parseParams() {
  if (!p_.acceptOp("(")) return;
  if (p_.acceptOp(")")) return typeClause();
  while (!p_.failed()) {
    const Token& t = p_.peek();
    if (t.kind != Tok::Ident) {
      p_.errorHere("expected a parameter name");
      return;
    }
    p_.next();
    for (const Local& l : fn_->locals)
      if (l.name == t.text) p_.error(t.pos, "duplicate parameter " + t.text);
    // Parameters are numbered from 1 and come first in locals, which lets endFunction work out the
    // count of plain locals by subtraction.
    fn_->locals.push_back({t.text, int(fn_->locals.size()) + 1});
    if (++fn_->paramCount > 255) return p_.error(t.pos, "more than 255 parameters");
    typeClause();
    if (p_.acceptOp(",")) continue;
    if (p_.expectOp(")")) typeClause();  // the function's own type
    return;
  }
}

void ModuleCompiler::closeAllControls() {
  if (!fn_) return;
  while (!fn_->controls.empty()) {
    // Indexed by Control::Type, so the names must stay in the order of that enum.
    static const char* const kNames[] = {"IF",          "DO WHILE",    "FOR",      "DO CASE",
                                         "BEGIN SEQUENCE", "WITH OBJECT", "FOR EACH", "SWITCH"};
    diag_.error(fn_->controls.back().pos,
                std::string(kNames[fn_->controls.back().type]) + " is never closed");
    fn_->controls.pop_back();
  }
}

void ModuleCompiler::endFunction() {
  if (!fn_) return;
  closeAllControls();
  Function& f = *fn_;
  int params = f.paramCount;
  if (f.parametersStatement > 0) {
    if (f.paramCount > 0)
      diag_.error(f.pos, "procedure " + f.name + " has both formal parameters and PARAMETERS");
    params = f.parametersStatement;
  }
  // With two parameters and five entries in locals, the frame is 2 parameters and 3 locals.
  int locals = int(f.locals.size()) - f.paramCount;
  if ((params > 255 || locals > 255) && !diag_.failed())  // the declarations say where
    diag_.error(f.pos, "procedure " + f.name + " has more than 255 parameters or locals");
  Procedure proc;
  proc.name = f.name;
  proc.record = f.record;
  code_ = &f.body;
  // Must run before the returns are patched, as it can shorten the body and so move the END_PROC
  // they jump to.
  dropFinalReturnJump(f);
  for (size_t at : f.returns) patchJump(at, f.body.size(), {});
  std::vector<uint8_t>& pc = proc.pcode;
  pc = {OP_LINE, 0, 0};
  if (params + locals > 0) pc.insert(pc.end(), {OP_FRAME, uint8_t(params), uint8_t(locals)});
  if (hasStatics_)
    pc.insert(pc.end(), {OP_SET_STATICS, uint8_t(staticsRecord_ & 0xFF),
                         uint8_t(staticsRecord_ >> 8)});
  // Putting the prologue in front after patching is harmless, because jumps hold distances and not
  // positions.
  pc.insert(pc.end(), f.body.begin(), f.body.end());
  pc.push_back(OP_END_PROC);
  module_.records[f.record].procedure = int(module_.procedures.size());
  module_.procedures.push_back(std::move(proc));
  fn_ = nullptr;
  code_ = nullptr;
}

// A RETURN that ends the body would jump to the END_PROC right after it: the jump
// goes, and the jumps that led past it now lead to the END_PROC.
void ModuleCompiler::dropFinalReturnJump(Function& f) {
  std::vector<uint8_t>& b = f.body;
  // returns holds operand positions, so the last RETURN ends the body exactly when its two operand
  // bytes are the last two.
  if (f.returns.empty() || f.returns.back() + 2 != b.size()) return;
  // In a 20-byte body the final jump starts at 17, and jumps to 20 are redirected to 17, the new
  // end. Earlier RETURN jumps still hold zero, so they are not collected here; endFunction patches
  // them afterwards.
  const size_t end = b.size(), cut = end - 3;
  std::vector<size_t> toEnd;  // operands of the jumps to the end
  for (size_t at = 0; at < cut;) {
    size_t n = instructionLength(&b[at], cut - at);
    // A length of 0 stops the walk before anything has changed, so the body simply keeps its final
    // jump.
    if (n == 0) return;
    if (instructionInfo(b[at]).format == OperandFormat::Rel) {
      long target = long(at + 3) + int16_t(b[at + 1] | (b[at + 2] << 8));
      if (target == long(end)) toEnd.push_back(at + 1);
    }
    at += n;
  }
  f.returns.pop_back();
  b.resize(cut);
  for (size_t operand : toEnd) patchJump(operand, cut, {});
}

void ModuleCompiler::lineMark(SourcePos pos) {
  if (!code_ || inStaticInit_) return;
  emitOp(OP_LINE, pos.line & 0xFFFF);
}

bool ModuleCompiler::run(Module& out) {
  module_.source = path_;
  // Real records thus start at 1, which lets staticsRecord_ use 0 for "none yet".
  module_.records.push_back({"", 0, -1});
  prescan();
  while (!p_.atEnd()) {
    if (p_.atEol()) {
      p_.next();
      continue;
    }
    // Each statement starts without the previous one's failure, and skipToEol drops what is left
    // of it, so one run can report errors from several statements.
    p_.clearFailure();
    topLevel();
    if (!p_.failed() && !p_.atEol()) p_.errorHere("unexpected '" + p_.peek().text + "'");
    p_.skipToEol();
    if (diag_.full()) break;
  }
  endFunction();
  // Built last because staticCount_ and staticsInit_ are complete only once the whole source has
  // been compiled. Space is allocated and selected before the collected initialisers run.
  if (hasStatics_) {
    Procedure s;
    s.name = "STATICS$";
    s.record = staticsRecord_;
    std::vector<uint8_t> init = {OP_LINE, 0, 0};
    std::vector<uint8_t>* save = code_;
    code_ = &init;
    emitInteger(staticCount_, {});
    emitOp(OP_ALLOC_STATICS, staticsRecord_);
    emitOp(OP_SET_STATICS, staticsRecord_);
    code_ = save;
    init.insert(init.end(), staticsInit_.begin(), staticsInit_.end());
    init.push_back(OP_END_PROC);
    s.pcode = std::move(init);
    module_.records[staticsRecord_].procedure = int(module_.procedures.size());
    module_.procedures.push_back(std::move(s));
  }
  for (const ClassDecl& c : classes_)
    for (const ClassMethod& m : c.methods)
      if (!definedProcs_.count(recordName(m.function)))
        diag_.error(m.pos, "method " + m.function + " is declared but never implemented");
  for (size_t i = 1; i < module_.records.size(); ++i) {
    const ModuleRecord& r = module_.records[i];
    // A public record without a body is just a name used here, but static, INIT and EXIT records
    // come from definitions in this module and need one.
    if (r.kind != KIND_PUBLIC && r.procedure < 0)
      diag_.error({}, "procedure " + r.name + " is declared but has no body");
  }
  if (diag_.failed()) return false;
  // Moves module_ away, so run can succeed once per ModuleCompiler.
  out = std::move(module_);
  return true;
}

void ModuleCompiler::topLevel() {
  Parser& p = p_;
  const Token& t = p.peek();
  const Token& t1 = p.peek(1);
  if (t.kind == Tok::Ident && !startsExpression(t1)) {
    bool isStatic = p.isWord("STATIC");
    bool init = p.isWord("INIT"), exit = p.isWord("EXIT");
    size_t k = (isStatic || init || exit) ? 1 : 0;
    if (p.isWord("FUNCTION", k) || p.isWord("PROCEDURE", k)) {
      for (size_t i = 0; i <= k; ++i) p.next();
      const Token& name = p.peek();
      if (name.kind != Tok::Ident) {
        p.errorHere("expected a procedure name");
        return;
      }
      p.next();
      std::string rn = init || exit ? name.text + "$" : name.text;
      beginFunction(rn, name.pos);
      parseParams();
      return;
    }
    if (p.isWord("CREATE") && p.isWord("CLASS", 1) && p.peek(2).kind == Tok::Ident) p.next();
    if (p.isWord("CLASS") && p.peek(1).kind == Tok::Ident) {
      // A class declaration ends the open procedure, so its body must be closed before class code
      // is generated.
      endFunction();
      classDeclaration();
      return;
    }
    if ((p.isWord("METHOD") || p.isWord("ACCESS") || p.isWord("ASSIGN")) &&
        t1.kind == Tok::Ident) {
      methodImplementation();
      return;
    }
    if (!fn_) {
      if (p.isWord("STATIC")) {
        p.next();
        staticDecl(true);
        return;
      }
      // the implicit main procedure may open with its own declarations
      bool procedureDecl = p.isWord("LOCAL") || p.isWord("PRIVATE") || p.isWord("PUBLIC") ||
                           p.isWord("PARAMETERS") || p.isWord("DECLARE");
      // Implicit main can open only while no procedure or class has been compiled. Here a leading
      // LOCAL or similar opens it and falls through to statement, while other declarations are
      // handled at file level.
      if (procedureDecl && implicitMain_ && functions_.empty() && classes_.empty())
        beginFunction(stemOf(path_), t.pos);
      else if (declarationStatement())
        return;
    }
  }
  if (!fn_) {
    if (!implicitMain_ || !functions_.empty() || !classes_.empty()) {
      p.errorHere("statement outside a procedure");
      return;
    }
    beginFunction(stemOf(path_), t.pos);
  }
  statement();
}

}  // namespace tarn::compiler
