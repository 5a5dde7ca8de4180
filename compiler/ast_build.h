// Small constructors for the expression trees that commands stand for.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "compiler/ast.h"

namespace tarn::compiler::build {

// Builds expression nodes by hand, so that a command can end up as the same kind of tree the
// parser makes from ordinary source. Each function starts from makeExpr and fills just the fields
// its kind uses. Subtrees are taken by value and moved in, so the caller's pointer is null
// afterwards; a tree needed in two places goes through copyOf first.
inline ExprPtr str(const std::string& text, SourcePos pos) {
  auto e = makeExpr(ExprKind::String, pos);
  e->text = text;
  return e;
}

inline ExprPtr logical(bool v, SourcePos pos) {
  auto e = makeExpr(ExprKind::Logical, pos);
  e->flag = v;
  return e;
}

inline ExprPtr number(int v, SourcePos pos) {
  auto n = makeExpr(ExprKind::Number, pos);
  n->isInt = true, n->width = 10, n->ival = v, n->num = v;
  return n;
}

inline ExprPtr call(const std::string& name, std::vector<ExprPtr> args, SourcePos pos) {
  auto e = makeExpr(ExprKind::Call, pos);
  e->text = name;
  e->kids = std::move(args);
  return e;
}

inline ExprPtr block(ExprPtr body, SourcePos pos) {
  auto b = makeExpr(ExprKind::Block, pos);
  b->kids.push_back(std::move(body));
  return b;
}

inline ExprPtr array(std::vector<ExprPtr> items, SourcePos pos) {
  auto a = makeExpr(ExprKind::Array, pos);
  a->kids = std::move(items);
  return a;
}

inline ExprPtr assign(ExprPtr target, ExprPtr value, SourcePos pos) {
  auto a = makeExpr(ExprKind::Assign, pos);
  a->op = ":=";
  a->left = std::move(target);
  a->kids.push_back(std::move(value));
  return a;
}

inline ExprPtr binary(const char* op, ExprPtr left, ExprPtr right, SourcePos pos) {
  auto b = makeExpr(ExprKind::Binary, pos);
  b->op = op;
  b->left = std::move(left);
  b->kids.push_back(std::move(right));
  return b;
}

inline ExprPtr plus(ExprPtr left, ExprPtr right, SourcePos pos) {
  return binary("+", std::move(left), std::move(right), pos);
}

// A deep copy, for a variable a command names more than once.
inline ExprPtr copyOf(const Expr& e) {
  auto c = makeExpr(e.kind, e.pos);
  c->text = e.text;
  c->op = e.op;
  c->flag = e.flag;
  c->num = e.num;
  c->isInt = e.isInt;
  c->ival = e.ival;
  c->width = e.width;
  c->decimals = e.decimals;
  c->params = e.params;
  if (e.left) c->left = copyOf(*e.left);
  // A null child is copied as null, not skipped: children count by position, and an omitted
  // argument must stay omitted in the copy.
  for (const auto& k : e.kids) c->kids.push_back(k ? copyOf(*k) : nullptr);
  return c;
}

// Variadic because the elements of an initializer list can only be copied, which unique_ptr
// forbids. A nullptr argument becomes a null element and so holds its place.
template <typename... T>
std::vector<ExprPtr> list(T&&... items) {
  std::vector<ExprPtr> v;
  (v.push_back(std::forward<T>(items)), ...);
  return v;
}

}  // namespace tarn::compiler::build
