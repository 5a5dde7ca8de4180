// Tokens of xBase source, as the lexer and the preprocessor hand them on.
#pragma once

#include <string>
#include <vector>

#include "compiler/diagnostic.h"

namespace tarn::compiler {

enum class Tok {
  End,      // end of the token stream
  Eol,      // end of a statement: a line end, or text ";" for a separating ";"
  Ident,    // name, upper-cased in `text`; `raw` keeps the spelling
  Number,   // numeric literal as written
  String,   // literal; `text` holds its code page 1252 bytes
  Logical,  // .T. / .F.; text "T" or "F"
  Macro,    // &name or &name.suffix; text is the macro text ("&NAME.SUFFIX")
  Op,       // operator or punctuation, in `text` (".AND." etc. normalised)
};

struct Token {
  Tok kind = Tok::End;
  std::string text;
  std::string raw;
  SourcePos pos;
  bool spaceBefore = false;  // whitespace directly before the token
  bool macroSimple = false;  // Macro: plain &name (optionally with its point)
};

using TokenList = std::vector<Token>;

inline bool isOp(const Token& t, const char* op) { return t.kind == Tok::Op && t.text == op; }

}  // namespace tarn::compiler
