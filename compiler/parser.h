// The expression grammar over a preprocessed token stream.
#pragma once

#include <string_view>

#include "compiler/ast.h"
#include "compiler/diagnostic.h"
#include "compiler/token.h"

namespace tarn::compiler {

// Public cursor calls and the grammar move the same position, so a caller can read keywords and
// expressions by turns. The token list and diagnostics are held by reference and must outlive the
// parser. The list must not be empty and has to finish with an End token, since skipToEol() stops
// only at Eol or End.
class Parser {
 public:
  Parser(const TokenList& tokens, Diagnostics& diag) : toks_(tokens), diag_(diag) {}

  // --- cursor ---------------------------------------------------------------
  const Token& peek(size_t k = 0) const {
    // Looking past the end yields the last token again, so lookahead such as peek(1) needs no
    // bounds check.
    size_t i = pos_ + k;
    return i < toks_.size() ? toks_[i] : toks_.back();
  }
  // Returns the token just consumed. The cursor halts on the last token, so further calls keep
  // returning it.
  const Token& next() {
    const Token& t = peek();
    if (pos_ < toks_.size() - 1) ++pos_;
    return t;
  }
  bool atEnd() const { return peek().kind == Tok::End; }
  bool atEol() const { return peek().kind == Tok::Eol || peek().kind == Tok::End; }
  bool acceptOp(const char* op) {
    if (!isOp(peek(), op)) return false;
    next();
    return true;
  }
  bool expectOp(const char* op);
  // The current token is the keyword (full spelling, or at least four letters of it).
  bool isWord(std::string_view keyword, size_t k = 0) const;
  bool acceptWord(std::string_view keyword);
  void skipToEol();
  size_t position() const { return pos_; }

  // --- errors ---------------------------------------------------------------
  void error(SourcePos pos, std::string message);
  void errorHere(std::string message) { error(peek().pos, std::move(message)); }
  bool failed() const { return failed_; }
  // Leaves the cursor where it stopped; skipToEol() gets past the rest of the line.
  void clearFailure() { failed_ = false; }

  // --- grammar --------------------------------------------------------------
  ExprPtr expression();
  // Comma-separated expressions up to the line end (empty entries are null).
  std::vector<ExprPtr> expressionList();

 private:
  ExprPtr assignment();
  ExprPtr orExpr();
  ExprPtr andExpr();
  ExprPtr notExpr();
  ExprPtr comparison();
  ExprPtr additive();
  ExprPtr multiplicative();
  ExprPtr power();
  ExprPtr chain(ExprPtr (Parser::*operand)(), bool (*joins)(const Token&), ExprKind kind);
  ExprPtr unary();
  ExprPtr postfix();
  ExprPtr primary();
  ExprPtr macroCall(ExprPtr macro, SourcePos pos);
  ExprPtr number(const Token& t);
  ExprPtr braces(SourcePos pos);
  ExprPtr aliasRight(ExprPtr alias, SourcePos pos);
  ExprPtr sendSuffix(ExprPtr receiver, SourcePos pos);
  bool arguments(std::vector<ExprPtr>& out, const char* close);
  bool expressionsUntil(std::vector<ExprPtr>& out, const char* close, const char* empty);

  const TokenList& toks_;
  Diagnostics& diag_;
  size_t pos_ = 0;
  bool failed_ = false;
  // Counted by assignment, notExpr and unary together, not per method.
  int depth_ = 0;
};

}  // namespace tarn::compiler
