// The built-in commands that stand for calls of run-time functions: the
// database commands, the SET forms and the console statements. Each command
// line becomes the expression statements it means; the module compiler
// generates their code like any other statement's.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "compiler/ast.h"
#include "compiler/parser.h"

namespace tarn::compiler {

class CommandParser {
 public:
  // hiddenLocal makes a fresh local of the procedure that source code cannot name.
  CommandParser(Parser& p, std::function<ExprPtr(SourcePos)> hiddenLocal)
      : p_(p), hiddenLocal_(std::move(hiddenLocal)) {}

  // Parses the command at the cursor into out. False when the line is not a
  // command of this kind (the cursor has not moved); errors go to the parser.
  bool parse(std::vector<ExprPtr>& out);

 private:
  // FOR, WHILE, NEXT, RECORD, REST and ALL: which records a command visits.
  struct Scope {
    ExprPtr forBlock, whileBlock, next, record;
    bool rest = false;
  };

  // --- database commands -----------------------------------------------------------
  void use();
  void close();
  void select();
  void go();
  void skip();
  void seek();
  void replace();
  void deleteOrRecall(const char* function);
  void append();
  void copy();
  void transfer(const char* function, const char* command);
  void copyStructure();
  void create();
  void sort();
  void count();
  void total(bool average);
  void unlock();
  void index();
  void locate();

  // --- console statements ----------------------------------------------------------
  void accept();
  void input();
  void wait();
  void clear(bool cls);
  bool promptTo(const char* command, ExprPtr* prompt, ExprPtr* var, bool varNeeded);

  // --- SET forms ---------------------------------------------------------------------
  void set();
  void setIndex();
  void setOrder();
  void setFilter();
  void setRelation();
  void setDate();

  // --- clauses -------------------------------------------------------------------------
  ExprPtr nameArg();
  ExprPtr sourceText(std::string* text);  // an expression and its text as written
  ExprPtr condition();                    // a FOR or WHILE condition, as a block
  bool scopeClause(Scope& s);
  bool nameList(std::vector<ExprPtr>& names, bool withFlags);
  ExprPtr onOff();
  ExprPtr wordsToEol(bool* additive);
  void add(ExprPtr e);
  void scopedEval(ExprPtr action, Scope& s);
  std::vector<ExprPtr> scopeArgs(Scope& s);

  Parser& p_;
  std::function<ExprPtr(SourcePos)> hiddenLocal_;
  SourcePos pos_;
  std::vector<ExprPtr>* out_ = nullptr;
};

}  // namespace tarn::compiler
