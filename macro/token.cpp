// The macro tokenizer: one left-to-right scan, longest operator first.
#include "macro/token.h"

#include "lib/nation/casetables.h"

namespace tarn::macro {

namespace {

// Splits macro text into tokens, closed by an End marker. tokenize skips blanks and hands each
// token to scanToken, which chooses a scanner from the characters at the current position. The
// scanners share one Scanner: each fills the token and moves the index past what it took. The
// tokens already made are passed along because the last one decides how "[" is read. A false from
// a scanner stops the whole scan, and the output then holds a partial list with no End marker.
bool isLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isBlank(char c) { return c == ' ' || c == '\t'; }
char upper(char c) { return char(ToUpper(uint8_t(c))); }

struct Scanner {
  std::string_view s;
  size_t i = 0;

  // The offset counts from the current position; past the end it yields NUL, so callers can look
  // ahead without a bounds check.
  char at(size_t k) const { return i + k < s.size() ? s[i + k] : '\0'; }
  bool more() const { return i < s.size(); }
};

struct OperatorSpelling {
  const char* text;
  Tok tok;
};

// Longest spellings first.
const OperatorSpelling kOperators[] = {
    {"**=", Tok::PowerAssign}, {":=", Tok::Assign},     {"+=", Tok::PlusAssign},
    {"-=", Tok::MinusAssign},  {"*=", Tok::MultAssign}, {"/=", Tok::DivAssign},
    {"%=", Tok::ModAssign},    {"^=", Tok::PowerAssign}, {"++", Tok::Inc},
    {"--", Tok::Dec},          {"->", Tok::Alias},      {"==", Tok::ExactEqual},
    {"<>", Tok::NotEqual},     {"!=", Tok::NotEqual},   {"<=", Tok::LessEqual},
    {">=", Tok::GreaterEqual}, {"**", Tok::Power},      {"=", Tok::Equal},
    {"#", Tok::NotEqual},      {"<", Tok::Less},        {">", Tok::Greater},
    {"$", Tok::Contains},      {"+", Tok::Plus},        {"-", Tok::Minus},
    {"*", Tok::Mult},          {"/", Tok::Div},         {"%", Tok::Mod},
    {"^", Tok::Power},         {"!", Tok::Not},         {"&", Tok::Macro},
    {"@", Tok::ByRef},         {":", Tok::Send},        {",", Tok::Comma},
    {"(", Tok::LParen},        {")", Tok::RParen},      {"]", Tok::RIndex},
    {"{", Tok::LBrace},        {"}", Tok::RBrace},      {"|", Tok::Bar},
};

struct LogicalWord {
  const char* text;  // between the points
  Tok tok;
};

const LogicalWord kLogicalWords[] = {
    {"T", Tok::True}, {"Y", Tok::True},  {"F", Tok::False}, {"N", Tok::False},
    {"AND", Tok::And}, {"OR", Tok::Or}, {"NOT", Tok::Not},
};

// The logical word starting at the point at sc.i, with its length including both points.
const LogicalWord* logicalWordAt(const Scanner& sc, size_t& length) {
  // Callers have already seen the opening point, so it is not tested here; length is written only
  // on a match.
  for (const LogicalWord& w : kLogicalWords) {
    size_t n = 0;
    while (w.text[n] && upper(sc.at(1 + n)) == w.text[n]) ++n;
    // The closing point is required: ".AND." matches with n = 3 and length 5, while ".TRUE." fails
    // since "R" follows the "T".
    if (w.text[n] == '\0' && sc.at(1 + n) == '.') {
      length = n + 2;
      return &w;
    }
  }
  return nullptr;
}

// Tells an index from a bracketed string by the token before it: in A[1] the bracket indexes, in
// A+[1] it opens a string.
bool indexable(const std::vector<Token>& out) {
  if (out.empty()) return false;
  switch (out.back().type) {
    case Tok::Name: case Tok::Nil: case Tok::RIndex: case Tok::RParen: case Tok::RBrace:
    case Tok::Point:
      return true;
    default:
      return false;
  }
}

bool scanQuoted(Scanner& sc, char close, Token& t) {
  size_t end = sc.s.find(close, sc.i + 1);
  if (end == std::string_view::npos) return false;
  t.type = Tok::String;
  t.text.assign(sc.s.substr(sc.i + 1, end - sc.i - 1));
  sc.i = end + 1;
  return true;
}

bool isNilWord(const Scanner& sc) {
  if (upper(sc.at(0)) != 'N' || upper(sc.at(1)) != 'I' || upper(sc.at(2)) != 'L') return false;
  if (isLetter(sc.at(3)) || isDigit(sc.at(3))) return false;
  // After "&" the word is left to scanName, so "&nil" gives Macro and a Name.
  return !(sc.i > 0 && sc.s[sc.i - 1] == '&');
}

void scanName(Scanner& sc, Token& t) {
  t.type = Tok::Name;
  for (;;) {
    char c = sc.at(0);
    if (isLetter(c) || isDigit(c) || c == '_') {
    } else if (c == '&') {
      // From here on points belong to the name too: A&B.C is a single token.
      t.macro = true;
    } else if (c == '.' && t.macro) {
    } else {
      break;
    }
    t.text += upper(c);
    ++sc.i;
  }
}

bool scanNumber(Scanner& sc, Token& t) {
  t.type = Tok::Number;
  bool seenPoint = false;
  for (;;) {
    char c = sc.at(0);
    if (isDigit(c)) {
    } else if (c == '.') {
      size_t len;
      // Leaves the point for the next token: "1.AND.2" gives 1, And, 2.
      if (logicalWordAt(sc, len)) break;
      // A second point with a digit after it, as in "1.2.3", rejects the whole text.
      if (seenPoint && isDigit(sc.at(1))) return false;
      seenPoint = true;
    } else {
      break;
    }
    t.text += c;
    ++sc.i;
  }
  return true;
}

void scanPoint(Scanner& sc, Token& t) {
  size_t len = 1;
  if (const LogicalWord* w = logicalWordAt(sc, len)) {
    t.type = w->tok;
  } else {
    t.type = Tok::Point;
    len = 1;
  }
  sc.i += len;
}

bool scanOperator(Scanner& sc, Token& t) {
  // The first full match wins, so table order matters: "**=" must be tried before "**", and that
  // before "*".
  for (const OperatorSpelling& op : kOperators) {
    size_t n = 0;
    while (op.text[n] && sc.at(n) == op.text[n]) ++n;
    if (op.text[n] == '\0') {
      t.type = op.tok;
      sc.i += n;
      return true;
    }
  }
  return false;
}

bool scanToken(Scanner& sc, const std::vector<Token>& out, Token& t) {
  char c = sc.at(0);
  if (c == '"' || c == '\'') return scanQuoted(sc, c, t);
  if (c == '[') {
    if (!indexable(out)) return scanQuoted(sc, ']', t);
    t.type = Tok::LIndex;
    ++sc.i;
    return true;
  }
  // Must come before the name test, which would take NIL as an ordinary name.
  if (isNilWord(sc)) {
    t.type = Tok::Nil;
    t.text = "NIL";
    sc.i += 3;
    return true;
  }
  if (isLetter(c) || c == '_') {
    scanName(sc, t);
    return true;
  }
  if (isDigit(c)) return scanNumber(sc, t);
  if (c == '.') {
    if (isDigit(sc.at(1))) return scanNumber(sc, t);
    scanPoint(sc, t);
    return true;
  }
  return scanOperator(sc, t);
}

}  // namespace

bool tokenize(std::string_view text, std::vector<Token>& out) {
  out.clear();
  Scanner sc{text};
  for (;;) {
    while (sc.more() && isBlank(sc.at(0))) ++sc.i;
    if (!sc.more()) break;
    // Tested after blanks are skipped, so 255 tokens with trailing blanks still pass; the End
    // marker is not counted.
    if (out.size() == kMaxTokens) return false;
    Token t;
    if (!scanToken(sc, out, t)) return false;
    out.push_back(std::move(t));
  }
  out.push_back(Token{});
  return true;
}

}  // namespace tarn::macro
