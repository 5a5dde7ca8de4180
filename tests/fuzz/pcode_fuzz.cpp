// Fuzzes the interpreter with p-code: the input is read as a module of up to four
// procedures (instructions with operands drawn from the input), assembled, and run
// under every loop when the link-time verifier accepts it.  The loops must give the
// same output and the same end (normal, or the status of the termination path).
// MAIN may first install an error block and make an object of a class of its own.
//
// The input language keeps runs finite and local: every backward jump is preceded
// by EVENT_POLL and lands only on the start of a unit (a jump never enters the pair),
// recover addresses point forward, the idle hook ends the run after a budget of polls
// or of heap, and errors are counted.  Names are a fixed table of the module's own
// procedures, a few natives without side effects outside the process, memvars and
// messages; macro texts come from a fixed table too, so no text built at run time is
// ever compiled.  The clock opcodes and the unbounded allocations are left out.
// PCODE_FUZZ_VERBOSE=1 lists each program, the verifier's verdict and what it printed.
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "image/link.h"
#include "image/module.h"
#include "tests/fuzz/fuzz_input.h"
#include "tests/support/pcode_asm.h"
#include "tests/support/process_exit.h"
#include "vm/console.h"
#include "vm/hooks.h"
#include "vm/isa/instruction_set.h"
#include "vm/isa/listing.h"
#include "vm/isa/verify.h"
#include "vm/memory.h"

// Present in a sanitizer build only.
extern "C" void __sanitizer_set_report_fd(void* fd) __attribute__((weak));

namespace {

using namespace tarn;
using tarn::test::Asm;
using tarn::test::Label;

// The loops every accepted program runs under (TARN_INTERP): the plain handler loop,
// the threaded loop over the bytes and the threaded loop over translated code.
const char* const kLoops[] = {"plain", "bytes", "threaded"};

const char* const kProcedures[] = {"MAIN", "P1", "P2", "P3"};
const char* const kNames[] = {
    "QOUT", "QQOUT", "LEN", "VALTYPE", "STR", "AADD", "ERRORBLOCK", "BREAK", "EVAL",
    "PROCNAME", "PROCLINE", "__QUIT", "ERRORLEVEL", "SUBSTR", "UPPER", "ACLONE", "PCOUNT",
    "NOSUCHFUNC", "NVAL", "@NVAL", "CNAME", "CARGO", "CLASSNAME",
    // a class of the program's own: an instance variable V and a method M run by P1
    "__CLASSDEF", "__CLASSDAT", "__CLASSMET", "__CLASSOBJ", "NCLASS", "OOBJ", "V", "_V", "M",
    "ERRORNEW", "SUBCODE", "_SUBCODE"};
const char* const kTexts[] = {"", "A", "abc", "nVal", "@nVal", "  x  ", "&cName.x", "&nVal",
                              "1+2", "99.50", "19991231", "@!", "999.99", "ñandú", "\t", "P1"};
// Only these texts reach the macro opcodes (and none has "&", so nothing is substituted).
const char* const kMacroTexts[] = {
    "nVal", "@nVal", "1 + 2", "{|x| x * 2}", "{|x, y| QOut(x, y), y}", "M->nVal", "nVal := 3",
    "cName[2]", "P1(1)", "NoSuchFunc()", "Eval({|| nVal})", "IIF(nVal == NIL, 1, 2)", "x->y",
    "1->NVAL", "(nVal)", "{1, {2}}[2][1]", "Len(cName)", "cName + 'x'", "NIL", "@", "P2",
    "{|| P3()}", "Upper(cName)"};
const int16_t kInts[] = {0, 1, -1, 2, 3, 7, 10, 100, 255, 256, 1000, 9999, 32767, -32768};

constexpr int kPollBudget = 2000;
constexpr int kErrorBudget = 200;
constexpr uint32_t kHeapBudget = 64u << 20;

template <typename T, size_t N>
constexpr size_t countOf(T (&)[N]) {
  return N;
}

bool leftOut(uint8_t op) {
  switch (op) {
    case OP_F_SECONDS: case OP_F_TIME: case OP_F_DATE:          // the clock differs between runs
    case OP_F_REPLICATE: case OP_F_SPACE: case OP_ARRAY_DIM:   // sizes from the stack, unbounded
    case OP_MACRO_PUSH: case OP_MACRO_POP: case OP_MACRO_PUSH_ALIASED:
    case OP_MACRO_POP_ALIASED: case OP_MACRO_SYMBOL: case OP_F_TYPE:  // only with fixed texts
      return true;
    default:
      return false;
  }
}

constexpr uint8_t kMacroOps[] = {OP_MACRO_PUSH, OP_MACRO_POP, OP_MACRO_PUSH_ALIASED,
                                 OP_MACRO_POP_ALIASED, OP_MACRO_SYMBOL, OP_F_TYPE};

// What one selector byte can make: an opcode of the table, or a macro opcode with
// its fixed text.
struct Choice {
  uint8_t op;
  bool macro;
  bool send = false;  // a message to OOBJ
};

const char* const kMessages[] = {"V", "_V", "M", "CLASSNAME", "CARGO", "SUBCODE", "_SUBCODE",
                                 "EVAL", "NOSUCHFUNC"};

const std::vector<Choice>& choices() {
  static const std::vector<Choice> list = [] {
    std::vector<Choice> c;
    for (int op = 0; op < 256; ++op) {
      if (isOpcode(uint8_t(op)) && !leftOut(uint8_t(op))) c.push_back({uint8_t(op), false});
    }
    for (uint8_t op : kMacroOps) c.push_back({op, true});
    for (int i = 0; i < 4; ++i) c.push_back({OP_SEND, false, true});
    return c;
  }();
  return list;
}

// One unit: an instruction (with EVENT_POLL before a backward jump), or raw bytes.
struct Unit {
  std::vector<uint8_t> pad;    // values pushed first, so the instruction finds its operands
  std::vector<uint8_t> bytes;  // the instruction without its jump operand
  int target = -1;             // unit index a jump goes to (the end: units.size())
  bool poll = false;
  std::vector<Unit> body;      // PUSH_BLOCK's code
  uint8_t blockParams = 0;
  bool block = false;
  bool raw = false;
  bool send = false;  // pushes its message, receiver and arguments itself
};

// The record index of a name of the module table (procedures first, then kNames).
uint16_t recordOf(const char* name) {
  for (size_t i = 0; i < countOf(kNames); ++i) {
    if (std::strcmp(kNames[i], name) == 0) return uint16_t(1 + countOf(kProcedures) + i);
  }
  std::abort();
}

class Reader {
 public:
  Reader(const uint8_t* data, size_t size) : in_(data, size), size_(size) {}
  bool done() const { return read_ >= size_; }
  uint8_t next() {
    ++read_;
    return in_.byte();
  }

 private:
  FuzzInput in_;
  size_t size_;
  size_t read_ = 0;
};

class Generator {
 public:
  Generator(const uint8_t* data, size_t size) : in_(data, size) {}

  // The code of each procedure; fewer than four when the input ends first.
  std::vector<std::vector<uint8_t>> procedures(size_t recordCount) {
    recordCount_ = recordCount;
    std::vector<std::vector<uint8_t>> code;
    while (code.size() < countOf(kProcedures) && (code.empty() || !in_.done())) {
      uint8_t header = in_.next();
      uint8_t params = header & 3, locals = (header >> 2) & 3;
      std::vector<Unit> units = body(params + locals, 0, 64);
      Asm a;
      if (params + locals) a.frame(params, locals);
      if (code.empty()) {
        setErrorBlock(a, (header >> 4) & 3);
        if (header & 0x40) makeObject(a);
      }
      emit(a, units, OP_END_PROC);
      code.push_back(a.finish());
    }
    return code;
  }

 private:
  // Units until the input ends, a 0xFF selector, or `limit` units.
  // MAIN may first install an error block, so that errors need not end the run:
  // 0 leaves the system's, 1 substitutes NIL, 2 answers .F. (default), 3 breaks.
  static void setErrorBlock(Asm& a, int mode) {
    if (mode == 0) return;
    a.op(OP_PUSH_FUNCTION).u16(recordOf("ERRORBLOCK"));
    a.block([mode](Asm& b) {
      b.frame(1, 0);
      if (mode == 1) b.op(OP_PUSH_NIL);
      if (mode == 2) b.op(OP_PUSH_FALSE);
      if (mode == 3) b.op(OP_PUSH_FUNCTION).u16(recordOf("BREAK")).local(OP_PUSH_LOCAL, 1).call(1);
    });
    a.doCall(1);
  }

  // MAIN may first make the class TFUZZ and an instance of it in the memvar OOBJ, so
  // that sends reach a variable and a p-code method (P1 with the object as Self).
  static void makeObject(Asm& a) {
    auto function = [&a](const char* name) { a.op(OP_PUSH_FUNCTION).u16(recordOf(name)); };
    auto memvar = [&a](uint8_t op, const char* name) { a.op(op).u16(recordOf(name)); };
    auto nilBlock = [](Asm& b) { b.op(OP_PUSH_NIL); };
    function("__CLASSDEF");
    a.pushString("TFUZZ").block(nilBlock).call(2);
    memvar(OP_POP_MEMVAR, "NCLASS");
    function("__CLASSDAT");
    memvar(OP_PUSH_MEMVAR, "NCLASS");
    a.op(OP_PUSH_ZERO).op(OP_PUSH_ZERO).pushString("V").withU16(OP_ARRAY_BUILD, 1).pushInt(5);
    a.doCall(5);
    function("__CLASSMET");
    memvar(OP_PUSH_MEMVAR, "NCLASS");
    a.op(OP_PUSH_ONE).op(OP_PUSH_ZERO).pushString("M").block(nilBlock).pushString("P1");
    a.doCall(6);
    function("__CLASSOBJ");
    memvar(OP_PUSH_MEMVAR, "NCLASS");
    a.call(1);
    memvar(OP_POP_MEMVAR, "OOBJ");
  }

  // The depth is followed along the straight line only; where paths meet with other
  // depths the verifier refuses the module.
  std::vector<Unit> body(int frameCount, int depth, size_t limit) {
    std::vector<Unit> units;
    int items = 0;
    while (units.size() < limit && !in_.done()) {
      uint8_t s = in_.next();
      if (s == 0xFF) break;
      Unit u = unit(s, frameCount, depth, units.size());
      const StackEffect e = effectOf(u);
      for (; items < e.pops; ++items) pushValue(u.pad);
      items += e.pushes - e.pops;
      units.push_back(std::move(u));
    }
    // jump targets chosen before the body's length was known stay inside it
    for (Unit& u : units) {
      if (u.target > int(units.size())) u.target = int(units.size());
    }
    return units;
  }

  Unit unit(uint8_t s, int frameCount, int depth, size_t index) {
    Unit u;
    if (s == 0xFE) {  // a raw byte: the verifier must refuse what it cannot check
      u.raw = true;
      u.bytes.push_back(in_.next());
      return u;
    }
    const Choice c = choices()[s % choices().size()];
    if (c.macro) {
      const char* text = kMacroTexts[in_.next() % countOf(kMacroTexts)];
      Asm a;
      a.pushString(text).op(c.op);
      u.bytes = a.finish();
      return u;
    }
    if (c.send) {
      Asm a;
      a.op(OP_PUSH_SYMBOL).u16(recordOf(kMessages[in_.next() % countOf(kMessages)]));
      a.op(OP_PUSH_MEMVAR).u16(recordOf("OOBJ"));
      uint8_t argc = in_.next() % 3;
      std::vector<uint8_t> args;
      for (uint8_t i = 0; i < argc; ++i) pushValue(args);
      a.raw(args).withU16(OP_SEND, argc);
      u.bytes = a.finish();
      u.send = true;
      return u;
    }
    const uint8_t op = c.op;
    const InstructionInfo& info = instructionInfo(op);
    Asm a;
    a.op(op);
    switch (info.format) {
      case OperandFormat::None: break;
      case OperandFormat::U8: a.u8(in_.next()); break;
      case OperandFormat::U8U8: a.u8(in_.next() & 7).u8(in_.next() & 7); break;
      case OperandFormat::U16: a.u16(u16Operand(op, frameCount)); break;
      case OperandFormat::I16: {
        uint8_t k = in_.next();
        a.i16(k < countOf(kInts) ? kInts[k] : int16_t(k | (in_.next() << 8)));
        break;
      }
      case OperandFormat::Sym: {
        uint8_t k = in_.next();
        a.u16(k == 0xFF ? uint16_t(in_.next() | (in_.next() << 8))
                        : uint16_t(1 + k % (recordCount_ - 1)));
        break;
      }
      case OperandFormat::SymPtr:
        for (int i = 0; i < 8; ++i) a.u8(in_.next());
        break;
      case OperandFormat::Str:
        u.bytes = Asm().pushString(kTexts[in_.next() % countOf(kTexts)]).finish();
        return u;
      case OperandFormat::Dbl: {
        uint8_t width = in_.next() % 20, decimals = in_.next() % 10, k = in_.next();
        u.bytes = Asm().pushDouble(specialNumber(k % 40, double(k) / 4), width, decimals).finish();
        return u;
      }
      case OperandFormat::Rel: {
        uint8_t d = in_.next();
        bool back = (d & 0x80) && op != OP_BEGIN_SEQUENCE && op != OP_SKIP_DEBUG_BLOCK;
        int distance = d & 7;
        u.poll = back;
        u.target = back ? int(index) - distance : int(index) + 1 + distance;
        if (u.target < 0) u.target = 0;
        u.bytes = a.finish();
        return u;
      }
      case OperandFormat::Blk: {
        u.block = true;
        if (depth >= 2) {  // an empty body: the block answers NIL
          u.bytes = {};
          return u;
        }
        uint8_t k = in_.next();
        u.blockParams = k & 3;
        u.body = body(u.blockParams, depth + 1, 1 + (k >> 2) % 12);
        return u;
      }
    }
    u.bytes = a.finish();
    return u;
  }

  struct StackEffect {
    int pops;
    int pushes;
  };

  // As the verifier counts them: a KEEP jump's fall-through takes its operand.
  static StackEffect effectOf(const Unit& u) {
    if (u.block) return {0, 1};
    if (u.raw) return {0, 0};
    if (u.send) return {0, 1};
    const uint8_t* p = u.bytes.data();
    if (p[0] == OP_PUSH_STRING && u.bytes.size() > size_t(p[1]) + 3) {  // a macro unit
      const InstructionInfo& info = instructionInfo(u.bytes.back());
      return {info.pops - 1, info.pushes};  // the text is one of the operands
    }
    const InstructionInfo& info = instructionInfo(p[0]);
    switch (p[0]) {
      case OP_FRAME: return {0, 0};
      case OP_WITH_OBJECT: return {p[1] == WITH_OBJECT_SET ? 1 : 0, 0};
      case OP_JUMP_FALSE_KEEP: case OP_JUMP_TRUE_KEEP: return {1, 0};
      default: break;
    }
    int pops = info.pops;
    if (info.popsPerCount) pops += info.popsPerCount * (p[1] | (p[2] << 8));
    return {pops, info.pushes};
  }

  // One value of a few kinds for an instruction that needs more operands.
  void pushValue(std::vector<uint8_t>& out) {
    Asm a;
    switch (in_.next() % 6) {
      case 0: a.op(OP_PUSH_ONE); break;
      case 1: a.pushInt(7); break;
      case 2: a.pushString("abc"); break;
      case 3: a.op(OP_PUSH_TRUE); break;
      case 4: a.op(OP_PUSH_NIL); break;
      default: a.op(OP_PUSH_ONE).pushInt(2).withU16(OP_ARRAY_BUILD, 2); break;
    }
    const std::vector<uint8_t>& b = a.finish();
    out.insert(out.end(), b.begin(), b.end());
  }

  uint16_t u16Operand(uint8_t op, int frameCount) {
    uint8_t k = in_.next();
    if (k == 0xFF) return uint16_t(in_.next() | (in_.next() << 8));  // anything at all
    switch (op) {
      case OP_PUSH_LOCAL: case OP_PUSH_LOCAL_REF: case OP_POP_LOCAL:
        return uint16_t(1 + k % (frameCount ? frameCount : 1));
      case OP_PUSH_OUTER_LOCAL: case OP_PUSH_OUTER_LOCAL_REF: case OP_POP_OUTER_LOCAL:
      case OP_PUSH_STATIC: case OP_PUSH_STATIC_REF: case OP_POP_STATIC:
        return uint16_t(1 + k % 4);
      case OP_ARRAY_GET_AT: case OP_ARRAY_PUT_AT: return uint16_t(k % 5);
      case OP_PUSH_WORD: case OP_LINE: return k;
      default: return uint16_t(k % 4);  // argument and element counts
    }
  }

  void emit(Asm& a, const std::vector<Unit>& units, uint8_t end) {
    std::vector<Label> labels;
    for (size_t i = 0; i <= units.size(); ++i) labels.push_back(a.newLabel());
    for (size_t i = 0; i < units.size(); ++i) {
      const Unit& u = units[i];
      a.bind(labels[i]);
      a.raw(u.pad);
      if (u.poll) a.op(OP_EVENT_POLL);
      if (u.block) {
        a.block([&](Asm& inner) {
          if (u.blockParams) inner.frame(u.blockParams, 0);
          emit(inner, u.body, 0);
        });
        continue;
      }
      if (u.target >= 0) {
        a.jump(u.bytes[0], labels[size_t(u.target)]);
        continue;
      }
      a.raw(u.bytes);
    }
    a.bind(labels.back());
    if (end) a.op(end);  // a block's END_BLOCK comes from Asm::block
  }

  Reader in_;
  size_t recordCount_ = 2;
};

// --- running -------------------------------------------------------------------------

struct Outcome {
  std::string output;  // standard output and standard error, in order
  bool ended = false;  // through the termination path
  int status = 0;
};

struct Harness {
  int capture = -1;     // where the runtime's output goes during a run
  int stdoutFd = -1, stderrFd = -1;
  int polls = 0, errors = 0;
  VmHooks saved;
};
Harness harness;

[[noreturn]] void endRun() { terminate(1); }

void countPoll() {
  if (++harness.polls > kPollBudget || bytesInUse() > kHeapBudget) endRun();
  if (harness.saved.idle) harness.saved.idle();
}

uint16_t countedError(uint16_t word) {
  if (++harness.errors > kErrorBudget) endRun();
  return harness.saved.handleError(word);
}

uint16_t countedVariableError(Symbol* name, uint16_t tries) {
  if (++harness.errors > kErrorBudget) endRun();
  return harness.saved.variableError(name, tries);
}

uint16_t countedAliasError(Symbol* name) {
  if (++harness.errors > kErrorBudget) endRun();
  return harness.saved.aliasError(name);
}

void installBudgets() {
  harness.polls = harness.errors = 0;
  VmHooks& h = vmHooks();
  harness.saved = h;
  h.idle = countPoll;
  if (h.handleError) h.handleError = countedError;
  if (h.variableError) h.variableError = countedVariableError;
  if (h.aliasError) h.aliasError = countedAliasError;
}

struct Run {
  test::ModuleBuilder* module;
};

void startAndRunMain(void* context) {
  static char name[] = "pcode_fuzz";
  static char* argv[] = {name, nullptr};
  auto* run = static_cast<Run*>(context);
  run->module->install();
  if (!runtimeStart(1, argv)) return;
  // the link must have accepted what the verifier accepted here
  for (const char* name : kProcedures) {
    if (!verifiedCode(findSymbol(name)->entry->pcode)) std::abort();
  }
  installBudgets();
  runProcedure("MAIN");
  runtimeStop();
}

void redirectOutput() {
  ftruncate(harness.capture, 0);
  lseek(harness.capture, 0, SEEK_SET);
  dup2(harness.capture, 1);
  dup2(harness.capture, 2);
}

std::string restoreOutput() {
  dup2(harness.stdoutFd, 1);
  dup2(harness.stderrFd, 2);
  std::string text(size_t(lseek(harness.capture, 0, SEEK_CUR)), '\0');
  pread(harness.capture, text.data(), text.size(), 0);
  return text;
}

test::ModuleBuilder buildModule(const std::vector<std::vector<uint8_t>>& code) {
  test::ModuleBuilder m;
  for (size_t i = 0; i < countOf(kProcedures); ++i) {
    Asm& a = m.procedure(kProcedures[i]);
    if (i < code.size()) a.raw(code[i]);
    else a.end();
  }
  for (const char* n : kNames) m.name(n);
  return m;
}

Outcome runUnder(const char* loop, const std::vector<std::vector<uint8_t>>& code) {
  setenv("TARN_INTERP", loop, 1);
  test::ModuleBuilder module = buildModule(code);
  Run run{&module};
  Outcome out;
  redirectOutput();
  test::ProcessEnd end = test::runCatchingExit(startAndRunMain, &run);
  vmHooks() = VmHooks{};
  out.output = restoreOutput();
  out.ended = end.ended;
  out.status = end.status;
  return out;
}

[[noreturn]] void reportMismatch(const char* loopA, const Outcome& a, const char* loopB,
                                 const Outcome& b) {
  std::fprintf(stderr, "pcode_fuzz: the loops disagree\n--- %s (ended %d, status %d)\n%s\n",
               loopA, int(a.ended), a.status, a.output.c_str());
  std::fprintf(stderr, "--- %s (ended %d, status %d)\n%s\n", loopB, int(b.ended), b.status,
               b.output.c_str());
  std::abort();
}

size_t recordCount() { return 1 + countOf(kProcedures) + countOf(kNames); }

// Each loop spends its own native stack on a call, so deep recursion runs out of it
// at other depths: a run that ends that way is not compared.
bool endedByStackExhaustion(const Outcome& o) {
  return o.ended && o.output.find("Error no recuperable 667") != std::string::npos;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // Whatever a program writes stays in a scratch folder of its own.
  char dir[] = "/tmp/pcode_fuzz.XXXXXX";
  if (!mkdtemp(dir) || chdir(dir) != 0) return 1;
  static std::string log = std::string(dir) + "/Error.txt";
  setDiagnosticLogPath(log.c_str());
  harness.capture = memfd_create("pcode_fuzz_output", 0);
  harness.stdoutFd = dup(1);
  harness.stderrFd = dup(2);
  // reports of a crash inside a run go to the real standard error
  if (__sanitizer_set_report_fd) {
    __sanitizer_set_report_fd(reinterpret_cast<void*>(intptr_t(harness.stderrFd)));
  }
  return harness.capture < 0 ? 1 : 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Generator g(data, size);
  std::vector<std::vector<uint8_t>> code = g.procedures(recordCount());
  static const bool verbose = std::getenv("PCODE_FUZZ_VERBOSE") != nullptr;
  for (const std::vector<uint8_t>& c : code) {
    CodeFault f = verifyCode(c.data(), c.size(), recordCount());
    if (!f) continue;
    if (verbose) std::fprintf(stderr, "refused: %s\n", f.reason);
    return 0;  // refused at link time
  }
  if (verbose) {
    std::vector<std::string> names{""};
    for (const char* n : kProcedures) names.push_back(n);
    for (const char* n : kNames) names.push_back(n);
    for (size_t i = 0; i < code.size(); ++i) {
      std::fprintf(stderr, "%s:\n%s", kProcedures[i],
                   disassemble(code[i].data(), code[i].size(), names).c_str());
    }
  }
  const Outcome first = runUnder(kLoops[0], code);
  if (verbose) {
    std::fprintf(stderr, "ended %d, status %d:\n%s\n", int(first.ended), first.status,
                 first.output.c_str());
  }
  for (size_t i = 1; i < countOf(kLoops); ++i) {
    Outcome other = runUnder(kLoops[i], code);
    if (endedByStackExhaustion(first) || endedByStackExhaustion(other)) continue;
    if (other.output != first.output || other.ended != first.ended ||
        other.status != first.status) {
      reportMismatch(kLoops[0], first, kLoops[i], other);
    }
  }
  return 0;
}
