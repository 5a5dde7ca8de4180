// Tokens of a macro text.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tarn::macro {

enum class Tok : uint8_t {
  End,
  Name,       // upper-cased; macro flag when it holds "&"
  Nil,
  Number,
  String,     // quoted or [bracketed]; text without the delimiters
  True,
  False,
  And,
  Or,
  Not,        // .NOT. and !
  Point,      // a lone point
  Assign,     // :=
  PlusAssign,
  MinusAssign,
  MultAssign,
  DivAssign,
  ModAssign,
  PowerAssign,  // ^= and **=
  Inc,
  Dec,
  Alias,        // ->
  ExactEqual,
  Equal,
  NotEqual,     // <> # !=
  Less,
  Greater,
  LessEqual,
  GreaterEqual,
  Contains,     // $
  Plus,
  Minus,
  Mult,
  Div,
  Mod,
  Power,        // ^ and **
  Macro,        // &
  ByRef,        // @
  Send,         // :
  Comma,
  LParen,
  RParen,
  LIndex,       // [ after something indexable
  RIndex,
  LBrace,
  RBrace,
  Bar,
};

struct Token {
  Tok type = Tok::End;
  bool macro = false;  // a name containing "&"
  std::string text;    // names upper-cased, strings as written, numbers as written
};

constexpr size_t kMaxTokens = 255;

// Splits a trimmed macro text; false on a bad token or more than 255 tokens.
// The array always ends with a Tok::End marker.
bool tokenize(std::string_view text, std::vector<Token>& out);

}  // namespace tarn::macro
