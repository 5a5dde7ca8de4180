/*
 * Stores rewrite rules of the form pattern => result and applies them to a line of tokens. add()
 * splits a rule at the arrow and has RuleParser build two trees, whose optional groups can nest.
 * applyOnce() goes through the rules in order: Matcher walks the pattern along the line and
 * records in Bindings what the markers took, then produce() walks the result tree and fills those
 * captures in. The two halves of a rule meet only through marker names, so a result marker that
 * the pattern doesn't define counts as unmatched.
 */
#include "compiler/pp_rules.h"

#include <algorithm>
#include <map>

namespace tarn::compiler {
namespace {

using PatternItem = RuleSet::PatternItem;
using ResultItem = RuleSet::ResultItem;
using Marker = RuleSet::Marker;
using Out = RuleSet::Out;
using Kind = RuleSet::Kind;

// An entry in Bindings doesn't prove a match, because capture() creates it before it knows the
// outcome, so test matched. Outside a repeated result clause, a marker yields just its first
// match.
struct Capture {
  bool matched = false;
  TokenList tokens;                // the first match
  std::vector<TokenList> repeats;  // every match, when its optional clause repeats
};
using Bindings = std::map<std::string, Capture>;

// Used for depth counting alone; the kinds aren't paired, so "(" closed by "]" also balances.
bool openBracket(const Token& t) {
  return t.kind == Tok::Op && (t.text == "(" || t.text == "[" || t.text == "{");
}
bool closeBracket(const Token& t) {
  return t.kind == Tok::Op && (t.text == ")" || t.text == "]" || t.text == "}");
}

// --- rule parsing --------------------------------------------------------------------------

class RuleParser {
 public:
  RuleParser(const TokenList& t, size_t end) : t_(t), end_(end) {}
  bool pattern(std::vector<PatternItem>& out, bool inGroup) {
    return clause(out, inGroup, &RuleParser::patternItem);
  }
  bool result(std::vector<ResultItem>& out, bool inGroup) {
    return clause(out, inGroup, &RuleParser::resultItem);
  }
  size_t at() const { return i_; }
  void skip(size_t n) { i_ += n; }

 private:
  template <class Item>
  bool clause(std::vector<Item>& out, bool inGroup, bool (RuleParser::*item)(std::vector<Item>&));
  bool patternItem(std::vector<PatternItem>& out);
  bool resultItem(std::vector<ResultItem>& out);
  const Token* peek(size_t k = 0) const { return i_ + k < end_ ? &t_[i_ + k] : nullptr; }
  // an escaped character (raw "\\[") is a literal, never rule syntax
  bool op(size_t k, const char* o) const {
    return peek(k) && isOp(*peek(k), o) && peek(k)->raw.empty();
  }
  bool ident(size_t k) const { return peek(k) && peek(k)->kind == Tok::Ident; }

  const TokenList& t_;
  size_t end_;
  size_t i_ = 0;
  int depth_ = 0;
};

// Sixteen nested groups are accepted and the seventeenth makes the rule malformed, which bounds
// the recursion in clause().
constexpr int kMaxClauseDepth = 16;

// Items up to the end (or up to the "]" of the optional group being read).
template <class Item>
bool RuleParser::clause(std::vector<Item>& out, bool inGroup,
                        bool (RuleParser::*item)(std::vector<Item>&)) {
  while (peek()) {
    // "]" closes a group only when one is open; at the top level it goes to the item method and
    // becomes a literal.
    if (op(0, "]") && inGroup) {
      ++i_;
      return true;
    }
    if (op(0, "[")) {
      ++i_;
      Item g;
      g.kind = decltype(g.kind)::Optional;
      if (++depth_ > kMaxClauseDepth) return false;
      if (!clause(g.group, true, item)) return false;
      --depth_;
      out.push_back(std::move(g));
      continue;
    }
    if (!(this->*item)(out)) return false;
  }
  // Running out of tokens is the normal end at the top level, but inside a group it means that "["
  // was never closed.
  return !inGroup;
}

// One marker or literal of a pattern.
bool RuleParser::patternItem(std::vector<PatternItem>& out) {
  // The marker forms are <x>, <x,...> with three separate dots, <*x*>, <(x)> and <x: A, B>.
  // Nothing is consumed until a form's opening shape fits, so a "<" that fits none, as in a < b,
  // becomes a literal.
  PatternItem m;
  m.kind = Kind::Marker;
  if (op(0, "<") && ident(1) && op(2, ">")) {
    m.name = peek(1)->text;
    i_ += 3;
  } else if (op(0, "<") && ident(1) && op(2, ",") && op(3, ".") && op(4, ".") && op(5, ".") &&
             op(6, ">")) {
    m.name = peek(1)->text, m.marker = Marker::List;
    i_ += 7;
  } else if (op(0, "<") && op(1, "*") && ident(2) && op(3, "*") && op(4, ">")) {
    m.name = peek(2)->text, m.marker = Marker::Wild;
    i_ += 5;
  } else if (op(0, "<") && op(1, "(") && ident(2) && op(3, ")") && op(4, ">")) {
    m.name = peek(2)->text, m.marker = Marker::Extended;
    i_ += 5;
  } else if (op(0, "<") && ident(1) && op(2, ":")) {
    m.name = peek(1)->text, m.marker = Marker::Restricted;
    i_ += 3;
    while (ident(0)) {
      m.words.push_back(peek()->text);
      ++i_;
      if (!op(0, ",")) break;
      ++i_;
    }
    // After "<x:" there is no falling back to a literal: a missing word or ">" fails the whole
    // rule.
    if (!op(0, ">") || m.words.empty()) return false;
    ++i_;
  } else {
    PatternItem lit;
    lit.token = *peek();
    ++i_;
    out.push_back(std::move(lit));
    return true;
  }
  out.push_back(std::move(m));
  return true;
}

// One marker or token of a result.
bool RuleParser::resultItem(std::vector<ResultItem>& out) {
  ResultItem r;
  if (op(0, "<") && ident(1) && op(2, ">")) {
    r.kind = Out::Regular, r.name = peek(1)->text;
    i_ += 3;
  } else if (op(0, "#") && op(1, "<") && ident(2) && op(3, ">")) {
    r.kind = Out::Dumb, r.name = peek(2)->text;
    i_ += 4;
  } else if (op(0, "<") && peek(1) && peek(1)->kind == Tok::String && op(2, ">")) {
    r.kind = Out::Normal, r.name = peek(1)->text;
    // Markers are looked up by exact name, and this one comes from string contents, so it is put
    // in upper case to meet the identifier spelling. The cast is needed because toupper is
    // undefined for negative char values.
    for (char& c : r.name) c = char(std::toupper((unsigned char)c));
    i_ += 3;
  } else if (op(0, "<") && op(1, "(") && ident(2) && op(3, ")") && op(4, ">")) {
    r.kind = Out::Smart, r.name = peek(2)->text;
    i_ += 5;
  } else if (op(0, "<") && op(1, "{") && ident(2) && op(3, "}") && op(4, ">")) {
    r.kind = Out::Blockify, r.name = peek(2)->text;
    i_ += 5;
  } else if (op(0, "<") && op(1, ".") && ident(2) && op(3, ".") && op(4, ">")) {
    r.kind = Out::Logify, r.name = peek(2)->text;
    i_ += 5;
  } else {
    r.token = *peek();
    ++i_;
  }
  out.push_back(std::move(r));
  return true;
}

// --- matching --------------------------------------------------------------------------------

bool wordMatches(const Token& want, const Token& got, bool exact) {
  // The arguments aren't interchangeable: want comes from the rule and got from the line, so REPL
  // in a line matches REPLACE in a rule but not the reverse. With exact set, the full word is
  // needed.
  if (want.kind == Tok::Ident) {
    if (got.kind != Tok::Ident) return false;
    if (want.text == got.text) return true;
    return !exact && got.text.size() >= 4 && got.text.size() < want.text.size() &&
           want.text.compare(0, got.text.size(), got.text) == 0;
  }
  return want.kind == got.kind && want.text == got.text;
}

// Literal tokens that may end a marker's capture: the first literal of what
// follows, looking into optional groups.
void stopTokens(const std::vector<PatternItem>& items, size_t from, std::vector<Token>& out) {
  // For <x> [TO <y>] FROM <z> the stops of x are TO and FROM: the group may be absent, so the scan
  // goes on past it to the next literal.
  for (size_t k = from; k < items.size(); ++k) {
    const PatternItem& it = items[k];
    if (it.kind == Kind::Literal) {
      out.push_back(it.token);
      return;
    }
    if (it.kind == Kind::Optional) {
      stopTokens(it.group, 0, out);
      continue;
    }
    if (it.marker == Marker::Restricted) {  // its words end the capture before it
      for (const std::string& w : it.words) {
        Token t;
        t.kind = Tok::Ident;
        t.text = w;
        out.push_back(t);
      }
    }
    return;  // a marker next: nothing else stops the capture early
  }
}

// Holds the line by reference. When match() fails, pos and the bindings may be half updated, so
// callers pass copies or values they then discard.
class Matcher {
 public:
  Matcher(const TokenList& line, bool exact) : line_(line), exact_(exact) {}
  // Matches items against line_[pos...]; on success pos is past the match.
  bool match(const std::vector<PatternItem>& items, size_t& pos, Bindings& b,
             const std::vector<Token>& outerStops);

 private:
  bool capture(const PatternItem& m, size_t& pos, const std::vector<Token>& stops, Bindings& b);
  bool isStop(const Token& t, const std::vector<Token>& stops) const {
    for (const Token& s : stops)
      if (wordMatches(s, t, exact_)) return true;
    return false;
  }

  const TokenList& line_;
  bool exact_;
};

bool Matcher::capture(const PatternItem& m, size_t& pos, const std::vector<Token>& stops,
                      Bindings& b) {
  Capture& c = b[m.name];
  if (m.marker == Marker::Restricted) {
    if (pos >= line_.size() || line_[pos].kind != Tok::Ident) return false;
    for (const std::string& w : m.words)
      if (line_[pos].text == w) {
        if (!c.matched) c.tokens = {line_[pos]};
        c.matched = true;
        c.repeats.push_back({line_[pos++]});
        return true;
      }
    return false;
  }
  // An extended marker takes exactly one token, without looking at the stops, unless it begins
  // with "("; then the loop below runs to the balancing bracket, so (dir + name) is captured
  // whole.
  if (m.marker == Marker::Extended && pos < line_.size() && !isOp(line_[pos], "(")) {
    if (pos >= line_.size()) return false;
    if (!c.matched) c.tokens = {line_[pos]};
    c.matched = true;
    c.repeats.push_back({line_[pos++]});
    return true;
  }
  size_t start = pos;
  int depth = 0;
  while (pos < line_.size()) {
    const Token& t = line_[pos];
    // Stops count only outside brackets. With STORE <v> TO <x>, the line STORE f(a, b) TO y gives
    // v the tokens f(a, b) and x the token y.
    if (depth == 0 && isStop(t, stops)) break;
    if (openBracket(t)) ++depth;
    if (closeBracket(t)) {
      if (depth == 0) break;
      --depth;
    }
    ++pos;
    if (m.marker == Marker::Extended && depth == 0) break;
  }
  // Only a wild marker may capture nothing; the others need at least one token.
  if (pos == start && m.marker != Marker::Wild) return false;
  TokenList got(line_.begin() + start, line_.begin() + pos);
  if (!c.matched) c.tokens = got;
  c.matched = true;
  c.repeats.push_back(std::move(got));
  return true;
}

bool Matcher::match(const std::vector<PatternItem>& items, size_t& pos, Bindings& b,
                    const std::vector<Token>& outerStops) {
  for (size_t k = 0; k < items.size(); ++k) {
    const PatternItem& it = items[k];
    if (it.kind == Kind::Literal) {
      if (pos >= line_.size() || !wordMatches(it.token, line_[pos], exact_)) return false;
      ++pos;
      continue;
    }
    std::vector<Token> stops;
    stopTokens(items, k + 1, stops);
    // The last marker of a group has nothing after it in its own list, so it must end at whatever
    // may follow the group.
    if (k + 1 >= items.size() || stops.empty())
      stops.insert(stops.end(), outerStops.begin(), outerStops.end());
    if (it.kind == Kind::Marker) {
      if (!capture(it, pos, stops, b)) return false;
      continue;
    }
    // a run of optional clauses matches in any order; a clause may repeat
    // ([, <v> TO <x>]), and its result clause is then produced once for each match
    size_t runEnd = k;
    while (runEnd < items.size() && items[runEnd].kind == Kind::Optional) ++runEnd;
    std::vector<Token> runStops;
    stopTokens(items, runEnd, runStops);
    if (runStops.empty()) runStops = outerStops;
    // A marker at the end of one clause must also stop where another clause of the run begins.
    // With [FROM <a>] [TO <b>] and the line TO y FROM x, b ends at FROM.
    std::vector<Token> groupStops = runStops;
    for (size_t g = k; g < runEnd; ++g) stopTokens(items[g].group, 0, groupStops);
    bool progress = true;
    while (progress) {
      progress = false;
      for (size_t g = k; g < runEnd; ++g) {
        // Each clause is tried on copies, so a failed attempt leaves pos and b as they were. A
        // clause that matched is kept and never given back.
        size_t p = pos;
        Bindings trial = b;
        // Without p > pos, a clause that matches no tokens would count as progress and the loop
        // would never end.
        if (match(items[g].group, p, trial, groupStops) && p > pos) {
          pos = p;
          b = std::move(trial);
          progress = true;
        }
      }
    }
    k = runEnd - 1;
  }
  return true;
}

// --- result --------------------------------------------------------------------------------

std::string textOf(const TokenList& toks) {
  // Identifiers keep their raw spelling where there is one. A gap between tokens becomes one
  // space, and space before the first token is dropped.
  std::string out;
  for (const Token& t : toks) {
    if (!out.empty() && t.spaceBefore) out += ' ';
    if (t.kind == Tok::Ident) out += t.raw.empty() ? t.text : t.raw;
    else if (t.kind == Tok::String) out += '"' + t.text + '"';
    else if (t.kind == Tok::Logical) out += t.text == "T" ? ".T." : ".F.";
    else out += t.text;
  }
  return out;
}

std::vector<TokenList> splitList(const TokenList& toks) {
  // Starting with one part makes empty input give a single empty part, not none. a, f(b, c) gives
  // two parts, as commas inside brackets don't split.
  std::vector<TokenList> out(1);
  int depth = 0;
  for (const Token& t : toks) {
    if (openBracket(t)) ++depth;
    if (closeBracket(t)) --depth;
    if (depth == 0 && isOp(t, ",")) {
      out.emplace_back();
      continue;
    }
    out.back().push_back(t);
  }
  return out;
}

Token makeToken(Tok kind, std::string text, SourcePos pos) {
  Token t;
  t.kind = kind;
  t.text = std::move(text);
  t.pos = pos;
  t.spaceBefore = true;
  return t;
}

// Literal tokens don't count, so an optional result clause without a marker is never produced.
bool anyMatched(const std::vector<ResultItem>& items, const Bindings& b) {
  for (const ResultItem& r : items) {
    if (r.kind == Out::Optional) {
      if (anyMatched(r.group, b)) return true;
      continue;
    }
    if (r.kind == Out::Token) continue;
    auto it = b.find(r.name);
    if (it != b.end() && it->second.matched) return true;
  }
  return false;
}

// How often a result clause is produced: the most matches of a marker it names.
size_t repeatsIn(const std::vector<ResultItem>& items, const Bindings& b) {
  size_t most = 1;
  for (const ResultItem& r : items) {
    if (r.kind == Out::Optional) {
      most = std::max(most, repeatsIn(r.group, b));
      continue;
    }
    auto it = b.find(r.name);
    if (r.kind != Out::Token && it != b.end()) most = std::max(most, it->second.repeats.size());
  }
  return most;
}

// The bindings of the i-th repetition: a marker that matched more than once gives
// its i-th match (none past its last), one that matched once gives that match.
Bindings repetition(const Bindings& b, size_t i) {
  Bindings r = b;
  for (auto& [name, c] : r) {
    // If g matched b and then c, round 1 sees g as c. A marker that matched once keeps its value
    // in each round, so clauses can repeat around a common part.
    if (c.repeats.size() <= 1) continue;
    c.matched = i < c.repeats.size();
    c.tokens = c.matched ? c.repeats[i] : TokenList{};
  }
  return r;
}

void produce(const std::vector<ResultItem>& items, const Bindings& b, SourcePos pos,
             TokenList& out) {
  for (const ResultItem& r : items) {
    if (r.kind == Out::Token) {
      Token t = r.token;
      // Tokens from the rule take the position of the matched text, so errors point at the
      // rewritten line; tokens copied from a capture keep their own.
      t.pos = pos;
      // A ";" in the result becomes a line end, so one rule can yield several statements.
      if (isOp(t, ";")) t = makeToken(Tok::Eol, ";", pos);
      out.push_back(t);
      continue;
    }
    if (r.kind == Out::Optional) {
      if (!anyMatched(r.group, b)) continue;
      size_t times = repeatsIn(r.group, b);
      for (size_t i = 0; i < times; ++i) produce(r.group, repetition(b, i), pos, out);
      continue;
    }
    auto it = b.find(r.name);
    bool matched = it != b.end() && it->second.matched;
    // An unmatched marker reads as an empty list. Regular then writes nothing, Dumb still writes a
    // string, and Logify writes F; the other kinds test matched and are left out.
    const TokenList empty;
    const TokenList& cap = matched ? it->second.tokens : empty;
    switch (r.kind) {
      case Out::Regular:
        for (Token t : cap) out.push_back(t);
        break;
      case Out::Dumb:
        out.push_back(makeToken(Tok::String, textOf(cap), pos));
        break;
      case Out::Normal:
      case Out::Smart: {
        if (!matched) break;
        std::vector<TokenList> parts = splitList(cap);
        // List entries are converted one by one: <"x"> with a, b gives "a", "b" and not one
        // string.
        for (size_t i = 0; i < parts.size(); ++i) {
          if (i > 0) out.push_back(makeToken(Tok::Op, ",", pos));
          const TokenList& part = parts[i];
          if (r.kind == Out::Smart && !part.empty() && isOp(part[0], "(")) {
            out.insert(out.end(), part.begin(), part.end());
          } else if (r.kind == Out::Smart && part.size() == 1 && part[0].kind == Tok::String) {
            out.push_back(part[0]);
          } else if (r.kind == Out::Smart && part.size() == 1 && part[0].kind == Tok::Macro) {
            // A lone macro loses its first character and becomes an identifier, where a bare word
            // would be quoted.
            Token n = part[0];
            n.kind = Tok::Ident;
            n.text = n.text.substr(1);
            n.raw = n.text;
            out.push_back(n);
          } else {
            out.push_back(makeToken(Tok::String, textOf(part), pos));
          }
        }
        break;
      }
      case Out::Blockify: {
        if (!matched) break;
        std::vector<TokenList> parts = splitList(cap);
        for (size_t i = 0; i < parts.size(); ++i) {
          if (i > 0) out.push_back(makeToken(Tok::Op, ",", pos));
          out.push_back(makeToken(Tok::Op, "{", pos));
          // Two single "|" tokens are the form that Parser::braces reads as an empty parameter
          // list.
          for (const char* p : {"|", "|"}) {
            out.push_back(makeToken(Tok::Op, p, pos));
            out.back().spaceBefore = false;
          }
          out.insert(out.end(), parts[i].begin(), parts[i].end());
          out.push_back(makeToken(Tok::Op, "}", pos));
          out.back().spaceBefore = false;
        }
        break;
      }
      case Out::Logify:
        out.push_back(makeToken(Tok::Logical, matched ? "T" : "F", pos));
        break;
      default:
        break;
    }
  }
}

}  // namespace

void RuleSet::add(const TokenList& body, bool command, bool exact, SourcePos pos,
                  Diagnostics& diag) {
  size_t arrow = 0;
  // Finds the first "=" directly followed by ">"; with a space between them they don't count as
  // the arrow. Testing arrow + 1 first keeps both lookups inside body, even when it is empty.
  while (arrow + 1 < body.size() &&
         !(isOp(body[arrow], "=") && isOp(body[arrow + 1], ">") && !body[arrow + 1].spaceBefore))
    ++arrow;
  if (arrow + 1 >= body.size() || arrow == 0) {
    diag.error(pos, "a rule needs a pattern, => and a result");
    return;
  }
  Rule rule;
  rule.command = command;
  rule.exact = exact;
  RuleParser pp(body, arrow);
  // applyOnce() reads pattern[0].token before it tries a full match, so a rule has to begin with a
  // literal. A rule that fails a check is reported and not stored.
  if (!pp.pattern(rule.pattern, false) || rule.pattern.empty() ||
      rule.pattern[0].kind != Kind::Literal) {
    diag.error(pos, "malformed rule pattern");
    return;
  }
  // rp refers to rest, which has to stay alive while it reads. An empty result is allowed and
  // deletes the matched text.
  TokenList rest(body.begin() + arrow + 2, body.end());
  RuleParser rp(rest, rest.size());
  if (!rp.result(rule.result, false)) {
    diag.error(pos, "malformed rule result");
    return;
  }
  rules_.insert(rules_.begin(), std::move(rule));  // later rules take precedence
}

// Makes at most one rewrite, so full expansion takes repeated calls, which the caller must bound
// because a result may contain its own pattern. Rule order outranks position: an earlier rule that
// matches late in the line wins over a later rule that matches at its start.
bool RuleSet::applyOnce(TokenList& line) const {
  for (const Rule& rule : rules_) {
    // A command rule is tried at the first token only and, by the check on pos below, must use up
    // the whole line.
    size_t lastStart = rule.command ? 1 : line.size();
    for (size_t start = 0; start < lastStart && start < line.size(); ++start) {
      if (!wordMatches(rule.pattern[0].token, line[start], rule.exact)) continue;
      size_t pos = start;
      Bindings b;
      Matcher m(line, rule.exact);
      if (!m.match(rule.pattern, pos, b, {})) continue;
      if (rule.command && pos != line.size()) continue;
      TokenList out(line.begin(), line.begin() + start);
      produce(rule.result, b, line[start].pos, out);
      out.insert(out.end(), line.begin() + pos, line.end());
      if (!out.empty() && start < line.size()) {
        size_t at = start;
        // The replacement takes over the spacing of the first token it replaces. If the result is
        // empty, this is the first token after the match, when there is one.
        if (at < out.size()) out[at].spaceBefore = line[start].spaceBefore;
      }
      line = std::move(out);
      return true;
    }
  }
  return false;
}

}  // namespace tarn::compiler
