// Translates one module's token stream into name records and p-code.
// Internal to the compiler; compile.h is the public entry point.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "compiler/ast.h"
#include "compiler/module.h"
#include "compiler/parser.h"

namespace tarn::compiler {

// A statement that starts with a name followed by one of these is an
// expression (an assignment, a send, an index), whatever the name is.
bool startsExpression(const Token& second);

class ModuleCompiler {
 public:
  ModuleCompiler(const std::string& path, const TokenList& tokens, Diagnostics& diag);
  bool run(Module& out);

 private:
  // --- name records -----------------------------------------------------------
  int publicRecord(const std::string& name);
  int callRecord(const std::string& name);  // a static function of this module wins
  int addRecord(const std::string& name, uint8_t kind);
  void prescan();

  // --- p-code buffer ------------------------------------------------------------
  void emit(uint8_t b) { code_->push_back(b); }
  void emit16(int v) {
    emit(uint8_t(v & 0xFF));
    emit(uint8_t((v >> 8) & 0xFF));
  }
  void emitOp(uint8_t op, int operand16) {
    emit(op);
    emit16(operand16);
  }
  size_t here() const { return code_->size(); }
  size_t emitJump(uint8_t op);  // returns the operand position
  void patchJump(size_t operand, size_t target, SourcePos pos);
  void jumpBack(uint8_t op, size_t target, SourcePos pos);
  void emitInteger(int64_t v, SourcePos pos);
  void emitString(const std::string& bytes);

  // --- procedures -------------------------------------------------------------------
  struct Local {
    std::string name;
    int index;
  };
  struct Control {
    enum Type { If, While, For, Case, Seq, With, ForEach, Switch } type = If;
    SourcePos pos;
    size_t pendingFalse = SIZE_MAX;  // JUMP_FALSE to the next branch
    std::vector<size_t> endJumps;
    std::vector<size_t> exitJumps;
    std::vector<size_t> loopJumps;
    size_t loopHead = 0;
    size_t forEntry = SIZE_MAX;  // FOR: the jump from the start to the test at the bottom
    bool seenElse = false;
    bool seenBranch = false;  // a branch with a condition (IF's own, or a CASE)
    bool inRecover = false;
    size_t seqOperand = 0;
    ExprPtr forVar;
    ExprPtr forLimit;
    ExprPtr forStep;
    std::string eachVar;    // FOR EACH: the variable, and the hidden locals of the
    ExprPtr eachBase;       // array walked and the position in it; SWITCH: the value
    ExprPtr eachIndex;
    ExprPtr eachText;       // FOR EACH: .T. when walking the characters of a string
    bool eachDescend = false;
  };
  struct Function {
    std::string name;  // record name
    SourcePos pos;
    int record = 0;
    std::vector<Local> locals;  // parameters first
    int paramCount = 0;
    int parametersStatement = 0;  // names of a PARAMETERS statement
    std::map<std::string, int> statics;
    std::set<std::string> memvars;
    std::map<std::string, std::string> fields;  // name -> alias ("" = current area)
    std::vector<uint8_t> body;
    std::vector<Control> controls;
    std::vector<size_t> returns;  // JUMPs to the END_PROC
  };
  struct BlockScope {
    std::vector<std::string> params;
    bool outer = false;
    bool methodSelf = false;  // uses the Self of the method it is written in
  };
  struct ClassData {
    int kind;
    int scope;
    std::vector<std::string> names;
    ExprPtr init;
  };
  struct ClassMethod {
    std::string message;
    std::string function;
    int kind;
    int scope;
    SourcePos pos;
    std::vector<std::string> params = {};  // of an INLINE method
    std::vector<ExprPtr> inlineBody = {};   // INLINE expr[, expr...]: answers the last
    bool isInline = false;
  };
  struct ClassDecl {
    std::string name;
    std::string parent;
    SourcePos pos;
    int staticIndex = 0;
    std::vector<ClassData> data;
    std::vector<ClassMethod> methods;
    std::vector<std::string> publics;
  };

  static Control newControl(Control::Type type, SourcePos pos);
  void topLevel();
  void beginFunction(const std::string& recordName, SourcePos pos);
  void parseParams();
  int newStatic(SourcePos pos);
  void typeClause();
  void endFunction();
  void dropFinalReturnJump(Function& f);
  void statement();
  void lineMark(SourcePos pos);
  void emitForTest(Control& c, SourcePos pos);
  void closeAllControls();

  // --- statements ---------------------------------------------------------------------
  bool declarationStatement();
  bool declarator(std::vector<ExprPtr>& dims, ExprPtr& init, bool takesValue);
  void localDecl();
  void staticDecl(bool fileLevel);
  void memvarDecl(uint8_t op, bool isParameters);
  void ifStatement();
  void elseIfStatement(bool isElse);
  void endIfStatement();
  void whileStatement();
  void forStatement();
  void nextStatement();
  void forEachStatement();
  void forEachNext();
  bool emitEnumeratorSend(const Expr& e, bool generate);
  ExprPtr eachElement(const Control& c);
  const Control* openEach(const std::string& name) const;
  void storeIntoElement(const Control& c);
  void switchStatement();
  void switchCase(bool otherwise);
  void endSwitch();
  void doCaseStatement();
  void caseStatement(bool otherwise);
  void endCaseStatement();
  void branchStatement(Control::Type type, bool isDefault, const char* misplaced);
  void closeBranches(Control::Type type, const char* misplaced);
  void beginSequence();
  void recoverStatement();
  void endSequence();
  void withObjectStatement();
  void endWithStatement();
  void endStatement();
  void loopExit(bool isExit);
  void returnStatement();
  void doStatement();
  void printStatement(const char* function);
  void breakStatement();
  void storeStatement();
  void callStatement(const char* function, std::vector<ExprPtr> args);
  void builtInCommand();
  ExprPtr hiddenLocal(SourcePos pos);
  bool expressionStatement();
  void unwindControls(size_t downTo);
  Control* innermostLoop(size_t* index, bool forExit);
  bool inSwitch() const {
    return fn_ && !fn_->controls.empty() && fn_->controls.back().type == Control::Switch;
  }

  // --- classes ------------------------------------------------------------------------------
  void classDeclaration();
  void emitClassFunction(ClassDecl& cls);
  void emitCallBlock(int record);
  void emitInlineMethod(const ClassMethod& m);
  void methodImplementation();
  int scopeWord();

  // --- expressions -------------------------------------------------------------------------
  enum class VarKind { Local, OuterLocal, Static, Field, AliasField, Memvar, Undeclared };
  struct VarRef {
    VarKind kind;
    int index = 0;
    std::string alias = {};
  };
  VarRef resolve(const std::string& name, SourcePos pos);
  void emitExpr(const Expr& e);
  void emitStatementExpr(const Expr& e);
  void emitValueOrNil(const Expr* e);
  void emitName(const Expr& e);
  void emitRef(const std::string& name, SourcePos pos);
  void emitNumber(const Expr& e);
  void emitBlock(const Expr& e);
  void emitSelf();
  void emitCall(const Expr& e, bool keep);
  void emitSend(const Expr& e);
  void emitBinaryChain(const Expr& top);
  void emitIndex(const Expr& e);
  bool emitAliasedName(const Expr& a, const Expr& right, bool store);
  void emitAlias(const Expr& e);
  void emitAssign(const Expr& e, bool keep);
  void emitIncDec(const Expr& e, bool keep);
  void emitStoreTop(const Expr& target);  // value on top, target consumes it
  bool assignable(const Expr& target);
  void emitMacroText(const Expr& macro);
  void emitArgs(const std::vector<ExprPtr>& args);
  void emitArg(const Expr* a);

  // --- module state ------------------------------------------------------------------------
  std::string path_;
  Parser p_;
  Diagnostics& diag_;
  Module module_;
  std::map<std::string, int> publicIdx_;
  std::map<std::string, int> staticFnIdx_;
  std::vector<std::pair<std::string, uint8_t>> declared_;  // prescanned procedures
  std::set<std::string> definedProcs_;
  int staticsRecord_ = 0;
  bool hasStatics_ = false;
  std::map<std::string, int> fileStatics_;
  std::set<std::string> fileMemvars_;
  std::map<std::string, std::string> fileFields_;
  int staticCount_ = 0;
  std::vector<uint8_t> staticsInit_;
  std::vector<ClassDecl> classes_;
  std::string lastClass_;
  Function* fn_ = nullptr;
  std::vector<Function> functions_;
  bool eachRound_ = false;  // FOR EACH is giving its variable the next element
  std::vector<BlockScope> blocks_;
  std::vector<uint8_t>* code_ = nullptr;
  bool inStaticInit_ = false;
  bool implicitMain_ = false;
  bool jumpTooLong_ = false;  // reported once per procedure
  static constexpr int kMaxEmitDepth = 400;
  static constexpr size_t kMaxRecords = 65535;   // names of one module
  static constexpr int kMaxStatics = 65535;      // statics of one module
  bool tooManyNames_ = false;
  int emitDepth_ = 0;
};

}  // namespace tarn::compiler
