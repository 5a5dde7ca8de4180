// The usual database commands, compiled to calls of their functions.
#include "compiler/module_compiler.h"
#include <cctype>

namespace tarn::compiler {
namespace {

ExprPtr str(const std::string& text, SourcePos pos) {
  auto e = makeExpr(ExprKind::String, pos);
  e->text = text;
  return e;
}

ExprPtr logical(bool v, SourcePos pos) {
  auto e = makeExpr(ExprKind::Logical, pos);
  e->flag = v;
  return e;
}

ExprPtr call(const std::string& name, std::vector<ExprPtr> args, SourcePos pos) {
  auto e = makeExpr(ExprKind::Call, pos);
  e->text = name;
  e->kids = std::move(args);
  return e;
}

ExprPtr block(ExprPtr body, SourcePos pos) {
  auto b = makeExpr(ExprKind::Block, pos);
  b->kids.push_back(std::move(body));
  return b;
}

template <typename... T>
std::vector<ExprPtr> list(T&&... items) {
  std::vector<ExprPtr> v;
  (v.push_back(std::forward<T>(items)), ...);
  return v;
}

}  // namespace

void ModuleCompiler::databaseCommand(const std::string& word) {
  Parser& p = p_;
  SourcePos pos = p.peek().pos;
  auto done = [&](ExprPtr e) {
    if (p.failed() || !e) return;
    lineMark(pos);
    emitStatementExpr(*e);
  };
  // A file or alias name: a plain word, a quoted string or ( expression ).
  auto nameArg = [&]() -> ExprPtr {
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
    if (t.kind == Tok::Macro) {
      p.next();
      auto m = makeExpr(ExprKind::Name, t.pos);
      m->text = t.text.substr(1);
      return m;
    }
    if (t.kind == Tok::Ident) {
      std::string name = t.raw;
      p.next();
      while (isOp(p.peek(), ".") && p.peek(1).kind == Tok::Ident && !p.peek(1).spaceBefore) {
        p.next();
        name += "." + p.next().raw;
      }
      return str(name, t.pos);
    }
    p.errorHere("expected a name");
    return nullptr;
  };
  auto exprArg = [&]() -> ExprPtr { return p.expression(); };
  // Source text of an expression, for index keys and conditions.
  auto keyArg = [&](std::string* text) -> ExprPtr {
    Parser look = p;
    ExprPtr e = p.expression();
    if (!e) return nullptr;
    std::string out;
    while (look.position() < p.position()) {
      const Token& t = look.next();
      if (!out.empty() && t.spaceBefore) out += ' ';
      if (t.kind == Tok::Ident) out += t.raw;
      else if (t.kind == Tok::String) out += '"' + t.text + '"';
      else if (t.kind == Tok::Logical) out += t.text == "T" ? ".T." : ".F.";
      else out += t.text;
    }
    *text = out;
    return e;
  };
  // A FOR or WHILE condition, as a block.
  auto condArg = [&]() -> ExprPtr {
    std::string text;
    ExprPtr c = keyArg(&text);
    return c ? block(std::move(c), pos) : nullptr;
  };

  if (p.isWord("USE")) {
    p.next();
    if (p.atEol()) return done(call("DBCLOSEAREA", {}, pos));
    ExprPtr file = nameArg();
    if (!file) return;
    ExprPtr alias, shared, readOnly, via;
    bool isNew = false;
    std::vector<ExprPtr> indexes;
    while (!p.atEol() && !p.failed()) {
      if (p.acceptWord("ALIAS")) {
        alias = nameArg();
      } else if (p.acceptWord("EXCLUSIVE")) {
        shared = logical(false, pos);
      } else if (p.acceptWord("SHARED")) {
        shared = logical(true, pos);
      } else if (p.acceptWord("NEW")) {
        isNew = true;
      } else if (p.acceptWord("READONLY")) {
        readOnly = logical(true, pos);
      } else if (p.acceptWord("VIA")) {
        via = exprArg();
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
    done(call("DBUSEAREA", list(logical(isNew, pos), std::move(via), std::move(file),
                                std::move(alias), std::move(shared), std::move(readOnly)),
              pos));
    for (auto& i : indexes) done(call("DBSETINDEX", list(std::move(i)), pos));
    return;
  }
  if (p.isWord("CLOSE")) {
    p.next();
    if (p.atEol()) return done(call("DBCLOSEAREA", {}, pos));
    if (p.acceptWord("ALL") || p.acceptWord("DATABASES")) return done(call("DBCLOSEALL", {}, pos));
    if (p.acceptWord("INDEXES")) return done(call("DBCLEARINDEX", {}, pos));
    ExprPtr alias = nameArg();
    if (!alias) return;
    auto a = makeExpr(ExprKind::Alias, pos);
    auto n = makeExpr(ExprKind::Name, pos);
    n->text = alias->kind == ExprKind::String ? alias->text : "";
    if (n->text.empty()) return p.error(pos, "CLOSE needs an alias name");
    for (char& c : n->text) c = char(std::toupper((unsigned char)c));
    a->left = std::move(n);
    a->flag = true;
    auto l = makeExpr(ExprKind::List, pos);
    l->kids.push_back(call("DBCLOSEAREA", {}, pos));
    a->kids.push_back(std::move(l));
    return done(std::move(a));
  }
  if (p.isWord("SELECT")) {
    p.next();
    const Token& t = p.peek();
    ExprPtr area = t.kind == Tok::Number ? exprArg() : nameArg();
    if (!area) return;
    return done(call("DBSELECTAREA", list(std::move(area)), pos));
  }
  if (p.isWord("GOTO") || word == "GO") {
    p.next();
    if (p.acceptWord("TOP")) return done(call("DBGOTOP", {}, pos));
    if (p.acceptWord("BOTTOM")) return done(call("DBGOBOTTOM", {}, pos));
    ExprPtr n = exprArg();
    if (!n) return;
    return done(call("DBGOTO", list(std::move(n)), pos));
  }
  if (p.isWord("SKIP")) {
    p.next();
    ExprPtr n;
    if (!p.atEol() && !p.isWord("ALIAS")) n = exprArg();
    if (p.acceptWord("ALIAS")) {
      ExprPtr alias = nameArg();
      if (!alias || alias->kind != ExprKind::String) return p.error(pos, "SKIP ALIAS needs a name");
      auto a = makeExpr(ExprKind::Alias, pos);
      auto nm = makeExpr(ExprKind::Name, pos);
      nm->text = alias->text;
      for (char& c : nm->text) c = char(std::toupper((unsigned char)c));
      a->left = std::move(nm);
      a->flag = true;
      auto l = makeExpr(ExprKind::List, pos);
      l->kids.push_back(call("DBSKIP", list(std::move(n)), pos));
      a->kids.push_back(std::move(l));
      return done(std::move(a));
    }
    return done(call("DBSKIP", list(std::move(n)), pos));
  }
  if (p.isWord("SEEK")) {
    p.next();
    ExprPtr key = exprArg();
    if (!key) return;
    ExprPtr soft;
    if (p.acceptWord("SOFTSEEK")) soft = logical(true, pos);
    return done(call("DBSEEK", list(std::move(key), std::move(soft)), pos));
  }
  if (p.isWord("REPLACE")) {
    p.next();
    std::vector<ExprPtr> assigns;
    do {
      ExprPtr target = exprArg();
      if (!target) return;
      if (!p.acceptWord("WITH")) return p.errorHere("expected WITH in REPLACE");
      ExprPtr value = exprArg();
      if (!value) return;
      if (target->kind == ExprKind::Name) {  // a plain name is a field of the current area
        auto a = makeExpr(ExprKind::Alias, target->pos);
        auto f = makeExpr(ExprKind::Name, target->pos);
        f->text = "_FIELD";
        a->left = std::move(f);
        a->kids.push_back(std::move(target));
        target = std::move(a);
      }
      if (target->kind != ExprKind::Alias) return p.error(pos, "REPLACE needs a field name");
      auto as = makeExpr(ExprKind::Assign, pos);
      as->op = ":=";
      as->left = std::move(target);
      as->kids.push_back(std::move(value));
      assigns.push_back(std::move(as));
    } while (p.acceptOp(","));
    for (auto& a : assigns) done(std::move(a));
    return;
  }
  // APPEND FROM and COPY TO: a file, then FOR and VIA clauses in any order.
  auto transfer = [&](const char* function, const char* command) {
    ExprPtr file = nameArg();
    if (!file) return;
    ExprPtr fields, cond, via;
    while (!p.atEol() && !p.failed()) {
      if (p.acceptWord("FOR")) {
        cond = condArg();
      } else if (p.acceptWord("VIA")) {
        via = exprArg();
      } else {
        return p.errorHere("unexpected '" + p.peek().text + "' in " + command);
      }
    }
    done(call(function, list(std::move(file), std::move(fields), std::move(cond), nullptr,
                             nullptr, nullptr, nullptr, std::move(via)),
              pos));
  };
  if (p.isWord("APPEND")) {
    p.next();
    if (p.acceptWord("BLANK")) return done(call("DBAPPEND", {}, pos));
    if (!p.acceptWord("FROM")) return p.errorHere("expected BLANK or FROM after APPEND");
    return transfer("__DBAPP", "APPEND FROM");
  }
  if (p.isWord("COPY")) {
    p.next();
    if (!p.acceptWord("TO")) return p.errorHere("expected TO after COPY");
    return transfer("__DBCOPY", "COPY TO");
  }
  struct Simple {
    const char* word;
    const char* function;
  };
  static const Simple kSimple[] = {{"DELETE", "DBDELETE"}, {"RECALL", "DBRECALL"},
                                   {"PACK", "__DBPACK"},   {"ZAP", "__DBZAP"},
                                   {"COMMIT", "DBCOMMITALL"}, {"REINDEX", "DBREINDEX"},
                                   {"CONTINUE", "__DBCONTINUE"}};
  for (const Simple& s : kSimple) {
    if (p.isWord(s.word) && p.peek(1).kind == Tok::Eol) {
      p.next();
      return done(call(s.function, {}, pos));
    }
  }
  if (p.isWord("UNLOCK")) {
    p.next();
    if (p.acceptWord("ALL")) return done(call("DBUNLOCKALL", {}, pos));
    return done(call("DBUNLOCK", {}, pos));
  }
  if (p.isWord("INDEX") && p.peek(1).kind == Tok::Ident && p.peek(1).text == "ON") {
    p.next();
    p.next();
    std::string keyText;
    ExprPtr key = keyArg(&keyText);
    if (!key) return;
    if (!p.acceptWord("TO")) return p.errorHere("expected TO in INDEX ON");
    ExprPtr file = nameArg();
    if (!file) return;
    ExprPtr forBlock, forText, unique, descend;
    while (!p.atEol() && !p.failed()) {
      if (p.acceptWord("FOR")) {
        std::string text;
        ExprPtr c = keyArg(&text);
        if (!c) return;
        forText = str(text, pos);
        forBlock = block(std::move(c), pos);
      } else if (p.acceptWord("UNIQUE")) {
        unique = logical(true, pos);
      } else if (p.acceptWord("DESCENDING")) {
        descend = logical(true, pos);
      } else {
        return p.errorHere("unexpected '" + p.peek().text + "' in INDEX ON");
      }
    }
    if (forBlock || descend) {
      std::vector<ExprPtr> cond = list(std::move(forText), std::move(forBlock));
      while (cond.size() < 10) cond.push_back(nullptr);
      cond.push_back(std::move(descend));
      done(call("ORDCONDSET", std::move(cond), pos));
    }
    auto keyBlock = block(std::move(key), pos);
    return done(call("ORDCREATE", list(std::move(file), nullptr, str(keyText, pos),
                                       std::move(keyBlock), std::move(unique)),
                     pos));
  }
  if (p.isWord("SET")) {
    p.next();
    if (p.acceptWord("INDEX")) {
      if (!p.acceptWord("TO")) return p.errorHere("expected TO after SET INDEX");
      std::vector<ExprPtr> files;
      while (!p.atEol()) {
        ExprPtr f = nameArg();
        if (!f) return;
        files.push_back(std::move(f));
        if (!p.acceptOp(",")) break;
      }
      done(call("DBCLEARINDEX", {}, pos));
      for (auto& f : files) done(call("DBSETINDEX", list(std::move(f)), pos));
      return;
    }
    if (p.acceptWord("ORDER")) {
      if (!p.acceptWord("TO")) return p.errorHere("expected TO after SET ORDER");
      ExprPtr n = p.atEol() ? nullptr : exprArg();
      if (p.failed()) return;
      if (!n) n = makeExpr(ExprKind::Number, pos), n->isInt = true, n->width = 10;
      return done(call("DBSETORDER", list(std::move(n)), pos));
    }
    // SET EXACT|FIXED|CENTURY ON|OFF|(expr), SET DECIMALS|EPOCH TO n, SET DATE [FORMAT] [TO] c
    auto number = [&](int v) {
      auto n = makeExpr(ExprKind::Number, pos);
      n->isInt = true, n->width = 10, n->ival = v, n->num = v;
      return n;
    };
    auto onOff = [&]() -> ExprPtr {
      if (p.acceptWord("ON")) return logical(true, pos);
      if (p.acceptWord("OFF")) return logical(false, pos);
      if (isOp(p.peek(), "(")) return p.expression();
      p.errorHere("expected ON, OFF or ( expression )");
      return nullptr;
    };
    static const struct { const char* word; int specifier; } kSwitches[] = {
        {"EXACT", 1}, {"FIXED", 2}};
    for (const auto& sw : kSwitches) {
      if (!p.acceptWord(sw.word)) continue;
      ExprPtr v = onOff();
      if (!v) return;
      return done(call("SET", list(number(sw.specifier), std::move(v)), pos));
    }
    if (p.acceptWord("CENTURY")) {
      ExprPtr v = onOff();
      if (!v) return;
      return done(call("__SETCENTURY", list(std::move(v)), pos));
    }
    static const struct { const char* word; int specifier; } kNumbers[] = {
        {"DECIMALS", 3}, {"EPOCH", 5}};
    for (const auto& sn : kNumbers) {
      if (!p.acceptWord(sn.word)) continue;
      if (!p.acceptWord("TO")) return p.errorHere(std::string("expected TO after SET ") + sn.word);
      ExprPtr v = p.atEol() ? number(sn.specifier == 3 ? 0 : 1900) : exprArg();
      if (p.failed() || !v) return;
      return done(call("SET", list(number(sn.specifier), std::move(v)), pos));
    }
    if (p.acceptWord("DATE")) {
      static const struct { const char* name; const char* format; } kFormats[] = {
          {"AMERICAN", "MM/DD/YY"}, {"ANSI", "YY.MM.DD"}, {"BRITISH", "DD/MM/YY"},
          {"FRENCH", "DD/MM/YY"},   {"GERMAN", "DD.MM.YY"}, {"ITALIAN", "DD-MM-YY"},
          {"JAPANESE", "YY/MM/DD"}, {"USA", "MM-DD-YY"}};
      for (const auto& f : kFormats) {
        if (!p.acceptWord(f.name)) continue;
        // the named formats keep the century setting
        std::string longForm = f.format;
        longForm.insert(longForm.find("YY"), "YY");
        auto pick = makeExpr(ExprKind::Iif, pos);
        pick->kids = list(call("__SETCENTURY", {}, pos), str(longForm, pos), str(f.format, pos));
        return done(call("SET", list(number(4), std::move(pick)), pos));
      }
      p.acceptWord("FORMAT");
      p.acceptWord("TO");
      ExprPtr v = exprArg();
      if (p.failed() || !v) return;
      return done(call("SET", list(number(4), std::move(v)), pos));
    }
    return p.errorHere("unknown SET command");
  }
  if (p.isWord("LOCATE")) {
    p.next();
    ExprPtr forB, whileB;
    while (!p.atEol() && !p.failed()) {
      if (p.acceptWord("FOR")) {
        forB = condArg();
      } else if (p.acceptWord("WHILE")) {
        whileB = condArg();
      } else {
        return p.errorHere("unexpected '" + p.peek().text + "' in LOCATE");
      }
    }
    return done(call("__DBLOCATE", list(std::move(forB), std::move(whileB)), pos));
  }
  expressionStatement();
}

}  // namespace tarn::compiler
