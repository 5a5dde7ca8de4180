// libFuzzer target for long generated sources: each pair of input bytes names a
// fragment and how often it repeats, so a few bytes stand for the operator, send,
// index, nesting and statement chains that once overflowed the code generator's stack.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "compiler/compile.h"
#include "compiler/cpp_writer.h"

namespace {

const char* const kFragments[] = {
    "+1", "-x", "*2", " .AND. .T.", " .OR. y", " == z", ":a", ":b(1)", ":=", "[1]", "[i, 2]",
    "(", ")", "{|| ", "{|a| a", "}", "IIF(.T., ", ", 1)", "!", "-", "@", "&", "&(", ".", "x := ",
    "++", "\n", ";", "{", ",", "\"a\" + ", "o:a := ", "::", "F(", "WITH OBJECT o\n", "END\n",
    "IF x\n", "ELSE\n", "ENDIF\n", "FOR i := 1 TO 2\n", "NEXT\n", "FOR EACH v IN a\n",
    "DO WHILE .F.\n", "ENDDO\n", "SWITCH x\n", "CASE 1\n", "BEGIN SEQUENCE\n", "RECOVER\n",
    "#define A A + \n", "A", "->", "x->y", " ", "\"\xD1\" + ", "LOCAL v\n", "PROCEDURE Q()\n",
    "CLASS C\n", "VAR v\n", "ENDCLASS\n",
};
constexpr size_t kFragmentCount = sizeof kFragments / sizeof kFragments[0];
// Past the chains that failed (10,000 terms under the sanitizers), within the statement
// limit, and quick enough for a few inputs a second.
constexpr size_t kBudget = 64000;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tarn::compiler;
  std::string text = "PROCEDURE P()\n x := ";
  for (size_t i = 0; i + 1 < size && text.size() < kBudget; i += 2) {
    std::string fragment = kFragments[data[i] % kFragmentCount];
    size_t count = size_t(data[i + 1]) * data[i + 1] + 1;  // 1 .. 65,026
    count = std::min(count, (kBudget - text.size()) / fragment.size() + 1);
    for (size_t k = 0; k < count; ++k) text += fragment;
  }
  text += "\n";
  CompileOptions options;
  options.preprocess.reader = [](const std::string&, std::string& out) {
    out.clear();
    return false;
  };
  Diagnostics diag;
  auto module = compileModule("chains.prg", text, options, diag);
  if (module) {
    std::string cpp = writeModuleCpp(*module, moduleIdFor("chains.prg"));
    (void)cpp;
  }
  return 0;
}
