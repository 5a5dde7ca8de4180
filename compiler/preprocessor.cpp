/*
 * Turns source text into one flat token list that ends in a single End token. Each file is
 * decoded, lexed and cut into logical lines; a line either changes shared state (defines, user
 * rules, open conditions) or is expanded and appended to the output. Included files go through the
 * same steps at the point of their directive, so they see and change that same state, and a
 * definition affects only what comes after it. Procedure files are queued and join at the end.
 * Limits on depth, count and size turn runaway input into a diagnostic.
 */
#include "compiler/preprocessor.h"

#include <set>

#include "compiler/lexer.h"
#include "compiler/pp_rules.h"
#include "compiler/std_headers.h"

namespace tarn::compiler {
namespace {

constexpr int kMaxIncludeDepth = 16;
constexpr int kMaxExpansionDepth = 64;
constexpr size_t kMaxTokens = 4'000'000;
// Counts #include directives and procedure files together over the whole run, repeats included.
constexpr int kMaxIncludes = 256;
constexpr int kMaxRuleDepth = 32;
// tokens the expansions of one statement may produce (rules or defines that grow their input)
constexpr size_t kMaxRuleWork = 1 << 20;
constexpr size_t kMaxDefineTokens = 1 << 18;  // tokens of one statement after its defines

// The body is stored unexpanded, so names in it take the definitions in force where the define is
// used.
struct Define {
  bool function = false;
  std::vector<std::string> params;
  TokenList body;
};

// Keeps the trailing slash so a name can be appended directly: "src/a.prg" gives "src/", "a.prg"
// gives "".
std::string dirOf(const std::string& path) {
  size_t s = path.find_last_of('/');
  return s == std::string::npos ? std::string() : path.substr(0, s + 1);
}

class Preprocessor {
 public:
  Preprocessor(const PreprocessOptions& options, Diagnostics& diag,
               std::vector<std::string>* included)
      : opt_(options), diag_(diag), included_(included) {
    for (const auto& [name, value] : options.defines) {
      Define d;
      if (!value.empty()) {
        Diagnostics scratch;
        TokenList toks = lexSource(value, -1, scratch);
        // The body is spliced into the middle of statements, so line ends and the end token must
        // not come along. An empty value still defines the name, which then expands to nothing.
        for (Token& t : toks)
          if (t.kind != Tok::Eol && t.kind != Tok::End) d.body.push_back(t);
      }
      defines_[name] = d;
    }
  }

  TokenList run(const std::string& path, const std::string& text) {
    file(path, text, 0);
    // SET PROCEDURE TO files join the module after the main file, each once
    for (size_t i = 0; i < procedureFiles_.size(); ++i) {
      // Copied because processing the file may queue further ones, and the growing vector would
      // invalidate a reference. The index loop picks up those additions too.
      const ProcedureFile pf = procedureFiles_[i];
      procedureFile(pf);
    }
    Token end;
    end.kind = Tok::End;
    out_.push_back(end);
    return std::move(out_);
  }

 private:
  void file(const std::string& path, const std::string& text, int depth, SourcePos at = {-1, 0, 0}) {
    int id = diag_.addFile(path, at);
    TokenList toks = lexSource(sourceAsUtf8(text, opt_.charset), id, diag_);
    size_t i = 0;
    // Conditions below this mark belong to the including file. Those still open above it at the
    // end are reported and dropped, so they cannot switch off the includer's remaining lines.
    size_t condDepth = conds_.size();
    while (i < toks.size() && toks[i].kind != Tok::End) {
      size_t e = i;
      bool directiveLine = isOp(toks[i], "#");
      TokenList line;
      while (true) {
        while (toks[e].kind != Tok::Eol && toks[e].kind != Tok::End) line.push_back(toks[e++]);
        // a directive runs to the line end: its ";" belong to the rule
        if (!directiveLine || toks[e].kind != Tok::Eol || toks[e].text != ";") break;
        Token semi = toks[e++];
        semi.kind = Tok::Op;
        line.push_back(semi);
      }
      // Steps over a line end but stays on End, which is what stops the outer loop.
      i = e < toks.size() && toks[e].kind == Tok::Eol ? e + 1 : e;
      if (line.empty()) continue;
      // Directives are handled before the active() test, because #else and #endif must be seen
      // inside skipped text.
      if (directiveLine) {
        directive(line, path, depth);
        continue;
      }
      if (!active()) continue;
      // Tested on the tokens as written, so neither defines nor user rules alter the command or
      // its file name.
      if (setProcedure(line, path)) continue;
      expandLine(line);
      if (out_.size() > kMaxTokens) {
        diag_.error(line[0].pos, "source too large");
        return;
      }
    }
    if (conds_.size() > condDepth) {
      diag_.error(toks.back().pos, "#ifdef without #endif");
      conds_.resize(condDepth);
    }
  }

  // Every level must be taking: an #else inside a skipped block flips its own level, but the outer
  // one still keeps the text out.
  bool active() const {
    for (const Cond& c : conds_)
      if (!c.taking) return false;
    return true;
  }

  // taking records only this level's own test, whatever the enclosing levels say; seenElse rejects
  // a second #else.
  struct Cond {
    bool taking;
    bool seenElse;
  };

  void directive(const TokenList& line, const std::string& path, int depth) {
    if (line.size() < 2 || line[1].kind != Tok::Ident) {  // "# define" is a directive too
      if (active()) diag_.error(line[0].pos, "malformed preprocessor directive");
      return;
    }
    const std::string& word = line[1].text;
    if (word == "IFDEF" || word == "IFNDEF") {
      bool parent = active();
      if (line.size() < 3 || line[2].kind != Tok::Ident) {
        if (parent) diag_.error(line[1].pos, "#" + lower(word) + " needs a name");
        // A level is pushed even for a malformed line, so that its #endif does not close an outer
        // condition.
        conds_.push_back({false, false});
        return;
      }
      bool defined = defines_.count(line[2].raw) > 0;
      conds_.push_back({word == "IFDEF" ? defined : !defined, false});
      return;
    }
    if (word == "ELSE") {
      if (conds_.empty() || conds_.back().seenElse) {
        diag_.error(line[1].pos, "#else without #ifdef");
        return;
      }
      conds_.back().seenElse = true;
      conds_.back().taking = !conds_.back().taking;
      return;
    }
    if (word == "ENDIF") {
      if (conds_.empty()) {
        diag_.error(line[1].pos, "#endif without #ifdef");
        return;
      }
      conds_.pop_back();
      return;
    }
    // From here on directives count only in active text; an #error or an unknown word in a skipped
    // branch stays silent.
    if (!active()) return;
    if (word == "DEFINE") return define(line);
    if (word == "UNDEF") {
      if (line.size() >= 3 && line[2].kind == Tok::Ident) defines_.erase(line[2].raw);
      else diag_.error(line[1].pos, "#undef needs a name");
      return;
    }
    if (word == "INCLUDE") return include(line, path, depth);
    if (word == "COMMAND" || word == "XCOMMAND" || word == "TRANSLATE" || word == "XTRANSLATE") {
      TokenList body(line.begin() + 2, line.end());
      rules_.add(body, word == "COMMAND" || word == "XCOMMAND", word[0] == 'X', line[1].pos, diag_);
      return;
    }
    if (word == "ERROR") {
      diag_.error(line[1].pos, "#error");
      return;
    }
    diag_.error(line[1].pos, "unknown preprocessor directive #" + lower(word));
  }

  static std::string lower(std::string s) {
    for (char& c : s) c = char(std::tolower((unsigned char)c));
    return s;
  }

  void define(const TokenList& line) {
    if (line.size() < 3 || line[2].kind != Tok::Ident) {
      diag_.error(line[1].pos, "#define needs a name");
      return;
    }
    Define d;
    size_t k = 3;
    // Only a parenthesis touching the name starts parameters: "F(x) x" takes one, while "F (x)" is
    // a plain define whose body begins with "(".
    if (k < line.size() && isOp(line[k], "(") && !line[k].spaceBefore) {
      d.function = true;
      ++k;
      bool ok = false;
      while (k < line.size()) {
        if (isOp(line[k], ")")) {
          ok = true;
          ++k;
          break;
        }
        if (line[k].kind != Tok::Ident) break;
        d.params.push_back(line[k].text);
        ++k;
        if (k < line.size() && isOp(line[k], ",")) ++k;
        else if (!(k < line.size() && isOp(line[k], ")"))) break;
      }
      if (!ok) {
        diag_.error(line[2].pos, "malformed #define parameter list");
        return;
      }
    }
    d.body.assign(line.begin() + k, line.end());
    // A repeated #define replaces the earlier one without a message.
    defines_[line[2].raw] = std::move(d);
  }

  struct ProcedureFile {
    std::string name;
    std::string from;  // the file naming it
    SourcePos pos;
  };

  // SET PROCEDURE TO name: the file's procedures are compiled into this module.
  bool setProcedure(const TokenList& line, const std::string& path) {
    // PROCEDURE may be shortened to four letters or more: PROC and PROCED match, PRO and PROCS do
    // not.
    if (line.size() < 3 || line[0].kind != Tok::Ident || line[0].text != "SET" ||
        line[1].kind != Tok::Ident || line[1].text.size() < 4 ||
        std::string("PROCEDURE").compare(0, line[1].text.size(), line[1].text) != 0 ||
        line[2].kind != Tok::Ident || line[2].text != "TO")
      return false;
    if (line.size() == 3) return true;  // SET PROCEDURE TO: nothing to add
    std::string name;
    if (line[3].kind == Tok::String && line.size() == 4) {
      name = line[3].text;
    } else {
      // An unquoted name may span several tokens, which are joined until one has a space before
      // it. The first token's own space is ignored.
      for (size_t k = 3; k < line.size(); ++k) {
        if (k > 3 && line[k].spaceBefore) break;
        name += line[k].kind == Tok::Ident ? line[k].raw : line[k].text;
      }
    }
    // Entries stay in the list after processing, so files that name themselves or each other are
    // still taken once.
    for (const ProcedureFile& pf : procedureFiles_)
      if (pf.name == name && dirOf(pf.from) == dirOf(path)) return true;
    procedureFiles_.push_back({name, path, line[3].pos});
    return true;
  }

  void procedureFile(const ProcedureFile& pf) {
    if (++includes_ > kMaxIncludes) {
      // Reported only on the first file over the limit; later ones are skipped quietly.
      if (includes_ == kMaxIncludes + 1) diag_.error(pf.pos, "too many #include files");
      return;
    }
    std::vector<std::string> candidates;
    std::string base = !pf.name.empty() && pf.name[0] == '/' ? pf.name : dirOf(pf.from) + pf.name;
    for (const char* ext : {"", ".prg", ".PRG", ".Prg"}) candidates.push_back(base + ext);
    std::string bytes;
    for (const std::string& c : candidates) {
      if (opt_.reader && opt_.reader(c, bytes)) {
        if (included_) included_->push_back(c);
        file(c, bytes, 0, {0, 1 << 30, 0});  // after the main file, in source order
        return;
      }
    }
    diag_.error(pf.pos, "cannot open procedure file \"" + pf.name + "\"");
  }

  void include(const TokenList& line, const std::string& path, int depth) {
    if (line.size() < 3 || line[2].kind != Tok::String) {
      diag_.error(line[1].pos, "#include needs a quoted file name");
      return;
    }
    if (++includes_ > kMaxIncludes) {
      if (includes_ == kMaxIncludes + 1) diag_.error(line[1].pos, "too many #include files");
      return;
    }
    // The main file has depth 0, so a file at depth 16 is still read but its own #include is
    // refused. This also ends a file that includes itself.
    if (depth >= kMaxIncludeDepth) {
      diag_.error(line[1].pos, "#include nested too deeply");
      return;
    }
    const std::string& name = line[2].text;
    std::vector<std::string> candidates;
    if (!name.empty() && name[0] == '/') {
      candidates.push_back(name);
    } else {
      // The including file's directory is tried before the include directories, which follow in
      // their given order.
      candidates.push_back(dirOf(path) + name);
      for (const std::string& d : opt_.includeDirs)
        candidates.push_back(d.empty() || d.back() == '/' ? d + name : d + "/" + name);
    }
    std::string bytes;
    for (const std::string& c : candidates) {
      if (opt_.reader && opt_.reader(c, bytes)) {
        if (included_) included_->push_back(c);
        file(c, bytes, depth + 1, line[0].pos);
        return;
      }
    }
    // Built-in headers come last, so a readable file of the same name wins. They are not added to
    // included_, since no file was read.
    if (const StandardHeader* h = standardHeader(name))
      return file(h->name, h->text, depth + 1, line[0].pos);
    diag_.error(line[2].pos, "cannot open include file \"" + name + "\"");
  }

  // Appends the statement with its defines and user rules applied, then a statement end.
  void expandLine(const TokenList& line, int depth = 0) {
    // Applies defines, then at most one rule. The statements a rule yields each pass through here
    // again one level deeper, until no rule matches. Callers never pass an empty line.
    TokenList toks;
    std::set<std::string> hidden;
    // Reset only for the outermost call, so nested calls see a limit that was already hit.
    if (depth == 0) defineTooLarge_ = false, expandedDefine_ = false;
    expand(line, hidden, 0, toks);
    if (defineTooLarge_) return;
    if (depth == 0) ruleWork_ = 0;
    if (ruleWork_ > kMaxRuleWork) return;  // reported once for the whole statement
    if (!rules_.empty() && rules_.applyOnce(toks)) {
      if (depth >= kMaxRuleDepth) {
        diag_.error(line[0].pos, "#command/#translate expansion nested too deeply");
        ruleWork_ = kMaxRuleWork + 1;  // once per statement
        return;
      }
      // Depth alone is not enough: a rule that turns one statement into two could reach 2^32
      // statements in 32 levels, so the total number of tokens is bounded as well.
      ruleWork_ += toks.size() + 1;
      if (ruleWork_ > kMaxRuleWork) {
        diag_.error(line[0].pos, "#command/#translate expansion too large");
        return;
      }
      TokenList part;
      for (Token& t : toks) {
        if (t.kind == Tok::Eol) {
          if (!part.empty()) expandLine(part, depth + 1);
          part.clear();
          continue;
        }
        part.push_back(std::move(t));
      }
      if (!part.empty()) expandLine(part, depth + 1);
      return;
    }
    // A statement that expands to nothing leaves no line end behind either.
    if (toks.empty()) return;
    out_.insert(out_.end(), toks.begin(), toks.end());
    Token eol;
    eol.kind = Tok::Eol;
    eol.pos = line.back().pos;
    out_.push_back(eol);
  }

  // Copies tokens to out, replacing defined names recursively. hidden holds the names being
  // expanded on the current path: with X defined as X + 1, the inner X is copied, giving X + 1
  // instead of looping.
  void expand(const TokenList& in, std::set<std::string>& hidden, int depth, TokenList& out) {
    for (size_t i = 0; i < in.size(); ++i) {
      const Token& t = in[i];
      if (defineTooLarge_) return;
      // out is shared by all recursion levels, so this measures the whole statement. Once the flag
      // is set the enclosing loops stop and expandLine drops the statement.
      if (out.size() > kMaxDefineTokens) {  // defines that double at every level
        if (!defineTooLarge_)
          diag_.error(t.pos, depth > 0 || expandedDefine_
                                 ? "#define expansion too large"
                                 : "statement too long (over " + std::to_string(kMaxDefineTokens) +
                                       " tokens)");
        defineTooLarge_ = true;
        return;
      }
      auto it = t.kind == Tok::Ident ? defines_.find(t.raw) : defines_.end();
      if (it == defines_.end() || hidden.count(t.raw)) {
        out.push_back(t);
        continue;
      }
      // hidden rules out repeats, so getting here takes a chain of 64 different defines.
      if (depth >= kMaxExpansionDepth) {
        diag_.error(t.pos, "#define expansion nested too deeply");
        return;
      }
      const Define& d = it->second;
      expandedDefine_ = true;
      TokenList body;
      if (!d.function) {
        body = d.body;
      } else {
        // Without a parenthesis the name is ordinary text. Only this token list is searched, so a
        // body ending in such a name does not pick up a parenthesis that follows its use.
        if (i + 1 >= in.size() || !isOp(in[i + 1], "(")) {
          out.push_back(t);
          continue;
        }
        std::vector<TokenList> args;
        size_t k = i + 2;
        int level = 0;
        args.emplace_back();
        bool closed = false;
        for (; k < in.size(); ++k) {
          const Token& a = in[k];
          if (a.kind == Tok::Op && (a.text == "(" || a.text == "[" || a.text == "{")) ++level;
          if (a.kind == Tok::Op && (a.text == ")" || a.text == "]" || a.text == "}")) {
            if (level == 0 && a.text == ")") {
              closed = true;
              break;
            }
            --level;
          }
          // Only commas outside nested brackets separate arguments: F(a, G(b, c)) has two, because
          // the second comma is met at level 1.
          if (level == 0 && isOp(a, ",")) {
            args.emplace_back();
            continue;
          }
          args.back().push_back(a);
        }
        if (!closed) {
          diag_.error(t.pos, "unclosed argument list of " + t.raw);
          return;
        }
        // An empty pair of parentheses parses as one empty argument. It is dropped for a define
        // without parameters, but kept as an empty value for a define with one.
        if (args.size() == 1 && args[0].empty() && d.params.empty()) args.clear();
        if (args.size() != d.params.size()) {
          diag_.error(t.pos, t.raw + " expects " + std::to_string(d.params.size()) +
                                 " arguments");
          // The faulty use is left out up to its closing parenthesis, and expansion goes on behind
          // it.
          i = k;
          continue;
        }
        // Arguments go in as written, without added parentheses: with SQ(x) defined as x*x,
        // SQ(a+1) becomes a+1*a+1. They are expanded later, together with the body.
        for (const Token& b : d.body) {
          size_t p = 0;
          if (b.kind == Tok::Ident)
            while (p < d.params.size() && d.params[p] != b.text) ++p;
          if (b.kind == Tok::Ident && p < d.params.size())
            body.insert(body.end(), args[p].begin(), args[p].end());
          else
            body.push_back(b);
        }
        i = k;
      }
      // Diagnostics should point at the use, not at the #define line.
      for (Token& b : body) b.pos = t.pos;
      if (!body.empty()) body[0].spaceBefore = t.spaceBefore;
      hidden.insert(t.raw);
      expand(body, hidden, depth + 1, out);
      // The name was not hidden on entry, so removing it lets its next occurrence at this level
      // expand again.
      hidden.erase(t.raw);
    }
  }

  const PreprocessOptions& opt_;
  Diagnostics& diag_;
  std::vector<std::string>* included_;
  std::vector<ProcedureFile> procedureFiles_;
  std::map<std::string, Define> defines_;
  RuleSet rules_;
  std::vector<Cond> conds_;
  TokenList out_;
  int includes_ = 0;
  size_t ruleWork_ = 0;  // tokens produced by rules for the current statement
  bool defineTooLarge_ = false;
  bool expandedDefine_ = false;  // in the statement being expanded
};

}  // namespace

TokenList preprocess(const std::string& path, const std::string& text,
                     const PreprocessOptions& options, Diagnostics& diag,
                     std::vector<std::string>* included) {
  return Preprocessor(options, diag, included).run(path, text);
}

}  // namespace tarn::compiler
