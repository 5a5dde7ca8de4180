// User rules of the preprocessor: #command / #translate (and their x- forms).
#pragma once

#include <string>
#include <vector>

#include "compiler/diagnostic.h"
#include "compiler/token.h"

namespace tarn::compiler {

class RuleSet {
 public:
  // Parses the tokens after the directive word; reports a malformed rule.
  void add(const TokenList& body, bool command, bool exact, SourcePos pos, Diagnostics& diag);
  bool empty() const { return rules_.empty(); }
  // Rewrites the line once if a rule matches; false when none does.
  bool applyOnce(TokenList& line) const;

  enum class Kind { Literal, Marker, Optional };
  enum class Marker { Regular, List, Wild, Extended, Restricted };
  enum class Out { Token, Regular, Dumb, Normal, Smart, Blockify, Logify, Optional };

  struct PatternItem {
    Kind kind = Kind::Literal;
    Token token;                       // Literal
    std::string name;                  // Marker
    Marker marker = Marker::Regular;
    std::vector<std::string> words;    // Restricted
    std::vector<PatternItem> group;    // Optional
  };
  struct ResultItem {
    Out kind = Out::Token;
    Token token;
    std::string name;
    std::vector<ResultItem> group;
  };
  struct Rule {
    bool command = false;
    bool exact = false;
    std::vector<PatternItem> pattern;
    std::vector<ResultItem> result;
  };

 private:
  std::vector<Rule> rules_;
};

}  // namespace tarn::compiler
