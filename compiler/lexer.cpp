/*
 * Turns source text into a flat list of tokens. The main loop looks at the character at the
 * current offset and hands over to a scanner for comments, names, numbers, strings, macros or
 * operators; each moves the offset past what it read. Meaning often depends on context, taken from
 * the tokens already produced and from a flag for preprocessor rule lines. Errors go to the
 * diagnostics object and scanning continues until that is full. The list is closed with an end
 * token.
 */
#include "compiler/lexer.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "text/cp1252.h"

namespace tarn::compiler {
namespace {

constexpr size_t kMaxNameChars = 255;  // names count to 58 characters; longer is a mistake

bool isIdentStart(unsigned char c) { return std::isalpha(c) || c == '_'; }
bool isIdentChar(unsigned char c) { return std::isalnum(c) || c == '_'; }

std::string upper(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = char(std::toupper((unsigned char)c));
  return out;
}

// Works on a view of the text, so the text must outlive the run. An object serves for one run,
// since run() moves the token list out.
class Lexer {
 public:
  Lexer(std::string_view text, int file, Diagnostics& diag)
      : src_(text), file_(file), diag_(diag) {}

  TokenList run() {
    if (src_.substr(0, 3) == "\xEF\xBB\xBF") i_ = 3;
    while (i_ < src_.size() && !diag_.full()) step();
    // Closes the last statement when the text does not end in a newline.
    eol();
    Token end;
    end.kind = Tok::End;
    end.pos = pos();
    out_.push_back(end);
    return std::move(out_);
  }

 private:
  // Columns count characters, not bytes: an 8-bit source read as UTF-8 keeps the column
  // its own editor shows. Counted on from the last position asked, so a long line costs
  // one pass.
  SourcePos pos() const {
    // The cached count is useless once the line has changed or the position asked for lies before
    // the cached one; counting then restarts at the line's beginning.
    if (colLine_ != line_ || colAt_ < lineStart_ || colAt_ > i_) {
      colLine_ = line_;
      colAt_ = lineStart_;
      colChars_ = 0;
    }
    // Bytes of the form 10xxxxxx continue a UTF-8 character and are not counted, so the two bytes
    // C3 A9 add one column.
    for (; colAt_ < i_; ++colAt_) colChars_ += (uint8_t(src_[colAt_]) & 0xC0) != 0x80;
    return {file_, line_, colChars_ + 1};
  }
  // Gives a zero character past the end, so lookahead needs no bounds check of its own.
  char at(size_t k) const { return i_ + k < src_.size() ? src_[i_ + k] : '\0'; }
  bool statementStart() const { return out_.empty() || out_.back().kind == Tok::Eol; }

  void newline() {
    ++line_;
    // Call this after i_ has moved past the newline, because the new line is taken to start at i_.
    lineStart_ = i_;
  }

  // A statement end; `separator` marks one written as ";" inside a line.
  void eol(bool separator = false) {
    // Repeated ends collapse into one, so blank lines add no tokens and the list cannot begin with
    // an Eol.
    if (!out_.empty() && out_.back().kind != Tok::Eol) push(Tok::Eol, separator ? ";" : "", pos());
    space_ = true;
  }

  Token& push(Tok kind, std::string text, SourcePos p) {
    Token t;
    t.kind = kind;
    t.text = std::move(text);
    t.pos = p;
    t.spaceBefore = space_;
    // The space mark belongs to one token and is cleared as soon as it has been recorded.
    space_ = false;
    out_.push_back(std::move(t));
    // The reference is for setting raw or macroSimple at once; the next push may move the tokens.
    return out_.back();
  }

  void skipToLineEnd() {
    while (i_ < src_.size() && src_[i_] != '\n') ++i_;
  }

  // Returns false (and reports) on an unterminated comment.
  bool skipBlockComment() {
    SourcePos start = pos();
    i_ += 2;
    while (i_ < src_.size()) {
      if (src_[i_] == '*' && at(1) == '/') {
        i_ += 2;
        return true;
      }
      if (src_[i_] == '\n') {
        ++i_;
        // Lines are counted but no Eol is produced, so a statement can run on across a comment.
        newline();
        continue;
      }
      ++i_;
    }
    diag_.error(start, "unterminated comment");
    return false;
  }

  // A ";" followed by nothing but blanks and comments up to the line end.
  bool continuation() {
    // Looks ahead with its own index and leaves i_ alone, as the caller has yet to decide what the
    // semicolon means.
    size_t j = i_ + 1;
    while (j < src_.size()) {
      char c = src_[j];
      if (c == ' ' || c == '\t' || c == '\r') {
        ++j;
        continue;
      }
      if (c == '\n') return true;
      if ((c == '/' && j + 1 < src_.size() && src_[j + 1] == '/') ||
          (c == '&' && j + 1 < src_.size() && src_[j + 1] == '&'))
        return true;
      if (c == '/' && j + 1 < src_.size() && src_[j + 1] == '*') {
        size_t e = src_.find("*/", j + 2);
        if (e == std::string_view::npos) return false;
        if (src_.substr(j, e - j).find('\n') != std::string_view::npos) return true;
        j = e + 2;
        continue;
      }
      return false;
    }
    // A semicolon that is last in the text also counts as a continuation.
    return true;
  }

  void step() {
    char c = src_[i_];
    if (c == '\n') {
      ++i_;
      // The Eol comes before newline() so that it is reported on the line it ends.
      eol();
      newline();
      // Cleared just at a real line end. A continued line does not come through here, so a rule
      // may spread over several lines.
      ruleLine_ = false;
      return;
    }
    if (c == ' ' || c == '\t' || c == '\r' || c == '\f') {
      ++i_;
      space_ = true;
      return;
    }
    if (c == ';') {
      if (continuation()) {
        ++i_;
        skipToLineEnd();
        if (i_ < src_.size()) {
          ++i_;
          newline();
        }
        space_ = true;
      } else {
        ++i_;
        eol(true);
      }
      return;
    }
    if (c == '/' && at(1) == '/') return skipToLineEnd();
    if (c == '&' && at(1) == '&') return skipToLineEnd();
    if (c == '/' && at(1) == '*') {
      if (!skipBlockComment()) i_ = src_.size();
      space_ = true;
      return;
    }
    // An asterisk opens a comment line just at the start of a statement; elsewhere it is
    // multiplication.
    if (c == '*' && statementStart()) return skipToLineEnd();
    if (isIdentStart((unsigned char)c)) return ident();
    if (std::isdigit((unsigned char)c)) return number();
    if (c == '.' && std::isdigit((unsigned char)at(1))) return number();
    if (c == '"' || c == '\'') return string(c, 1);
    // After a name, macro or closing bracket "[" is an index, as in a[1]; otherwise it opens a
    // string, as in x := [text].
    if (c == '[' && !indexContext() && !ruleLine_) return string(']', 1);
    if (c == '.') return dotWord();
    if (c == '&') return macro();
    if (c == '\\' && ruleLine_ && at(1) != 0 && std::strchr("[]<>", at(1))) {
      // \[ \] \< \> in a rule stand for the character itself, never for rule syntax
      SourcePos p = pos();
      Token& t = push(Tok::Op, std::string(1, at(1)), p);
      // The token's text is the bare character; raw keeps the backslash so that the two forms can
      // be told apart later.
      t.raw = std::string("\\") + at(1);
      i_ += 2;
      return;
    }
    op();
  }

  bool indexContext() const {
    if (out_.empty()) return false;
    const Token& t = out_.back();
    if (t.kind == Tok::Ident || t.kind == Tok::Macro) return true;
    return t.kind == Tok::Op && (t.text == "]" || t.text == ")" || t.text == "}");
  }

  void ident() {
    SourcePos p = pos();
    size_t s = i_;
    while (i_ < src_.size() && isIdentChar((unsigned char)src_[i_])) ++i_;
    std::string_view raw = src_.substr(s, i_ - s);
    if (raw.size() > kMaxNameChars) diag_.error(p, "name longer than 255 characters");
    std::string up = upper(raw);
    if (statementStart() && up == "NOTE") return skipToLineEnd();
    // TEXT opens a block just when it stands alone on its line, so a statement such as TEXT := 1
    // is still an ordinary name.
    if (statementStart() && up == "TEXT" && blankToLineEnd()) return textBlock(p);
    // in #command and #translate lines "[" opens an optional clause, never a string
    if (out_.size() >= 1 && isOp(out_.back(), "#") &&
        (out_.size() == 1 || out_[out_.size() - 2].kind == Tok::Eol) &&
        (up == "COMMAND" || up == "XCOMMAND" || up == "TRANSLATE" || up == "XTRANSLATE"))
      ruleLine_ = true;
    // The upper-case text makes names case-insensitive, while raw keeps the spelling of the
    // source.
    Token& t = push(Tok::Ident, up, p);
    t.raw = std::string(raw);
  }

  bool blankToLineEnd() const {
    for (size_t j = i_; j < src_.size() && src_[j] != '\n'; ++j)
      if (src_[j] != ' ' && src_[j] != '\t' && src_[j] != '\r') return false;
    return true;
  }

  // TEXT ... ENDTEXT: each line between them is shown as it stands, QOut("line").
  void textBlock(SourcePos start) {
    skipToLineEnd();
    while (i_ < src_.size()) {
      ++i_;
      newline();
      SourcePos lp = pos();
      size_t s = i_;
      skipToLineEnd();
      std::string_view line = src_.substr(s, i_ - s);
      if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
      size_t k = line.find_first_not_of(" \t");
      // ENDTEXT may be indented and in any case, but ENDTEXTX does not end the block. Returning
      // leaves i_ at the line end, so the rest of that line is ignored.
      if (k != std::string_view::npos && upper(line.substr(k, 7)) == "ENDTEXT" &&
          (k + 7 == line.size() || !isIdentChar((unsigned char)line[k + 7])))
        return;
      Cp1252Text text = Cp1252FromUtf8(line.data(), line.size());
      if (text.unmappable)
        diag_.error(lp, "a character of this line cannot be stored in code page 1252");
      // A line reading Hello yields QOUT, "(", the string Hello, ")" and an Eol, all at that
      // line's position.
      push(Tok::Ident, "QOUT", lp).raw = "QOut";
      push(Tok::Op, "(", lp);
      push(Tok::String, text.bytes, lp);
      push(Tok::Op, ")", lp);
      push(Tok::Eol, "", lp);
    }
    diag_.error(start, "TEXT without ENDTEXT");
  }

  void number() {
    SourcePos p = pos();
    size_t s = i_;
    // A hex digit must follow the x; a bare 0x is read as 0 and then reported below as malformed.
    if (src_[i_] == '0' && (at(1) == 'x' || at(1) == 'X') && std::isxdigit((unsigned char)at(2))) {
      i_ += 2;
      while (i_ < src_.size() && std::isxdigit((unsigned char)src_[i_])) ++i_;
    } else {
      while (i_ < src_.size() && std::isdigit((unsigned char)src_[i_])) ++i_;
      // The point is taken just when a digit follows, so 1.AND. gives the number 1 and leaves
      // .AND. to dotWord().
      if (at(0) == '.' && std::isdigit((unsigned char)at(1))) {
        ++i_;
        while (i_ < src_.size() && std::isdigit((unsigned char)src_[i_])) ++i_;
      }
    }
    // The attached letters are consumed too, so 12ab gives one error and one token, not a number
    // followed by a stray name.
    if (i_ < src_.size() && isIdentChar((unsigned char)src_[i_])) {
      diag_.error(p, "malformed number");
      while (i_ < src_.size() && isIdentChar((unsigned char)src_[i_])) ++i_;
    }
    push(Tok::Number, std::string(src_.substr(s, i_ - s)), p);
  }

  void string(char close, size_t open) {
    SourcePos p = pos();
    i_ += open;
    std::string bytes;
    while (true) {
      // The newline is not consumed, so step() still ends the statement there, and the text read
      // so far is kept as a token.
      if (i_ >= src_.size() || src_[i_] == '\n') {
        diag_.error(p, "unterminated string");
        push(Tok::String, bytes, p);
        return;
      }
      if (src_[i_] == close) break;
      uint32_t cp = 0;
      size_t n = DecodeUtf8((const unsigned char*)src_.data() + i_, src_.size() - i_, &cp);
      if (n == 0) {
        diag_.error(pos(), "invalid UTF-8 in string");
        // One byte is skipped after bad UTF-8, so decoding can pick up again at the next
        // character.
        ++i_;
        continue;
      }
      // Strings are stored one byte per character. One that has no such byte is reported and left
      // out.
      int b = Cp1252ByteOf(cp);
      if (b < 0) {
        char msg[96];
        std::snprintf(msg, sizeof msg, "character U+%04X cannot be stored in code page 1252",
                      unsigned(cp));
        diag_.error(pos(), msg);
      } else {
        bytes.push_back(char(b));
      }
      i_ += n;
    }
    ++i_;
    push(Tok::String, bytes, p);
  }

  // .T. .F. .Y. .N. .AND. .OR. .NOT. or a lone point.
  void dotWord() {
    SourcePos p = pos();
    size_t j = i_ + 1;
    while (j < src_.size() && std::isalpha((unsigned char)src_[j])) ++j;
    // <.n.> in a rule is a logify marker, even when its name reads as .N. or .T.
    bool marker = ruleLine_ && !out_.empty() && isOp(out_.back(), "<");
    // Needs at least one letter and a closing point. Otherwise, or if the word is unknown, just
    // the point is taken and the letters are scanned again as a name.
    if (!marker && j < src_.size() && src_[j] == '.' && j > i_ + 1) {
      std::string w = upper(src_.substr(i_ + 1, j - i_ - 1));
      if (w == "T" || w == "Y" || w == "F" || w == "N") {
        i_ = j + 1;
        push(Tok::Logical, (w == "T" || w == "Y") ? "T" : "F", p);
        return;
      }
      if (w == "AND" || w == "OR" || w == "NOT") {
        i_ = j + 1;
        push(Tok::Op, "." + w + ".", p);
        return;
      }
    }
    ++i_;
    push(Tok::Op, ".", p);
  }

  void macro() {
    SourcePos p = pos();
    // An "&" with no name after it, as in &(expr), is an operator on its own.
    if (!isIdentStart((unsigned char)at(1))) {
      ++i_;
      push(Tok::Op, "&", p);
      return;
    }
    ++i_;
    size_t s = i_;
    while (i_ < src_.size() && isIdentChar((unsigned char)src_[i_])) ++i_;
    std::string text = "&" + upper(src_.substr(s, i_ - s));
    bool simple = true;
    // A point right after the name ends the macro and is swallowed: "&a." gives "&A" and stays
    // simple, while "&a.b" gives "&A.B" and does not.
    if (at(0) == '.') {
      ++i_;
      if (isIdentChar((unsigned char)at(0))) {
        size_t t = i_;
        while (i_ < src_.size() && isIdentChar((unsigned char)src_[i_])) ++i_;
        text += "." + upper(src_.substr(t, i_ - t));
        simple = false;
      }
    }
    Token& tok = push(Tok::Macro, text, p);
    tok.macroSimple = simple;
  }

  void op() {
    // The first match wins, so a longer operator must stand before its own prefixes: "**=" before
    // "**" before "*".
    static const char* const kOps[] = {
        "**=", ":=", "+=", "-=", "*=", "/=", "%=", "^=", "++", "--", "->", "==", "<>", "!=",
        "<=",  ">=", "**", "::", "??", "=",  "#",  "<",  ">",  "$",  "+",  "-",  "*",  "/",
        "%",   "^",  "!",  "@",  ":",  ",",  "(",  ")",  "[",  "]",  "{",  "}",  "|",  "?",
        "\\"};  // a backslash only joins bare file names in commands (USE DATA\CLIENTES)
    SourcePos p = pos();
    for (const char* o : kOps) {
      std::string_view ov(o);
      if (src_.substr(i_, ov.size()) == ov) {
        i_ += ov.size();
        std::string text(ov);
        // Synonyms are folded to one spelling here, so the code generator's operator table needs
        // just one of each.
        if (text == "**=") text = "^=";
        if (text == "**") text = "^";
        if (text == "!=") text = "<>";
        if (text == "!") text = ".NOT.";
        push(Tok::Op, text, p);
        return;
      }
    }
    uint32_t cp = 0;
    size_t n = DecodeUtf8((const unsigned char*)src_.data() + i_, src_.size() - i_, &cp);
    char msg[64];
    if (n == 0) {
      std::snprintf(msg, sizeof msg, "invalid UTF-8 byte 0x%02X", unsigned((unsigned char)src_[i_]));
      // An undecodable byte still counts as one, so i_ moves on and the main loop cannot stall.
      n = 1;
    } else {
      std::snprintf(msg, sizeof msg, "unexpected character U+%04X", unsigned(cp));
    }
    diag_.error(p, msg);
    i_ += n;
  }

  std::string_view src_;
  int file_;
  Diagnostics& diag_;
  size_t i_ = 0;
  int line_ = 1;
  size_t lineStart_ = 0;
  mutable size_t colAt_ = 0;  // pos() counted characters up to here
  mutable int colChars_ = 0;
  mutable int colLine_ = 0;
  // Starts true, so the first token counts as having space before it.
  bool space_ = true;
  bool ruleLine_ = false;
  TokenList out_;
};

}  // namespace

TokenList lexSource(std::string_view text, int file, Diagnostics& diag) {
  return Lexer(text, file, diag).run();
}

}  // namespace tarn::compiler
