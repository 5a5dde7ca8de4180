// The expression tree the macro parser builds and the code generator walks.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tarn::macro {

enum class Kind : uint8_t {
  Nil = 1,
  Zero = 2,
  One = 3,
  Word = 4,     // 2..9999
  Int = 5,      // 10000..32767
  Double = 6,
  EmptyString = 7,
  String = 8,
  Block = 9,
  Logical = 10,
  Array = 11,
  Variable = 12,
  ByRef = 13,
  Index = 14,
  Call = 15,
  List = 16,
  Send = 17,
  Aliased = 18,
  Assign = 21,
  PlusAssign = 22,
  MinusAssign = 23,
  MultAssign = 24,
  DivAssign = 25,
  ModAssign = 26,
  PowerAssign = 27,
  Or = 28,
  And = 29,
  Not = 30,
  Equal = 31,
  ExactEqual = 32,
  Less = 33,
  Greater = 34,
  LessEqual = 35,
  GreaterEqual = 36,
  NotEqual = 37,
  Contains = 38,
  Plus = 39,
  Minus = 40,
  Mult = 41,
  Div = 42,
  Mod = 43,
  Power = 44,
  Negate = 45,
  PreInc = 46,
  PreDec = 47,
};

struct Node;
using NodePtr = std::unique_ptr<Node>;
using NodeList = std::vector<NodePtr>;

struct Node {
  Kind kind;
  // String: a macro name; List: the value is a macro; Aliased: right part parenthesised;
  // Call: preceded by the macro operator.
  bool flag1 = false;
  // Aliased: the right part is a macro.
  bool flag2 = false;
  bool chained = false;  // a binary node of an unparenthesised chain (may be rotated)
  std::string text;      // names, string literals, messages
  uint16_t word = 0;     // Word, Int; Logical 1/0
  double number = 0;     // Double
  uint8_t width = 0, decimals = 0;
  NodePtr left, right;   // operands; Index/Send/Aliased: base, receiver, alias part
  NodeList list;         // arguments, elements, indexes, block body
  std::vector<std::string> params;  // Block

  explicit Node(Kind k) : kind(k) {}
};

inline bool isBinary(Kind k) { return k >= Kind::Assign && k <= Kind::Power && k != Kind::Not; }
inline bool isAssignment(Kind k) { return k >= Kind::Assign && k <= Kind::PowerAssign; }

}  // namespace tarn::macro
