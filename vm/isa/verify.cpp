#include "vm/isa/verify.h"

#include <vector>

#include "vm/isa/instruction_set.h"

namespace tarn {
namespace {

uint16_t u16At(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }

bool isLocalOperand(uint8_t op) {
  return op == OP_PUSH_LOCAL || op == OP_PUSH_LOCAL_REF || op == OP_POP_LOCAL;
}

bool isIndexOperand(uint8_t op) {
  return op == OP_PUSH_OUTER_LOCAL || op == OP_PUSH_OUTER_LOCAL_REF ||
         op == OP_POP_OUTER_LOCAL || op == OP_PUSH_STATIC || op == OP_PUSH_STATIC_REF ||
         op == OP_POP_STATIC;
}

bool endsRun(uint8_t op) {
  return op == OP_END_PROC || op == OP_END_BLOCK || op == OP_JUMP || op == OP_BREAK;
}

// The Items an instruction takes from the stack and leaves on it; the jump of a KEEP
// instruction leaves its operand where the fall-through takes it.
struct StackEffect {
  int pops;
  int pushes;
};

StackEffect stackEffect(const uint8_t* p) {
  const InstructionInfo& info = instructionInfo(p[0]);
  switch (p[0]) {
    case OP_FRAME: return {0, 0};  // the locals lie below the operands
    case OP_WITH_OBJECT: return {p[1] == WITH_OBJECT_SET ? 1 : 0, 0};
    case OP_JUMP_FALSE_KEEP:
    case OP_JUMP_TRUE_KEEP: return {1, 0};
    default: break;
  }
  int pops = info.pops;
  if (info.popsPerCount) pops += info.popsPerCount * u16At(p + 1);
  return {pops, info.pushes};
}

bool fallsThrough(uint8_t op) { return !endsRun(op) && op != OP_SKIP_DEBUG_BLOCK; }

// Follows every path from the start with the number of Items above the frame's
// locals: no instruction may take more than are there, and paths that meet (at a
// jump target or a recover address) agree on the count.
CodeFault checkStackDepths(const uint8_t* code, size_t length) {
  std::vector<int> depth(length, -1);
  std::vector<size_t> work{0};
  depth[0] = 0;
  auto reach = [&](size_t to, int d, size_t from) -> CodeFault {
    if (depth[to] < 0) {
      depth[to] = d;
      work.push_back(to);
    } else if (depth[to] != d) {
      return {"stack depths differ where paths meet", from};
    }
    return {};
  };
  while (!work.empty()) {
    size_t at = work.back();
    work.pop_back();
    const uint8_t* p = code + at;
    const size_t n = instructionLength(p, length - at);
    const StackEffect e = stackEffect(p);
    int d = depth[at];
    if (d < e.pops) return {"stack underflow", at};
    const int after = d - e.pops + e.pushes;
    const InstructionInfo& info = instructionInfo(p[0]);
    if (info.format == OperandFormat::Rel) {
      size_t target = size_t(long(at + n) + int16_t(u16At(p + 1)));
      bool keeps = p[0] == OP_JUMP_FALSE_KEEP || p[0] == OP_JUMP_TRUE_KEEP;
      // a recover address sees the depth BEGIN_SEQUENCE saw
      if (CodeFault f = reach(target, keeps ? d : after, at)) return f;
    }
    if (fallsThrough(p[0]) && at + n < length) {
      if (CodeFault f = reach(at + n, after, at)) return f;
    }
  }
  return {};
}

}  // namespace

CodeFault verifyCode(const uint8_t* code, size_t length, size_t recordCount) {
  if (length == 0) return {"empty code", 0};
  std::vector<bool> starts(length, false);
  std::vector<size_t> targets;  // pairs of (target, instruction offset)
  int locals = -1;              // unknown until a FRAME; no FRAME means no locals
  bool prologue = true;         // only LINE instructions so far
  size_t at = 0, last = 0;
  while (at < length) {
    const uint8_t* p = code + at;
    size_t n = instructionLength(p, length - at);
    if (n == 0) return {isOpcode(p[0]) ? "instruction runs past the end" : "invalid opcode", at};
    starts[at] = true;
    last = at;
    const uint8_t op = p[0];
    const InstructionInfo& info = instructionInfo(op);
    if (op == OP_FRAME) {
      if (!prologue) return {"FRAME after the start", at};
      locals = p[1] + p[2];
    }
    prologue = prologue && (op == OP_LINE || op == OP_FRAME);
    switch (info.format) {
      case OperandFormat::Rel: {
        long target = long(at + n) + int16_t(u16At(p + 1));
        if (target < 0 || size_t(target) >= length) return {"jump outside the code", at};
        targets.push_back(size_t(target));
        targets.push_back(at);
        break;
      }
      case OperandFormat::Sym: {
        uint16_t k = u16At(p + 1);
        if (k == 0 || (recordCount && k >= recordCount)) return {"symbol outside the module", at};
        break;
      }
      case OperandFormat::SymPtr:  // only code made at run time holds a Symbol's address
        if (recordCount) return {"symbol pointer in module code", at};
        break;
      case OperandFormat::Blk: {
        CodeFault inner = verifyCode(p + 3, n - 3, recordCount);
        if (inner) return {inner.reason, at + 3 + inner.offset};
        break;
      }
      case OperandFormat::U16: {
        uint16_t k = u16At(p + 1);
        if (isLocalOperand(op) && (k == 0 || int(k) > (locals < 0 ? 0 : locals))) {
          return {"local outside the frame", at};
        }
        if (isIndexOperand(op) && k == 0) return {"variable index 0", at};
        break;
      }
      default:
        break;
    }
    at += n;
  }
  for (size_t i = 0; i < targets.size(); i += 2) {
    if (!starts[targets[i]]) return {"jump into an instruction", targets[i + 1]};
  }
  const uint8_t end = code[last];
  if (!endsRun(end)) return {"code runs off its end", last};
  // code made at run time may start from Items its caller left (a macro's assignment)
  return recordCount ? checkStackDepths(code, length) : CodeFault{};
}

}  // namespace tarn
