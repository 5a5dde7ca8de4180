// The interpreter's baseline: a tight assembled loop of locals, integer
// arithmetic, a conditional jump and a call, reported as instructions per second.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>

#include "image/module.h"
#include "tests/support/pcode_asm.h"
#include "vm/native.h"

namespace {

using namespace tarn;
using tarn::test::Asm;
using tarn::test::Label;
using tarn::test::ModuleBuilder;

constexpr int16_t kTurns = 10000;
// Instructions executed per turn of the loop (ADD's six included) and once
// around it (set-up, the last test, the return).
constexpr int64_t kPerTurn = 20;
constexpr int64_t kOnce = 12;
constexpr int64_t kPerTurnNoCall = 17;
constexpr int64_t kOnceNoCall = 12;

// ADD(a, b) -> a + b.
// LOOP: i := 0; s := 0; DO WHILE i < kTurns; s := ADD(s, i); i := i + 1; ENDDO; RETURN s
void buildModule(ModuleBuilder& module) {
  module.procedure("ADD")
      .frame(2, 0)
      .local(OP_PUSH_LOCAL, 1).local(OP_PUSH_LOCAL, 2).op(OP_PLUS)
      .ret().end();

  Asm& loop = module.procedure("LOOP");
  Label top = loop.newLabel(), done = loop.newLabel();
  loop.frame(0, 2)
      .op(OP_PUSH_ZERO).local(OP_POP_LOCAL, 1)
      .op(OP_PUSH_ZERO).local(OP_POP_LOCAL, 2)
      .bind(top)
      .local(OP_PUSH_LOCAL, 1).pushInt(kTurns).op(OP_LESS).jump(OP_JUMP_FALSE, done)
      .pushFunction("ADD").local(OP_PUSH_LOCAL, 2).local(OP_PUSH_LOCAL, 1).call(2)
      .local(OP_POP_LOCAL, 2)
      .local(OP_PUSH_LOCAL, 1).op(OP_PUSH_ONE).op(OP_PLUS).local(OP_POP_LOCAL, 1)
      .jump(OP_JUMP, top)
      .bind(done)
      .local(OP_PUSH_LOCAL, 2).ret().end();

  // The same loop with more arithmetic in place of the call: s := s + i + i - i.
  Asm& flat = module.procedure("FLATLOOP");
  Label flatTop = flat.newLabel(), flatDone = flat.newLabel();
  flat.frame(0, 2)
      .op(OP_PUSH_ZERO).local(OP_POP_LOCAL, 1)
      .op(OP_PUSH_ZERO).local(OP_POP_LOCAL, 2)
      .bind(flatTop)
      .local(OP_PUSH_LOCAL, 1).pushInt(kTurns).op(OP_LESS).jump(OP_JUMP_FALSE, flatDone)
      .local(OP_PUSH_LOCAL, 2).local(OP_PUSH_LOCAL, 1).op(OP_PLUS).local(OP_PUSH_LOCAL, 1).op(OP_PLUS)
      .local(OP_PUSH_LOCAL, 1).op(OP_MINUS).local(OP_POP_LOCAL, 2)
      .local(OP_PUSH_LOCAL, 1).op(OP_PUSH_ONE).op(OP_PLUS).local(OP_POP_LOCAL, 1)
      .jump(OP_JUMP, flatTop)
      .bind(flatDone)
      .local(OP_PUSH_LOCAL, 2).ret().end();
}

// The loop's sum when it ran right, else -1.
int64_t runOnce(const char* name) {
  if (runProcedure(name) != 0) return -1;
  const Item* r = ReturnSlot();
  if (r->type != ITEM_INTEGER) return -1;
  return r->v.i;
}

void measure(benchmark::State& state, const char* name, int64_t perTurn, int64_t once) {
  constexpr int64_t expected = int64_t(kTurns) * (kTurns - 1) / 2;
  if (runOnce(name) != expected) {
    state.SkipWithError("the assembled loop gave a wrong result");
    return;
  }
  for (auto _ : state) {
    runProcedure(name);
    benchmark::DoNotOptimize(ReturnSlot()->v.i);
  }
  state.SetItemsProcessed(state.iterations() * (perTurn * kTurns + once));
}

void BM_LoopWithCall(benchmark::State& state) { measure(state, "LOOP", kPerTurn, kOnce); }
void BM_LoopInLine(benchmark::State& state) {
  measure(state, "FLATLOOP", kPerTurnNoCall, kOnceNoCall);
}

BENCHMARK(BM_LoopWithCall);
BENCHMARK(BM_LoopInLine);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  ModuleBuilder module;
  buildModule(module);
  module.install();
  char program[] = "vm_bench";
  char* args[] = {program, nullptr};
  if (!runtimeStart(1, args)) {
    std::fprintf(stderr, "vm_bench: the runtime did not start\n");
    return 1;
  }
  benchmark::RunSpecifiedBenchmarks();
  runtimeStop();
  benchmark::Shutdown();
  return 0;
}
