// Expression trees built by the parser and walked by the code generator.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "compiler/diagnostic.h"

namespace tarn::compiler {

enum class ExprKind {
  Nil,
  Number,     // num, isInt/ival, width, decimals
  String,     // text = 1252 bytes
  Logical,    // flag
  Array,      // kids = elements (null element = NIL)
  Block,      // params, kids = body expressions
  Name,       // text = upper-case name
  Ref,        // @name: text
  Index,      // left = base, kids = indexes
  Call,       // text = function name, kids = arguments; left = macro callee when text empty
  List,       // ( e1, e2, ... ): kids
  Send,       // left = receiver (null: innermost WITH OBJECT), text = message, kids = args
  Alias,      // left = alias part, kids[0] = right part, flag = right part parenthesised
  Assign,     // op = ":=", "+=", ...; left = target, kids[0] = value
  Binary,     // op; left, kids[0]
  Negate,     // left
  Not,        // left
  And,        // left, kids[0]
  Or,         // left, kids[0]
  IncDec,     // op "++"/"--", flag = prefix, left = target
  Self,
  Super,
  Macro,      // text = macro text "&NAME" / "&NAME.SUFFIX"; flag = simple &name
  MacroExpr,  // &( left )
  Iif,        // kids = condition, then, else
};

struct Expr;
using ExprPtr = std::unique_ptr<Expr>;

struct Expr {
  ExprKind kind = ExprKind::Nil;
  SourcePos pos;
  std::string text;
  std::string op;
  bool flag = false;
  double num = 0;
  bool isInt = false;
  int64_t ival = 0;
  int width = 0;
  int decimals = 0;
  ExprPtr left;
  std::vector<ExprPtr> kids;
  std::vector<std::string> params;

  Expr() = default;
  Expr(const Expr&) = delete;
  Expr& operator=(const Expr&) = delete;
  // Frees the subtrees with a list of its own: a chain of 100,000 operators would
  // otherwise recurse once per term.
  ~Expr() {
    std::vector<ExprPtr> pending;
    auto take = [&](Expr& e) {
      if (e.left) pending.push_back(std::move(e.left));
      for (auto& k : e.kids)
        if (k) pending.push_back(std::move(k));
    };
    take(*this);
    while (!pending.empty()) {
      ExprPtr e = std::move(pending.back());
      pending.pop_back();
      take(*e);
    }
  }
};

inline ExprPtr makeExpr(ExprKind kind, SourcePos pos) {
  auto e = std::make_unique<Expr>();
  e->kind = kind;
  e->pos = pos;
  return e;
}

}  // namespace tarn::compiler
