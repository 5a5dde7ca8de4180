// Code generation for expressions: variables, operators, calls, sends, blocks.
#include <cstring>

#include "compiler/inline_table.h"
#include "compiler/module_compiler.h"
#include "vm/opcode.h"

namespace tarn::compiler {
namespace {

// Exact-text lookup that answers 0 for an operator not in the table. emitAssign passes a compound
// operator without its "=", so "+=" is looked up as "+" and gives OP_PLUS. "**" needs no entry,
// because the lexer has already turned it into "^".
uint8_t binaryOpcode(const std::string& o) {
  static const struct {
    const char* text;
    uint8_t code;
  } kOps[] = {{"+", OP_PLUS},          {"-", OP_MINUS},          {"*", OP_MULT},
              {"/", OP_DIVIDE},        {"%", OP_MODULUS},        {"^", OP_POWER},
              {"=", OP_EQUAL},         {"==", OP_EXACT_EQUAL},   {"<>", OP_NOT_EQUAL},
              {"<", OP_LESS},          {"<=", OP_LESS_EQUAL},    {">", OP_GREATER},
              {">=", OP_GREATER_EQUAL}, {"$", OP_INSTRING}};
  for (const auto& e : kOps)
    if (o == e.text) return e.code;
  return 0;
}

// The comparison is case-sensitive and takes just these spellings; names reach it in upper case
// because the lexer folds identifiers.
bool isMemvarAlias(const std::string& n) {
  return n == "M" || n == "MEMV" || n == "MEMVA" || n == "MEMVAR";
}
bool isFieldAlias(const std::string& n) {
  return n == "FIEL" || n == "FIELD" || n == "_FIE" || n == "_FIEL" || n == "_FIELD";
}

}  // namespace

// --- variables ---------------------------------------------------------------------------------

ModuleCompiler::VarRef ModuleCompiler::resolve(const std::string& name, SourcePos pos) {
  // The first match wins, in this order: parameters of the innermost block, locals, function
  // statics, file statics, declared fields, declared memvars. A block parameter therefore hides a
  // local of the same name.
  if (!blocks_.empty()) {
    const BlockScope& inner = blocks_.back();
    // Parameters are numbered from 1 in the block's own frame: in {|a, b| ...} a is 1 and b is 2.
    for (size_t i = 0; i < inner.params.size(); ++i)
      if (inner.params[i] == name) return {VarKind::Local, int(i) + 1};
    // The bound b + 1 leaves out the innermost block, whose parameters were tried above, so a hit
    // here belongs to an enclosing block.
    for (size_t b = 0; b + 1 < blocks_.size(); ++b)
      for (const std::string& pn : blocks_[b].params)
        if (pn == name)
          p_.error(pos, "a nested codeblock cannot use parameter " + name +
                            " of its enclosing codeblock");
  }
  // fn_ can be null, and then just the file-level tables below are searched.
  if (fn_) {
    for (const Local& l : fn_->locals) {
      if (l.name != name) continue;
      if (inStaticInit_) {
        p_.error(pos, "a static initialiser cannot use local " + name);
        // The index is still returned after the error, so the caller has a usable reference to go
        // on with.
        return {VarKind::Local, l.index};
      }
      if (blocks_.empty()) return {VarKind::Local, l.index};
      // Every open block is marked, not just the innermost, since the local has to be reachable
      // through each of them. emitBlock reads the mark and adds OP_DETACH_LOCALS.
      for (BlockScope& b : blocks_) b.outer = true;
      return {VarKind::OuterLocal, l.index};
    }
    auto s = fn_->statics.find(name);
    if (s != fn_->statics.end()) return {VarKind::Static, s->second};
  }
  auto s = fileStatics_.find(name);
  if (s != fileStatics_.end()) return {VarKind::Static, s->second};
  // The function's own field table comes first, so its declaration beats one made for the whole
  // file.
  const std::map<std::string, std::string>* fieldTables[2] = {fn_ ? &fn_->fields : nullptr,
                                                             &fileFields_};
  for (auto* t : fieldTables) {
    if (!t) continue;
    auto f = t->find(name);
    // An empty alias string means the field was declared without one. Otherwise the alias travels
    // in the result, and the emitters push it before the field opcode.
    if (f != t->end())
      return {f->second.empty() ? VarKind::Field : VarKind::AliasField, publicRecord(name),
              f->second};
  }
  if ((fn_ && fn_->memvars.count(name)) || fileMemvars_.count(name))
    return {VarKind::Memvar, publicRecord(name)};
  // Reached when no declaration matched, so a declared variable called SELF or SUPER keeps its
  // ordinary meaning. Index -1 makes emitRef and emitStoreTop refuse these two names.
  if (name == "SELF" || name == "SUPER") return {VarKind::Undeclared, -1};
  return {VarKind::Undeclared, publicRecord(name)};
}

void ModuleCompiler::emitName(const Expr& e) {
  VarRef v = resolve(e.text, e.pos);
  // Both names must be dealt with before the switch, as their index of -1 is no valid operand for
  // OP_PUSH_VARIABLE.
  if (v.kind == VarKind::Undeclared && (e.text == "SELF" || e.text == "SUPER")) {
    if (e.text == "SELF") return emitSelf();
    emit(OP_PUSH_SUPER);
    return;
  }
  switch (v.kind) {
    case VarKind::Local: return emitOp(OP_PUSH_LOCAL, v.index);
    case VarKind::OuterLocal: return emitOp(OP_PUSH_OUTER_LOCAL, v.index);
    case VarKind::Static: return emitOp(OP_PUSH_STATIC, v.index);
    case VarKind::Field: return emitOp(OP_PUSH_FIELD, v.index);
    case VarKind::AliasField:
      // The alias goes on the stack first, because OP_PUSH_ALIAS_FIELD carries just the field's
      // symbol.
      emitOp(OP_PUSH_ALIAS, publicRecord(v.alias));
      return emitOp(OP_PUSH_ALIAS_FIELD, v.index);
    case VarKind::Memvar: return emitOp(OP_PUSH_MEMVAR, v.index);
    case VarKind::Undeclared: return emitOp(OP_PUSH_VARIABLE, v.index);
  }
}

void ModuleCompiler::emitRef(const std::string& name, SourcePos pos) {
  VarRef v = resolve(name, pos);
  // Catches SELF and SUPER, which resolve() answers with index -1.
  if (v.index < 0) return p_.error(pos, name + " cannot be passed by reference");
  switch (v.kind) {
    case VarKind::Local: return emitOp(OP_PUSH_LOCAL_REF, v.index);
    case VarKind::OuterLocal: return emitOp(OP_PUSH_OUTER_LOCAL_REF, v.index);
    case VarKind::Static: return emitOp(OP_PUSH_STATIC_REF, v.index);
    // An undeclared name is passed as a memvar reference, matching emitStoreTop, which also stores
    // undeclared names as memvars.
    case VarKind::Memvar:
    case VarKind::Undeclared: return emitOp(OP_PUSH_MEMVAR_REF, v.index);
    case VarKind::Field:
    case VarKind::AliasField: p_.error(pos, "a field cannot be passed by reference"); return;
  }
}

// Value on the stack top is stored into the target and consumed.
void ModuleCompiler::emitStoreTop(const Expr& t) {
  switch (t.kind) {
    case ExprKind::Name: {
      VarRef v = resolve(t.text, t.pos);
      if (v.index < 0) return p_.error(t.pos, "cannot assign to " + t.text);
      // If openEach finds a loop for this name, the value is also written into the loop's element.
      // It is duplicated first because that store uses up one copy and the variable's own store
      // below needs the other.
      if (const Control* each = openEach(t.text)) {
        emit(OP_DUP);
        storeIntoElement(*each);
      }
      switch (v.kind) {
        case VarKind::Local: return emitOp(OP_POP_LOCAL, v.index);
        case VarKind::OuterLocal: return emitOp(OP_POP_OUTER_LOCAL, v.index);
        case VarKind::Static: return emitOp(OP_POP_STATIC, v.index);
        case VarKind::Field: return emitOp(OP_POP_FIELD, v.index);
        case VarKind::AliasField:
          emitOp(OP_PUSH_ALIAS, publicRecord(v.alias));
          return emitOp(OP_POP_ALIAS_FIELD, v.index);
        case VarKind::Memvar:
        case VarKind::Undeclared: return emitOp(OP_POP_MEMVAR, v.index);
      }
      return;
    }
    case ExprKind::Index: {
      // All indexes but the last read a nested element, and the last one writes. With the value
      // already on the stack, a[1, 2] := v gives: push a, OP_ARRAY_GET_AT 1, OP_ARRAY_PUT_AT 2.
      emitExpr(*t.left);
      for (size_t i = 0; i + 1 < t.kids.size(); ++i) {
        const Expr& ix = *t.kids[i];
        // A literal index from 0 to 9999 fits in the instruction itself. Any other index, such as
        // 10000 or a variable, is computed on the stack and used by the plain opcode.
        if (ix.kind == ExprKind::Number && ix.isInt && ix.ival >= 0 && ix.ival <= 9999) {
          emitOp(OP_ARRAY_GET_AT, int(ix.ival));
        } else {
          emitExpr(ix);
          emit(OP_ARRAY_GET);
        }
      }
      const Expr& last = *t.kids.back();
      if (last.kind == ExprKind::Number && last.isInt && last.ival >= 0 && last.ival <= 9999) {
        emitOp(OP_ARRAY_PUT_AT, int(last.ival));
      } else {
        emitExpr(last);
        emit(OP_ARRAY_PUT);
      }
      return;
    }
    case ExprKind::Alias: {
      const Expr& a = *t.left;
      const Expr& right = *t.kids[0];
      // A true answer means the whole store has been emitted; on false nothing has been, so the
      // code below starts from the alias expression.
      if (emitAliasedName(a, right, true)) return;
      // (n)->x := v : the value moves under the selected area and back
      emitExpr(a);
      emitString(right.text);
      emit(OP_MACRO_POP_ALIASED);
      return;
    }
    // The value is already on the stack and the macro text goes on top of it, the order
    // OP_MACRO_POP is given in both macro cases.
    case ExprKind::Macro:
      emitMacroText(t);
      emit(OP_MACRO_POP);
      return;
    case ExprKind::MacroExpr:
      emitExpr(*t.left);
      emit(OP_MACRO_POP);
      return;
    default:
      p_.error(t.pos, "cannot assign to this expression");
  }
}

// Send is accepted here although emitStoreTop has no case for it: emitAssign and emitIncDec turn
// it into a setter message before they would get there. An alias with its flag set, alias->(
// expressions ), is no target.
bool ModuleCompiler::assignable(const Expr& t) {
  switch (t.kind) {
    case ExprKind::Name:
    case ExprKind::Index:
    case ExprKind::Send:
    case ExprKind::Macro:
    case ExprKind::MacroExpr:
      return true;
    case ExprKind::Alias:
      return !t.flag;
    default:
      return false;
  }
}

// The macro text of &name (the variable's value) or &name.suffix (expanded at run time).
void ModuleCompiler::emitMacroText(const Expr& m) {
  // The flag marks the form without a suffix. Dropping the leading "&" turns "&CNAME" into the
  // name CNAME, which is then resolved like any variable, so it may be a local or a static.
  if (m.flag) {
    Expr name;
    name.kind = ExprKind::Name;
    name.pos = m.pos;
    name.text = m.text.substr(1);
    emitName(name);
    return;
  }
  emitString(m.text);
}

// --- expressions -----------------------------------------------------------------------

void ModuleCompiler::emitValueOrNil(const Expr* e) {
  if (e) emitExpr(*e);
  else emit(OP_PUSH_NIL);
}

// The one place where "@name" compiles to a reference; emitExpr reports an error for it everywhere
// else.
void ModuleCompiler::emitArg(const Expr* a) {
  if (a && a->kind == ExprKind::Ref) return emitRef(a->text, a->pos);
  emitValueOrNil(a);
}

void ModuleCompiler::emitArgs(const std::vector<ExprPtr>& args) {
  // The error points at the first argument beyond the limit, index 65535, which may itself be
  // omitted and so have no position.
  if (args.size() > 65535) return p_.error(args[65535] ? args[65535]->pos : SourcePos{}, "more than 65,535 arguments");
  for (const auto& a : args) emitArg(a.get());
}

void ModuleCompiler::emitNumber(const Expr& e) {
  // integers carry width 10; a number without a width (a negated double) stays a double
  if (e.isInt && e.width != 0 && e.ival >= -32768 && e.ival <= 32767 && double(e.ival) == e.num) {
    // Within the 16-bit range 0 and 1 need no operand, 2 to 9999 use OP_PUSH_WORD, and negatives
    // and 10000 to 32767 use OP_PUSH_INT.
    if (e.ival == 0) return emit(OP_PUSH_ZERO);
    if (e.ival == 1) return emit(OP_PUSH_ONE);
    if (e.ival >= 2 && e.ival <= 9999) return emitOp(OP_PUSH_WORD, int(e.ival));
    return emitOp(OP_PUSH_INT, int(e.ival));
  }
  emit(OP_PUSH_DOUBLE);
  // Width and decimals get one byte each, so larger values are capped at 255 and do not wrap
  // round.
  emit(uint8_t(std::min(e.width, 255)));
  emit(uint8_t(std::min(e.decimals, 255)));
  uint64_t bits;
  std::memcpy(&bits, &e.num, 8);
  // The bytes are written lowest first by shifting, so the module is the same on any host. 1.0
  // gives six zero bytes, then F0 and 3F.
  for (int i = 0; i < 8; ++i) emit(uint8_t(bits >> (8 * i)));
}

// The name of the hidden local that carries a method's Self into its codeblocks.
static const char kMethodSelf[] = "SELF$";

// Self: inside a codeblock written in a method, the method's receiver (as its locals are).
void ModuleCompiler::emitSelf() {
  // A name containing ":" marks a method. Outside a block, outside a method or in a static
  // initialiser, the running code's own Self is pushed directly.
  if (blocks_.empty() || !fn_ || fn_->name.find(':') == std::string::npos || inStaticInit_)
    return emit(OP_PUSH_SELF);
  // Zero can mean "not found" because local indexes start at 1. The hidden local is added on first
  // use and shared by later blocks of the method; no source name can clash with it, since "$" is
  // not an identifier character.
  int k = 0;
  for (const Local& l : fn_->locals)
    if (l.name == kMethodSelf) k = l.index;
  if (!k) {
    k = int(fn_->locals.size()) + 1;
    fn_->locals.push_back({kMethodSelf, k});
  }
  // Marking all open blocks carries methodSelf out to the outermost one, where emitBlock fills the
  // hidden local.
  for (BlockScope& b : blocks_) b.outer = b.methodSelf = true;
  emitOp(OP_PUSH_OUTER_LOCAL, k);
}

// Compiles the body into a buffer of its own, because OP_PUSH_BLOCK needs the length before the
// bytes. Nested blocks work the same way: each saves the enclosing buffer, restores it and appends
// itself there.
void ModuleCompiler::emitBlock(const Expr& e) {
  if (e.params.size() > 255) return p_.error(e.pos, "too many codeblock parameters");
  std::vector<uint8_t> body;
  std::vector<uint8_t>* save = code_;
  code_ = &body;
  blocks_.push_back({e.params, false});
  // The parameter count is a single byte, which is why more than 255 parameters are refused above.
  if (!e.params.empty()) {
    emit(OP_FRAME);
    emit(uint8_t(e.params.size()));
    emit(0);
  }
  for (size_t i = 0; i < e.kids.size(); ++i) {
    // Each expression leaves one value; all but the last are dropped, and the last is the block's
    // result.
    if (i > 0) emit(OP_POP);
    emitExpr(*e.kids[i]);
  }
  emit(OP_END_BLOCK);
  // The marks must be copied before pop_back() destroys the scope that holds them.
  bool outer = blocks_.back().outer;
  bool methodSelf = blocks_.back().methodSelf;
  blocks_.pop_back();
  code_ = save;
  // Checked after code_ and blocks_ are restored, so leaving here does not keep the emitter
  // pointed at the dead local buffer.
  if (body.size() > 65535) return p_.error(e.pos, "codeblock too long");
  // Just the outermost block does this, as OP_POP_LOCAL has to run in the method's frame. For an
  // inner block it waits until the enclosing one is finished.
  if (methodSelf && blocks_.empty()) {  // the method's frame: fill the hidden local first
    for (const Local& l : fn_->locals)
      if (l.name == kMethodSelf) {
        emit(OP_PUSH_SELF);
        emitOp(OP_POP_LOCAL, l.index);
      }
  }
  emitOp(OP_PUSH_BLOCK, int(body.size()));
  code_->insert(code_->end(), body.begin(), body.end());
  if (outer) emit(OP_DETACH_LOCALS);
}

// With keep the result stays on the stack for an enclosing expression; without it the call is a
// statement and must leave nothing behind.
void ModuleCompiler::emitCall(const Expr& e, bool keep) {
  if (e.left) {  // &name(...) / &(expr)(...)
    if (e.left->kind == ExprKind::Macro) emitMacroText(*e.left);
    else emitExpr(*e.left->left);
    emit(OP_MACRO_SYMBOL);
    emit(OP_PUSH_NIL);
    emitArgs(e.kids);
    emitOp(keep ? OP_CALL : OP_DO, int(e.kids.size()));
    return;
  }
  const InlineFunction* in = findInline(e.text);
  if (in) {
    int n = int(e.kids.size());
    // A negative maxArgs switches off the upper test. SUBSTR, with limits 2 and 3, is rejected
    // with one argument or with four.
    if (n < in->minArgs || (in->maxArgs >= 0 && n > in->maxArgs)) {
      p_.error(e.pos, "wrong number of arguments for " + std::string(in->name) + "()");
      return;
    }
    // EVAL needs its symbol below the arguments, and its operand does not count the block: EVAL(b,
    // 1, 2) has n = 3 and emits 2. The minimum of one argument keeps n - 1 from going negative.
    if (in->opcode[0] == OP_EVAL_BLOCK) {
      emitOp(OP_PUSH_SYMBOL, publicRecord("EVAL"));
      emitArgs(e.kids);
      emitOp(OP_EVAL_BLOCK, n - 1);
    } else {
      for (const auto& a : e.kids) {
        if (a && a->kind == ExprKind::Ref)
          return p_.error(a->pos, "'@' is not allowed for " + std::string(in->name) + "()");
        emitValueOrNil(a.get());
      }
      // The opcode is chosen by the arguments beyond the minimum: STR(x, 10) has n = 2 and minArgs
      // = 1, so it takes opcode[1], OP_F_STR2.
      emit(in->opcode[n - in->minArgs]);
    }
    // As a statement, an inline call has its result dropped here; OP_BREAK is the exception and
    // gets no pop.
    if (!keep && in->opcode[0] != OP_BREAK) emit(OP_POP);
    return;
  }
  emitOp(OP_PUSH_FUNCTION, callRecord(e.text));
  emitArgs(e.kids);
  emitOp(keep ? OP_CALL : OP_DO, int(e.kids.size()));
}

// o:a:b:c: the messages' symbols outermost first, then the receiver, then each
// level's arguments and SEND, without recursing once per message.
void ModuleCompiler::emitSend(const Expr& top) {
  std::vector<const Expr*> spine;
  const Expr* e = &top;
  // The walk goes down the left side and stops at the first node that is not a send, or at a send
  // that emitEnumeratorSend claims; that node becomes the receiver.
  for (; e && e->kind == ExprKind::Send && !emitEnumeratorSend(*e, false); e = e->left.get())
    spine.push_back(e);
  // An empty spine means the top send itself was claimed, so it is handed over again, this time
  // with true.
  if (spine.empty()) return (void)emitEnumeratorSend(top, true);
  // For o:a:b(1) the spine is b, a. The code is: symbol b, symbol a, push o, OP_SEND 0 for a,
  // whose result is the receiver of b, then 1 and OP_SEND 1.
  for (const Expr* s : spine) emitOp(OP_PUSH_SYMBOL, publicRecord(s->text));
  // A send without a written receiver goes to the object of the surrounding WITH OBJECT.
  const Expr* receiver = spine.back()->left.get();
  if (receiver) emitExpr(*receiver);
  else emit(OP_PUSH_WITH_OBJECT);
  for (size_t i = spine.size(); i-- > 0;) {
    emitArgs(spine[i]->kids);
    emitOp(OP_SEND, int(spine[i]->kids.size()));
  }
}

// Each index replaces the array on the stack with the chosen element, so a[1, i] reads element 1
// and then element i of that.
void ModuleCompiler::emitIndex(const Expr& e) {
  emitExpr(*e.left);
  for (const auto& ix : e.kids) {
    if (ix->kind == ExprKind::Number && ix->isInt && ix->ival >= 0 && ix->ival <= 9999) {
      emitOp(OP_ARRAY_GET_AT, int(ix->ival));
    } else {
      emitExpr(*ix);
      emit(OP_ARRAY_GET);
    }
  }
}

// alias->name read or (store) written, where the alias is a name or a macro, or the
// name a macro; false for an expression alias, which each side handles itself.
bool ModuleCompiler::emitAliasedName(const Expr& a, const Expr& right, bool store) {
  const uint8_t aliasField = store ? OP_POP_ALIAS_FIELD : OP_PUSH_ALIAS_FIELD;
  // Tested first, so a macro on the right takes this path whatever the alias is; even M->&x passes
  // its alias as text and does not use the memvar opcodes.
  if (right.kind == ExprKind::Macro) {
    if (a.kind == ExprKind::Name) emitString(a.text);
    else emitExpr(a);
    emitMacroText(right);
    emit(store ? OP_MACRO_POP_ALIASED : OP_MACRO_PUSH_ALIASED);
  } else if (a.kind == ExprKind::Name && isMemvarAlias(a.text)) {
    emitOp(store ? OP_POP_MEMVAR : OP_PUSH_MEMVAR, publicRecord(right.text));
  } else if (a.kind == ExprKind::Name && isFieldAlias(a.text)) {
    emitOp(store ? OP_POP_FIELD : OP_PUSH_FIELD, publicRecord(right.text));
  } else if (a.kind == ExprKind::Name) {
    emitOp(OP_PUSH_ALIAS, publicRecord(a.text));
    emitOp(aliasField, publicRecord(right.text));
  } else if (a.kind == ExprKind::Macro) {
    emitMacroText(a);
    emit(OP_MACRO_ALIAS);
    emitOp(aliasField, publicRecord(right.text));
  } else {
    // Nothing has been emitted on this path, and both callers depend on that when they go on with
    // the alias expression.
    return false;
  }
  return true;
}

void ModuleCompiler::emitAlias(const Expr& e) {
  const Expr& a = *e.left;
  const Expr& right = *e.kids[0];
  if (e.flag) {  // alias->( expressions )
    if (a.kind == ExprKind::Name) emitOp(OP_PUSH_ALIAS, publicRecord(a.text));
    else if (a.kind == ExprKind::Macro) emitMacroText(a), emit(OP_MACRO_ALIAS);
    else emitExpr(a);
    // The select and restore opcodes must stay paired around the expression, so that the area in
    // use before is current again afterwards.
    emit(OP_ALIAS_SELECT);
    emitExpr(right);
    emit(OP_ALIAS_RESTORE);
    return;
  }
  if (emitAliasedName(a, right, false)) return;
  // For (expr)->name the computed area is selected and the name read as a plain field within it.
  emitExpr(a);
  emit(OP_ALIAS_SELECT);
  emitOp(OP_PUSH_FIELD, publicRecord(right.text));
  emit(OP_ALIAS_RESTORE);
}

void ModuleCompiler::emitAssign(const Expr& e, bool keep) {
  const Expr& target = *e.left;
  const Expr& value = *e.kids[0];
  if (!assignable(target)) return p_.error(target.pos, "cannot assign to this expression");
  // Zero stands for plain ":=", and each test of arith below then leaves out the read and the
  // arithmetic.
  uint8_t arith = e.op == ":=" ? 0 : binaryOpcode(e.op.substr(0, e.op.size() - 1));
  if (target.kind == ExprKind::Send) {
    // Assigning to a property sends the message named with a leading underscore and one argument:
    // o:x := 5 pushes symbol _X, then o, then 5, and ends with OP_SEND 1.
    emitOp(OP_PUSH_SYMBOL, publicRecord("_" + target.text));
    if (target.left) emitExpr(*target.left);
    else emit(OP_PUSH_WITH_OBJECT);
    if (!target.kids.empty()) return p_.error(target.pos, "cannot assign to a message with arguments");
    if (arith) emitSend(target);
    emitExpr(value);
    if (arith) emit(arith);
    emitOp(OP_SEND, 1);
    if (!keep) emit(OP_POP);
    return;
  }
  // x += 2 becomes push x, push 2, OP_PLUS, store. With keep a copy is made just before the store,
  // which consumes the top value, so the assignment itself has a value.
  if (arith) emitExpr(target);
  emitExpr(value);
  if (arith) emit(arith);
  if (keep) emit(OP_DUP);
  emitStoreTop(target);
}

void ModuleCompiler::emitIncDec(const Expr& e, bool keep) {
  const Expr& target = *e.left;
  if (!assignable(target)) return p_.error(target.pos, "++ and -- need a variable");
  uint8_t step = e.op == "++" ? OP_INC : OP_DEC;
  if (target.kind == ExprKind::Send) {
    if (!target.kids.empty()) return p_.error(target.pos, "cannot assign to a message with arguments");
    emitOp(OP_PUSH_SYMBOL, publicRecord("_" + target.text));
    if (target.left) emitExpr(*target.left);
    else emit(OP_PUSH_WITH_OBJECT);
    emitSend(target);
    emit(step);
    emitOp(OP_SEND, 1);
    if (!keep) return emit(OP_POP);
    // The setter's answer is on the stack here, so the step is undone on it: with 5 in the
    // property, ++ sends 6 and OP_DEC brings the answer back to 5.
    if (!e.flag) emit(step == OP_INC ? OP_DEC : OP_INC);  // postfix answers the old value
    return;
  }
  emitExpr(target);
  // The flag marks the prefix form, and the moment of the copy decides the result. With x = 5, x++
  // copies 5 before the step and ++x copies 6 after it; both store 6.
  if (keep && !e.flag) emit(OP_DUP);
  emit(step);
  if (keep && e.flag) emit(OP_DUP);
  emitStoreTop(target);
}

// The three named kinds are told not to keep a result; any other expression leaves one value,
// which is popped to keep the stack level between statements.
void ModuleCompiler::emitStatementExpr(const Expr& e) {
  switch (e.kind) {
    case ExprKind::Assign: return emitAssign(e, false);
    case ExprKind::IncDec: return emitIncDec(e, false);
    case ExprKind::Call: return emitCall(e, false);
    default:
      emitExpr(e);
      emit(OP_POP);
  }
}

// Left-deep chains of binary operators (1 + 1 + ...): the leftmost operand, then each
// right operand and its operator, without recursing once per term.
void ModuleCompiler::emitBinaryChain(const Expr& top) {
  std::vector<const Expr*> spine;
  // Collects operators from the outermost inwards, so the last entry is the one evaluated first
  // and its left side is the leftmost operand.
  for (const Expr* e = &top; e->kind == ExprKind::Binary || e->kind == ExprKind::And ||
                             e->kind == ExprKind::Or;
       e = e->left.get())
    spine.push_back(e);
  emitExpr(*spine.back()->left);
  // Walking the spine backwards restores source order: 1 - 2 + 3 gives 1, 2, OP_MINUS, 3, OP_PLUS.
  for (size_t i = spine.size(); i-- > 0;) {
    const Expr& e = *spine[i];
    if (e.kind == ExprKind::Binary) {
      emitExpr(*e.kids[0]);
      emit(binaryOpcode(e.op));
      continue;
    }
    // Short-circuit: the jump lands just after the right operand, so a false left side of And, or
    // a true one of Or, skips it and stays as the result.
    size_t j = emitJump(e.kind == ExprKind::And ? OP_JUMP_FALSE_KEEP : OP_JUMP_TRUE_KEEP);
    emitExpr(*e.kids[0]);
    patchJump(j, here(), e.pos);
  }
}

void ModuleCompiler::emitExpr(const Expr& e) {
  // After an error no more code is generated, which also keeps one mistake from causing a string
  // of follow-up messages.
  if (p_.failed()) return;
  // what is not a chain still recurses once per level: bound it with a clear error
  if (emitDepth_ >= kMaxEmitDepth) return p_.error(e.pos, "expression too deeply nested");
  // Counts the level on entry and gives it back in the destructor, because the cases below return
  // from many places.
  struct Depth {
    int& d;
    explicit Depth(int& v) : d(++v) {}
    ~Depth() { --d; }
  } depth(emitDepth_);
  switch (e.kind) {
    case ExprKind::Nil: return emit(OP_PUSH_NIL);
    case ExprKind::Number: return emitNumber(e);
    case ExprKind::String: return emitString(e.text);
    case ExprKind::Logical: return emit(e.flag ? OP_PUSH_TRUE : OP_PUSH_FALSE);
    case ExprKind::Array:
      if (e.kids.size() > 65535) return p_.error(e.pos, "array literal too long");
      // Omitted elements become NIL, so {1,,3} still builds three elements.
      for (const auto& k : e.kids) emitValueOrNil(k.get());
      return emitOp(OP_ARRAY_BUILD, int(e.kids.size()));
    case ExprKind::Block: return emitBlock(e);
    case ExprKind::Name: return emitName(e);
    case ExprKind::Ref: return p_.error(e.pos, "'@' is only allowed for arguments");
    case ExprKind::Index: return emitIndex(e);
    case ExprKind::Call: return emitCall(e, true);
    case ExprKind::List:
      for (size_t i = 0; i < e.kids.size(); ++i) {
        if (i > 0) emit(OP_POP);
        emitExpr(*e.kids[i]);
      }
      return;
    case ExprKind::Send: return emitSend(e);
    case ExprKind::Alias: return emitAlias(e);
    case ExprKind::Assign: return emitAssign(e, true);
    case ExprKind::Binary: return emitBinaryChain(e);
    case ExprKind::Negate:
      emitExpr(*e.left);
      return emit(OP_NEGATE);
    case ExprKind::Not:
      emitExpr(*e.left);
      return emit(OP_NOT);
    case ExprKind::And:
    case ExprKind::Or: return emitBinaryChain(e);
    case ExprKind::IncDec: return emitIncDec(e, true);
    case ExprKind::Self: return emitSelf();
    case ExprKind::Super: return emit(OP_PUSH_SUPER);
    case ExprKind::Macro:
      emitMacroText(e);
      return emit(OP_MACRO_PUSH);
    case ExprKind::MacroExpr:
      emitExpr(*e.left);
      return emit(OP_MACRO_PUSH);
    case ExprKind::Iif: {
      emitValueOrNil(e.kids[0].get());
      // The false jump is patched after OP_JUMP has been emitted, so it lands at the start of the
      // third operand. Just one of the two branches is evaluated, and each leaves one value.
      size_t f = emitJump(OP_JUMP_FALSE);
      emitValueOrNil(e.kids[1].get());
      size_t end = emitJump(OP_JUMP);
      patchJump(f, here(), e.pos);
      emitValueOrNil(e.kids[2].get());
      return patchJump(end, here(), e.pos);
    }
  }
}

}  // namespace tarn::compiler
