// The macro code generator.  Names become Symbol-pointer operands found or
// created now, because macro code runs without a module table.
#include "macro/codegen.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "compiler/inline_table.h"
#include "image/module.h"
#include "vm/console.h"
#include "vm/opcode.h"

namespace tarn::macro {

namespace {

bool isOneOf(const std::string& s, std::initializer_list<const char*> names) {
  for (const char* n : names)
    if (s == n) return true;
  return false;
}

bool isMemvarMarker(const std::string& s) { return isOneOf(s, {"M", "MEMV", "MEMVA", "MEMVAR"}); }
bool isFieldMarker(const std::string& s) {
  return isOneOf(s, {"FIEL", "FIELD", "_FIE", "_FIEL", "_FIELD"});
}

bool isSmallIndex(const Node& n) {
  return n.kind == Kind::Zero || n.kind == Kind::One || n.kind == Kind::Word;
}
// Zero and One carry their value in the kind; n.word is read only for the rest. Call it after
// isSmallIndex has answered true.
uint16_t smallValue(const Node& n) {
  return n.kind == Kind::Zero ? 0 : n.kind == Kind::One ? 1 : n.word;
}
bool isNumberLiteral(const Node& n) {
  return isSmallIndex(n) || n.kind == Kind::Int || n.kind == Kind::Double;
}

// A compound assignment shares its operator's opcode, so x += 1 and x + 1 both emit PLUS. The
// callers pass kinds that are operators; others give 0.
uint8_t operatorOpcode(Kind k) {
  switch (k) {
    case Kind::Or: return OP_OR;
    case Kind::And: return OP_AND;
    case Kind::Equal: return OP_EQUAL;
    case Kind::ExactEqual: return OP_EXACT_EQUAL;
    case Kind::Less: return OP_LESS;
    case Kind::Greater: return OP_GREATER;
    case Kind::LessEqual: return OP_LESS_EQUAL;
    case Kind::GreaterEqual: return OP_GREATER_EQUAL;
    case Kind::NotEqual: return OP_NOT_EQUAL;
    case Kind::Contains: return OP_INSTRING;
    case Kind::Plus: case Kind::PlusAssign: return OP_PLUS;
    case Kind::Minus: case Kind::MinusAssign: return OP_MINUS;
    case Kind::Mult: case Kind::MultAssign: return OP_MULT;
    case Kind::Div: case Kind::DivAssign: return OP_DIVIDE;
    case Kind::Mod: case Kind::ModAssign: return OP_MODULUS;
    case Kind::Power: case Kind::PowerAssign: return OP_POWER;
    default: return 0;
  }
}

// Walks the node tree and appends the code of each operator behind that of its operands, for a
// stack machine. expression leaves one value on the stack, store takes one off. A false answer
// stops the whole walk and leaves the bytes written so far in code_, so the caller must not run
// them.
class Generator {
 public:
  explicit Generator(std::vector<uint8_t>& code) : code_(code) {}

  bool expression(const Node& n);
  bool store(const Node& target);

 private:
  std::vector<uint8_t>& code_;
  // Null outside a block; otherwise it points into the block's node, which must outlive the walk.
  const std::vector<std::string>* params_ = nullptr;  // of the codeblock being generated

  void op(uint8_t b) { code_.push_back(b); }
  void u16(uint16_t v) {
    code_.push_back(uint8_t(v));
    code_.push_back(uint8_t(v >> 8));
  }
  void opU16(uint8_t b, uint16_t v) {
    op(b);
    u16(v);
  }
  // The operand is the address of the symbol itself, as raw pointer bytes, so the code is good
  // only in this process and while that symbol exists. findOrCreate makes a name that is not known
  // yet.
  void opSym(uint8_t b, const std::string& name) {
    op(b);
    Symbol* s = findOrCreate(name.c_str());
    uint8_t bytes[sizeof s];
    std::memcpy(bytes, &s, sizeof s);
    code_.insert(code_.end(), bytes, bytes + sizeof s);
  }
  void patchU16(size_t at, uint16_t v) {
    code_[at] = uint8_t(v);
    code_[at + 1] = uint8_t(v >> 8);
  }

  // Positions are 1-based, so that 0 can mean "not a parameter" and callers can test the answer
  // directly.
  int paramIndex(const std::string& name) const {
    if (!params_) return 0;
    auto it = std::find(params_->begin(), params_->end(), name);
    return it == params_->end() ? 0 : int(it - params_->begin()) + 1;
  }

  void stringPieces(const std::string& s);
  void text(const std::string& s);
  bool list(const NodeList& items);
  bool separated(const NodeList& items);
  bool number(const Node& n);
  bool block(const Node& n);
  bool indexing(const Node& n, bool forStore);
  bool call(const Node& n);
  bool ifCall(const Node& n);
  bool send(const Node& n);
  bool aliasedRead(const Node& n);
  bool aliasedStore(const Node& n);
  bool assignment(const Node& n);
  bool binary(const Node& n);
};

// A literal longer than 255 bytes becomes 255-byte pieces joined with PLUS.
void Generator::stringPieces(const std::string& s) {
  // The length operand is one byte, hence the 255. A text of 600 bytes gives pieces of 255, 255
  // and 90, with a PLUS after the second and the third; an empty one gives no code, which is why
  // text handles it apart.
  for (size_t at = 0; at < s.size(); at += 255) {
    size_t n = std::min<size_t>(255, s.size() - at);
    op(OP_PUSH_STRING);
    op(uint8_t(n));
    code_.insert(code_.end(), s.begin() + at, s.begin() + at + n);
    op(0);
    if (at > 0) op(OP_PLUS);
  }
}

// A string value: the literal, substituted at run time when it holds "&".
void Generator::text(const std::string& s) {
  if (s.empty()) {
    op(OP_PUSH_EMPTY_STRING);
    return;
  }
  stringPieces(s);
  // Emitted once, after the joining, so a macro name split between two pieces is whole again when
  // it is substituted.
  if (s.find('&') != std::string::npos) op(OP_MACRO_TEXT);
}

bool Generator::list(const NodeList& items) {
  for (const NodePtr& item : items)
    if (!expression(*item)) return false;
  return true;
}

// Expressions evaluated in turn, the value of the last one kept.
bool Generator::separated(const NodeList& items) {
  for (size_t i = 0; i < items.size(); ++i) {
    if (i > 0) op(OP_POP);
    if (!expression(*items[i])) return false;
  }
  return true;
}

bool Generator::number(const Node& n) {
  switch (n.kind) {
    case Kind::Zero: op(OP_PUSH_ZERO); return true;
    case Kind::One: op(OP_PUSH_ONE); return true;
    case Kind::Word: opU16(OP_PUSH_WORD, n.word); return true;
    case Kind::Int: opU16(OP_PUSH_INT, n.word); return true;
    default: break;
  }
  // A double takes 11 bytes: opcode, width, decimals and the 8 bytes of the number in the
  // machine's own order.
  op(OP_PUSH_DOUBLE);
  op(n.width);
  op(n.decimals);
  uint8_t bytes[8];
  std::memcpy(bytes, &n.number, 8);
  code_.insert(code_.end(), bytes, bytes + 8);
  return true;
}

bool Generator::block(const Node& n) {
  op(OP_PUSH_BLOCK);
  // The length comes before the body but is known only after it, so a zero holds its place until
  // patchU16.
  size_t lengthAt = code_.size();
  u16(0);
  if (!n.params.empty()) {
    op(OP_FRAME);
    op(uint8_t(n.params.size()));
    op(0);
  }
  const std::vector<std::string>* outer = params_;
  // Names resolve against the innermost block's parameters. The outer pointer is put back before
  // ok is tested, so a failed body restores it too.
  params_ = &n.params;
  bool ok = separated(n.list);
  params_ = outer;
  if (!ok) return false;
  op(OP_END_BLOCK);
  // Counts from behind the length field: with one parameter and a body that pushes it, 3 bytes of
  // FRAME, 3 of PUSH_LOCAL and 1 of END_BLOCK make 7. The field holds 16 bits, so a longer block
  // is refused.
  size_t length = code_.size() - lengthAt - 2;
  if (length > 0xFFFF) return false;
  patchU16(lengthAt, uint16_t(length));
  return true;
}

// The base and its indexes; for a store the last index is left to the caller.
bool Generator::indexing(const Node& n, bool forStore) {
  if (!expression(*n.left)) return false;
  size_t count = n.list.size() - (forStore ? 1 : 0);
  for (size_t i = 0; i < count; ++i) {
    const Node& index = *n.list[i];
    // A small literal index travels inside the instruction: a[1][i] pushes a, takes element 1 with
    // ARRAY_GET_AT, then pushes i and uses ARRAY_GET.
    if (isSmallIndex(index)) {
      opU16(OP_ARRAY_GET_AT, smallValue(index));
      continue;
    }
    if (!expression(index)) return false;
    op(OP_ARRAY_GET);
  }
  return true;
}

// IF / IIF: the condition, a jump to the else part, then-part, a jump to the end, else-part.
bool Generator::ifCall(const Node& n) {
  if (n.list.size() != 3) return false;
  if (!expression(*n.list[0])) return false;
  op(OP_JUMP_FALSE);
  size_t elseJump = code_.size();
  u16(0);
  if (!expression(*n.list[1])) return false;
  op(OP_JUMP);
  size_t endJump = code_.size();
  u16(0);
  size_t elseAt = code_.size();
  if (!expression(*n.list[2])) return false;
  size_t endAt = code_.size();
  // Distances count from behind the jump's own operand. A one-byte then-part gives 4 for the first
  // jump: 1 byte of code and the 3 bytes of the second jump. The limit of 0x7FFF keeps them
  // positive for a signed 16-bit reading.
  if (elseAt - (elseJump + 2) > 0x7FFF || endAt - (endJump + 2) > 0x7FFF) return false;
  patchU16(elseJump, uint16_t(elseAt - (elseJump + 2)));
  patchU16(endJump, uint16_t(endAt - (endJump + 2)));
  return true;
}

bool Generator::call(const Node& n) {
  bool plain = !n.flag1 && !n.flag2;
  if (plain && (n.text == "IF" || n.text == "IIF")) return ifCall(n);
  if (plain) {
    if (const compiler::InlineFunction* f = compiler::findInline(n.text)) {
      size_t argc = n.list.size();
      // A wrong number of arguments fails the compile rather than turning into an ordinary call. A
      // negative maxArgs means no upper limit.
      if (argc < size_t(f->minArgs) || (f->maxArgs >= 0 && argc > size_t(f->maxArgs)))
        return false;
      if (f->opcode[0] == OP_EVAL_BLOCK) {
        // EVAL_BLOCK finds the block under a Symbol Item, like any call frame
        opSym(OP_PUSH_SYMBOL_PTR, "EVAL");
        if (!list(n.list) || argc - 1 > 0xFFFF) return false;
        opU16(OP_EVAL_BLOCK, uint16_t(argc - 1));
        return true;
      }
      if (!list(n.list)) return false;
      // opcode is indexed by the arguments beyond minArgs: with a minimum of 2, two arguments take
      // opcode[0] and three take opcode[1].
      op(f->opcode[argc - size_t(f->minArgs)]);
      return true;
    }
  }
  // With flag2 the name is text resolved at run time. The frame is then built step by step, symbol
  // first and NIL after it, as Do in value_natives.cpp does with PushSymbol and PushNil.
  if (n.flag2) {
    text(n.text);
    op(OP_MACRO_SYMBOL);
    op(OP_PUSH_NIL);
  } else {
    opSym(OP_PUSH_FUNCTION_PTR, n.text);
  }
  if (!list(n.list)) return false;
  opU16(OP_CALL, uint16_t(n.list.size()));
  return true;
}

bool Generator::send(const Node& n) {
  // The order on the stack is message, object, arguments; the SEND count covers the arguments
  // alone.
  opSym(OP_PUSH_SYMBOL_PTR, n.text);
  if (!expression(*n.left) || !list(n.list)) return false;
  opU16(OP_SEND, uint16_t(n.list.size()));
  return true;
}

bool Generator::aliasedRead(const Node& n) {
  const Node& alias = *n.left;
  const Node& right = *n.right;
  bool plainRight = right.kind == Kind::Variable;
  enum { BY_NAME, BY_VALUE, MEMVAR, FIELD } how;
  if (isNumberLiteral(alias) || alias.kind == Kind::List) {
    if (!expression(alias)) return false;
    how = BY_VALUE;
  } else if (alias.kind == Kind::Variable) {
    // M, FIELD and the like are markers only before a plain name; before a macro or a list they
    // are taken as alias names.
    if (plainRight && isMemvarMarker(alias.text)) {
      how = MEMVAR;
    } else if (plainRight && isFieldMarker(alias.text)) {
      how = FIELD;
    } else {
      opSym(OP_PUSH_ALIAS_PTR, alias.text);
      how = BY_NAME;
    }
  } else if (alias.kind == Kind::String && alias.flag1) {
    text(alias.text);
    op(OP_MACRO_ALIAS);
    how = BY_VALUE;
  } else {
    return false;
  }
  if (n.flag1) {  // (list): select the area, evaluate, restore
    op(OP_ALIAS_SELECT);
    if (!separated(right.list)) return false;
    op(OP_ALIAS_RESTORE);
    return true;
  }
  if (plainRight) {
    switch (how) {
      case MEMVAR: opSym(OP_PUSH_MEMVAR_PTR, right.text); return true;
      case FIELD: opSym(OP_PUSH_FIELD_PTR, right.text); return true;
      case BY_NAME: opSym(OP_PUSH_ALIAS_FIELD_PTR, right.text); return true;
      case BY_VALUE: text(right.text); op(OP_MACRO_PUSH_ALIASED); return true;
    }
  }
  // a macro right part: its text is resolved at run time
  if (right.kind == Kind::List) {
    if (!separated(right.list)) return false;
  } else {
    text(right.text);
  }
  op(OP_MACRO_PUSH_ALIASED);
  return true;
}

// The store of the value on the stack top into an aliased target.
bool Generator::aliasedStore(const Node& n) {
  const Node* alias = n.left.get();
  while (alias->kind == Kind::Aliased) alias = alias->right.get();  // innermost alias
  const Node& right = *n.right;
  if (n.flag1) return false;
  if (alias->kind == Kind::List || isNumberLiteral(*alias)) {
    // The value to store is already on the stack; alias and name go on top of it for the pop
    // opcode.
    if (!expression(*alias)) return false;
    if (right.kind == Kind::List) {
      if (!separated(right.list)) return false;
    } else {
      text(right.text);
    }
    op(OP_MACRO_POP_ALIASED);
    return true;
  }
  if (right.kind != Kind::Variable) return false;
  if (alias->kind == Kind::Variable) {
    if (alias->text == "M") {
      opSym(OP_POP_MEMVAR_PTR, right.text);
      return true;
    }
    if (alias->text == "FIELD" || alias->text == "_FIELD") {
      opSym(OP_POP_FIELD_PTR, right.text);
      return true;
    }
    opSym(OP_PUSH_ALIAS_PTR, alias->text);
  } else if (alias->kind == Kind::String && alias->flag1) {
    text(alias->text);
    op(OP_MACRO_ALIAS);
  } else {
    return false;
  }
  opSym(OP_POP_ALIAS_FIELD_PTR, right.text);
  return true;
}

// Takes the value on the stack top and emits what puts it into target; false for a node that
// cannot be assigned to.
bool Generator::store(const Node& target) {
  switch (target.kind) {
    case Kind::Variable:
      // A block parameter hides a memory variable of the same name.
      if (int k = paramIndex(target.text)) {
        opU16(OP_POP_LOCAL, uint16_t(k));
      } else {
        opSym(OP_POP_MEMVAR_PTR, target.text);
      }
      return true;
    case Kind::Index: {
      if (!indexing(target, true)) return false;
      const Node& last = *target.list.back();
      if (isSmallIndex(last)) {
        opU16(OP_ARRAY_PUT_AT, smallValue(last));
        return true;
      }
      if (!expression(last)) return false;
      op(OP_ARRAY_PUT);
      return true;
    }
    case Kind::String:
      if (!target.flag1) return false;
      text(target.text);
      op(OP_MACRO_POP);
      return true;
    case Kind::Aliased:
      return aliasedStore(target);
    default:
      return false;
  }
}

bool Generator::assignment(const Node& n) {
  const Node& target = *n.left;
  bool compound = n.kind != Kind::Assign;
  if (target.kind == Kind::Send) {
    if (!target.list.empty()) return false;
    // Setting o:x sends the message _x with one argument. For o:x += 2 the code pushes _x and o,
    // reads o:x, adds 2 and sends, so the object expression is evaluated twice.
    opSym(OP_PUSH_SYMBOL_PTR, "_" + target.text);
    if (!expression(*target.left)) return false;
    if (compound && !expression(target)) return false;
    if (!expression(*n.right)) return false;
    if (compound) op(operatorOpcode(n.kind));
    opU16(OP_SEND, 1);
    return true;
  }
  if (compound && !expression(target)) return false;
  if (!expression(*n.right)) return false;
  if (compound) op(operatorOpcode(n.kind));
  // An assignment is itself an expression: store uses up one copy and the other stays as its
  // value.
  op(OP_DUP);
  return store(target);
}

bool Generator::binary(const Node& n) {
  // Both operands are evaluated before the operator, for OR and AND too, so the right side runs
  // whatever the left one gives.
  if (!expression(*n.left) || !expression(*n.right)) return false;
  op(operatorOpcode(n.kind));
  return true;
}

bool Generator::expression(const Node& n) {
  switch (n.kind) {
    case Kind::Nil: op(OP_PUSH_NIL); return true;
    case Kind::Zero: case Kind::One: case Kind::Word: case Kind::Int: case Kind::Double:
      return number(n);
    case Kind::EmptyString: op(OP_PUSH_EMPTY_STRING); return true;
    case Kind::String:
      text(n.text);
      if (n.flag1) op(OP_MACRO_PUSH);
      return true;
    case Kind::Block: return block(n);
    case Kind::Logical: op(n.word ? OP_PUSH_TRUE : OP_PUSH_FALSE); return true;
    case Kind::Array:
      if (!list(n.list)) return false;
      opU16(OP_ARRAY_BUILD, uint16_t(n.list.size()));
      return true;
    case Kind::Variable:
      if (int k = paramIndex(n.text)) {
        opU16(OP_PUSH_LOCAL, uint16_t(k));
      } else {
        opSym(OP_PUSH_VARIABLE_PTR, n.text);
      }
      return true;
    case Kind::ByRef:
      if (int k = paramIndex(n.text)) {
        opU16(OP_PUSH_LOCAL_REF, uint16_t(k));
      } else {
        opSym(OP_PUSH_MEMVAR_REF_PTR, n.text);
      }
      return true;
    case Kind::Index: return indexing(n, false);
    case Kind::Call: return call(n);
    case Kind::List:
      if (!separated(n.list)) return false;
      if (n.flag1) op(OP_MACRO_PUSH);
      return true;
    case Kind::Send: return send(n);
    case Kind::Aliased: return aliasedRead(n);
    case Kind::Not:
      if (!expression(*n.left)) return false;
      op(OP_NOT);
      return true;
    case Kind::Negate:
      if (!expression(*n.left)) return false;
      op(OP_NEGATE);
      return true;
    case Kind::PreInc: case Kind::PreDec:
      return false;
    default:
      if (isAssignment(n.kind)) return assignment(n);
      if (isBinary(n.kind)) return binary(n);
      break;
  }
  // an internal inconsistency: the parser made a node no generator knows
  char text[48];
  std::snprintf(text, sizeof text, "PushExpression() de tipo: %ld", long(n.kind));
  diagnosticWrite(text);
  return false;
}

}  // namespace

// assignMode generates a store, so the running code must find the value to assign on the stack
// already. The bytes are appended to code with no end marker, and on false some may already be
// there.
bool generate(const Node& root, bool assignMode, std::vector<uint8_t>& code) {
  Generator g(code);
  return assignMode ? g.store(root) : g.expression(root);
}

}  // namespace tarn::macro
