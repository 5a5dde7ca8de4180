// The instruction set table against the interpreter, both compilers and the assembler:
// the code each produces must decode with the table and pass the link-time check.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "compiler/compile.h"
#include "image/link.h"
#include "macro/macro.h"
#include "tests/support/vm_fixture.h"
#include "vm/interp.h"
#include "vm/isa/instruction_set.h"
#include "vm/isa/listing.h"
#include "vm/isa/verify.h"

namespace tarn::test {
namespace {

class InstructionSet : public VmFixture {};

// Comparing both answers for the 256 byte values catches a table entry without a handler as well
// as a handler without an entry. The counter is an int because a uint8_t would wrap from 255 to 0
// and never end the loop.
TEST_F(InstructionSet, TableNamesExactlyTheInstalledOpcodes) {
  start();
  for (int op = 0; op < 256; ++op) {
    SCOPED_TRACE(op);
    EXPECT_EQ(isOpcode(uint8_t(op)), opcodeInstalled(uint8_t(op)));
  }
}

// Searches the four directories recursively under the source root. A missing directory throws, and
// only the lower-case extension matches.
std::vector<std::string> corpus() {
  std::vector<std::string> files;
  for (const char* dir : {"tests/xbase", "bench", "app", "error"}) {
    std::filesystem::path root = std::filesystem::path(TARN_SOURCE_DIR) / dir;
    for (const auto& e : std::filesystem::recursive_directory_iterator(root)) {
      if (e.path().extension() == ".prg") files.push_back(e.path().string());
    }
  }
  return files;
}

// Returns an empty string for code that passes. Otherwise it gives the reason, the offset and a
// listing, so comparing with "" prints the whole diagnosis when a test fails.
std::string verdict(const uint8_t* code, size_t length, size_t records,
                    const std::vector<std::string>& names = {}) {
  CodeFault f = verifyCode(code, length, records);
  if (!f) return "";
  return std::string(f.reason) + " at " + std::to_string(f.offset) + "\n" +
         disassemble(code, length, names);
}

// The two lower bounds, on files found and on modules compiled, keep the test from passing with
// little or nothing checked, since files that fail to compile are skipped.
TEST(CompiledCode, EveryProcedureOfEveryProgramPasses) {
  std::vector<std::string> files = corpus();
  ASSERT_GT(files.size(), 50u);
  int compiled = 0;
  for (const std::string& path : files) {
    std::string text;
    ASSERT_TRUE(compiler::readFile(path, text));
    compiler::CompileOptions options;
    options.preprocess.reader = compiler::readFile;
    // Lets a program include files that lie beside it.
    options.preprocess.includeDirs.push_back(std::filesystem::path(path).parent_path().string());
    compiler::Diagnostics diag;
    auto m = compiler::compileModule(path, text, options, diag);
    if (!m) continue;  // the programs that test compile errors
    ++compiled;
    std::vector<std::string> names;
    // Names stay in record order because the listing uses a symbol operand as an index into them.
    for (const auto& r : m->records) names.push_back(r.name);
    for (const auto& p : m->procedures) {
      SCOPED_TRACE(path + " " + p.name);
      EXPECT_EQ(verdict(p.pcode.data(), p.pcode.size(), m->records.size(), names), "");
    }
  }
  EXPECT_GT(compiled, 50);
}

TEST_F(InstructionSet, MacroCodePasses) {
  start();
  const char* texts[] = {
      "1 + 2 * 3",         "'abc' + 'def'",       "{|x, y| x + y}",     "IIF(.T., 1, 2)",
      "SUBSTR('hello', 2, 3)", "{1, 2, {3}}[2]",  "(nVal := 5) + 1",    "M->nVal",
      "-0.5",              "{|| a[1] := 2}",           "EVAL({|| 7})",       "FIELD->NAME",
      "x->y",              "&('1')",              "QOUT(1, , 3)",       ".NOT. (1 < 2 .AND. 3 >= 4)",
  };
  // Macro code belongs to no module, so it is checked against 0 symbol records.
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    std::vector<uint8_t> code = MacroCompile(text);
    ASSERT_FALSE(code.empty());
    EXPECT_EQ(verdict(code.data(), code.size(), 0), "");
  }
  std::vector<uint8_t> assign = MacroCompile("nVal", true);
  EXPECT_EQ(verdict(assign.data(), assign.size(), 0), "");
}

// A procedure that fails the check doesn't stop start(); the outcome is recorded for each code
// address and read back through verifiedCode.
TEST_F(InstructionSet, AssembledProceduresAreCheckedWhenLinked) {
  module.procedure("GOOD")
      .line(0).frame(1, 1).local(OP_PUSH_LOCAL, 1).pushInt(-3).op(OP_PLUS)
      .local(OP_POP_LOCAL, 2).pushString("x").pushDouble(1.5, 4, 1).op(OP_POP).op(OP_POP)
      .block([](Asm& b) { b.frame(1, 0).local(OP_PUSH_LOCAL, 1); })
      .op(OP_POP).local(OP_PUSH_LOCAL, 2).ret().end();
  // The frame has a single local, so local 2 lies outside it.
  module.procedure("BADLOCAL").frame(0, 1).local(OP_PUSH_LOCAL, 2).ret().end();
  // Written as raw bytes because the target is not an instruction start. The distance 1 counts
  // from the end of the three-byte jump, so it lands at 3 + 1 = 4, inside the operand of the LINE
  // at 3.
  module.procedure("BADJUMP").raw({OP_JUMP, 1, 0, OP_LINE, 0, 0, OP_END_PROC});
  start();
  auto code = [&](const char* name) { return findSymbol(name)->entry->pcode; };
  EXPECT_TRUE(verifiedCode(code("GOOD")));
  EXPECT_FALSE(verifiedCode(code("BADLOCAL")));
  EXPECT_FALSE(verifiedCode(code("BADJUMP")));
  EXPECT_TRUE(verifiedCode(code("ERRORSYS")));  // a module compiled into the image
}

// The offset is that of the instruction at fault, counted from the start of the procedure even
// inside a block body. For a bad jump it is the jump, not its target.
struct BadCode {
  const char* what;
  std::vector<uint8_t> code;
  const char* reason;
  size_t offset;
};

// Distances are signed and little-endian: F0 FF is -16, and 3 - 16 lies before the code. Locals
// don't count as operands, so a pop straight after a FRAME with two of them underflows. Where
// paths meet unequal, the fault is on the instruction at 4 that falls through: the jump reaches 5
// with depth 0, while PUSH_NIL arrives with depth 1.
TEST(Verifier, NamesTheFirstFault) {
  const BadCode cases[] = {
      {"invalid opcode", {OP_NOP, 4, OP_END_PROC}, "invalid opcode", 1},
      {"truncated operand", {OP_LINE, 1}, "instruction runs past the end", 0},
      {"string past the end", {OP_PUSH_STRING, 9, 'a', 0}, "instruction runs past the end", 0},
      {"jump outside", {OP_JUMP, 0x10, 0, OP_END_PROC}, "jump outside the code", 0},
      {"jump backwards outside", {OP_JUMP, 0xF0, 0xFF, OP_END_PROC}, "jump outside the code", 0},
      {"jump into an operand", {OP_JUMP, 1, 0, OP_LINE, 0, 0, OP_END_PROC},
       "jump into an instruction", 0},
      {"symbol 0", {OP_PUSH_MEMVAR, 0, 0, OP_END_PROC}, "symbol outside the module", 0},
      {"symbol beyond the table", {OP_PUSH_MEMVAR, 3, 0, OP_END_PROC}, "symbol outside the module", 0},
      {"symbol pointer", {OP_PUSH_MEMVAR_PTR, 1, 2, 3, 4, 5, 6, 7, 8, OP_END_PROC},
       "symbol pointer in module code", 0},
      {"local without frame", {OP_PUSH_LOCAL, 1, 0, OP_END_PROC}, "local outside the frame", 0},
      {"local beyond frame", {OP_FRAME, 1, 1, OP_POP_LOCAL, 3, 0, OP_END_PROC},
       "local outside the frame", 3},
      {"static 0", {OP_PUSH_STATIC, 0, 0, OP_END_PROC}, "variable index 0", 0},
      {"late frame", {OP_NOP, OP_FRAME, 0, 0, OP_END_PROC}, "FRAME after the start", 1},
      {"falls off the end", {OP_PUSH_NIL}, "code runs off its end", 0},
      {"bad block body", {OP_PUSH_BLOCK, 2, 0, 4, OP_END_BLOCK, OP_END_PROC}, "invalid opcode", 3},
      {"pop of nothing", {OP_FRAME, 0, 2, OP_POP, OP_END_PROC}, "stack underflow", 3},
      {"count beyond the stack", {OP_PUSH_NIL, OP_PRIVATE, 2, 0, OP_END_PROC}, "stack underflow", 1},
      {"underflow in a block", {OP_PUSH_BLOCK, 2, 0, OP_PLUS, OP_END_BLOCK, OP_END_PROC},
       "stack underflow", 3},
      {"paths meet unequal", {OP_PUSH_TRUE, OP_JUMP_FALSE, 1, 0, OP_PUSH_NIL, OP_END_PROC},
       "stack depths differ where paths meet", 4},
      {"a kept operand is one more", {OP_PUSH_TRUE, OP_JUMP_TRUE_KEEP, 1, 0, OP_NOP, OP_END_PROC},
       "stack depths differ where paths meet", 4},
  };
  for (const BadCode& c : cases) {
    SCOPED_TRACE(c.what);
    // With 3 records the valid symbol operands are 1 and 2, which is why the cases with 0 and 3
    // must fail.
    CodeFault f = verifyCode(c.code.data(), c.code.size(), 3);
    ASSERT_TRUE(f);
    EXPECT_STREQ(f.reason, c.reason);
    EXPECT_EQ(f.offset, c.offset);
  }
}

// In the first case the jump arrives at 5 with its kept operand, and the fall-through loses that
// operand but pushes another, so both have depth 1. In the second, the recover address and the
// final jump both lead to 9 at depth 0. In the third, PUSH_FUNCTION supplies two slots, so CALL 2
// takes four and leaves one result for the POP.
TEST(Verifier, AcceptsPathsThatAgree) {
  const std::vector<uint8_t> cases[] = {
      // a kept operand on the jump, a new one on the fall-through
      {OP_PUSH_TRUE, OP_JUMP_TRUE_KEEP, 1, 0, OP_PUSH_FALSE, OP_POP_RETURN, OP_END_PROC},
      // the recover address sees the depth BEGIN_SEQUENCE saw
      {OP_BEGIN_SEQUENCE, 6, 0, OP_PUSH_NIL, OP_BREAK, OP_END_SEQUENCE, OP_JUMP, 0, 0,
       OP_END_PROC},
      // a call takes its Symbol, its self and its arguments
      {OP_PUSH_FUNCTION, 1, 0, OP_PUSH_ONE, OP_PUSH_ZERO, OP_CALL, 2, 0, OP_POP, OP_END_PROC},
  };
  for (const std::vector<uint8_t>& code : cases) {
    EXPECT_EQ(verdict(code.data(), code.size(), 3), "");
  }
}

// The jump target is 0x0B + 3 + 4 = 0x12, which falls inside the PUSH_BLOCK at 0x11: the listing
// prints targets without judging them. FE FF reads as -2, offsets in a block body restart at 0,
// and an unknown byte is shown in hexadecimal instead of ending the listing with an error.
TEST(Listing, ShowsOperandsTargetsAndBlocks) {
  const uint8_t code[] = {OP_LINE, 7, 0,  OP_PUSH_STRING, 2, 'a', '"', 0, OP_PUSH_MEMVAR, 1, 0,
                          OP_JUMP_FALSE, 4, 0, OP_PUSH_INT, 0xFE, 0xFF,
                          OP_PUSH_BLOCK, 2, 0, OP_PUSH_ZERO, OP_END_BLOCK, OP_END_PROC, 4};
  EXPECT_EQ(disassemble(code, sizeof code, {"", "NVAL"}),
            "0000  LINE 7\n"
            "0003  PUSH_STRING \"a\\\"\"\n"
            "0008  PUSH_MEMVAR 1 NVAL\n"
            "000B  JUMP_FALSE +4 -> 0012\n"
            "000E  PUSH_INT -2\n"
            "0011  PUSH_BLOCK 2 bytes\n"
            "    0000  PUSH_ZERO\n"
            "    0001  END_BLOCK\n"
            "0016  END_PROC\n"
            "0017  ?? 04\n");
}

}  // namespace
}  // namespace tarn::test
