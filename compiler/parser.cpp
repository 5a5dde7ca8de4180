/*
 * Turns expression tokens into a syntax tree by recursive descent. Each precedence level reads its
 * operands through the next tighter one, from assignment down to primary, which calls back into
 * expression for bracketed parts. The levels share one cursor, one nesting counter and one failure
 * flag. Once an error is recorded, null results travel up through the callers, and expression
 * refuses to start again until clearFailure is called, so a caller has to clear the flag between
 * statements.
 */
#include "compiler/parser.h"

#include <cmath>
#include <cstdlib>

namespace tarn::compiler {
namespace {

// Assignment, .NOT. and unary each count one level, so a pair of parentheses costs two: 99 nested
// pairs around a name reach depth 200 and pass, while the hundredth reaches 201 and is reported.
// The limit keeps deep input from exhausting the call stack.
constexpr int kMaxDepth = 200;

// The destructor undoes the increment through the reference, so early returns, error paths
// included, leave the parser's counter balanced.
struct DepthGuard {
  explicit DepthGuard(int& d) : d_(d) { ++d_; }
  ~DepthGuard() { --d_; }
  int& d_;
};

bool isAssignOp(const Token& t) {
  if (t.kind != Tok::Op) return false;
  return t.text == ":=" || t.text == "+=" || t.text == "-=" || t.text == "*=" ||
         t.text == "/=" || t.text == "%=" || t.text == "^=";
}

// A single "=" is a comparison here, not an assignment. These operators share one level, so a < b
// = c groups as (a < b) = c.
bool isComparisonOp(const Token& t) {
  if (t.kind != Tok::Op) return false;
  return t.text == "=" || t.text == "==" || t.text == "<" || t.text == ">" || t.text == "<=" ||
         t.text == ">=" || t.text == "<>" || t.text == "#" || t.text == "$";
}

}  // namespace

// An abbreviation must be a prefix of at least four letters: for REPLACE, REPL matches, REP is too
// short and REPLACES too long. The comparison is case-sensitive, so keyword and token text must
// use the same case.
bool Parser::isWord(std::string_view kw, size_t k) const {
  const Token& t = peek(k);
  if (t.kind != Tok::Ident) return false;
  if (t.text == kw) return true;
  return t.text.size() >= 4 && t.text.size() < kw.size() && kw.substr(0, t.text.size()) == t.text;
}

bool Parser::acceptWord(std::string_view kw) {
  if (!isWord(kw)) return false;
  next();
  return true;
}

bool Parser::expectOp(const char* op) {
  if (acceptOp(op)) return true;
  errorHere(std::string("expected '") + op + "'");
  return false;
}

// Stops on the line-end token without consuming it.
void Parser::skipToEol() {
  while (!atEol()) next();
}

void Parser::error(SourcePos pos, std::string message) {
  if (failed_) return;  // one error per statement
  failed_ = true;
  diag_.error(pos, std::move(message));
}

ExprPtr Parser::expression() {
  if (failed_) return nullptr;
  return assignment();
}

// An entry is null both for an empty place and for an expression that failed, so test failed()
// before reading a null as empty. For a,,b the result is a, null, b; with nothing left on the line
// the vector is empty.
std::vector<ExprPtr> Parser::expressionList() {
  std::vector<ExprPtr> out;
  if (atEol()) return out;
  while (!failed_) {
    if (isOp(peek(), ",")) {
      out.push_back(nullptr);
    } else {
      out.push_back(expression());
    }
    if (!acceptOp(",")) break;
    if (atEol()) out.push_back(nullptr);
  }
  return out;
}

// Right associative, because the value is read by calling assignment again: a := b := 1 becomes a
// := (b := 1). The target goes to left and the value to kids[0]; whether the target can be
// assigned to isn't checked here.
ExprPtr Parser::assignment() {
  DepthGuard g(depth_);
  if (depth_ > kMaxDepth) {
    errorHere("expression nested too deeply");
    return nullptr;
  }
  ExprPtr left = orExpr();
  if (!left) return nullptr;
  if (isAssignOp(peek())) {
    // The reference stays valid after the cursor moves, since next() only advances an index into a
    // list the parser never changes.
    const Token& t = next();
    auto e = makeExpr(ExprKind::Assign, t.pos);
    e->op = t.text;
    e->left = std::move(left);
    ExprPtr value = assignment();
    if (!value) return nullptr;
    e->kids.push_back(std::move(value));
    return e;
  }
  return left;
}

ExprPtr Parser::orExpr() {
  return chain(&Parser::andExpr, [](const Token& t) { return isOp(t, ".OR."); }, ExprKind::Or);
}

ExprPtr Parser::andExpr() {
  return chain(&Parser::notExpr, [](const Token& t) { return isOp(t, ".AND."); }, ExprKind::And);
}

// .NOT. sits above comparison, so .NOT. a = b negates the whole of a = b. Depth is counted only
// when the operator is present, since only then does the method call itself.
ExprPtr Parser::notExpr() {
  if (isOp(peek(), ".NOT.")) {
    DepthGuard g(depth_);
    if (depth_ > kMaxDepth) {
      errorHere("expression nested too deeply");
      return nullptr;
    }
    SourcePos p = next().pos;
    ExprPtr operand = notExpr();
    if (!operand) return nullptr;
    auto e = makeExpr(ExprKind::Not, p);
    e->left = std::move(operand);
    return e;
  }
  return comparison();
}

ExprPtr Parser::comparison() { return chain(&Parser::additive, isComparisonOp, ExprKind::Binary); }

ExprPtr Parser::additive() {
  return chain(&Parser::multiplicative,
               [](const Token& t) { return isOp(t, "+") || isOp(t, "-"); }, ExprKind::Binary);
}

ExprPtr Parser::multiplicative() {
  return chain(&Parser::power,
               [](const Token& t) { return isOp(t, "*") || isOp(t, "/") || isOp(t, "%"); },
               ExprKind::Binary);
}

// Sign binds tighter than "^" and chain groups from the left: -2^2 is (-2)^2, and 2^3^2 is
// (2^3)^2.
ExprPtr Parser::power() {
  return chain(&Parser::unary, [](const Token& t) { return isOp(t, "^"); }, ExprKind::Binary);
}

// One left-associative level: operands of the next level joined while the operator matches.
ExprPtr Parser::chain(ExprPtr (Parser::*operand)(), bool (*joins)(const Token&), ExprKind kind) {
  // For a - b - c the loop first builds a - b, then uses that node as the left side of the second
  // minus.
  ExprPtr left = (this->*operand)();
  while (left && joins(peek())) {
    const Token& t = next();
    ExprPtr right = (this->*operand)();
    if (!right) return nullptr;
    auto e = makeExpr(kind, t.pos);
    // And and Or are told apart by kind alone, so op is set just for Binary. "#" is rewritten so
    // that the tree holds one spelling of not-equal.
    if (kind == ExprKind::Binary) e->op = t.text == "#" ? "<>" : t.text;
    e->left = std::move(left);
    e->kids.push_back(std::move(right));
    left = std::move(e);
  }
  return left;
}

// expression {, expression} close; an empty entry is reported as `empty` unless
// the expression said why (no report when empty is null).
bool Parser::expressionsUntil(std::vector<ExprPtr>& out, const char* close, const char* empty) {
  do {
    ExprPtr x = expression();
    if (!x) {
      if (empty && !failed_) errorHere(empty);
      return false;
    }
    out.push_back(std::move(x));
  } while (acceptOp(","));
  return expectOp(close);
}

// A macro followed by "(" calls the function it names.
ExprPtr Parser::macroCall(ExprPtr macro, SourcePos pos) {
  if (!isOp(peek(), "(")) return macro;
  next();
  // This Call keeps its callee in left, while a plain call made in primary has its name in text.
  auto call = makeExpr(ExprKind::Call, pos);
  call->left = std::move(macro);
  if (!arguments(call->kids, ")")) return nullptr;
  return call;
}

ExprPtr Parser::unary() {
  DepthGuard g(depth_);
  if (depth_ > kMaxDepth) {
    errorHere("expression nested too deeply");
    return nullptr;
  }
  const Token& t = peek();
  if (isOp(t, "-") || isOp(t, "+")) {
    next();
    if (isOp(peek(), ".NOT.")) {
      errorHere("unexpected .NOT.");
      return nullptr;
    }
    ExprPtr operand = unary();
    if (!operand || t.text == "+") return operand;
    if (operand->kind == ExprKind::Number) {
      // folded to what NEGATE would leave: a small integer shows as before, any other
      // number loses its width (shown with the default width, as in macro text)
      bool smallInt = operand->isInt && operand->ival >= 0 && operand->ival <= 32767 &&
                      double(operand->ival) == operand->num;
      // num and ival change sign together to stay in step. -5 keeps width 10, -40000 drops to
      // width 0, and so does the outer sign of - -5, because its operand's ival is already
      // negative.
      operand->num = -operand->num;
      operand->ival = -operand->ival;
      if (!smallInt) operand->width = 0;
      operand->pos = t.pos;
      return operand;
    }
    auto e = makeExpr(ExprKind::Negate, t.pos);
    e->left = std::move(operand);
    return e;
  }
  if (isOp(t, "++") || isOp(t, "--")) {
    next();
    ExprPtr operand = unary();
    if (!operand) return nullptr;
    auto e = makeExpr(ExprKind::IncDec, t.pos);
    e->op = t.text;
    // Marks the prefix form; postfix() builds the same node without setting flag.
    e->flag = true;
    e->left = std::move(operand);
    return e;
  }
  // an operand that starts with .NOT. (x = !x) negates everything after it
  if (isOp(t, ".NOT.")) return notExpr();
  return postfix();
}

ExprPtr Parser::postfix() {
  ExprPtr e = primary();
  while (e && !failed_) {
    const Token& t = peek();
    if (isOp(t, "[")) {
      next();
      ExprPtr index;
      // Neighbouring subscripts collect in one Index node: a[1][2] and a[1, 2] both give kids 1
      // and 2.
      if (e->kind == ExprKind::Index) {
        index = std::move(e);
      } else {
        index = makeExpr(ExprKind::Index, t.pos);
        index->left = std::move(e);
      }
      if (!expressionsUntil(index->kids, "]", nullptr)) return nullptr;
      e = std::move(index);
    } else if (isOp(t, ":") && !isOp(peek(1), "=")) {
      next();
      e = sendSuffix(std::move(e), t.pos);
    } else if (isOp(t, "->")) {
      next();
      e = aliasRight(std::move(e), t.pos);
    } else if (isOp(t, "++") || isOp(t, "--")) {
      next();
      auto inc = makeExpr(ExprKind::IncDec, t.pos);
      inc->op = t.text;
      inc->left = std::move(e);
      e = std::move(inc);
    } else {
      break;
    }
  }
  return e;
}

ExprPtr Parser::sendSuffix(ExprPtr receiver, SourcePos pos) {
  const Token& name = peek();
  if (name.kind != Tok::Ident) {
    errorHere("expected a message name after ':'");
    return nullptr;
  }
  next();
  auto e = makeExpr(ExprKind::Send, pos);
  e->left = std::move(receiver);
  e->text = name.text;
  if (isOp(peek(), "(")) {
    next();
    // Set by the parentheses alone, so o:size() without arguments stays distinct from o:size.
    e->flag = true;
    if (!arguments(e->kids, ")")) return nullptr;
  }
  return e;
}

ExprPtr Parser::aliasRight(ExprPtr alias, SourcePos pos) {
  ExprKind k = alias->kind;
  // A parenthesised name arrives as a List because primary keeps its brackets. An Alias node isn't
  // accepted, so a->b->c fails at the second arrow.
  bool okAlias = k == ExprKind::Name || k == ExprKind::List || k == ExprKind::Macro ||
                 k == ExprKind::MacroExpr || (k == ExprKind::Number && alias->isInt);
  if (!okAlias) {
    error(pos, "invalid alias before '->'");
    return nullptr;
  }
  auto e = makeExpr(ExprKind::Alias, pos);
  e->left = std::move(alias);
  const Token& t = peek();
  // A name followed by "(" isn't taken as a field and ends in the error at the bottom: a->f(x)
  // must be written a->(f(x)).
  if (t.kind == Tok::Ident && !isOp(peek(1), "(")) {
    next();
    auto n = makeExpr(ExprKind::Name, t.pos);
    n->text = t.text;
    e->kids.push_back(std::move(n));
    return e;
  }
  if (t.kind == Tok::Macro) {
    next();
    auto m = makeExpr(ExprKind::Macro, t.pos);
    m->text = t.text;
    m->flag = t.macroSimple;
    e->kids.push_back(std::move(m));
    return e;
  }
  if (isOp(t, "(")) {
    next();
    auto list = makeExpr(ExprKind::List, t.pos);
    if (!arguments(list->kids, ")")) return nullptr;
    // arguments() lets empty places through as null, so (x,,y) has to be caught here; () gives no
    // entries at all and needs the check after the loop.
    for (auto& k2 : list->kids)
      if (!k2) {
        error(t.pos, "empty expression in list");
        return nullptr;
      }
    if (list->kids.empty()) {
      error(t.pos, "empty expression in list");
      return nullptr;
    }
    e->flag = true;
    e->kids.push_back(std::move(list));
    return e;
  }
  errorHere("expected a field name or '(' after '->'");
  return nullptr;
}

// Arguments up to `close`; an empty argument is null.  The opener is consumed.
bool Parser::arguments(std::vector<ExprPtr>& out, const char* close) {
  // Only a bracket pair with nothing in it gives no arguments: f() has none, f(,) gives two nulls,
  // and f(a,) gives a and null.
  if (acceptOp(close)) return true;
  while (!failed_) {
    if (isOp(peek(), ",") || isOp(peek(), close)) {
      out.push_back(nullptr);
    } else if (isOp(peek(), "@")) {
      SourcePos p = next().pos;
      const Token& n = peek();
      // The lookahead limits "@" to a bare variable and rejects @f(), @a[1], @o:x and @a->b.
      // Callers that can't use a Ref node must refuse it themselves, as braces and the IIF branch
      // of primary do.
      if (n.kind != Tok::Ident || isOp(peek(1), "(") || isOp(peek(1), "[") ||
          isOp(peek(1), ":") || isOp(peek(1), "->")) {
        error(p, "'@' must be followed by a variable name");
        return false;
      }
      next();
      auto r = makeExpr(ExprKind::Ref, p);
      r->text = n.text;
      out.push_back(std::move(r));
    } else {
      ExprPtr a = expression();
      if (!a) return false;
      out.push_back(std::move(a));
    }
    if (acceptOp(",")) continue;
    if (acceptOp(close)) return true;
    errorHere(std::string("expected ',' or '") + close + "'");
    return false;
  }
  return false;
}

ExprPtr Parser::number(const Token& t) {
  auto e = makeExpr(ExprKind::Number, t.pos);
  const std::string& s = t.text;
  if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
    // The prefix and sixteen digits make 18 characters and fill 64 bits. The value is stored
    // signed, so 0xFFFFFFFFFFFFFFFF becomes -1 in both ival and num.
    if (s.size() > 18) {
      error(t.pos, "number too large");
      return nullptr;
    }
    e->ival = int64_t(std::strtoull(s.c_str() + 2, nullptr, 16));
    e->num = double(e->ival);
    e->isInt = true;
    e->width = 10;
    return e;
  }
  size_t point = s.find('.');
  size_t intDigits = point == std::string::npos ? s.size() : point;
  e->num = std::strtod(s.c_str(), nullptr);
  if (!std::isfinite(e->num)) {
    error(t.pos, "number too large");
    return nullptr;
  }
  if (point == std::string::npos) {
    // Any 18-digit number fits in int64_t, but not every 19-digit one does, so longer literals are
    // kept as a double only.
    e->isInt = intDigits <= 18;
    if (e->isInt) e->ival = std::strtoll(s.c_str(), nullptr, 10);
    e->decimals = 0;
    // One column more than the digits, with a floor: 7 gives max(1, 9) + 1 = 10, and 12345678901
    // gives 12.
    e->width = int(std::max<size_t>(intDigits, 9)) + 1;
  } else {
    e->decimals = int(s.size() - point - 1);
    // 1.50 has decimals 2 and width 10 + 2 + 1 = 13.
    e->width = int(std::max<size_t>(intDigits, 10)) + e->decimals + 1;
  }
  return e;
}

// Called with "{" already read. A "|" next makes a codeblock, anything else an array: {|a, b| a +
// b} gets params a and b and one body expression, {} is an empty array, and {1,,3} holds a null in
// the middle.
ExprPtr Parser::braces(SourcePos pos) {
  if (acceptOp("|")) {
    auto b = makeExpr(ExprKind::Block, pos);
    if (!acceptOp("|")) {
      while (true) {
        const Token& n = peek();
        if (n.kind != Tok::Ident) {
          errorHere("expected a codeblock parameter name");
          return nullptr;
        }
        next();
        for (const std::string& p : b->params)
          if (p == n.text) {
            error(n.pos, "duplicate codeblock parameter " + n.text);
            return nullptr;
          }
        b->params.push_back(n.text);
        if (acceptOp(",")) continue;
        if (!expectOp("|")) return nullptr;
        break;
      }
    }
    if (!expressionsUntil(b->kids, "}", "empty codeblock")) return nullptr;
    return b;
  }
  auto a = makeExpr(ExprKind::Array, pos);
  if (!arguments(a->kids, "}")) return nullptr;
  for (auto& k : a->kids)
    if (k && k->kind == ExprKind::Ref) {
      error(k->pos, "'@' is not allowed in an array literal");
      return nullptr;
    }
  return a;
}

ExprPtr Parser::primary() {
  const Token& t = peek();
  switch (t.kind) {
    case Tok::Number:
      next();
      return number(t);
    case Tok::String: {
      next();
      auto e = makeExpr(ExprKind::String, t.pos);
      e->text = t.text;
      return e;
    }
    case Tok::Logical: {
      next();
      auto e = makeExpr(ExprKind::Logical, t.pos);
      e->flag = t.text == "T";
      return e;
    }
    case Tok::Macro: {
      next();
      auto e = makeExpr(ExprKind::Macro, t.pos);
      e->text = t.text;
      e->flag = t.macroSimple;
      return macroCall(std::move(e), t.pos);
    }
    case Tok::Ident: {
      next();
      if (t.text == "NIL") return makeExpr(ExprKind::Nil, t.pos);
      if (isOp(peek(), "(")) {
        next();
        if (t.text == "IIF" || t.text == "IF") {
          auto e = makeExpr(ExprKind::Iif, t.pos);
          if (!arguments(e->kids, ")")) return nullptr;
          // Empty places count, so IIF(a,,b) passes with a null in the middle that users of the
          // node must expect.
          if (e->kids.size() != 3) {
            error(t.pos, t.text + "() needs exactly three arguments");
            return nullptr;
          }
          for (auto& k : e->kids)
            if (k && k->kind == ExprKind::Ref) {
              error(k->pos, "'@' is not allowed here");
              return nullptr;
            }
          return e;
        }
        auto e = makeExpr(ExprKind::Call, t.pos);
        e->text = t.text;
        if (!arguments(e->kids, ")")) return nullptr;
        return e;
      }
      auto e = makeExpr(ExprKind::Name, t.pos);
      e->text = t.text;
      return e;
    }
    case Tok::Op:
      break;
    default:
      errorHere("expected an expression");
      return nullptr;
  }
  if (isOp(t, "(")) {
    next();
    auto list = makeExpr(ExprKind::List, t.pos);
    if (!expressionsUntil(list->kids, ")", "expected an expression")) return nullptr;
    // (a + b) loses its brackets and becomes a plain Binary, while (a := 1) stays a List. So does
    // (5), which is why -(5) gives a Negate node and not a folded number.
    if (list->kids.size() == 1 && list->kids[0]->kind != ExprKind::Assign) {
      ExprPtr only = std::move(list->kids[0]);
      if (only->kind == ExprKind::Name || only->kind == ExprKind::Number ||
          only->kind == ExprKind::String) {
        // keep (n)->x distinct from n->x, and ("K")->x an alias
        list->kids[0] = std::move(only);
        return list;
      }
      return only;
    }
    return list;
  }
  if (isOp(t, "{")) {
    next();
    return braces(t.pos);
  }
  if (isOp(t, "&")) {
    next();
    if (!expectOp("(")) return nullptr;
    ExprPtr inner = expression();
    if (!inner) return nullptr;
    if (!expectOp(")")) return nullptr;
    auto e = makeExpr(ExprKind::MacroExpr, t.pos);
    e->left = std::move(inner);
    return macroCall(std::move(e), t.pos);
  }
  if (isOp(t, "::")) {
    next();
    if (peek().kind != Tok::Ident) return makeExpr(ExprKind::Self, t.pos);  // :: alone is Self
    return sendSuffix(makeExpr(ExprKind::Self, t.pos), t.pos);
  }
  if (isOp(t, ":")) {
    next();
    return sendSuffix(nullptr, t.pos);
  }
  errorHere("expected an expression");
  return nullptr;
}

}  // namespace tarn::compiler
