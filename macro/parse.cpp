// The macro parser.  Binary chains are parsed right-recursively and rotated
// so that each operator ends above those that bind tighter.
#include "macro/parse.h"

#include <algorithm>
#include <cmath>

#include "lib/datenum/numtext.h"

namespace tarn::macro {

namespace {

// Longer names are cut, not refused, so two names that differ only after this length become the
// same name.
constexpr size_t kNameMax = 58;
constexpr size_t kParamMax = 57;

// The kind returned with found == false is a placeholder; test found before using it.
Kind binaryKind(Tok t, bool& found) {
  found = true;
  switch (t) {
    case Tok::Assign: return Kind::Assign;
    case Tok::PlusAssign: return Kind::PlusAssign;
    case Tok::MinusAssign: return Kind::MinusAssign;
    case Tok::MultAssign: return Kind::MultAssign;
    case Tok::DivAssign: return Kind::DivAssign;
    case Tok::ModAssign: return Kind::ModAssign;
    case Tok::PowerAssign: return Kind::PowerAssign;
    case Tok::Or: return Kind::Or;
    case Tok::And: return Kind::And;
    case Tok::Equal: return Kind::Equal;
    case Tok::ExactEqual: return Kind::ExactEqual;
    case Tok::Less: return Kind::Less;
    case Tok::Greater: return Kind::Greater;
    case Tok::LessEqual: return Kind::LessEqual;
    case Tok::GreaterEqual: return Kind::GreaterEqual;
    case Tok::NotEqual: return Kind::NotEqual;
    case Tok::Contains: return Kind::Contains;
    case Tok::Plus: return Kind::Plus;
    case Tok::Minus: return Kind::Minus;
    case Tok::Mult: return Kind::Mult;
    case Tok::Div: return Kind::Div;
    case Tok::Mod: return Kind::Mod;
    case Tok::Power: return Kind::Power;
    default: found = false; return Kind::Nil;
  }
}

// A higher number binds tighter. Both combine() and its recursion rely on this order.
int precedence(Kind k) {
  if (isAssignment(k)) return 1;
  switch (k) {
    case Kind::Or: return 2;
    case Kind::And: return 3;
    case Kind::Plus: case Kind::Minus: return 6;
    case Kind::Mult: case Kind::Div: case Kind::Mod: return 7;
    case Kind::Power: return 8;
    default: return 5;  // comparisons
  }
}

// Places op(left, right) so that the result respects precedence and associativity.
NodePtr combine(Kind op, NodePtr left, NodePtr right) {
  // The right side is already a finished chain, so a tighter or equal operator must sink down its
  // left edge. For a * b - c + d, the right side is (b - c) + d: "*" passes "+", then "-", and
  // stops at b, giving ((a * b) - c) + d. Equal precedence sinks too, so a - b - c groups as (a -
  // b) - c and powers group to the left as well; assignments stay put, which keeps a := b := c
  // grouped to the right.
  if (right->chained) {
    int pr = precedence(right->kind), po = precedence(op);
    if (pr < po || (pr == po && !isAssignment(op))) {
      right->left = combine(op, std::move(left), std::move(right->left));
      return right;
    }
  }
  auto n = std::make_unique<Node>(op);
  // Marks the node as open to rotation by an operator further left. Parentheses produce a List
  // node without the mark, so their content stays whole.
  n->chained = true;
  n->left = std::move(left);
  n->right = std::move(right);
  return n;
}

NodePtr make(Kind k) { return std::make_unique<Node>(k); }

NodePtr numberNode(const std::string& text) {
  size_t point = text.find('.');
  double value = TextToNumber(text.data(), text.size());
  // The short integer kinds are for texts without a point: "1" becomes One, while "1.0" stays a
  // Double and keeps its one decimal.
  if (point == std::string::npos) {
    if (value == 0) return make(Kind::Zero);
    if (value == 1) return make(Kind::One);
    if (value <= 32767) {
      auto n = make(value <= 9999 ? Kind::Word : Kind::Int);
      n->word = uint16_t(value);
      return n;
    }
  }
  size_t before = point == std::string::npos ? text.size() : point;
  size_t decimals = 0;
  if (point != std::string::npos) {
    while (point + 1 + decimals < text.size() && text[point + 1 + decimals] >= '0' &&
           text[point + 1 + decimals] <= '9')
      ++decimals;
  }
  // The display width reserves at least 9 places before the decimals, or 10 when there is a point,
  // plus one more. "3.14" gets 10 + 2 + 1 = 13 and "100000" gets 9 + 0 + 1 = 10. Both values are
  // capped at 255 below because the fields are one byte.
  size_t width = std::max(before, size_t(point == std::string::npos ? 9 : 10)) + decimals + 1;
  auto n = make(Kind::Double);
  n->number = value;
  n->width = uint8_t(std::min<size_t>(width, 255));
  n->decimals = uint8_t(std::min<size_t>(decimals, 255));
  return n;
}

// Recursive descent over the token list with one token of lookahead and no backtracking. Each
// parsing method leaves pos_ after what it consumed; a null result means a syntax error and is
// passed up until whole() returns it.
class Parser {
 public:
  explicit Parser(const std::vector<Token>& t) : toks_(t) {}

  NodePtr whole() {
    NodePtr e = expression();
    // Tokens left over after a complete expression make the text invalid, as in "a b".
    if (!e || cur() != Tok::End) return nullptr;
    return e;
  }

 private:
  // Borrowed, so the vector must outlive the parser. It must also end in an End token: cur()
  // indexes without a bounds check and relies on advance() stopping there.
  const std::vector<Token>& toks_;
  size_t pos_ = 0;

  Tok cur() const { return toks_[pos_].type; }
  Tok next() const { return pos_ + 1 < toks_.size() ? toks_[pos_ + 1].type : Tok::End; }
  const Token& tok() const { return toks_[pos_]; }
  void advance() {
    if (cur() != Tok::End) ++pos_;
  }
  bool accept(Tok t) {
    if (cur() != t) return false;
    advance();
    return true;
  }

  // Takes one operand, then recurses for everything to the right of the operator; combine()
  // afterwards restores the grouping that precedence demands.
  NodePtr expression() {
    NodePtr left = unary();
    if (!left) return nullptr;
    bool found;
    Kind op = binaryKind(cur(), found);
    if (!found) return left;
    advance();
    // A .NOT. may start the right side only after these operators: a = .NOT. b parses, a + .NOT. b
    // and a == .NOT. b do not.
    if (cur() == Tok::Not && !(isAssignment(op) || op == Kind::Or || op == Kind::And ||
                               op == Kind::Equal))
      return nullptr;
    NodePtr right = expression();
    if (!right) return nullptr;
    return combine(op, std::move(left), std::move(right));
  }

  NodePtr unary() {
    switch (cur()) {
      case Tok::Not: {
        advance();
        NodePtr e = expression();
        if (!e) return nullptr;
        // the negation takes the leftmost operand of an .AND./.OR. chain
        NodePtr* p = &e;
        // expression() has swallowed the rest of the chain, so the negation is pushed back down.
        // In .NOT. a = b .AND. c the walk goes from And to its left operand, a = b, and stops,
        // giving (.NOT. (a = b)) .AND. c. The pointer to the owning slot lets the new node replace
        // the operand in place.
        while ((*p)->chained && ((*p)->kind == Kind::And || (*p)->kind == Kind::Or))
          p = &(*p)->left;
        auto n = make(Kind::Not);
        n->left = std::move(*p);
        *p = std::move(n);
        return e;
      }
      case Tok::Minus:
      case Tok::Plus: {
        bool minus = cur() == Tok::Minus;
        advance();
        if (cur() == Tok::Not) return nullptr;
        // Recursing into unary() rather than expression() limits the sign to one operand, so -a ^
        // 2 is (-a) ^ 2. A plus sign leaves no node.
        NodePtr e = unary();
        if (!e || !minus) return e;
        auto n = make(Kind::Negate);
        n->left = std::move(e);
        return n;
      }
      case Tok::Inc:
      case Tok::Dec: {
        Kind k = cur() == Tok::Inc ? Kind::PreInc : Kind::PreDec;
        advance();
        if (cur() == Tok::Not || cur() == Tok::Plus || cur() == Tok::Minus) return nullptr;
        // The operand keeps its suffixes: ++a[1] increments the element, not a.
        NodePtr e = unary();
        if (!e) return nullptr;
        auto n = make(k);
        n->left = std::move(e);
        return n;
      }
      default:
        return postfix();
    }
  }

  NodePtr postfix() {
    bool macro = accept(Tok::Macro);
    // &NIL is let through, but primary() ignores the macro flag for it and yields the ordinary Nil
    // node.
    if (macro && cur() != Tok::Name && cur() != Tok::Nil && cur() != Tok::LParen) return nullptr;
    NodePtr e = primary(macro);
    // Each suffix wraps what was built so far, so x->y[1]:z is a Send to an Index of an Aliased
    // node.
    while (e) {
      if (cur() == Tok::LIndex) {
        e = indexing(std::move(e));
      } else if (cur() == Tok::Send) {
        e = send(std::move(e));
      } else if (cur() == Tok::Alias) {
        e = aliased(std::move(e));
      } else {
        break;
      }
    }
    return e;
  }

  NodePtr primary(bool macro) {
    const Token& t = tok();
    switch (t.type) {
      case Tok::Nil: advance(); return make(Kind::Nil);
      case Tok::Number: {
        NodePtr n = numberNode(t.text);
        advance();
        return n;
      }
      case Tok::String: {
        NodePtr n = make(t.text.empty() ? Kind::EmptyString : Kind::String);
        n->text = t.text;
        advance();
        return n;
      }
      case Tok::True:
      case Tok::False: {
        NodePtr n = make(Kind::Logical);
        n->word = t.type == Tok::True;
        advance();
        return n;
      }
      case Tok::Name: return nameTerm(macro);
      case Tok::LParen: return list(macro);
      // The lookahead is needed because a codeblock and an array literal both open with a brace.
      case Tok::LBrace: return next() == Tok::Bar ? block() : arrayLiteral();
      case Tok::ByRef: return byRef();
      default: return nullptr;
    }
  }

  // When called from element() the name must be the whole argument, so f(@x + 1) fails at the plus
  // sign.
  NodePtr byRef() {
    advance();
    if (cur() != Tok::Name || tok().macro) return nullptr;
    NodePtr n = make(Kind::ByRef);
    n->text = tok().text.substr(0, kNameMax);
    advance();
    return n;
  }

  NodePtr nameTerm(bool macro) {
    const Token& t = tok();
    advance();
    // A point directly after a macro name ends the name and is dropped.
    if (macro) accept(Tok::Point);
    if (cur() == Tok::LParen) {
      NodePtr n = make(Kind::Call);
      n->flag1 = macro;
      n->flag2 = t.macro;
      n->text = t.macro ? t.text : t.text.substr(0, kNameMax);
      if (n->text == "_GET_") n->text = "__GET";
      advance();
      if (!arguments(Tok::RParen, n->list)) return nullptr;
      return n;
    }
    // Tested after the call branch, so IF followed by a parenthesis is still parsed as a Call.
    if (t.text == "IF") return nullptr;
    if (t.macro) {
      NodePtr n = make(Kind::String);
      n->flag1 = true;
      n->text = t.text;
      return n;
    }
    NodePtr n = make(Kind::Variable);
    n->text = t.text.substr(0, kNameMax);
    return n;
  }

  // An argument or element: by-reference name or expression.
  NodePtr element() { return cur() == Tok::ByRef ? byRef() : expression(); }

  // Comma-separated items where an empty item is NIL, up to the closing token.
  bool arguments(Tok close, NodeList& out) {
    // Without this exit f() would get one Nil argument instead of none.
    if (accept(close)) return true;
    for (;;) {
      // A gap counts as an item, also at the end: f(a,) has two arguments and f(,) has two Nils.
      NodePtr e = (cur() == Tok::Comma || cur() == close) ? make(Kind::Nil) : element();
      if (!e) return false;
      out.push_back(std::move(e));
      if (accept(Tok::Comma)) continue;
      return accept(close);
    }
  }

  // Unlike arguments(), this takes no gaps: both () and (a,) are refused.
  NodePtr list(bool macro) {
    advance();
    NodePtr n = make(Kind::List);
    n->flag1 = macro;
    for (;;) {
      NodePtr e = element();
      if (!e) return nullptr;
      n->list.push_back(std::move(e));
      if (accept(Tok::Comma)) continue;
      if (!accept(Tok::RParen)) return nullptr;
      return n;
    }
  }

  NodePtr arrayLiteral() {
    advance();
    NodePtr n = make(Kind::Array);
    if (!arguments(Tok::RBrace, n->list)) return nullptr;
    return n;
  }

  NodePtr block() {
    advance();  // {
    advance();  // |
    NodePtr n = make(Kind::Block);
    if (cur() != Tok::Bar) {
      for (;;) {
        if (cur() != Tok::Name || tok().macro) return nullptr;
        std::string name = tok().text.substr(0, kParamMax);
        // Duplicates are looked for after the cut, on the names as they will be stored.
        if (std::find(n->params.begin(), n->params.end(), name) != n->params.end())
          return nullptr;
        n->params.push_back(std::move(name));
        advance();
        if (!accept(Tok::Comma)) break;
      }
    }
    if (!accept(Tok::Bar)) return nullptr;
    // The body needs at least one expression, so {||} is refused.
    for (;;) {
      NodePtr e = expression();
      if (!e) return nullptr;
      n->list.push_back(std::move(e));
      if (accept(Tok::Comma)) continue;
      if (!accept(Tok::RBrace)) return nullptr;
      return n;
    }
  }

  // Adjacent subscripts are gathered in one node: a[1][2] and a[1, 2] both yield an Index over a
  // with the list 1, 2.
  NodePtr indexing(NodePtr base) {
    NodePtr n = make(Kind::Index);
    n->left = std::move(base);
    while (accept(Tok::LIndex)) {
      for (;;) {
        NodePtr e = expression();
        if (!e) return nullptr;
        n->list.push_back(std::move(e));
        if (accept(Tok::Comma)) continue;
        if (!accept(Tok::RIndex)) return nullptr;
        break;
      }
    }
    return n;
  }

  NodePtr send(NodePtr receiver) {
    advance();
    if (cur() != Tok::Name || tok().macro) return nullptr;
    NodePtr n = make(Kind::Send);
    n->left = std::move(receiver);
    n->text = tok().text.substr(0, kNameMax);
    advance();
    if (accept(Tok::LParen)) {
      // Tells o:m() from o:m, since the argument list is empty in both.
      n->flag1 = true;
      if (!arguments(Tok::RParen, n->list)) return nullptr;
    }
    return n;
  }

  // Numeric aliases must stay below 10000: Zero, One and Word pass by default, Int starts at 10000
  // and is refused, and a Double is compared. Of the kinds grouped first, a String carrying a
  // macro name is the one that passes.
  static bool canBeAlias(const Node& n) {
    switch (n.kind) {
      case Kind::Nil: case Kind::EmptyString: case Kind::String: case Kind::Block:
      case Kind::Logical: case Kind::Array: case Kind::Int: case Kind::Call:
        return n.kind == Kind::String && n.flag1;  // a macro name may name an alias
      case Kind::Double:
        return n.number < 10000;
      default:
        return true;
    }
  }

  NodePtr aliased(NodePtr aliasPart) {
    if (!canBeAlias(*aliasPart)) return nullptr;
    advance();
    NodePtr n = make(Kind::Aliased);
    n->left = std::move(aliasPart);
    if (cur() == Tok::Name) {
      // A direct call is refused after the arrow; x->(f()) is the form that parses.
      if (next() == Tok::LParen) return nullptr;
      n->right = nameTerm(false);
    } else if (cur() == Tok::LParen) {
      n->flag1 = true;
      n->right = list(false);
    } else if (accept(Tok::Macro)) {
      n->flag2 = true;
      if (cur() == Tok::Name && next() != Tok::LParen) {
        n->right = nameTerm(true);
      } else if (cur() == Tok::LParen) {
        n->right = list(true);
      } else {
        return nullptr;
      }
    } else {
      return nullptr;
    }
    if (!n->right) return nullptr;
    return n;
  }
};

}  // namespace

// The tree copies its texts out of the tokens, so they may be freed once this returns.
NodePtr parseExpression(const std::vector<Token>& tokens) { return Parser(tokens).whole(); }

}  // namespace tarn::macro
