// The SET commands: work-area settings become calls of the database
// functions, the others SET(specifier, value) with set.ch's numbers.
#include "compiler/ast_build.h"
#include "compiler/commands.h"
#include "lib/stdlib/set_specifiers.h"

namespace tarn::compiler {

using namespace build;

namespace {

struct SetWord {
  const char* word;
  int specifier;
};

// SET word ON | OFF | ( expression )
const SetWord kSwitches[] = {
    {"EXACT", SET_EXACT},           {"FIXED", SET_FIXED},       {"EXCLUSIVE", SET_EXCLUSIVE},
    {"SOFTSEEK", SET_SOFTSEEK},     {"UNIQUE", SET_UNIQUE},     {"DELETED", SET_DELETED},
    {"CONSOLE", SET_CONSOLE},       {"BELL", SET_BELL},         {"CONFIRM", SET_CONFIRM},
    {"ESCAPE", SET_ESCAPE},         {"INTENSITY", SET_INTENSITY},
    {"SCOREBOARD", SET_SCOREBOARD}, {"WRAP", SET_WRAP},         {"ALTERNATE", SET_ALTERNATE},
    {"PRINTER", SET_PRINTER},       {"DELIMITERS", SET_DELIMITERS},
};

// SET word TO number (nothing after TO: the setting's start-up value)
struct SetNumber {
  const char* word;
  int specifier;
  int empty;
};
const SetNumber kNumbers[] = {{"DECIMALS", SET_DECIMALS, 0}, {"EPOCH", SET_EPOCH, 1900},
                              {"TYPEAHEAD", SET_TYPEAHEAD, 0}, {"MARGIN", SET_MARGIN, 0},
                              {"MESSAGE", SET_MESSAGE, 0}};

// SET word TO text: the rest of the line as written, ( expression ) or &variable.
// ALTERNATE, PRINTER and DELIMITERS come here when TO follows them.
const SetWord kTexts[] = {{"PATH", SET_PATH},           {"DEFAULT", SET_DEFAULT},
                          {"COLOR", SET_COLOR},         {"COLOUR", SET_COLOR},
                          {"ALTERNATE", SET_ALTFILE},   {"PRINTER", SET_PRINTFILE},
                          {"DELIMITERS", SET_DELIMCHARS}, {"DEVICE", SET_DEVICE}};

// Settings of other dialects and screen modes this runtime does not have: the
// command is accepted and does nothing.
const char* const kIgnored[] = {"FORMAT", "FUNCTION", "ECHO",  "TALK",     "SAFETY",
                                "HEADING", "STATUS",  "MENU",  "CLOCK",    "EVENTMASK",
                                "VIDEOMODE", "MBLOCKSIZE", "OPTIMIZE", "AUTOPEN",
                                "AUTORDER", "AUTOSHARE", "EXTRA"};

}  // namespace

void CommandParser::set() {
  Parser& p = p_;
  struct Form {
    const char* word;
    void (CommandParser::*parse)();
  };
  static const Form kForms[] = {{"INDEX", &CommandParser::setIndex},
                                {"ORDER", &CommandParser::setOrder},
                                {"FILTER", &CommandParser::setFilter},
                                {"RELATION", &CommandParser::setRelation},
                                {"DATE", &CommandParser::setDate}};
  for (const Form& f : kForms) {
    if (!p.acceptWord(f.word)) continue;
    return (this->*f.parse)();
  }
  if (p.acceptWord("CENTURY")) {
    ExprPtr v = onOff();
    if (v) add(call("__SETCENTURY", list(std::move(v)), pos_));
    return;
  }
  if (p.acceptWord("CURSOR")) {  // SET CURSOR ON|OFF: the cursor shape 1 or 0
    ExprPtr v = onOff();
    if (!v) return;
    auto shape = makeExpr(ExprKind::Iif, pos_);
    shape->kids = list(std::move(v), number(1, pos_), number(0, pos_));
    return add(call("SET", list(number(SET_CURSOR, pos_), std::move(shape)), pos_));
  }
  for (const SetWord& t : kTexts) {
    if (!p.isWord(t.word) || !p.isWord("TO", 1)) continue;
    p.next();
    p.next();
    ExprPtr v;
    const Token& first = p.peek();
    bool additive = false;
    if (p.atEol()) {
      v = str("", pos_);
    } else if (isOp(first, "(") || first.kind == Tok::String ||
               (first.kind == Tok::Macro && first.macroSimple)) {
      v = nameArg();
    } else {
      v = wordsToEol(&additive);  // SET COLOR TO W+/B, N/W; SET PATH TO C:\DATA;..\X
    }
    if (p.acceptWord("ADDITIVE")) additive = true;
    if (p.failed() || !v) return;
    if (!p.atEol()) return p.errorHere("unexpected '" + p.peek().text + "' in SET");
    std::vector<ExprPtr> args = list(number(t.specifier, pos_), std::move(v));
    if (additive) args.push_back(logical(true, pos_));
    return add(call("SET", std::move(args), pos_));
  }
  for (const SetWord& sw : kSwitches) {
    if (!p.acceptWord(sw.word)) continue;
    ExprPtr v = onOff();
    if (v) add(call("SET", list(number(sw.specifier, pos_), std::move(v)), pos_));
    return;
  }
  for (const SetNumber& sn : kNumbers) {
    if (!p.acceptWord(sn.word)) continue;
    if (!p.acceptWord("TO")) return p.errorHere(std::string("expected TO after SET ") + sn.word);
    ExprPtr v = p.atEol() ? number(sn.empty, pos_) : p.expression();
    if (p.failed() || !v) return;
    if (sn.specifier == SET_MESSAGE) {  // SET MESSAGE TO n [CENTER]
      bool center = p.acceptWord("CENTER") || p.acceptWord("CENTRE");
      add(call("SET", list(number(SET_MCENTER, pos_), logical(center, pos_)), pos_));
    }
    return add(call("SET", list(number(sn.specifier, pos_), std::move(v)), pos_));
  }
  if (p.acceptWord("KEY")) {  // SET KEY n TO [procedure]
    ExprPtr key = p.expression();
    if (!key) return;
    if (!p.acceptWord("TO")) return p.errorHere("expected TO in SET KEY");
    ExprPtr action;
    if (!p.atEol()) {
      const Token& name = p.peek();
      if (name.kind != Tok::Ident) return p.errorHere("expected a procedure name in SET KEY");
      p.next();
      // the procedure gets what the key handler passes: procedure name, line, variable
      auto b = makeExpr(ExprKind::Block, pos_);
      b->params = {"P", "L", "V"};
      std::vector<ExprPtr> args;
      for (const char* a : {"P", "L", "V"}) {
        auto n = makeExpr(ExprKind::Name, pos_);
        n->text = a;
        args.push_back(std::move(n));
      }
      b->kids.push_back(call(name.text, std::move(args), name.pos));
      action = std::move(b);
    }
    if (!p.atEol()) return p.errorHere("unexpected '" + p.peek().text + "' in SET KEY");
    return add(call("SETKEY", list(std::move(key), std::move(action)), pos_));
  }
  for (const char* w : kIgnored) {
    if (!p.isWord(w)) continue;
    p.skipToEol();
    return;
  }
  p.errorHere("unknown SET command");
}

// The rest of the line as written, up to a closing ADDITIVE.
ExprPtr CommandParser::wordsToEol(bool* additive) {
  Parser& p = p_;
  std::string text;
  while (!p.atEol()) {
    if (p.isWord("ADDITIVE") && (p.peek(1).kind == Tok::Eol || p.peek(1).kind == Tok::End)) {
      p.next();
      *additive = true;
      break;
    }
    const Token& k = p.next();
    if (!text.empty() && k.spaceBefore) text += ' ';
    text += k.kind == Tok::Ident ? k.raw : k.kind == Tok::String ? '"' + k.text + '"' : k.text;
  }
  return str(text, pos_);
}

ExprPtr CommandParser::onOff() {
  Parser& p = p_;
  if (p.acceptWord("ON")) return logical(true, pos_);
  if (p.acceptWord("OFF")) return logical(false, pos_);
  if (isOp(p.peek(), "(")) return p.expression();
  p.errorHere("expected ON, OFF or ( expression )");
  return nullptr;
}

// SET INDEX TO [file, ...] [ADDITIVE]: without ADDITIVE the open orders close first.
void CommandParser::setIndex() {
  Parser& p = p_;
  if (!p.acceptWord("TO")) return p.errorHere("expected TO after SET INDEX");
  std::vector<ExprPtr> files;
  bool additive = false;
  while (!p.atEol() && !p.failed()) {
    if (p.acceptWord("ADDITIVE")) {
      additive = true;
      break;
    }
    ExprPtr f = nameArg();
    if (!f) return;
    files.push_back(std::move(f));
    if (!p.acceptOp(",")) {
      additive = p.acceptWord("ADDITIVE");
      break;
    }
  }
  if (!p.atEol()) return p.errorHere("unexpected '" + p.peek().text + "' in SET INDEX");
  if (!additive) add(call("DBCLEARINDEX", {}, pos_));
  for (auto& f : files) add(call("DBSETINDEX", list(std::move(f)), pos_));
}

// SET ORDER TO [n] -> DBSETORDER(n) (0: natural order); SET ORDER TO TAG t -> ORDSETFOCUS(t)
void CommandParser::setOrder() {
  Parser& p = p_;
  if (!p.acceptWord("TO")) return p.errorHere("expected TO after SET ORDER");
  if (p.acceptWord("TAG")) {
    ExprPtr tag = nameArg();
    if (tag) add(call("ORDSETFOCUS", list(std::move(tag)), pos_));
    return;
  }
  ExprPtr n = p.atEol() ? number(0, pos_) : p.expression();
  if (n && !p.failed()) add(call("DBSETORDER", list(std::move(n)), pos_));
}

// SET FILTER TO [cond] -> DBSETFILTER({|| cond}, "cond") or DBCLEARFILTER().
// SET FILTER TO &var filters by the text in var; an empty text clears the filter.
void CommandParser::setFilter() {
  Parser& p = p_;
  if (!p.acceptWord("TO")) return p.errorHere("expected TO after SET FILTER");
  if (p.atEol()) return add(call("DBCLEARFILTER", {}, pos_));
  const Token& t = p.peek();
  if (t.kind == Tok::Macro && t.macroSimple &&
      (p.peek(1).kind == Tok::Eol || p.peek(1).kind == Tok::End)) {
    ExprPtr var = nameArg();
    auto macro = makeExpr(ExprKind::Macro, t.pos);
    macro->text = t.text;
    macro->flag = true;
    if (!var) return;
    auto pick = makeExpr(ExprKind::Iif, pos_);
    ExprPtr empty = call("EMPTY", list(copyOf(*var)), pos_);
    ExprPtr filter = call("DBSETFILTER", list(block(std::move(macro), pos_), std::move(var)), pos_);
    pick->kids = list(std::move(empty), call("DBCLEARFILTER", {}, pos_), std::move(filter));
    return add(std::move(pick));
  }
  std::string text;
  ExprPtr cond = sourceText(&text);
  if (!cond) return;
  add(call("DBSETFILTER", list(block(std::move(cond), pos_), str(text, pos_)), pos_));
}

// SET RELATION [ADDITIVE] TO [key INTO alias [, [TO] key INTO alias ...]] [ADDITIVE]
//   -> DBCLEARRELATION() unless ADDITIVE, then DBSETRELATION(alias, {|| key}, "key") each
void CommandParser::setRelation() {
  Parser& p = p_;
  bool additive = p.acceptWord("ADDITIVE");
  if (!p.acceptWord("TO")) return p.errorHere("expected TO after SET RELATION");
  std::vector<ExprPtr> relations;
  while (!p.atEol() && !p.failed()) {
    if (p.acceptWord("ADDITIVE")) {
      additive = true;
      break;
    }
    std::string text;
    ExprPtr key = sourceText(&text);
    if (!key) return;
    if (!p.acceptWord("INTO")) return p.errorHere("expected INTO in SET RELATION");
    ExprPtr alias = nameArg();
    if (!alias) return;
    relations.push_back(call("DBSETRELATION",
                             list(std::move(alias), block(std::move(key), pos_), str(text, pos_)),
                             pos_));
    if (!p.acceptOp(",")) continue;
    p.acceptWord("TO");
  }
  if (p.failed()) return;
  if (!additive) add(call("DBCLEARRELATION", {}, pos_));
  for (auto& r : relations) add(std::move(r));
}

// SET DATE [FORMAT] [TO] format | AMERICAN | ANSI | BRITISH | ...
void CommandParser::setDate() {
  Parser& p = p_;
  static const struct {
    const char* name;
    const char* format;
  } kFormats[] = {{"AMERICAN", "MM/DD/YY"}, {"ANSI", "YY.MM.DD"},    {"BRITISH", "DD/MM/YY"},
                  {"FRENCH", "DD/MM/YY"},   {"GERMAN", "DD.MM.YY"},  {"ITALIAN", "DD-MM-YY"},
                  {"JAPANESE", "YY/MM/DD"}, {"USA", "MM-DD-YY"}};
  for (const auto& f : kFormats) {
    if (!p.acceptWord(f.name)) continue;
    // the named formats keep the century setting
    std::string longForm = f.format;
    longForm.insert(longForm.find("YY"), "YY");
    auto pick = makeExpr(ExprKind::Iif, pos_);
    pick->kids = list(call("__SETCENTURY", {}, pos_), str(longForm, pos_), str(f.format, pos_));
    return add(call("SET", list(number(SET_DATEFORMAT, pos_), std::move(pick)), pos_));
  }
  p.acceptWord("FORMAT");
  p.acceptWord("TO");
  ExprPtr v = p.expression();
  if (v && !p.failed()) add(call("SET", list(number(SET_DATEFORMAT, pos_), std::move(v)), pos_));
}

}  // namespace tarn::compiler
