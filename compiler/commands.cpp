// The usual database commands, compiled to calls of their functions.
#include "compiler/commands.h"

#include <cctype>

#include "compiler/ast_build.h"

namespace tarn::compiler {

using namespace build;

// Turns one command into ordinary expression trees, mostly calls of runtime functions, and appends
// them to the caller's list in the order they are to run. The first words choose the command; they
// are stepped over and a method reads the rest. The methods share the output list and the start
// position, which are set here first. An answer of false leaves the cursor where it was, so the
// caller can read the statement as something else; true means the command was recognised, even if
// an error was reported.
bool CommandParser::parse(std::vector<ExprPtr>& out) {
  Parser& p = p_;
  out_ = &out;
  pos_ = p.peek().pos;
  const Token& t = p.peek();
  if (t.kind != Tok::Ident) return false;
  // True when the word stands alone on its line. Words such as PACK or CLS may also be names in a
  // program, and PACK := 1 must not be taken for the command.
  bool atEnd = p.peek(1).kind == Tok::Eol || p.peek(1).kind == Tok::End;
  struct Word {
    const char* word;
    void (CommandParser::*parse)();
  };
  static const Word kWords[] = {
      {"USE", &CommandParser::use},         {"CLOSE", &CommandParser::close},
      {"SELECT", &CommandParser::select},   {"GOTO", &CommandParser::go},
      {"SKIP", &CommandParser::skip},       {"SEEK", &CommandParser::seek},
      {"REPLACE", &CommandParser::replace}, {"APPEND", &CommandParser::append},
      {"COPY", &CommandParser::copy},       {"CREATE", &CommandParser::create},
      {"SORT", &CommandParser::sort},       {"COUNT", &CommandParser::count},
      {"UNLOCK", &CommandParser::unlock},   {"LOCATE", &CommandParser::locate},
      {"SET", &CommandParser::set},
  };
  for (const Word& w : kWords) {
    // GO is a separate spelling of GOTO. The string_view makes this a comparison of characters;
    // two char pointers would compare addresses.
    if (!p.isWord(w.word) && !(t.text == "GO" && w.word == std::string_view("GOTO"))) continue;
    p.next();
    (this->*w.parse)();
    return true;
  }
  // console statements: a word that is not also an assignment or a call
  if (t.text == "ACCEPT" || t.text == "INPUT" || t.text == "WAIT") {
    p.next();
    if (t.text == "ACCEPT") accept();
    else if (t.text == "INPUT") input();
    else wait();
    return true;
  }
  if (t.text == "CLS" && atEnd) {
    p.next();
    clear(true);
    return true;
  }
  if (t.text == "CLEAR") {
    p.next();
    clear(false);
    return true;
  }
  if (t.text == "EJECT" && atEnd) {
    p.next();
    add(call("__EJECT", {}, pos_));
    return true;
  }
  // Both words are needed: INDEX without ON may be a variable or an array.
  if (p.isWord("INDEX") && p.isWord("ON", 1)) {
    p.next();
    p.next();
    index();
    return true;
  }
  // Has to come before the plain DELETE below, which would take FILE for a bad scope clause.
  if ((p.isWord("DELETE") && p.isWord("FILE", 1)) || p.isWord("ERASE")) {
    p.next();
    if (p.isWord("FILE")) p.next();
    ExprPtr file = nameArg();
    if (file) add(call("FERASE", list(std::move(file)), pos_));
    return true;
  }
  if (p.isWord("RENAME") && p.peek(1).kind != Tok::Eol) {
    p.next();
    ExprPtr from = nameArg();
    if (!from) return true;
    // The comma operator reports the error and still answers true, because the statement is a
    // RENAME and must not be tried as anything else.
    if (!p.acceptWord("TO")) return p.errorHere("expected TO in RENAME"), true;
    ExprPtr to = nameArg();
    if (to) add(call("FRENAME", list(std::move(from), std::move(to)), pos_));
    return true;
  }
  if (p.isWord("DELETE") || p.isWord("RECALL")) {
    bool del = p.isWord("DELETE");
    p.next();
    deleteOrRecall(del ? "DBDELETE" : "DBRECALL");
    return true;
  }
  if (p.isWord("SUM") || p.isWord("AVERAGE")) {
    bool average = p.isWord("AVERAGE");
    p.next();
    total(average);
    return true;
  }
  struct Simple {
    const char* word;
    const char* function;
  };
  static const Simple kSimple[] = {{"PACK", "__DBPACK"},         {"ZAP", "__DBZAP"},
                                   {"COMMIT", "DBCOMMITALL"},    {"REINDEX", "DBREINDEX"},
                                   {"CONTINUE", "__DBCONTINUE"}};
  for (const Simple& s : kSimple) {
    if (!atEnd || !p.isWord(s.word)) continue;
    p.next();
    add(call(s.function, {}, pos_));
    return true;
  }
  return false;
}

// A null tree or a failed parse adds nothing, so callers may pass a result straight in. Trees
// added before the failure stay in the list.
void CommandParser::add(ExprPtr e) {
  if (e && !p_.failed()) out_->push_back(std::move(e));
}

// --- clauses ---------------------------------------------------------------------------

// A file or alias name: ( expression ), a quoted string, &variable, or a bare
// name up to the next blank, with its points and backslashes (DATA\CLIENTES.DBF).
ExprPtr CommandParser::nameArg() {
  Parser& p = p_;
  const Token& t = p.peek();
  if (isOp(t, "(")) {
    p.next();
    ExprPtr e = p.expression();
    if (!e || !p.expectOp(")")) return nullptr;
    return e;
  }
  if (t.kind == Tok::String) {
    p.next();
    return str(t.text, t.pos);
  }
  if (t.kind == Tok::Macro && t.macroSimple) {
    p.next();
    // The variable's value is the name, so &CFILE. becomes the plain variable CFILE: the & goes,
    // and so does the point that ends the macro.
    auto m = makeExpr(ExprKind::Name, t.pos);
    m->text = t.text.substr(1);
    if (!m->text.empty() && m->text.back() == '.') m->text.pop_back();
    return m;
  }
  bool bare = t.kind == Tok::Ident || isOp(t, ".") || isOp(t, "\\");
  if (!bare) {
    p.errorHere("expected a name");
    return nullptr;
  }
  std::string name;
  SourcePos at = t.pos;
  // The lexer splits DATA\CLIENTES.DBF into five tokens, which are joined here in their source
  // spelling. A blank ends the name, so USE cli NEW stops after cli; a comma ends it too, so a
  // list of indexes is split.
  do {
    const Token& n = p.next();
    name += n.kind == Tok::Ident ? n.raw : n.text;
  } while (!p.atEol() && !p.peek().spaceBefore && !isOp(p.peek(), ",") &&
           (p.peek().kind == Tok::Ident || p.peek().kind == Tok::Number ||
            (p.peek().kind == Tok::Op && (isOp(p.peek(), ".") || isOp(p.peek(), "\\") ||
                                          isOp(p.peek(), ":") || isOp(p.peek(), "-")))));
  return str(name, at);
}

// The source text of an expression, for index keys, filters and conditions.
ExprPtr CommandParser::sourceText(std::string* text) {
  Parser& p = p_;
  // The expression is parsed once for its tree, then this copy of the parser walks the same tokens
  // again, up to where the parse stopped, to rebuild the text.
  Parser look = p;
  ExprPtr e = p.expression();
  if (!e) return nullptr;
  std::string out;
  while (look.position() < p.position()) {
    const Token& t = look.next();
    // Any run of blanks becomes a single one, and blanks before the first token are dropped.
    if (!out.empty() && t.spaceBefore) out += ' ';
    if (t.kind == Tok::Ident) out += t.raw;
    else if (t.kind == Tok::String) out += '"' + t.text + '"';
    else if (t.kind == Tok::Logical) out += t.text == "T" ? ".T." : ".F.";
    else out += t.text;
  }
  *text = out;
  return e;
}

ExprPtr CommandParser::condition() {
  std::string text;
  ExprPtr c = sourceText(&text);
  // The text is not needed here. The block delays the expression, so that it is evaluated for each
  // record and not once when the command starts.
  return c ? block(std::move(c), pos_) : nullptr;
}

// One scope clause at the cursor; false when the cursor is on something else.
bool CommandParser::scopeClause(Scope& s) {
  Parser& p = p_;
  if (p.acceptWord("FOR")) {
    // True tells the caller that a clause word was consumed, even when its expression was bad; the
    // callers' loops then stop on failed(). A clause given twice replaces the earlier one.
    s.forBlock = condition();
    return true;
  }
  if (p.acceptWord("WHILE")) {
    s.whileBlock = condition();
    return true;
  }
  if (p.acceptWord("NEXT")) {
    s.next = p.expression();
    return true;
  }
  if (p.acceptWord("RECORD")) {
    s.record = p.expression();
    return true;
  }
  if (p.acceptWord("REST")) {
    s.rest = true;
    return true;
  }
  return p.acceptWord("ALL");  // every record: what no other clause means too
}

// The arguments every scoped function takes after its own: FOR and WHILE
// blocks, NEXT count, RECORD number, REST.
std::vector<ExprPtr> CommandParser::scopeArgs(Scope& s) {
  // Moves the clauses out, so it can be called once for a Scope. The result has five elements
  // whatever was written: a clause not given is null and REST is .F., which keeps later arguments
  // in their places.
  return list(std::move(s.forBlock), std::move(s.whileBlock), std::move(s.next),
              std::move(s.record), logical(s.rest, pos_));
}

// DBEVAL(action, for, while, next, record, rest)
void CommandParser::scopedEval(ExprPtr action, Scope& s) {
  std::vector<ExprPtr> args = scopeArgs(s);
  args.insert(args.begin(), block(std::move(action), pos_));
  add(call("DBEVAL", std::move(args), pos_));
}

// Field names separated by commas; withFlags accepts the /A /D /C flags of SORT
// ("NAME/D/C"). Each name is a string.
bool CommandParser::nameList(std::vector<ExprPtr>& names, bool withFlags) {
  Parser& p = p_;
  do {
    const Token& t = p.peek();
    if (t.kind != Tok::Ident) {
      p.errorHere("expected a field name");
      return false;
    }
    p.next();
    std::string name = t.raw;
    // The arrow is joined into the string, so cli->name stays a single entry.
    if (isOp(p.peek(), "->") && p.peek(1).kind == Tok::Ident) {  // alias->field
      p.next();
      name += "->" + p.next().raw;
    }
    // Without withFlags the slash is left at the cursor, and the caller reports it as unexpected.
    while (withFlags && isOp(p.peek(), "/") && p.peek(1).kind == Tok::Ident) {
      p.next();
      std::string flags = p.next().text;
      // Several letters may follow one slash: NAME/DC passes this test and is spelled out as
      // NAME/D/C below.
      if (flags.find_first_not_of("ADC") != std::string::npos) {
        p.error(t.pos, "unknown SORT flag /" + flags);
        return false;
      }
      for (char f : flags) name += std::string("/") + f;  // "NAME/D/C"
    }
    names.push_back(str(name, t.pos));
  } while (p.acceptOp(","));
  return true;
}

// --- commands ------------------------------------------------------------------------------

// USE [file [ALIAS a] [EXCLUSIVE|SHARED] [NEW] [READONLY] [VIA rdd] [INDEX i, ...]]
void CommandParser::use() {
  Parser& p = p_;
  if (p.atEol()) return add(call("DBCLOSEAREA", {}, pos_));
  ExprPtr file = nameArg();
  if (!file) return;
  // These stay null unless their clause appears. For shared that makes three cases: .F. for
  // EXCLUSIVE, .T. for SHARED, and an omitted argument that leaves the choice to DBUSEAREA.
  ExprPtr alias, shared, readOnly, via;
  bool isNew = false;
  std::vector<ExprPtr> indexes;
  while (!p.atEol() && !p.failed()) {
    if (p.acceptWord("ALIAS")) {
      alias = nameArg();
    } else if (p.acceptWord("EXCLUSIVE")) {
      shared = logical(false, pos_);
    } else if (p.acceptWord("SHARED")) {
      shared = logical(true, pos_);
    } else if (p.acceptWord("NEW")) {
      isNew = true;
    } else if (p.acceptWord("READONLY")) {
      readOnly = logical(true, pos_);
    } else if (p.acceptWord("VIA")) {
      via = p.expression();
    } else if (p.acceptWord("INDEX")) {
      do {
        ExprPtr i = nameArg();
        if (!i) return;
        indexes.push_back(std::move(i));
      } while (p.acceptOp(","));
    } else {
      return p.errorHere("unexpected '" + p.peek().text + "' in USE");
    }
  }
  if (p.failed()) return;
  // The area must be opened before its indexes are set. USE cli INDEX a, b gives DBUSEAREA(.F.,,
  // "cli",,,) and then DBSETINDEX("a") and DBSETINDEX("b").
  add(call("DBUSEAREA", list(logical(isNew, pos_), std::move(via), std::move(file),
                             std::move(alias), std::move(shared), std::move(readOnly)),
           pos_));
  for (auto& i : indexes) add(call("DBSETINDEX", list(std::move(i)), pos_));
}

// An aliased command: alias->( call ) runs the call in that area and comes back.
static ExprPtr inArea(const std::string& alias, ExprPtr what, SourcePos pos) {
  auto a = makeExpr(ExprKind::Alias, pos);
  auto n = makeExpr(ExprKind::Name, pos);
  n->text = alias;
  // Aliases come from nameArg in their source spelling, but a Name node holds upper case.
  for (char& c : n->text) c = char(std::toupper((unsigned char)c));
  a->left = std::move(n);
  // Marks the right part as parenthesised: it is an expression to run in that area and not the
  // name of a field.
  a->flag = true;
  auto l = makeExpr(ExprKind::List, pos);
  l->kids.push_back(std::move(what));
  a->kids.push_back(std::move(l));
  return a;
}

// CLOSE [ALL | DATABASES | INDEXES | alias]
void CommandParser::close() {
  Parser& p = p_;
  if (p.atEol()) return add(call("DBCLOSEAREA", {}, pos_));
  if (p.acceptWord("ALL") || p.acceptWord("DATABASES")) return add(call("DBCLOSEALL", {}, pos_));
  if (p.acceptWord("INDEXES")) return add(call("DBCLEARINDEX", {}, pos_));
  ExprPtr alias = nameArg();
  if (!alias) return;
  // The alias becomes a name in the tree, so it must be known at compile time; a variable or a
  // parenthesised expression cannot serve.
  if (alias->kind != ExprKind::String) return p.error(pos_, "CLOSE needs an alias name");
  add(inArea(alias->text, call("DBCLOSEAREA", {}, pos_), pos_));
}

// SELECT n | alias | (expr)
void CommandParser::select() {
  // Numbers are tested first because nameArg refuses them. SELECT 2 passes the number 2, SELECT
  // cli the string "cli".
  ExprPtr area = p_.peek().kind == Tok::Number ? p_.expression() : nameArg();
  if (area) add(call("DBSELECTAREA", list(std::move(area)), pos_));
}

// GO[TO] TOP | BOTTOM | n
void CommandParser::go() {
  Parser& p = p_;
  if (p.acceptWord("TOP")) return add(call("DBGOTOP", {}, pos_));
  if (p.acceptWord("BOTTOM")) return add(call("DBGOBOTTOM", {}, pos_));
  ExprPtr n = p.expression();
  if (n) add(call("DBGOTO", list(std::move(n)), pos_));
}

// SKIP [n] [ALIAS a]
void CommandParser::skip() {
  Parser& p = p_;
  ExprPtr n;
  // ALIAS has to be ruled out first, or SKIP ALIAS cli would read it as the count. With no count n
  // stays null and DBSKIP gets an omitted argument.
  if (!p.atEol() && !p.isWord("ALIAS")) n = p.expression();
  if (p.failed()) return;
  ExprPtr skip = call("DBSKIP", list(std::move(n)), pos_);
  if (!p.acceptWord("ALIAS")) return add(std::move(skip));
  ExprPtr alias = nameArg();
  if (!alias || alias->kind != ExprKind::String) return p.error(pos_, "SKIP ALIAS needs a name");
  add(inArea(alias->text, std::move(skip), pos_));
}

// SEEK key [SOFTSEEK]
void CommandParser::seek() {
  ExprPtr key = p_.expression();
  if (!key) return;
  // Null and not .F. when the word is absent, which leaves the choice to DBSEEK.
  ExprPtr soft;
  if (p_.acceptWord("SOFTSEEK")) soft = logical(true, pos_);
  add(call("DBSEEK", list(std::move(key), std::move(soft)), pos_));
}

// REPLACE field WITH value [, ...] [scope]: field assignments, for each record
// of the scope when one is given.
void CommandParser::replace() {
  Parser& p = p_;
  std::vector<ExprPtr> assigns;
  Scope scope;
  // Needed beside scope, because ALL sets nothing in it: REPLACE ... ALL would otherwise look the
  // same as a REPLACE of the current record.
  bool scoped = false;
  while (!p.atEol() && !p.failed()) {
    // Tried before the field, since FOR or WHILE would be read as the start of an expression.
    // Clauses may thus stand before, between or after the assignments.
    if (scopeClause(scope)) {
      scoped = true;
      continue;
    }
    ExprPtr target = p.expression();
    if (!target) return;
    if (!p.acceptWord("WITH")) return p.errorHere("expected WITH in REPLACE");
    ExprPtr value = p.expression();
    if (!value) return;
    // Without the _FIELD alias, a variable with the field's name could be assigned in its place.
    if (target->kind == ExprKind::Name) {  // a plain name is a field of the current area
      auto a = makeExpr(ExprKind::Alias, target->pos);
      auto f = makeExpr(ExprKind::Name, target->pos);
      f->text = "_FIELD";
      a->left = std::move(f);
      a->kids.push_back(std::move(target));
      target = std::move(a);
    }
    if (target->kind != ExprKind::Alias) return p.error(pos_, "REPLACE needs a field name");
    assigns.push_back(assign(std::move(target), std::move(value), pos_));
    p.acceptOp(",");
  }
  if (p.failed()) return;
  if (assigns.empty()) return p.error(pos_, "REPLACE needs a field name");
  if (!scoped) {
    for (auto& a : assigns) add(std::move(a));
    return;
  }
  // All assignments go into one block, so the records are passed over once: REPLACE a WITH 1, b
  // WITH 2 ALL runs _FIELD->A := 1, _FIELD->B := 2 on each. scopedEval would not do, as it wraps a
  // single expression.
  auto b = makeExpr(ExprKind::Block, pos_);
  b->kids = std::move(assigns);
  std::vector<ExprPtr> args = scopeArgs(scope);
  args.insert(args.begin(), std::move(b));
  add(call("DBEVAL", std::move(args), pos_));
}

// DELETE | RECALL [scope]: the current record, or each record of the scope.
void CommandParser::deleteOrRecall(const char* function) {
  Parser& p = p_;
  Scope scope;
  bool scoped = false;
  while (!p.atEol() && !p.failed()) {
    if (!scopeClause(scope)) return p.errorHere("unexpected '" + p.peek().text + "'");
    scoped = true;
  }
  if (p.failed()) return;
  // With no clause at all the function is called directly, for the current record; DELETE ALL does
  // have a clause and goes through DBEVAL.
  if (!scoped) return add(call(function, {}, pos_));
  scopedEval(call(function, {}, pos_), scope);
}

// APPEND BLANK | APPEND FROM file ...
void CommandParser::append() {
  Parser& p = p_;
  if (p.acceptWord("BLANK")) return add(call("DBAPPEND", {}, pos_));
  if (!p.acceptWord("FROM")) return p.errorHere("expected BLANK or FROM after APPEND");
  transfer("__DBAPP", "APPEND FROM");
}

// COPY TO file ... | COPY STRUCTURE [EXTENDED] TO file ...
void CommandParser::copy() {
  Parser& p = p_;
  if (p.acceptWord("STRUCTURE")) return copyStructure();
  if (!p.acceptWord("TO")) return p.errorHere("expected TO or STRUCTURE after COPY");
  transfer("__DBCOPY", "COPY TO");
}

// file [FIELDS f, ...] [scope] [VIA rdd] ->
//   function(file, {fields}, for, while, next, record, rest, rdd)
void CommandParser::transfer(const char* function, const char* command) {
  Parser& p = p_;
  ExprPtr file = nameArg();
  if (!file) return;
  std::vector<ExprPtr> fields;
  Scope scope;
  ExprPtr via;
  while (!p.atEol() && !p.failed()) {
    if (scopeClause(scope)) continue;
    if (p.acceptWord("FIELDS")) {
      if (!nameList(fields, false)) return;
    } else if (p.acceptWord("VIA")) {
      via = p.expression();
    } else {
      return p.errorHere("unexpected '" + p.peek().text + "' in " + command);
    }
  }
  if (p.failed()) return;
  // Eight arguments in fixed order, whatever the order of the clauses: file, fields, the five of
  // the scope, and the driver. Without FIELDS the array is empty, not omitted.
  std::vector<ExprPtr> args = list(std::move(file), array(std::move(fields), pos_));
  for (auto& a : scopeArgs(scope)) args.push_back(std::move(a));
  args.push_back(std::move(via));
  add(call(function, std::move(args), pos_));
}

// COPY STRUCTURE TO file [FIELDS f, ...] -> __DBCOPYSTRUCT(file, {fields})
// COPY STRUCTURE EXTENDED TO file        -> __DBCOPYXSTRUCT(file)
void CommandParser::copyStructure() {
  Parser& p = p_;
  bool extended = p.acceptWord("EXTENDED");
  if (!p.acceptWord("TO")) return p.errorHere("expected TO in COPY STRUCTURE");
  ExprPtr file = nameArg();
  if (!file) return;
  if (extended) {
    if (!p.atEol()) return p.errorHere("unexpected '" + p.peek().text + "' in COPY STRUCTURE");
    return add(call("__DBCOPYXSTRUCT", list(std::move(file)), pos_));
  }
  std::vector<ExprPtr> fields;
  // nameList has reported its own error when it answers false, so nothing is added here.
  if (p.acceptWord("FIELDS") && !nameList(fields, false)) return;
  if (!p.atEol()) return p.errorHere("unexpected '" + p.peek().text + "' in COPY STRUCTURE");
  add(call("__DBCOPYSTRUCT", list(std::move(file), array(std::move(fields), pos_)), pos_));
}

// CREATE file [FROM structure] [VIA rdd] [ALIAS a] [NEW]
//   -> __DBCREATE(file, structure, rdd, new, alias)
void CommandParser::create() {
  Parser& p = p_;
  ExprPtr file = nameArg();
  if (!file) return;
  ExprPtr from, via, alias;
  bool isNew = false;
  while (!p.atEol() && !p.failed()) {
    if (p.acceptWord("FROM")) {
      from = nameArg();
    } else if (p.acceptWord("VIA")) {
      via = p.expression();
    } else if (p.acceptWord("ALIAS")) {
      alias = nameArg();
    } else if (p.acceptWord("NEW")) {
      isNew = true;
    } else {
      return p.errorHere("unexpected '" + p.peek().text + "' in CREATE");
    }
  }
  if (p.failed()) return;
  add(call("__DBCREATE", list(std::move(file), std::move(from), std::move(via),
                              logical(isNew, pos_), std::move(alias)),
           pos_));
}

// SORT TO file ON key [/A|/D|/C], ... [scope]
//   -> __DBSORT(file, {"KEY/D", ...}, for, while, next, record, rest)
void CommandParser::sort() {
  Parser& p = p_;
  ExprPtr file;
  std::vector<ExprPtr> keys;
  Scope scope;
  while (!p.atEol() && !p.failed()) {
    if (scopeClause(scope)) continue;
    if (p.acceptWord("TO")) {
      file = nameArg();
    } else if (p.acceptWord("ON")) {
      if (!nameList(keys, true)) return;
    } else {
      return p.errorHere("unexpected '" + p.peek().text + "' in SORT");
    }
  }
  if (p.failed()) return;
  // Checked after the loop because TO and ON may come in either order.
  if (!file) return p.error(pos_, "SORT needs TO and a file name");
  if (keys.empty()) return p.error(pos_, "SORT needs ON and the key fields");
  std::vector<ExprPtr> args = list(std::move(file), array(std::move(keys), pos_));
  for (auto& a : scopeArgs(scope)) args.push_back(std::move(a));
  add(call("__DBSORT", std::move(args), pos_));
}

// A variable after TO in COUNT, SUM and AVERAGE.
static bool isVariable(const Expr& e) {
  // The kinds COUNT, SUM and AVERAGE can both read and assign: a variable, an aliased field or an
  // array element.
  return e.kind == ExprKind::Name || e.kind == ExprKind::Alias || e.kind == ExprKind::Index;
}




// COUNT TO var [scope]: var := 0, then var := var + 1 for each record.
void CommandParser::count() {
  Parser& p = p_;
  if (!p.acceptWord("TO")) return p.errorHere("expected TO after COUNT");
  ExprPtr var = p.expression();
  if (!var) return;
  if (!isVariable(*var)) return p.error(var->pos, "COUNT needs a variable after TO");
  Scope scope;
  while (!p.atEol() && !p.failed())
    if (!scopeClause(scope)) return p.errorHere("unexpected '" + p.peek().text + "' in COUNT");
  if (p.failed()) return;
  // The variable appears three times in the result and a tree has one owner, hence the copies.
  // COUNT TO n FOR x > 5 gives n := 0 and then DBEVAL({|| n := n + 1}, {|| x > 5},,,, .F.).
  // Setting 0 first also gives the right answer when no record matches.
  add(assign(copyOf(*var), number(0, pos_), pos_));
  ExprPtr step = assign(copyOf(*var), plus(copyOf(*var), number(1, pos_), pos_), pos_);
  scopedEval(std::move(step), scope);
}

// SUM | AVERAGE x, ... TO v, ... [scope]: each v starts at 0 and adds its x for
// each record; AVERAGE then divides by the number of records (none: 0).
void CommandParser::total(bool average) {
  Parser& p = p_;
  const char* command = average ? "AVERAGE" : "SUM";
  std::vector<ExprPtr> values, vars;
  do {
    ExprPtr v = p.expression();
    if (!v) return;
    values.push_back(std::move(v));
  } while (p.acceptOp(","));
  if (!p.acceptWord("TO")) return p.errorHere(std::string("expected TO in ") + command);
  do {
    ExprPtr v = p.expression();
    if (!v) return;
    if (!isVariable(*v)) return p.error(v->pos, std::string(command) + " needs variables after TO");
    vars.push_back(std::move(v));
  } while (p.acceptOp(","));
  // Values and variables are paired by position, and the loop below indexes both lists with the
  // same i.
  if (vars.size() != values.size())
    return p.error(pos_, std::string(command) + " needs one variable for each value");
  Scope scope;
  while (!p.atEol() && !p.failed())
    if (!scopeClause(scope))
      return p.errorHere("unexpected '" + p.peek().text + "' in " + command);
  if (p.failed()) return;
  // AVERAGE counts the records in a local of its own, stepped in the same block as the sums so
  // that both see the same records. For SUM it is null, and that turns off each later step that
  // needs it.
  ExprPtr counter = average ? hiddenLocal_(pos_) : nullptr;
  auto body = makeExpr(ExprKind::Block, pos_);
  if (counter) {
    add(assign(copyOf(*counter), number(0, pos_), pos_));
    body->kids.push_back(
        assign(copyOf(*counter), plus(copyOf(*counter), number(1, pos_), pos_), pos_));
  }
  for (size_t i = 0; i < vars.size(); ++i) {
    // The zeros are added to the output now and the sums go into the block, which runs later in
    // DBEVAL; each variable is therefore cleared before the first record.
    add(assign(copyOf(*vars[i]), number(0, pos_), pos_));
    body->kids.push_back(
        assign(copyOf(*vars[i]), plus(copyOf(*vars[i]), std::move(values[i]), pos_), pos_));
  }
  std::vector<ExprPtr> args = scopeArgs(scope);
  args.insert(args.begin(), std::move(body));
  add(call("DBEVAL", std::move(args), pos_));
  if (!counter) return;
  // Runs after DBEVAL, when each variable holds its sum. Records with 10, 20 and 30 leave 60 and a
  // count of 3, so v := IIF(count == 0, 0, v / count) gives 20. With no records the test avoids a
  // division by zero.
  for (auto& v : vars) {
    auto none = makeExpr(ExprKind::Binary, pos_);
    none->op = "==";
    none->left = copyOf(*counter);
    none->kids.push_back(number(0, pos_));
    auto quotient = makeExpr(ExprKind::Binary, pos_);
    quotient->op = "/";
    quotient->left = copyOf(*v);
    quotient->kids.push_back(copyOf(*counter));
    auto pick = makeExpr(ExprKind::Iif, pos_);
    pick->kids = list(std::move(none), number(0, pos_), std::move(quotient));
    // The variable itself is moved in as the target, which is possible because the quotient
    // already has its copy.
    add(assign(std::move(v), std::move(pick), pos_));
  }
}

// UNLOCK [ALL]
void CommandParser::unlock() {
  if (p_.acceptWord("ALL")) return add(call("DBUNLOCKALL", {}, pos_));
  add(call("DBUNLOCK", {}, pos_));
}

// INDEX ON key TO file [FOR cond] [UNIQUE] [DESCENDING]
void CommandParser::index() {
  Parser& p = p_;
  std::string keyText;
  // Both forms of the key are needed: ORDCREATE gets its text and a block that evaluates it.
  ExprPtr key = sourceText(&keyText);
  if (!key) return;
  if (!p.acceptWord("TO")) return p.errorHere("expected TO in INDEX ON");
  ExprPtr file = nameArg();
  if (!file) return;
  ExprPtr forBlock, forText, unique, descend;
  while (!p.atEol() && !p.failed()) {
    if (p.acceptWord("FOR")) {
      std::string text;
      // condition() would lose the text, which ORDCONDSET takes as well as the block.
      ExprPtr c = sourceText(&text);
      if (!c) return;
      forText = str(text, pos_);
      forBlock = block(std::move(c), pos_);
    } else if (p.acceptWord("UNIQUE")) {
      unique = logical(true, pos_);
    } else if (p.acceptWord("DESCENDING")) {
      descend = logical(true, pos_);
    } else {
      return p.errorHere("unexpected '" + p.peek().text + "' in INDEX ON");
    }
  }
  if (p.failed()) return;
  // ORDCONDSET sets conditions for the order created next, so it has to precede ORDCREATE. UNIQUE
  // needs no such call; it is an argument of ORDCREATE.
  if (forBlock || descend) {  // ORDCONDSET's 11 arguments: FOR text and block ... descending
    std::vector<ExprPtr> cond = list(std::move(forText), std::move(forBlock));
    while (cond.size() < 10) cond.push_back(nullptr);
    // The text and the block fill places 1 and 2, nulls fill up to 10, and this is the 11th. With
    // DESCENDING alone the first two are null as well.
    cond.push_back(std::move(descend));
    add(call("ORDCONDSET", std::move(cond), pos_));
  }
  auto keyBlock = block(std::move(key), pos_);
  // The null in second place is the order name, which this command does not give.
  add(call("ORDCREATE", list(std::move(file), nullptr, str(keyText, pos_), std::move(keyBlock),
                             std::move(unique)),
           pos_));
}

// LOCATE [scope] -> __DBLOCATE(for, while, next, record, rest)
void CommandParser::locate() {
  Parser& p = p_;
  Scope scope;
  while (!p.atEol() && !p.failed())
    if (!scopeClause(scope)) return p.errorHere("unexpected '" + p.peek().text + "' in LOCATE");
  // There is no action block: the five scope arguments are the whole call, and a plain LOCATE
  // passes four omitted arguments and .F. for REST.
  if (!p.failed()) add(call("__DBLOCATE", scopeArgs(scope), pos_));
}

}  // namespace tarn::compiler
